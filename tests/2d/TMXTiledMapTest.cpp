#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/TMXLayer.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXTiledMap.h"
#include "TMXTestSupport.h"
#include "base/Log.h"
#include "renderer/TextureAtlas.h"

namespace engine::test {
namespace {

constexpr std::uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;

class TiledMapDrawing : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        writePng("tiles.png", threeTiles(16, 16));
    }
    /// A map from TMX text, added to the scene.
    TMXTiledMap* show(const std::string& text)
    {
        TMXTiledMap* map = TMXTiledMap::createWithXML(text, root);
        if (map) scene->addChild(map);
        return map;
    }
};

TEST_F(TiledMapDrawing, each_orientation_places_its_cells_whatever_the_encoding)
{
    struct Probe {
        int x, y;
        Rgba colour;
    };
    struct Case {
        const char* orientation;
        TileEncoding encoding;
        std::vector<std::uint32_t> ids;  // a 2 × 2 layer, top row first
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Cell (0, 0) is the top row: at y 16..32 in a 2-row layer of 16-pixel tiles.
        {"orthogonal", TileEncoding::BASE64, {1, 2, 0, 2}, {{8, 24, kRed}, {24, 24, kGreen}, {8, 8, kClear}, {24, 8, kGreen}}},
        // Isometric cell (0, 0) at (8, 16) (a diamond drawn as its whole 16 × 16 image).
        {"isometric", TileEncoding::GZIP, {1, 0, 0, 0}, {{16, 24, kRed}, {16, 8, kClear}, {4, 24, kClear}}},
        // Staggered: odd rows shift half a tile right; rows are half a tile apart.
        {"staggered", TileEncoding::ZLIB, {1, 0, 2, 0}, {{4, 12, kRed}, {20, 4, kGreen}, {4, 4, kClear}}},
        // Hexagonal: columns three quarters of a tile apart, odd columns half a tile lower.
        {"hexagonal", TileEncoding::XML, {0, 1, 0, 0}, {{18, 12, kRed}, {18, 26, kClear}, {4, 20, kClear}}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        TMXTiledMap* map = show(tmxMap(c.orientation, 2, 2, 16, 16, tileLayer("ground", 2, 2, c.ids, c.encoding)));
        ASSERT_NE(map, nullptr) << c.orientation;
        ASSERT_EQ(map->getChildrenCount(), 1u) << c.orientation;
        EXPECT_EQ(drawFrame(), 1) << c.orientation << ": one command for the whole layer";
        for (const Probe& p : c.probes) {
            EXPECT_EQ(readPixel(p.x, p.y), p.colour) << c.orientation << " at " << p.x << "," << p.y;
        }
    }
}

TEST_F(TiledMapDrawing, flipped_tiles_mirror_or_turn_their_image)
{
    // Corners of the quadrant tile drawn at the bottom-left cell of a 1 × 1 orthogonal map:
    // top-left, top-right, bottom-left, bottom-right.
    struct Case {
        std::uint32_t flags;
        Rgba tl, tr, bl, br;
    };
    const Case cases[] = {
        {0, kRed, kGreen, kBlue, kWhite},
        {H, kGreen, kRed, kWhite, kBlue},
        {V, kBlue, kWhite, kRed, kGreen},
        {H | V, kWhite, kBlue, kGreen, kRed},
        {D | H, kBlue, kRed, kWhite, kGreen},  // a quarter turn clockwise
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        ASSERT_NE(show(tmxMap("orthogonal", 1, 1, 16, 16, tileLayer("one", 1, 1, {3 | c.flags}, TileEncoding::BASE64))),
                  nullptr);
        drawFrame();
        EXPECT_EQ(readPixel(4, 12), c.tl) << std::hex << c.flags;
        EXPECT_EQ(readPixel(12, 12), c.tr) << std::hex << c.flags;
        EXPECT_EQ(readPixel(4, 4), c.bl) << std::hex << c.flags;
        EXPECT_EQ(readPixel(12, 4), c.br) << std::hex << c.flags;
    }
}

TEST_F(TiledMapDrawing, ids_beyond_the_tile_set_are_drawn_empty_and_logged_once)
{
    std::vector<std::string> lines;
    setLogListener([&](const std::string& line) { lines.push_back(line); });
    TMXTiledMap* map = show(tmxMap("orthogonal", 2, 1, 16, 16, tileLayer("odd", 2, 1, {9, 1}, TileEncoding::BASE64)));
    setLogListener(nullptr);
    ASSERT_NE(map, nullptr);
    drawFrame();
    EXPECT_EQ(readPixel(8, 8), kClear);
    EXPECT_EQ(readPixel(24, 8), kRed);
    EXPECT_EQ(map->getLayer("odd")->getTileCount(), 1u);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(TiledMapDrawing, ids_of_an_earlier_tile_set_in_a_layer_are_drawn_empty_and_logged_once)
{
    // A second set from GID 4, one blue tile; the layer's largest id picks it, so its two ids of
    // the first set cannot be drawn, and the map's author is told.
    writePng("blue.png", SpritePicture(16, 16, kBlue));
    const std::string body = "<tileset firstgid=\"4\" name=\"more\" tilewidth=\"16\" tileheight=\"16\">"
                             "<image source=\"blue.png\"/></tileset>" +
                             tileLayer("mixed", 3, 1, {1, 4, 2}, TileEncoding::BASE64);
    std::vector<std::string> lines;
    setLogListener([&](const std::string& line) { lines.push_back(line); });
    TMXTiledMap* map = show(tmxMap("orthogonal", 3, 1, 16, 16, body));
    setLogListener(nullptr);
    ASSERT_NE(map, nullptr);
    drawFrame();
    EXPECT_EQ(readPixel(8, 8), kClear);
    EXPECT_EQ(readPixel(24, 8), kBlue);
    EXPECT_EQ(readPixel(40, 8), kClear);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"mixed\" uses tile 1"), std::string::npos) << lines[0];
}

