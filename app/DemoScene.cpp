/*
 * Paints a 64 × 64 texture pixel by pixel, describes its four pictures in a dictionary laid out
 * like a sprite sheet file, and builds a scene from sprites looked up by frame name. The three
 * steps depend on each other: the rectangles in the dictionary must match where the pixels were
 * painted, and the frames must be in the shared frame cache before a sprite is created from a
 * name. The texture is also handed to the batch node, whose children have to come from that same
 * texture.
 */
#include "DemoScene.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/LayerGradient.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrameCache.h"
#include "base/Value.h"
#include "image/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"

namespace demo {

namespace {
namespace demo_scene {

// The sheet texture: 64 × 64 pixels, four 32 × 32 pictures. Top-left a red disc, top-right a
// green diamond, bottom-left a blue ring stored turned clockwise, bottom-right a yellow
// square trimmed to its centre 16 × 16 pixels (the rest of its block is empty).
engine::Texture2D* sheetTexture()
{
    constexpr int kSide = 64;
    // Zero filled, so a pixel that `put` does not touch stays fully transparent.
    std::vector<std::uint8_t> pixels(kSide * kSide * 4, 0);
    auto put = [&pixels](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Four bytes a pixel, rows from the top: the pixel (40, 40) starts at byte (40 * 64 + 40)
        // * 4 = 10400.
        std::uint8_t* p = &pixels[std::size_t((y * kSide + x) * 4)];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Both offsets are taken inside the pixel's own 32 × 32 block and run from -15.5 to
            // 15.5, as the centre of an even-sized block falls between pixels 15 and 16.
            const float dx = float(x % 32) - 15.5f, dy = float(y % 32) - 15.5f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (x < 32 && y < 32 && distance < 15) put(x, y, 230, 40, 40);
            if (x >= 32 && y < 32 && std::fabs(dx) + std::fabs(dy) < 16) put(x, y, 40, 200, 80);
            // The hole's radius grows downwards, about 6.4 straight up from the centre and 10.7
            // straight down, so the wall is thick at the top. The uneven wall makes the turn
            // visible: turned back counter-clockwise, the thick side is on the left.
            if (x < 32 && y >= 32 && distance < 15 && distance > 8 + dy / 4) put(x, y, 60, 90, 230);
            if (x >= 40 && x < 56 && y >= 40 && y < 56) put(x, y, 240, 210, 40);
        }
    }
    engine::Image* image = new engine::Image();
    engine::Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), std::int64_t(pixels.size()), kSide, kSide, 8, false)) {
        texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "demo-sheet");
    }
    // Gives up the reference held since `new`, whether or not a texture was made; if the image
    // could not be initialised, `texture` is still null here.
    image->release();
    return texture;
}

// A format-3 sheet describing the four pictures, the diamond also as a polygon.
engine::ValueMap demoSheet()
{
    using engine::Value;
    using engine::ValueMap;
    auto frame = [](const char* size, const char* rect, bool rotated, const char* offset,
                    const char* source) {
        ValueMap f;
        f["spriteSize"] = Value(size);
        f["textureRect"] = Value(rect);
        f["textureRotated"] = Value(rotated);
        f["spriteOffset"] = Value(offset);
        f["spriteSourceSize"] = Value(source);
        return f;
    };
    ValueMap frames;
    frames["disc.png"] = Value(frame("{32,32}", "{{0,0},{32,32}}", false, "{0,0}", "{32,32}"));
    ValueMap diamond = frame("{32,32}", "{{32,0},{32,32}}", false, "{0,0}", "{32,32}");
    // The corners are in pixels of the picture and the UVs in pixels of the sheet, so each UV is
    // its corner plus the block's origin (32, 0): corner 32 16 becomes 64 16. The two triangles
    // share the vertical edge from corner 0 to corner 2 and cover the right and the left half.
    diamond["vertices"] = Value("16 0 32 16 16 32 0 16");
    diamond["verticesUV"] = Value("48 0 64 16 48 32 32 16");
    diamond["triangles"] = Value("0 1 2 0 2 3");
    frames["diamond.png"] = Value(diamond);
    frames["ring.png"] = Value(frame("{32,32}", "{{0,32},{32,32}}", true, "{0,0}", "{32,32}"));
    // Only the 16 × 16 painted pixels are cut out, 8 in from the block's corner at (32, 32), while
    // the source size keeps the untrimmed 32 × 32.
    frames["square.png"] = Value(frame("{16,16}", "{{40,40},{16,16}}", false, "{4,-4}", "{32,32}"));
    ValueMap metadata;
    metadata["format"] = Value(3);
    metadata["size"] = Value("{64,64}");
    ValueMap sheet;
    sheet["frames"] = Value(frames);
    sheet["metadata"] = Value(metadata);
    return sheet;
}

}  // namespace demo_scene
}  // namespace

/// The demo scene, sized for the director's design resolution; null on failure.
engine::Scene* createDemoScene()
{
    using namespace engine;
    Scene* scene = Scene::create();
    Texture2D* texture = demo_scene::sheetTexture();
    if (!scene || !texture) return scene;
    SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(demo_scene::demoSheet(), texture);

    const Size size = Director::getInstance()->getWinSize();
    // Added before the sprites, so it is drawn behind them.
    scene->addChild(LayerGradient::create(Color4B(30, 40, 90, 255), Color4B(200, 120, 60, 255)));

    // One row of self-drawn sprites: plain, polygon, rotated, trimmed, flipped.
    const char* names[] = {"disc.png", "diamond.png", "ring.png", "square.png", "disc.png"};
    for (int i = 0; i < 5; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(names[i]);
        if (!sprite) continue;
        sprite->setScale(3);
        // Dividing by 6 for five sprites leaves an equal margin at both ends: a width of 600 gives
        // x = 100, 200, 300, 400 and 500.
        sprite->setPosition(size.width * float(i + 1) / 6, size.height * 0.7f);
        if (i == 4) sprite->setFlippedY(true);
        scene->addChild(sprite);
    }
    // A grid drawn through one batch node.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
    scene->addChild(batch);
    // Six columns and four rows, taking the first four names in turn. Sprite 8 is a disc in column
    // 2, row 1: 3/7 of the width, 0.23 of the height, turned 30 degrees. A frame that is not found
    // leaves its place empty.
    for (int i = 0; i < 24; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(names[i % 4]);
        if (!sprite) continue;
        sprite->setScale(2);
        sprite->setPosition(size.width * float(i % 6 + 1) / 7, size.height * (0.15f + 0.08f * float(i / 6)));
        sprite->setRotation(float(15 * (i % 6)));
        batch->addChild(sprite);
    }
    return scene;
}

}  // namespace demo
