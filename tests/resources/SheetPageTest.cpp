// The built sheet pages are not the power-of-two pages the frames were first laid out on: they
// end a little past their frames, and the frames are packed onto the page of least area. A frame
// drawn smoothed reads the pixels around it, so each must look the same from both: every frame,
// at the game's scale and at a position between pixels, is drawn from the built page and from
// the page it was laid out on.
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/BraceParsers.h"
#include "base/Utils.h"
#include "base/Value.h"
#include "image/Image.h"
#include "platform/GLView.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include "SheetPacker.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
namespace sheet_page_test {

class SheetDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The headless default window and the game's design size and policy.
        director = engine::test::ensureDirectorWithView(450, 800, 640, 1140, engine::ResolutionPolicy::FIXED_WIDTH);
        ASSERT_NE(director, nullptr);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override { engine::Director::destroyInstance(); }

    /// A texture of `width` x `height` premultiplied RGBA pixels.
    static engine::Texture2D* texture(const std::vector<unsigned char>& pixels, int width, int height,
                                      const std::string& key)
    {
        auto* image = new engine::Image();
        image->initWithRawData(pixels.data(), std::int64_t(pixels.size()), width, height, 8, true);
        engine::Texture2D* made = engine::Director::getInstance()->getTextureCache()->addImage(image, key);
        image->release();
        return made;
    }

    /// The window after drawing `frame` of `on`, scaled and placed between pixels.
    std::vector<std::uint8_t> drawn(engine::Texture2D* on, const engine::Rect& frame, bool rotated)
    {
        engine::SpriteFrame* spriteFrame =
            engine::SpriteFrame::createWithTexture(on, frame, rotated, engine::Vec2::ZERO, frame.size);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(spriteFrame);
        const float larger = std::max(frame.size.width, frame.size.height);
        sprite->setScale(std::min(0.93f, 900.0f / larger));
        sprite->setPosition(320.37f, 570.61f);
        scene->addChild(sprite);
        director->mainLoop();
        const engine::Size window = director->getOpenGLView()->getFrameSize();
        std::vector<std::uint8_t> pixels = engine::test::readPixels(0, 0, int(window.width), int(window.height));
        sprite->removeFromParent();
        return pixels;
    }

    /// The largest difference of a channel between `frame` drawn from `before` and from `after`.
    int largestDifference(engine::Texture2D* before, engine::Texture2D* after, const engine::Rect& was,
                          const engine::Rect& is, bool rotated)
    {
        const std::vector<std::uint8_t> old = drawn(before, was, rotated);
        const std::vector<std::uint8_t> now = drawn(after, is, rotated);
        if (old.size() != now.size()) return 256;
        int largest = 0;
        for (std::size_t i = 0; i < old.size(); ++i) largest = std::max(largest, std::abs(int(old[i]) - int(now[i])));
        return largest;
    }

    /// The page `path` as a texture, its pixels as the game's loader gives them.
    static engine::Texture2D* pageTexture(const std::string& path, const std::string& key)
    {
        auto* page = new engine::Image();
        if (!page->initWithImageFile(path)) {
            page->release();
            return nullptr;
        }
        const std::vector<unsigned char> pixels(page->getData(), page->getData() + page->getDataLen());
        engine::Texture2D* made = texture(pixels, page->getWidth(), page->getHeight(), key);
        page->release();
        return made;
    }