TEST_F(TiledMapDrawing, layers_take_their_index_among_visible_layers_and_empty_ones_still_count)
{
    const std::vector<std::uint32_t> full(4, 1);
    struct Case {
        const char* name;
        std::string layers;
        std::vector<int> tags;
    };
    const Case cases[] = {
        {"middle invisible",
         tileLayer("a", 2, 2, full, TileEncoding::BASE64) +
             tileLayer("b", 2, 2, full, TileEncoding::BASE64, " visible=\"0\"") +
             tileLayer("c", 2, 2, full, TileEncoding::BASE64),
         {0, 1}},
        {"first empty",
         tileLayer("a", 2, 2, {0, 0, 0, 0}, TileEncoding::BASE64) + tileLayer("b", 2, 2, full, TileEncoding::BASE64) +
             tileLayer("c", 2, 2, full, TileEncoding::BASE64),
         {1, 2}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        TMXTiledMap* map = show(tmxMap("orthogonal", 2, 2, 16, 16, c.layers));
        ASSERT_NE(map, nullptr) << c.name;
        std::vector<int> tags;
        for (Node* child : map->getChildren()) tags.push_back(child->getTag());
        EXPECT_EQ(tags, c.tags) << c.name;
        map->setTag(7);
        EXPECT_EQ(map->getDescription(), "<TMXTiledMap | Tag = 7, Layers = 2");
    }
}

TEST_F(TiledMapDrawing, a_staggered_layer_is_shifted_half_a_tile_on_odd_rows_of_offset_however_far)
{
    // Offsets in tiles; a float beyond 2^24 is a whole even number, past 2^63 too.
    struct Case {
        const char* y;
        Vec2 position;
    };
    const Case cases[] = {{"3", Vec2(8, -24)}, {"1e19", Vec2(0, -8e19f)}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        const std::string y = std::string(" y=\"") + c.y + "\"";
        TMXTiledMap* map = show(tmxMap("staggered", 1, 1, 16, 16, tileLayer("far", 1, 1, {1}, TileEncoding::BASE64, y)));
        ASSERT_NE(map, nullptr) << c.y;
        EXPECT_EQ(map->getLayer("far")->getPosition(), c.position) << c.y;
        drawFrame();
    }
}

TEST_F(TiledMapDrawing, cell_positions_and_vertex_z_follow_the_map_geometry)
{
    writePng("tiles.png", threeTiles(64, 32));  // room for 32 × 32 and 64 × 32 tiles
    TMXTiledMap* ortho = show(tmxMap("orthogonal", 4, 3, 32, 32,
                                     tileLayer("z", 4, 3, std::vector<std::uint32_t>(12, 1), TileEncoding::BASE64,
                                               "><properties><property name=\"cc_vertexz\" value=\"-5\"/></properties")));
    ASSERT_NE(ortho, nullptr);
    TMXLayer* layer = ortho->getLayer("z");
    EXPECT_EQ(layer->getContentSize(), Size(128, 96));
    EXPECT_EQ(layer->getPositionAt(Vec2(0, 0)), Vec2(0, 64));
    EXPECT_EQ(layer->getPositionAt(Vec2(3, 2)), Vec2(96, 0));
    EXPECT_EQ(layer->getTextureAtlas()->getQuads()[0].bl.vertices.z, -5);
    EXPECT_EQ(layer->getDescription(), "<TMXLayer | tag = 0, size = 4,3>");

    TMXTiledMap* iso = show(tmxMap("isometric", 4, 4, 64, 32, tileLayer("iso", 4, 4, std::vector<std::uint32_t>(16, 1),
                                                                         TileEncoding::BASE64)));
    ASSERT_NE(iso, nullptr);
    EXPECT_EQ(iso->getLayer("iso")->getPositionAt(Vec2(0, 0)), Vec2(96, 96));
}

TEST_F(TiledMapDrawing, a_cell_outside_the_layer_or_not_a_number_has_no_tile)
{
    // A cell worked out from a touch may be fractional, off the map, or NaN (a zero tile size).
    TMXTiledMap* map = show(tmxMap("orthogonal", 2, 1, 16, 16, tileLayer("ground", 2, 1, {1, 2 | H}, TileEncoding::BASE64)));
    ASSERT_NE(map, nullptr);
    const TMXLayer* layer = map->getLayer("ground");
    struct Case {
        Vec2 cell;
        std::uint32_t gid;
    };
    const Case cases[] = {
        {Vec2(0, 0), 1},          {Vec2(1.9f, 0.9f), 2 | H}, {Vec2(-0.5f, 0), 0}, {Vec2(2, 0), 0},
        {Vec2(0, 1), 0},          {Vec2(NAN, 0), 0},         {Vec2(0, NAN), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(layer->getTileGIDAt(c.cell), c.gid) << c.cell.x << "," << c.cell.y;
}

TEST_F(TiledMapDrawing, a_flipped_tile_has_the_properties_of_its_tile)
{
    // Tile 2 of the set (GID 3) is a wall; drawn plain, mirrored or turned it is the same wall.
    const std::string wall = "<tileset firstgid=\"1\" name=\"walls\" tilewidth=\"16\" tileheight=\"16\">"
                             "<image source=\"tiles.png\"/><tile id=\"2\"><properties>"
                             "<property name=\"solid\" value=\"1\"/></properties></tile></tileset>";
    TMXTiledMap* map = show(tmxMap("orthogonal", 4, 1, 16, 16,
                                   wall + tileLayer("walls", 4, 1, {3, 3 | H, 3 | V, 3 | D | H | V}, TileEncoding::BASE64)));
    ASSERT_NE(map, nullptr);
    const TMXLayer* layer = map->getLayer("walls");
    for (int x = 0; x < 4; ++x) {
        const std::uint32_t gid = layer->getTileGIDAt(Vec2(float(x), 0));
        const Value properties = map->getPropertiesForGID(int(gid));
        ASSERT_EQ(properties.getType(), Value::Type::MAP) << std::hex << gid;
        EXPECT_EQ(properties.asValueMap().at("solid").asString(), "1") << std::hex << gid;
    }
}

TEST_F(TiledMapDrawing, an_image_layer_leaves_the_tile_set_picture_alone)
{
    // The editor writes an image layer's picture as an <image> element of its own, before or
    // after the tile layers; the tiles keep being cut from their tile set's image.
    writePng("sky.png", SpritePicture(64, 64, kBlue));
    const std::string sky = "<imagelayer name=\"sky\"><image source=\"sky.png\"/></imagelayer>";
    const std::string ground = tileLayer("ground", 2, 1, {1, 2}, TileEncoding::BASE64);
    for (const std::string& body : {sky + ground, ground + sky}) {
        scene->removeAllChildren();
        TMXTiledMap* map = show(tmxMap("orthogonal", 2, 1, 16, 16, body));
        ASSERT_NE(map, nullptr);
        drawFrame();
        EXPECT_EQ(readPixel(8, 8), kRed) << body;
        EXPECT_EQ(readPixel(24, 8), kGreen) << body;
    }
}

TEST_F(TiledMapDrawing, a_node_added_to_a_layer_in_any_form_leaves_its_tiles_alone)
{
    // A layer reached as a plain node (by tag or name from the map) is handed a marker sprite
    // in each of Node's forms; the sprite stays out, and taking it away again loses no tile.
    using Add = void (*)(Node*, Node*);
    const std::pair<const char*, Add> forms[] = {
        {"child", [](Node* layer, Node* child) { layer->addChild(child); }},
        {"child, z", [](Node* layer, Node* child) { layer->addChild(child, 1); }},
        {"child, z, tag", [](Node* layer, Node* child) { layer->addChild(child, 1, 5); }},
        {"child, z, name", [](Node* layer, Node* child) { layer->addChild(child, 1, "marker"); }},
    };
    Texture2D* blue = cachedTexture(SpritePicture(8, 8, kBlue), "blue");
    for (const auto& [form, add] : forms) {
        scene->removeAllChildren();
        TMXTiledMap* map = show(tmxMap("orthogonal", 2, 1, 16, 16, tileLayer("ground", 2, 1, {1, 2}, TileEncoding::BASE64)));
        ASSERT_NE(map, nullptr);
        TMXLayer* layer = map->getLayer("ground");
        Sprite* marker = Sprite::createWithTexture(blue);
        marker->retain();  // kept by the test across frames, whoever takes it
        marker->setPosition(Vec2(40, 40));
        add(map->getChildByTag(0), marker);
        EXPECT_EQ(marker->getParent(), nullptr) << form;
        drawFrame();
        EXPECT_EQ(readPixel(40, 40), kClear) << form;
        layer->removeChild(marker);
        marker->release();
        drawFrame();
        EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0)), 1u) << form;
        EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 0)), 2u) << form;
        EXPECT_EQ(readPixel(8, 8), kRed) << form;
        EXPECT_EQ(readPixel(24, 8), kGreen) << form;
    }
}

TEST_F(TiledMapDrawing, removing_all_children_of_a_layer_leaves_its_tiles)
{
    // The layer has no children; its tiles are not children and stay drawn and recorded.
    TMXTiledMap* map = show(tmxMap("orthogonal", 2, 1, 16, 16, tileLayer("ground", 2, 1, {1, 2}, TileEncoding::BASE64)));
    ASSERT_NE(map, nullptr);
    map->getChildByTag(0)->removeAllChildren();
    drawFrame();
    EXPECT_EQ(readPixel(8, 8), kRed);
    EXPECT_EQ(readPixel(24, 8), kGreen);
    EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(1, 0)), 2u);
}

}  // namespace
}  // namespace engine::test
