/*
 * Writes small property lists and pictures to disk, loads them through the shared SpriteFrameCache
 * and checks which frames can then be found by name. The tests cover the dictionary layouts of
 * formats 0 to 3, names used by two sheets, aliases, cap insets, polygon frames and damaged input.
 * A loaded sheet is not read again until it has been removed, so the order of writing, adding and
 * removing files matters in the tests that do so more than once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sys/stat.h>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "SpriteTestSupport.h"

namespace engine::test {
namespace {

// Without a texture name the key is left out altogether, and the cache has to find the picture by
// the sheet's own name, as one.png for one.plist.
ValueMap sheetMetadata(int format, const std::string& textureFileName = "")
{
    ValueMap metadata;
    metadata["format"] = Value(format);
    metadata["size"] = Value("{8,8}");
    if (!textureFileName.empty()) metadata["textureFileName"] = Value(textureFileName);
    return metadata;
}

// One frame dictionary per format describing the same picture: rect (2, 4, 30, 20) in pixels,
// offset (1, -1), untrimmed size (34, 24), stored rotated where the format can say so.
struct SheetFormatCase {
    int format;
    ValueMap frame;
    bool rotated;
    // gtest finds this by argument-dependent lookup and prints the format in failure messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const SheetFormatCase& c, std::ostream* out) { *out << "format " << c.format; }
};

std::vector<SheetFormatCase> sheetFormatCases()
{
    // Format 0 spells out each number under a key of its own, where the later formats pack them
    // into strings such as "{{2,4},{30,20}}".
    ValueMap f0;
    f0["x"] = Value(2);
    f0["y"] = Value(4);
    f0["width"] = Value(30);
    f0["height"] = Value(20);
    f0["offsetX"] = Value(1.0f);
    f0["offsetY"] = Value(-1.0f);
    f0["originalWidth"] = Value(-34);  // the absolute value counts
    f0["originalHeight"] = Value(24);
    ValueMap f12;
    f12["frame"] = Value("{{2,4},{30,20}}");
    f12["rotated"] = Value(true);  // read only by format 2
    f12["offset"] = Value("{1,-1}");
    f12["sourceSize"] = Value("{34,24}");
    ValueMap f3;
    f3["spriteSize"] = Value("{30,20}");
    f3["textureRect"] = Value("{{2,4},{99,99}}");  // only the origin counts
    f3["textureRotated"] = Value(true);
    f3["spriteOffset"] = Value("{1,-1}");
    f3["spriteSourceSize"] = Value("{34,24}");
    // Formats 1 and 2 get the very same dictionary, rotated flag included, so the differing
    // expectation proves that format 1 ignores the flag.
    return {{0, f0, false}, {1, f12, false}, {2, f12, true}, {3, f3, true}};
}

// The scene fixture supplies the file helpers, and the interface adds GetParam without a second
// test base class.
class SheetFormats : public SpriteSceneTest, public ::testing::WithParamInterface<SheetFormatCase> {};

TEST_P(SheetFormats, reads_rect_rotation_offset_and_untrimmed_size)
{
    // The picture is just 8 × 8, smaller than the 30 × 20 rect. That does no harm here because the
    // test reads the frame's numbers and draws nothing.
    writePng("sheet.png", quadrantPicture());
    ValueMap frames;
    frames["f.png"] = Value(GetParam().frame);
    writeSheet("sheet.plist", frames, sheetMetadata(GetParam().format));

    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
    // Fatal, because the lines below dereference the frame.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRectInPixels(), Rect(2, 4, 30, 20));
    EXPECT_EQ(frame->isRotated(), GetParam().rotated);
    EXPECT_EQ(frame->getOffsetInPixels(), Vec2(1, -1));
    EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(34, 24));
    EXPECT_NE(frame->getTexture(), nullptr);
}

// The generated names must be unique and made of letters, digits and underscores; format0 to
// format3 are.
INSTANTIATE_TEST_SUITE_P(Formats, SheetFormats, ::testing::ValuesIn(sheetFormatCases()),
                         [](const auto& info) { return "format" + std::to_string(info.param.format); });

class SpriteSheetLoading : public SpriteSceneTest {
protected:
    // A frame dictionary in the string layout of formats 1 and 2, with no rotated key. The source
    // size stays 4 × 4 whatever the rect.
    static ValueMap plainFrame(const char* rect)
    {
        ValueMap frame;
        frame["frame"] = Value(rect);
        frame["offset"] = Value("{0,0}");
        frame["sourceSize"] = Value("{4,4}");
        return frame;
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteSheetLoading, a_sheet_is_read_once_and_the_first_frame_of_a_name_wins)
{
    writePng("one.png", quadrantPicture());
    writePng("two.png", quadrantPicture());
    ValueMap first, second;
    // The two sheets give a.png different rects, so the rect found later tells which sheet's frame
    // was kept.
    first["a.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    second["a.png"] = Value(plainFrame("{{4,4},{4,4}}"));
    second["b.png"] = Value(plainFrame("{{4,0},{4,4}}"));
    writeSheet("one.plist", first, sheetMetadata(1));
    writeSheet("two.plist", second, sheetMetadata(1));

    cache()->addSpriteFramesWithFile("one.plist");
    cache()->addSpriteFramesWithFile("two.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getRectInPixels(), Rect(0, 0, 4, 4));
    ASSERT_NE(cache()->getSpriteFrameByName("b.png"), nullptr);

    ValueMap changed;
    changed["late.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    // The file on disk now holds a different frame. If the cache read it a second time, late.png
    // would turn up.
    writeSheet("one.plist", changed, sheetMetadata(1));
    cache()->addSpriteFramesWithFile("one.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("late.png"), nullptr);

    // Removal takes the sheet's frames and also its loaded mark, without which the sheet could not
    // be added again.
    cache()->removeSpriteFramesFromFile("two.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("two.plist"));
}

TEST_F(SpriteSheetLoading, removing_a_sheet_keeps_the_frames_another_sheet_added_under_its_names)
{
    writePng("level.png", quadrantPicture());
    writePng("menu.png", quadrantPicture());
    ValueMap level, menu;
    level["ball.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    level["cell.png"] = Value(plainFrame("{{4,0},{4,4}}"));
    // Both sheets have a ball.png. The level's is added first and keeps the name, so the menu's
    // sheet never owns the frame found under it.
    menu["ball.png"] = Value(plainFrame("{{4,4},{4,4}}"));
    menu["button.png"] = Value(plainFrame("{{0,4},{4,4}}"));
    writeSheet("level.plist", level, sheetMetadata(1));
    writeSheet("menu.plist", menu, sheetMetadata(1));
    cache()->addSpriteFramesWithFile("level.plist");
    cache()->addSpriteFramesWithFile("menu.plist");

    // The menu's sheet goes: the ball the level's sheet added stays, the menu's own frames go.
    cache()->removeSpriteFramesFromFile("menu.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("ball.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("ball.png")->getRectInPixels(), Rect(0, 0, 4, 4));
    EXPECT_EQ(cache()->getSpriteFrameByName("button.png"), nullptr);

    // Read again, the menu's sheet brings back its own frames; the level's sheet, removed,
    // takes all of its frames with it.
    cache()->addSpriteFramesWithFile("menu.plist");
    // This works because removing the sheet cleared its loaded mark; otherwise the second add
    // would have been skipped.
    EXPECT_NE(cache()->getSpriteFrameByName("button.png"), nullptr);
    cache()->removeSpriteFramesFromFile("level.plist");
    // No ball is left at all: when the menu's sheet was read again, the level's ball still held
    // the name, so the menu's was passed over once more.
    EXPECT_EQ(cache()->getSpriteFrameByName("ball.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("cell.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("button.png"), nullptr);
}

TEST_F(SpriteSheetLoading, finds_the_texture_next_to_the_sheet_by_name_or_by_metadata)
{
    // Fails if the directory already exists, so root has to be fresh for this test.
    ASSERT_EQ(::mkdir((root + "ui").c_str(), 0700), 0);
    writePng("ui/icons.png", quadrantPicture());
    // Twice as wide as icons.png, so the texture widths 8 and 16 at the end show which picture
    // each sheet found.
    writePng("ui/sheet.png", SpritePicture(16, 16, kBlue));
    ValueMap frames;
    frames["icon.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    writeSheet("ui/icons.plist", frames, sheetMetadata(1));
    ValueMap others;
    others["other.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    // The metadata gives the bare name sheet.png, which has to be looked up in the sheet's
    // directory, ui, and not in the root.
    writeSheet("ui/named.plist", others, sheetMetadata(1, "sheet.png"));

    cache()->addSpriteFramesWithFile("ui/icons.plist");
    cache()->addSpriteFramesWithFile("ui/named.plist");
    ASSERT_NE(cache()->getSpriteFrameByName("icon.png"), nullptr);
    ASSERT_NE(cache()->getSpriteFrameByName("other.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("icon.png")->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(cache()->getSpriteFrameByName("other.png")->getTexture()->getPixelsWide(), 16);
}

TEST_F(SpriteSheetLoading, a_sheet_whose_texture_is_missing_adds_nothing_and_is_tried_again)
{
    ValueMap frames;
    frames["a.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    writeSheet("late.plist", frames, sheetMetadata(1));

    cache()->addSpriteFramesWithFile("late.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), nullptr);
    // A failed load must not mark the sheet as loaded, or the second attempt below would be
    // skipped even though the picture is there by then.
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("late.plist"));

    writePng("late.png", quadrantPicture());
    cache()->addSpriteFramesWithFile("late.plist");
    EXPECT_NE(cache()->getSpriteFrameByName("a.png"), nullptr);
}

TEST_F(SpriteSheetLoading, aliases_find_a_frame_until_its_sheet_is_removed)
{
    writePng("aliased.png", quadrantPicture());
    ValueMap frame;
    frame["spriteSize"] = Value("{4,4}");
    frame["textureRect"] = Value("{{0,0},{4,4}}");
    frame["spriteSourceSize"] = Value("{4,4}");
    // The frame has neither an offset nor a rotation key and must load without them. The aliases
    // are further names for this one frame.
    frame["aliases"] = Value(ValueVector{Value("c.png"), Value("d.png")});
    ValueMap frames;
    frames["b.png"] = Value(frame);
    writeSheet("aliased.plist", frames, sheetMetadata(3));

    cache()->addSpriteFramesWithFile("aliased.plist");
    SpriteFrame* byName = cache()->getSpriteFrameByName("b.png");
    ASSERT_NE(byName, nullptr);
    // The same pointer is expected, not an equal copy: an alias leads to the frame stored under
    // b.png.
    EXPECT_EQ(cache()->getSpriteFrameByName("c.png"), byName);
    EXPECT_EQ(cache()->getSpriteFrameByName("d.png"), byName);

    cache()->removeSpriteFramesFromFile("aliased.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("c.png"), nullptr);
}

TEST_F(SpriteSheetLoading, removing_a_name_removes_the_frame_that_name_finds)
{
    // The aliased sheet says c.png is the same picture as b.png; the plain sheet has a c.png
    // of its own, which the name finds.
    writePng("aliased.png", quadrantPicture());
    writePng("plain.png", quadrantPicture());
    ValueMap aliased;
    aliased["spriteSize"] = Value("{4,4}");
    aliased["textureRect"] = Value("{{0,0},{4,4}}");
    aliased["spriteSourceSize"] = Value("{4,4}");
    aliased["aliases"] = Value(ValueVector{Value("c.png")});
    ValueMap aliasedFrames, plainFrames;
    aliasedFrames["b.png"] = Value(aliased);
    plainFrames["c.png"] = Value(plainFrame("{{4,4},{4,4}}"));
    writeSheet("aliased.plist", aliasedFrames, sheetMetadata(3));
    writeSheet("plain.plist", plainFrames, sheetMetadata(1));
    cache()->addSpriteFramesWithFile("aliased.plist");
    cache()->addSpriteFramesWithFile("plain.plist");
    SpriteFrame* b = cache()->getSpriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    // A frame stored under c.png itself comes before the alias c.png, so the name leads to the
    // plain sheet's frame for now.
    ASSERT_NE(cache()->getSpriteFrameByName("c.png"), b);

    // Takes away just the plain sheet's frame. The alias was hidden behind it and now shows
    // through, leading back to b.
    cache()->removeSpriteFrameByName("c.png");
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), b);
    EXPECT_EQ(cache()->getSpriteFrameByName("c.png"), b);  // the alias is all that is left

    cache()->removeSpriteFrameByName("c.png");  // now the alias: the frame it stands for goes
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("c.png"), nullptr);
}

TEST_F(SpriteSheetLoading, a_nine_patch_frame_records_its_cap_insets_on_the_texture)
{
    // A 10 × 10 frame at (4, 2) whose border marks stretchable columns 3-5 and rows 2-6.
    SpritePicture picture(16, 14, Rgba{0, 0, 0, 0});
    // Marks x 7 to 9 on the frame's top row, which are columns 3 to 5 counted from the frame's
    // left edge at 4.
    picture.paint(4 + 3, 2, 3, 1, kRed);
    // Marks y 4 to 8 in the frame's left column, which are rows 2 to 6 counted from its top edge
    // at 2.
    picture.paint(4, 2 + 2, 1, 5, kRed);
    writePng("patches.png", picture);
    ValueMap frames;
    frames["button.9.png"] = Value(plainFrame("{{4,2},{10,10}}"));
    frames["plain.png"] = Value(plainFrame("{{0,0},{4,4}}"));
    writeSheet("patches.plist", frames, sheetMetadata(1));

    cache()->addSpriteFramesWithFile("patches.plist");
    SpriteFrame* button = cache()->getSpriteFrameByName("button.9.png");
    SpriteFrame* plain = cache()->getSpriteFrameByName("plain.png");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(plain, nullptr);
    // Position and size in the frame's own coordinates: from column 3 and row 2, three columns
    // wide and five rows high.
    EXPECT_EQ(button->getTexture()->getSpriteFrameCapInset(button), Rect(3, 2, 3, 5));
    EXPECT_EQ(plain->getTexture()->getSpriteFrameCapInset(plain), Rect());

    // Once the frame is gone its insets go with it: a frame the allocator later puts at the
    // same address (a plain frame of the sheet read again) must not take them for its own.
    Texture2D* texture = button->getTexture();
    // The texture has to outlive the frames so that it can still be asked below; the release at
    // the end balances this.
    texture->retain();
    // Taken while the frame still exists. Afterwards the number serves as a lookup key for a place
    // where no frame lives any more.
    const auto address = reinterpret_cast<std::uintptr_t>(button);
    // Emptying the cache is not enough to destroy the frame; the pool has to be cleared as well.
    cache()->removeSpriteFrames();
    PoolManager::getInstance()->getCurrentPool()->clear();  // the frame is destroyed
    EXPECT_EQ(texture->getSpriteFrameCapInset(reinterpret_cast<SpriteFrame*>(address)), Rect());
    texture->release();
}

// The function is static, so no fixture is needed. Two spaces in a row enclose an empty piece,
// which reads as 0, and so does the empty text. "x7" has no leading digits and gives 0, "8y" gives
// 8, and numbers too large for 32 bits stop at the nearest limit.
TEST(SpriteSheetIntegerList, splits_at_every_single_space_and_reads_leading_digits)
{
    const struct {
        const char* text;
        std::vector<int> values;
    } cases[] = {
        {"1 2  3", {1, 2, 0, 3}},
        {"", {0}},
        {"-4 x7 8y +5", {-4, 0, 8, 5}},
        {"99999999999 -99999999999", {INT32_MAX, INT32_MIN}},
    };
    for (const auto& c : cases) EXPECT_EQ(SpriteFrameCache::parseIntegerList(c.text), c.values) << c.text;
}

// A format-3 frame drawing the lower-left half of the red quadrant picture block: a triangle
// with vertices given downward from the top of the 8 × 8 untrimmed picture.
ValueMap sheetPolygonFrame(const char* triangles)
{
    ValueMap frame;
    frame["spriteSize"] = Value("{4,4}");
    frame["textureRect"] = Value("{{0,0},{4,4}}");
    frame["spriteSourceSize"] = Value("{8,8}");
    // The pairs are (0, 8), (8, 8) and (0, 0). With y counted downward they are the lower-left,
    // lower-right and upper-left corners.
    frame["vertices"] = Value("0 8 8 8 0 0");
    // The matching points in sheet pixels, (0, 4), (4, 4) and (0, 0), stay within the red
    // quadrant.
    frame["verticesUV"] = Value("0 4 4 4 0 0");
    frame["triangles"] = Value(triangles);
    return frame;
}

TEST_F(SpriteSheetLoading, a_polygon_frame_draws_only_its_triangles)
{
    writePng("poly.png", quadrantPicture());
    ValueMap frames;
    frames["poly.png"] = Value(sheetPolygonFrame("0 1 2"));
    writeSheet("poly.plist", frames, sheetMetadata(3));
    cache()->addSpriteFramesWithFile("poly.plist");
    ASSERT_TRUE(cache()->getSpriteFrameByName("poly.png")->hasPolygonInfo());

    Sprite* sprite = Sprite::createWithSpriteFrameName("poly.png");
    ASSERT_NE(sprite, nullptr);
    // The untrimmed 8 × 8 picture now covers 16 to 48 on both axes, and the diagonal is x + y =
    // 64. So (20, 20), with a sum of 40, lies inside and (44, 44), with 88, outside.
    sprite->setScale(4);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    drawFrame();
    EXPECT_EQ(readPixel(20, 20), kRed);    // inside the triangle, near the lower-left corner
    EXPECT_EQ(readPixel(44, 44), kClear);  // beyond its diagonal

    // Flipped, before or after the frame is set: the triangle sits at the lower right.
    for (bool flipFirst : {true, false}) {
        sprite->removeFromParent();
        // One round flips an empty sprite and then gives it the frame; the other starts from the
        // frame. Both orders must mirror the triangle, putting (44, 20) inside and (20, 44)
        // outside.
        sprite = flipFirst ? Sprite::create() : Sprite::createWithSpriteFrameName("poly.png");
        sprite->setFlippedX(true);
        if (flipFirst) sprite->setSpriteFrame("poly.png");
        sprite->setScale(4);
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        drawFrame();
        EXPECT_EQ(readPixel(44, 20), kRed) << (flipFirst ? "flipped first" : "flipped after");
        EXPECT_EQ(readPixel(20, 44), kClear);
    }
}

// Bad sheets: the valid frames are loaded, the rest is logged and skipped.
struct BadSheetCase {
    const char* name;
    ValueMap badFrame;
    // Tells whether the frame can still be found. When it is false, keepsPolygon is not looked at.
    bool badFrameLoaded;
    bool keepsPolygon;
    friend void PrintTo(const BadSheetCase& c, std::ostream* out) { *out << c.name; }
};

// Each case spoils one key of a valid polygon frame. Faulty vertex, UV or triangle lists cost the
// frame its polygon but not its place in the cache, a size or rotation of the wrong kind costs the
// whole frame, and faulty aliases leave frame and polygon as they were.
std::vector<BadSheetCase> badSheetCases()
{
    // There are three vertices, so 2 is the last valid index and 3 is the first one past the end.
    ValueMap pastVertices = sheetPolygonFrame("0 1 3");
    ValueMap negativeIndex = sheetPolygonFrame("0 -1 2");
    ValueMap shortUV = sheetPolygonFrame("0 1 2");
    // One UV pair for three vertices.
    shortUV["verticesUV"] = Value("0 4");
    ValueMap oddVertices = sheetPolygonFrame("0 1 2");
    // Five numbers cannot be split into pairs; the last x has no y.
    oddVertices["vertices"] = Value("0 8 8 8 0");
    ValueMap sizeIsNumber = sheetPolygonFrame("0 1 2");
    sizeIsNumber["spriteSize"] = Value(4);
    ValueMap rotatedIsText = sheetPolygonFrame("0 1 2");
    rotatedIsText["textureRotated"] = Value(ValueMap());
    ValueMap aliasesIsText = sheetPolygonFrame("0 1 2");
    aliasesIsText["aliases"] = Value("c.png");
    return {
        {"triangle_index_past_the_vertices", pastVertices, true, false},
        {"negative_triangle_index", negativeIndex, true, false},
        {"fewer_uvs_than_vertices", shortUV, true, false},
        {"odd_vertex_list", oddVertices, true, false},
        {"size_given_as_a_number", sizeIsNumber, false, false},
        {"rotation_given_as_a_dictionary", rotatedIsText, false, false},
        {"aliases_given_as_a_text", aliasesIsText, true, true},
    };
}

class BadSpriteSheets : public SpriteSceneTest, public ::testing::WithParamInterface<BadSheetCase> {};

TEST_P(BadSpriteSheets, load_the_valid_frames_and_skip_the_rest)
{
    writePng("bad.png", quadrantPicture());
    ValueMap frames;
    frames["bad.png"] = Value(GetParam().badFrame);
    frames["good.png"] = Value(sheetPolygonFrame("0 1 2"));
    // A string where a frame dictionary belongs: this entry alone must be skipped.
    frames["not-a-dictionary.png"] = Value("{{0,0},{4,4}}");
    writeSheet("bad.plist", frames, sheetMetadata(3));

    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("bad.plist");
    ASSERT_NE(cache->getSpriteFrameByName("good.png"), nullptr);
    EXPECT_TRUE(cache->getSpriteFrameByName("good.png")->hasPolygonInfo());
    EXPECT_EQ(cache->getSpriteFrameByName("not-a-dictionary.png"), nullptr);
    SpriteFrame* bad = cache->getSpriteFrameByName("bad.png");
    // Compares presence with the expectation, so a frame that loads although it should not also
    // fails.
    ASSERT_EQ(bad != nullptr, GetParam().badFrameLoaded);
    if (bad) {
        EXPECT_EQ(bad->hasPolygonInfo(), GetParam().keepsPolygon);
        // No pixel is read back; the point is that a frame with damaged polygon data can still be
        // drawn.
        Sprite* sprite = Sprite::createWithSpriteFrame(bad);
        scene->addChild(sprite);
        drawFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSpriteSheets, ::testing::ValuesIn(badSheetCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteSheetLoading, sheets_with_wrong_shapes_add_nothing)
{
    // Handing over a ready texture rules out a missing picture as the reason why nothing is added.
    auto* texture = cachedTexture(quadrantPicture(), "quadrants");
    const char* sheets[] = {
        "<plist><dict><key>frames</key><string>x</string></dict></plist>",
        ("<plist><dict><key>frames</key><dict><key>a.png</key><dict/></dict>"
         "<key>metadata</key><dict><key>format</key><integer>7</integer></dict></dict></plist>"),
        ("<plist><dict><key>frames</key><dict><key>a.png</key><dict/></dict>"
         "<key>metadata</key><dict><key>format</key><dict/></dict></dict></plist>"),
        "<plist><array/></plist>",
        "not a property list",
    };
    // In turn: frames given as a string, a format outside 0 to 3, a format given as a dictionary,
    // an array at the root, and text that is no property list.
    for (const char* sheet : sheets) cache()->addSpriteFramesWithFileContent(sheet, texture);
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), nullptr);
}

}  // namespace
}  // namespace engine::test