    /// The frames of the sheet's property list: name, rectangle on the page.
    static std::vector<std::pair<std::string, engine::Rect>> frameRects(const std::string& plist)
    {
        std::vector<std::pair<std::string, engine::Rect>> rects;
        const engine::ValueMap list = engine::FileUtils::getInstance()->getValueMapFromFile(plist);
        const auto frames = list.find("frames");
        if (frames == list.end()) return rects;
        for (const auto& [name, value] : frames->second.asValueMap()) {
            rects.emplace_back(name, engine::RectFromString(value.asValueMap().at("frame").asString()));
        }
        std::sort(rects.begin(), rects.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return rects;
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

class SheetPageDrawing : public SheetDrawing, public ::testing::WithParamInterface<const char*> {};

// Pictures of the kinds the sheets hold, cut at their edges as the packer trims them: panels and
// bars whose opaque pixels reach the picture's edge (on the shelf page some of these lie on the
// page's edge, where smoothing repeats their edge pixels), soft round pieces, thin lines.
std::vector<cairo_surface_t*> drawTestPictures()
{
    std::vector<cairo_surface_t*> pictures;
    for (int i = 0; i < 18; ++i) {
        const int width = 24 + (i * 53) % 170, height = 16 + (i * 31) % 140;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
        cairo_pattern_add_color_stop_rgba(gradient, 0, 0.9, 0.2 + 0.04 * i, 0.3, 1);
        cairo_pattern_add_color_stop_rgba(gradient, 1, 0.1, 0.5, 0.9 - 0.04 * i, 0.8);
        cairo_set_source(cr, gradient);
        if (i % 3 == 0) {
            cairo_arc(cr, width / 2.0, height / 2.0, std::min(width, height) / 2.0 - 1.5, 0, 2 * M_PI);
        } else if (i % 3 == 1) {
            cairo_rectangle(cr, 0, 0, width, height);  // opaque to every edge
        } else {
            cairo_rectangle(cr, 0, height / 2.0 - 1, width, 2.5);  // a thin bar
        }
        cairo_fill(cr);
        cairo_pattern_destroy(gradient);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        pictures.push_back(surface);
    }
    return pictures;
}

TEST_F(SheetDrawing, every_frame_draws_from_the_smallest_page_as_from_its_shelf_page)
{
    const std::string folder = ::testing::TempDir() + "/sheet-layouts-" + std::to_string(::getpid());
    const std::string shelves = folder + "/shelves", smallest = folder + "/smallest";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shelves.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(smallest.c_str(), 0700), 0);
    std::vector<cairo_surface_t*> surfaces = drawTestPictures();
    std::vector<resource_builder::DrawnPicture> pictures;
    for (std::size_t i = 0; i < surfaces.size(); ++i) pictures.push_back({"piece" + std::to_string(10 + i) + ".png", surfaces[i]});
    const resource_builder::SheetSpec sheet{"Test.plist", "Test.png", 2, ""};
    const auto shelfFrames = resource_builder::SheetPacker::write(sheet, pictures, shelves, resource_builder::PageLayout::kShelves);
    const auto smallFrames = resource_builder::SheetPacker::write(sheet, pictures, smallest, resource_builder::PageLayout::kSmallest);
    for (cairo_surface_t* surface : surfaces) cairo_surface_destroy(surface);

    engine::Texture2D* before = pageTexture(shelves + "/Test.png", "shelves");
    engine::Texture2D* after = pageTexture(smallest + "/Test.png", "smallest");
    ASSERT_TRUE(before != nullptr && after != nullptr);
    EXPECT_LT(after->getPixelsWide() * after->getPixelsHigh(), before->getPixelsWide() * before->getPixelsHigh())
        << "the smallest page holds fewer pixels";
    int onPageEdge = 0;
    for (std::size_t i = 0; i < shelfFrames.size(); ++i) {
        const auto& was = shelfFrames[i];
        const auto& is = smallFrames[i];
        ASSERT_EQ(was.name, is.name);
        onPageEdge += was.pageX == 0 || was.pageY == 0;
        EXPECT_LE(largestDifference(before, after, engine::Rect(was.pageX, was.pageY, was.width, was.height),
                                    engine::Rect(is.pageX, is.pageY, is.width, is.height), false),
                  1)
            << was.name << (was.pageX == 0 || was.pageY == 0 ? " (on the shelf page's edge)" : "");
    }
    EXPECT_GT(onPageEdge, 2) << "some frames lay on the shelf page's edge";
    // The property list gives the frames' new places.
    const auto listed = frameRects(smallest + "/Test.plist");
    ASSERT_EQ(listed.size(), smallFrames.size());
    for (const auto& frame : smallFrames) {
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& r) { return r.first == frame.name; });
        ASSERT_NE(found, listed.end()) << frame.name;
        EXPECT_EQ(found->second, engine::Rect(frame.pageX, frame.pageY, frame.width, frame.height)) << frame.name;
    }
    for (const std::string& dir : {shelves, smallest}) {
        ::unlink((dir + "/Test.png").c_str());
        ::unlink((dir + "/Test.plist").c_str());
        ::rmdir(dir.c_str());
    }
    ::rmdir(folder.c_str());
}

TEST_P(SheetPageDrawing, every_frame_looks_as_it_did_on_the_power_of_two_page)
{
    const std::string folder = std::string(COPPER_BUILT_RESOURCES) + "/resources-crystal/";
    const std::string sheet = GetParam();
    auto* page = new engine::Image();
    ASSERT_TRUE(page->initWithImageFile(folder + sheet + ".png")) << sheet;
    const int width = page->getWidth(), height = page->getHeight();
    const std::vector<unsigned char> cut(page->getData(), page->getData() + page->getDataLen());
    page->release();
    const int fullWidth = int(engine::ccNextPOT(width)), fullHeight = int(engine::ccNextPOT(height));
    EXPECT_TRUE(width < fullWidth || height < fullHeight) << sheet << " is cut";
    std::vector<unsigned char> full(std::size_t(fullWidth) * fullHeight * 4, 0);
    for (int row = 0; row < height; ++row) {
        std::copy_n(cut.begin() + std::ptrdiff_t(row) * width * 4, width * 4,
                    full.begin() + std::ptrdiff_t(row) * fullWidth * 4);
    }
    engine::Texture2D* cutTexture = texture(cut, width, height, sheet + "-cut");
    engine::Texture2D* fullTexture = texture(full, fullWidth, fullHeight, sheet + "-full");

    const engine::ValueMap list = engine::FileUtils::getInstance()->getValueMapFromFile(folder + sheet + ".plist");
    const auto frames = list.find("frames");
    ASSERT_NE(frames, list.end());
    ASSERT_FALSE(frames->second.asValueMap().empty());
    for (const auto& [name, value] : frames->second.asValueMap()) {
        const engine::ValueMap& entry = value.asValueMap();
        const engine::Rect frame = engine::RectFromString(entry.at("frame").asString());
        const bool rotated = entry.count("rotated") != 0 && entry.at("rotated").asBool();
        // One step of a channel is the rounding of texture coordinates on a side that is not a
        // power of two; a frame that lost its clear border or its page edge differs by far more.
        EXPECT_LE(largestDifference(fullTexture, cutTexture, frame, frame, rotated), 1) << sheet << ": " << name;
    }
}

// The pages with transparency the game draws whole panels and pieces from.
INSTANTIATE_TEST_SUITE_P(Pages, SheetPageDrawing,
                         ::testing::Values("AllOtherPanle1", "AllOtherPanle2", "GamePanleOverAndWin", "ShopPanlePic",
                                           "leverstart", "levelui2", "GamePanelCorvane", "gamelayer"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace sheet_page_test
}  // namespace
