/*
 * Checks how the text of a TMX map is read into tile ids, layers, objects, properties and tile
 * sets, without drawing anything. Map text mostly comes from tmxMap and tileLayer in the support
 * header, goes through the fixture's parse, and the resulting TMXMapInfo is compared with values
 * worked out by hand. Log lines caught during a parse are the second result, since bad tile data
 * is reported there while the map itself still loads. The two tile rectangle tests fill a
 * TMXTilesetInfo directly and need no map text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/TMXMapInfo.h"
#include "TMXTestSupport.h"
#include "base/Log.h"

namespace engine::test {
namespace {

// Pairs a parse with the log lines it caused. Both helpers work on the same list, so logged
// answers for the latest parse only.
class TMXParsing : public SpriteSceneTest {
protected:
    TMXMapInfo* parse(const std::string& text)
    {
        // Without this, a message from an earlier case in a table-driven test would satisfy a
        // later one.
        lines.clear();
        setLogListener([this](const std::string& line) { lines.push_back(line); });
        TMXMapInfo* info = TMXMapInfo::createWithXML(text, root);
        // The listener captures this fixture, which is gone once the test ends, so it must be
        // removed before returning. It is removed when parsing fails too, because failure arrives
        // as a null result.
        setLogListener(nullptr);
        return info;
    }
    bool logged(const std::string& text) const
    {
        // Matches any part of a line, so callers can pass just the telling words of a message.
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Filled by the log listener, in the order the messages arrive.
    std::vector<std::string> lines;
};

TEST_F(TMXParsing, every_encoding_yields_the_tile_ids_top_row_first)
{
    // Two rows of three: 1, 2, 0 on top, then 0, 3 and a 1 with its top bit set. The zeros show
    // that empty cells keep their place, and the last id that the flip flag is kept in the stored
    // value.
    const std::vector<std::uint32_t> ids = {1, 2, 0, 0, 3, 1 | 0x80000000u};
    for (TileEncoding encoding : {TileEncoding::XML, TileEncoding::BASE64, TileEncoding::GZIP, TileEncoding::ZLIB}) {
        // The XML form has one element per tile, while the other three carry 32-bit little-endian
        // ids as Base64. tileData puts line breaks and spaces around that Base64, so the reader
        // has to tolerate them.
        TMXMapInfo* info = parse(tmxMap("orthogonal", 3, 2, 16, 16, tileLayer("ground", 3, 2, ids, encoding)));
        ASSERT_NE(info, nullptr) << encodingName(encoding);
        ASSERT_EQ(info->getLayers().size(), 1u);
        EXPECT_EQ(info->getLayers().at(0)->tiles, ids) << encodingName(encoding);
        EXPECT_EQ(info->getMapSize(), Size(3, 2));
        EXPECT_EQ(info->getTileSize(), Size(16, 16));
    }
}

TEST_F(TMXParsing, unreadable_short_or_oversized_tile_data_leaves_the_layer_empty_and_is_logged)
{
    struct Case {
        const char* name;
        std::string layer;
        const char* message;
    };
    // Each case breaks one step: the id count, inflating, the cell limit, Base64 decoding, the
    // encoding name or the compression name. The short layer is properly compressed, so only the
    // comparison of 5 ids with 3 × 2 cells can reject it. The huge layer's cell count does not fit
    // in 32 bits.
    const Case cases[] = {
        {"five ids for six cells", tileLayer("short", 3, 2, {1, 2, 3, 1, 2}, TileEncoding::ZLIB), "5 tile ids for 6 cells"},
        {"not deflate data", "<layer name=\"bad\" width=\"3\" height=\"2\"><data encoding=\"base64\" "
                             "compression=\"zlib\">AAAAAAAAAAAAAAAA</data></layer>", "does not inflate"},
        {"a billion cells", tileLayer("huge", 100000, 100000, {1}, TileEncoding::BASE64), "larger than"},
        {"not Base64", "<layer name=\"garbled\" width=\"3\" height=\"2\"><data encoding=\"base64\">!!!!</data></layer>",
         "decodes to nothing"},
        {"comma-separated", "<layer name=\"sheet\" width=\"3\" height=\"2\"><data encoding=\"csv\">1,2,3,1,2,3</data></layer>",
         "in csv, which is not read"},
        {"an unknown compression", "<layer name=\"packed\" width=\"3\" height=\"2\"><data encoding=\"base64\" "
                                   "compression=\"zstd\">" + base64Text(littleEndianIds({1, 2, 3, 1, 2, 3})) + "</data></layer>",
         "compressed with zstd, which is not read"},
    };
    for (const Case& c : cases) {
        TMXMapInfo* info = parse(tmxMap("orthogonal", 3, 2, 16, 16, c.layer));
        ASSERT_NE(info, nullptr) << c.name;
        // The broken layer must still be listed, with no tiles, so one bad layer does not cost the
        // rest of the map.
        EXPECT_TRUE(info->getLayers().at(0)->tiles.empty()) << c.name;
        EXPECT_TRUE(logged(c.message)) << c.name;
    }
}

TEST_F(TMXParsing, layer_attributes_objects_and_properties_follow_their_owners)
{
    // The tile set starts at GID 10, clear of the set starting at 1 that tmxMap adds. The last
    // polyline point has no y, and the second object group is offset by 1 and 2 tiles.
    const std::string body =
        "<properties><property name=\"music\" value=\"calm\"/><property name=\"music\" value=\"later\"/></properties>"
        "<tileset firstgid=\"10\" name=\"more\" tilewidth=\"32\" tileheight=\"32\">"
        "<tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/></properties></tile></tileset>" +
        tileLayer("half", 10, 10, std::vector<std::uint32_t>(100, 1), TileEncoding::BASE64, " opacity=\"0.5\" visible=\"0\"") +
        tileLayer("full", 10, 10, std::vector<std::uint32_t>(100, 1), TileEncoding::BASE64) +
        "<objectgroup name=\"things\"><properties><property name=\"kind\" value=\"enemies\"/></properties>"
        "<object name=\"hero\" x=\"32\" y=\"64\" width=\"16\" height=\"16\"><properties>"
        "<property name=\"hp\" value=\"3\"/></properties></object>"
        "<object name=\"path\" x=\"0\" y=\"0\"><polyline points=\"0,0 5,-7 12\"/></object></objectgroup>"
        "<objectgroup name=\"shifted\" x=\"1\" y=\"2\"><object name=\"shape\" x=\"0\" y=\"0\">"
        "<polygon points=\"1,1 3,4\"/></object></objectgroup>";
    TMXMapInfo* info = parse(tmxMap("orthogonal", 10, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getProperties().at("music").asString(), "calm") << "a repeated map property keeps its first value";
    // Tile properties are keyed by global id: first GID 10 plus local id 3 gives 13.
    EXPECT_EQ(info->getTileProperties().at(13).asValueMap().at("solid").asString(), "1");
    // 0.5 × 255 is 127.5, and the fraction is dropped. The next layer names neither opacity nor
    // visibility and gets 255 and visible.
    EXPECT_EQ(info->getLayers().at(0)->opacity, 127);
    EXPECT_FALSE(info->getLayers().at(0)->visible);
    EXPECT_EQ(info->getLayers().at(1)->opacity, 255);
    EXPECT_TRUE(info->getLayers().at(1)->visible);

    TMXObjectGroup* things = info->getObjectGroups().at(0);
    EXPECT_EQ(things->getProperty("kind").asString(), "enemies");
    const ValueMap hero = things->getObject("hero");
    EXPECT_FLOAT_EQ(hero.at("x").asFloat(), 32);
    // The map is 10 × 32 = 320 pixels high. The file measures y down to the object's top edge, so
    // its bottom edge lies at 320 - 64 - 16 = 240 from the map's bottom.
    EXPECT_FLOAT_EQ(hero.at("y").asFloat(), 240) << "origin turned to the bottom left";
    // An object's own properties sit in the same map as its x and y, not in a nested one.
    EXPECT_EQ(hero.at("hp").asString(), "3");
    const ValueMap path = things->getObject("path");
    // A reference into path, so path has to stay a named local for as long as the points are read.
    const ValueVector& polyline = path.at("polylinePoints").asValueVector();
    ASSERT_EQ(polyline.size(), 3u);
    // Points keep the file's downward y: -7 is not turned over as the object's own y is.
    EXPECT_EQ(polyline[1].asValueMap().at("y").asInt(), -7);
    EXPECT_EQ(polyline[2].asValueMap().count("y"), 0u) << "only the parts present are kept";

    TMXObjectGroup* shifted = info->getObjectGroups().at(1);
    // A group's offset is given in tiles and stored in pixels: 1 × 32 and 2 × 32.
    EXPECT_EQ(shifted->positionOffset, Vec2(32, 64));
    const ValueMap shape = shifted->getObject("shape");
    const ValueVector& polygon = shape.at("points").asValueVector();
    // The group's pixel offset is added to the polygon's points: 3 + 32 = 35 here and 4 + 64 = 68
    // below.
    EXPECT_EQ(polygon[1].asValueMap().at("x").asInt(), 35);
    EXPECT_EQ(polygon[1].asValueMap().at("y").asInt(), 68);
}

TEST_F(TMXParsing, an_external_tile_set_is_read_beside_the_map_with_the_referencing_first_gid)
{
    ::mkdir((root + "maps").c_str(), 0755);
    // The file names itself as a source, which would recurse without end if it were followed. It
    // has no first GID, so that must come from the map.
    writeText("maps/tiles.tsx", "<?xml version=\"1.0\"?><tileset name=\"outside\" tilewidth=\"16\" tileheight=\"16\">"
                                "<tileset source=\"tiles.tsx\"/><image source=\"tiles.png\"/></tileset>");
    writeText("maps/level.tmx",
              "<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">"
              "<tileset firstgid=\"5\" source=\"tiles.tsx\"/>"
              "<tileset firstgid=\"20\" name=\"inline\" tilewidth=\"8\" tileheight=\"8\"/></map>");
    // Loading goes through a file name here, which parse does not cover, so the log capture is
    // repeated by hand.
    lines.clear();
    setLogListener([this](const std::string& line) { lines.push_back(line); });
    TMXMapInfo* info = TMXMapInfo::create("maps/level.tmx");
    setLogListener(nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getOrientation(), TMXMapInfo::ISOMETRIC);
    // The map's two sets only; the self-reference adds no third entry.
    ASSERT_EQ(info->getTilesets().size(), 2u);
    EXPECT_EQ(info->getTilesets().at(0)->name, "outside");
    EXPECT_EQ(info->getTilesets().at(0)->firstGid, 5u);
    // The image path is resolved against the folder of the tile set file, not against root.
    EXPECT_EQ(info->getTilesets().at(0)->sourceImage, root + "maps/tiles.png");
    EXPECT_EQ(info->getTilesets().at(1)->firstGid, 20u);
    EXPECT_TRUE(logged("not followed")) << "a tile set file naming itself is not read again";
}

TEST_F(TMXParsing, a_tiles_collision_shapes_stay_with_the_tile_and_out_of_the_maps_object_groups)
{
    // The editor keeps the shapes drawn on a tile of a tile set as an object group inside the
    // tile; the map's own groups, and the tile's properties on either side, are unaffected.
    const std::string body =
        "<tileset firstgid=\"10\" name=\"walls\" tilewidth=\"16\" tileheight=\"16\">"
        "<tile id=\"0\"><properties><property name=\"solid\" value=\"1\"/></properties>"
        "<objectgroup draworder=\"index\"><object id=\"1\" x=\"0\" y=\"0\" width=\"16\" height=\"16\"/>"
        "</objectgroup></tile>"
        "<tile id=\"1\"><objectgroup><object id=\"1\" x=\"2\" y=\"2\"><polygon points=\"0,0 4,0 4,4\"/></object>"
        "</objectgroup><properties><property name=\"ladder\" value=\"1\"/></properties></tile></tileset>"
        "<objectgroup name=\"spawns\"><object name=\"hero\" x=\"32\" y=\"64\" width=\"16\" height=\"16\"/></objectgroup>";
    TMXMapInfo* info = parse(tmxMap("orthogonal", 10, 10, 32, 32, body));
    ASSERT_NE(info, nullptr);
    std::vector<std::string> groups;
    for (TMXObjectGroup* group : info->getObjectGroups()) groups.push_back(group->groupName);
    // Comparing the whole list also proves that neither tile's shapes were added as a nameless
    // group.
    EXPECT_EQ(groups, std::vector<std::string>{"spawns"});
    const ValueMap hero = info->getObjectGroups().at(0)->getObject("hero");
    EXPECT_FLOAT_EQ(hero.at("x").asFloat(), 32);
    EXPECT_FLOAT_EQ(hero.at("y").asFloat(), 240);
    // Tile 0 has its properties before the shapes and tile 1 after them, so GIDs 10 and 11 cover
    // both orders.
    EXPECT_EQ(info->getTileProperties().at(10).asValueMap().at("solid").asString(), "1");
    EXPECT_EQ(info->getTileProperties().at(11).asValueMap().at("ladder").asString(), "1");
}

TEST_F(TMXParsing, properties_of_elements_not_read_reach_neither_the_map_nor_a_tile)
{
    // Tile 0 of a set is solid and the map plays calm music. A tile set's own properties, an
    // image layer's and a layer group's belong to neither, whether they come right after the
    // map's properties or right after the tile's.
    const std::string music = "<properties><property name=\"music\" value=\"calm\"/></properties>";
    const std::string solidTile = "<tileset firstgid=\"10\" name=\"walls\" tilewidth=\"16\" tileheight=\"16\">"
                                  "<tile id=\"0\"><properties><property name=\"solid\" value=\"1\"/></properties>"
                                  "</tile></tileset>";
    // A leak onto the tile would turn solid from 1 to 0. For the map a new name is needed, because
    // a repeated map property keeps its first value and would hide the leak.
    const std::string theirs = "<properties><property name=\"solid\" value=\"0\"/>"
                               "<property name=\"author\" value=\"ann\"/></properties>";
    const std::pair<const char*, std::string> elements[] = {
        {"a tile set", "<tileset firstgid=\"20\" name=\"floor\" tilewidth=\"16\" tileheight=\"16\">" + theirs +
                           "</tileset>"},
        {"an image layer", "<imagelayer name=\"sky\">" + theirs + "</imagelayer>"},
        {"a layer group", "<group name=\"upper\">" + theirs + "</group>"},
    };
    for (const auto& [element, text] : elements) {
        // The two orders differ in who owned the last properties read before the element: the map
        // in the first, the tile in the second.
        for (const std::string& body : {solidTile + music + text, music + solidTile + text}) {
            TMXMapInfo* info = parse(tmxMap("orthogonal", 2, 2, 16, 16, body));
            ASSERT_NE(info, nullptr) << element;
            EXPECT_EQ(info->getTileProperties().at(10).asValueMap().at("solid").asString(), "1") << element << body;
            EXPECT_EQ(info->getProperties().at("music").asString(), "calm") << element << body;
            EXPECT_EQ(info->getProperties().count("author"), 0u) << element << body;
        }
    }
}

TEST_F(TMXParsing, tile_rectangles_step_over_margin_and_spacing)
{
    TMXTilesetInfo tileset;
    tileset.firstGid = 1;
    tileset.tileSize = Size(32, 32);
    tileset.margin = 2;
    tileset.spacing = 2;
    tileset.imageSize = Size(100, 100);
    // GID 4 is local tile 3. Two columns fit, as a third would start at 70 and end at 102, past
    // the 100-pixel image. Tile 3 is therefore column 1, row 1, at 2 + 32 + 2 = 36 both ways.
    EXPECT_EQ(tileset.getRectForGID(1 + 3), Rect(36, 36, 32, 32));
    EXPECT_EQ(tileset.getRectForGID((1 + 1) | 0x80000000u), Rect(36, 2, 32, 32)) << "flags are ignored";
    EXPECT_EQ(tileset.tileCount(), 4u);
}

TEST_F(TMXParsing, tiles_too_small_to_count_give_the_largest_count_and_their_rectangles)
{
    // A tile set file may give any size: tiles of 1e-20 pixels fit more often than an int counts.
    struct Case {
        Size tileSize;
        std::uint32_t count;
        Rect fourth;
    };
    // The image is 48 × 16. In the first case one row holds more columns than an int counts, so
    // the count stops at 2147483647 and local tile 3 is column 3. In the second there are 3
    // columns, and 3 × 2147483647 would pass 32 bits, so the count stops at 4294967295 instead of
    // wrapping; tile 3 then starts row 1.
    const Case cases[] = {
        {Size(1e-20f, 16), 2147483647u, Rect(3 * 1e-20f, 0, 1e-20f, 16)},
        {Size(16, 1e-20f), 4294967295u, Rect(0, 1e-20f, 16, 1e-20f)},
    };
    for (const Case& c : cases) {
        TMXTilesetInfo tileset;
        tileset.firstGid = 1;
        tileset.tileSize = c.tileSize;
        tileset.imageSize = Size(48, 16);
        EXPECT_EQ(tileset.tileCount(), c.count) << c.tileSize.width;
        EXPECT_EQ(tileset.getRectForGID(1 + 3), c.fourth) << c.tileSize.width;
    }
}

// Empty text, XML cut off inside a tag and a missing file give a null map, unlike unreadable tile
// data, which only empties its layer.
TEST_F(TMXParsing, text_that_is_not_a_map_fails)
{
    EXPECT_EQ(parse(""), nullptr);
    EXPECT_EQ(parse("<map><layer"), nullptr);
    EXPECT_EQ(TMXMapInfo::create("missing.tmx"), nullptr);
}

}  // namespace
}  // namespace engine::test
