#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "2d/CachedLayer.h"
#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "SpriteTestSupport.h"
#include "scene/Camera.h"

namespace engine::test {
namespace {

class CachedLayerDrawing : public SpriteSceneTest {
protected:
    void SetUp() override
    {
        SpriteSceneTest::SetUp();
        // An opaque backdrop of four colours and two half-transparent tiles, as a board has.
        backdrop = cachedTexture(quadrantPicture(), "backdrop");
        tiles[0] = premultipliedTexture(Rgba{20, 30, 60, 128}, "tile-a");
        tiles[1] = premultipliedTexture(Rgba{56, 12, 12, 160}, "tile-b");
    }

    /// A 4 x 4 texture of one colour whose channels are already multiplied by its alpha, as the
    /// game's pictures are (only such pictures compose in a texture as they do on the window).
    static Texture2D* premultipliedTexture(Rgba colour, const std::string& key)
    {
        const SpritePicture picture(4, 4, colour);
        auto* image = new Image();
        image->initWithRawData(picture.pixels.data(), std::int64_t(picture.pixels.size()), 4, 4, 8, true);
        Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, key);
        image->release();
        return texture;
    }

    /// Fills `parent` with the picture: (unless `withBackdrop` is false) the backdrop over the
    /// whole design, then a checkerboard of rotated, scaled, overlapping tiles.
    void addPicture(Node* parent, bool withBackdrop) const
    {
        const Size win = director->getWinSize();
        if (withBackdrop) {
            Sprite* back = Sprite::createWithTexture(backdrop);
            back->setScale(win.width / 8.0f, win.height / 8.0f);
            back->setPosition(win.width / 2, win.height / 2);
            parent->addChild(back);
        }
        for (int i = 0; i < 12; ++i) {
            Sprite* tile = Sprite::createWithTexture(tiles[i % 2]);
            tile->setScale(2.7f + 0.3f * float(i % 3));
            tile->setRotation(float(i * 17));
            tile->setPosition(6.0f + float(i % 4) * win.width / 4.5f, 9.0f + float(i / 4) * win.height / 3.2f);
            parent->addChild(tile);
        }
    }

    std::vector<std::uint8_t> window() const
    {
        const Size frame = director->getOpenGLView()->getFrameSize();
        return readPixels(0, 0, int(frame.width), int(frame.height));
    }

    /// The largest difference of one channel between two pictures of the same size.
    static int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        int largest = a.size() == b.size() ? 0 : 256;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        return largest;
    }

    Texture2D* backdrop = nullptr;
    Texture2D* tiles[2] = {nullptr, nullptr};
};

TEST_F(CachedLayerDrawing, shows_the_pixels_its_children_draw_on_the_window)
{
    struct Case {
        const char* what;
        int width, height;       // the window
        float designWidth, designHeight;
        bool withBackdrop;       // opaque content: shown without blending
        int tolerance;
        ResolutionPolicy policy = ResolutionPolicy::SHOW_ALL;
    };
    const Case cases[] = {
        {"opaque, one design point a pixel", 64, 64, 64, 64, true, 0},
        {"opaque, a design scaled into a letterboxed viewport", 64, 48, 100, 100, true, 0},
        {"half-transparent over a coloured layer", 64, 64, 64, 64, false, 2},
        // The game's window: the design fitted to its width overhangs it by a fraction of a
        // pixel, so the view's viewport starts at a fraction and GL's at a whole pixel.
        {"opaque, a design fitted to the width, past the window by a fraction", 450, 800, 640, 1140, true, 0,
         ResolutionPolicy::FIXED_WIDTH},
    };
    for (const Case& c : cases) {
        director = ensureDirectorWithView(c.width, c.height, c.designWidth, c.designHeight, c.policy);
        ASSERT_NE(director, nullptr);
        scene->removeAllChildren();
        if (!c.withBackdrop) scene->addChild(LayerColor::create(Color4B(30, 200, 90, 255)));
        addPicture(scene, c.withBackdrop);
        drawFrame();
        const std::vector<std::uint8_t> direct = window();

        scene->removeAllChildren();
        if (!c.withBackdrop) scene->addChild(LayerColor::create(Color4B(30, 200, 90, 255)));
        CachedLayer* cached = CachedLayer::create();
        ASSERT_NE(cached, nullptr);
        cached->setOpaque(c.withBackdrop);
        addPicture(cached, c.withBackdrop);
        scene->addChild(cached);
        for (int frame = 0; frame < 3; ++frame) {
            drawFrame();
            EXPECT_LE(largestDifference(window(), direct), c.tolerance) << c.what << ", frame " << frame;
        }
        EXPECT_EQ(cached->getRedrawCount(), 1) << c.what;
    }
}

TEST_F(CachedLayerDrawing, draws_its_children_again_only_when_they_change)
{
    CachedLayer* cached = CachedLayer::create();
    cached->setOpaque(true);
    addPicture(cached, true);
    scene->addChild(cached);
    EXPECT_GT(drawFrame(), 2) << "the first frame draws the children";
    const std::vector<std::uint8_t> first = window();
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(drawFrame(), 1) << "then one quad shows them";
        EXPECT_EQ(window(), first);
    }
    ASSERT_EQ(cached->getRedrawCount(), 1);

    // Asked to, it draws them again with nothing changed.
    cached->invalidate();
    drawFrame();
    EXPECT_EQ(cached->getRedrawCount(), 2);
    EXPECT_EQ(window(), first);

    // Whatever changes how its children look is seen, at any depth, and drawn once.
    struct Change {
        const char* what;
        void (*apply)(CachedLayer* layer, Texture2D* texture);
    };
    const Change changes[] = {
        {"a grandchild added", [](CachedLayer* layer, Texture2D* texture) {
             Sprite* mark = Sprite::createWithTexture(texture);
             mark->setScale(4.0f);
             layer->getChildren().back()->addChild(mark);
         }},
        {"a grandchild moved", [](CachedLayer* layer, Texture2D*) {
             layer->getChildren().back()->getChildren().back()->setPosition(5.0f, 7.0f);
         }},
        {"a grandchild hidden", [](CachedLayer* layer, Texture2D*) {
             layer->getChildren().back()->getChildren().back()->setVisible(false);
         }},
        {"a child tinted", [](CachedLayer* layer, Texture2D*) { layer->getChildren().at(3)->setColor(Color3B(255, 0, 0)); }},
        {"a child given another picture", [](CachedLayer* layer, Texture2D* texture) {
             static_cast<Sprite*>(layer->getChildren().at(4))->setTexture(texture);
         }},
        {"a child added", [](CachedLayer* layer, Texture2D* texture) {
             Sprite* extra = Sprite::createWithTexture(texture);
             extra->setScale(6.0f);
             extra->setPosition(32, 32);
             layer->addChild(extra);
         }},
        {"a child removed", [](CachedLayer* layer, Texture2D*) { layer->removeChild(layer->getChildren().back()); }},
        {"a child reordered", [](CachedLayer* layer, Texture2D*) { layer->reorderChild(layer->getChildren().at(0), 9); }},
        {"the layer moved", [](CachedLayer* layer, Texture2D*) { layer->setPosition(3.0f, 0.0f); }},
    };
    std::int64_t redraws = cached->getRedrawCount();
    for (const Change& change : changes) {
        const std::vector<std::uint8_t> before = window();
        change.apply(cached, tiles[0]);
        drawFrame();
        EXPECT_EQ(cached->getRedrawCount(), ++redraws) << change.what;
        EXPECT_NE(window(), before) << change.what;
        drawFrame();
        EXPECT_EQ(cached->getRedrawCount(), redraws) << change.what;
    }
}

TEST_F(CachedLayerDrawing, a_clipping_node_among_its_children_clips_as_on_the_window)
{
    // A backdrop, and over it a tile shown only in the left half of the window (or, inverted,
    // only in the right half), drawn straight onto the window and then through the layer.
    for (bool inverted : {false, true}) {
        auto addClippedPicture = [&](Node* parent) {
            addPicture(parent, true);
            DrawNode* leftHalf = DrawNode::create();
            const Vec2 corners[4] = {Vec2(0, 0), Vec2(32, 0), Vec2(32, 64), Vec2(0, 64)};
            leftHalf->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
            ClippingNode* clip = ClippingNode::create(leftHalf);
            clip->setInverted(inverted);
            Sprite* tile = Sprite::createWithTexture(tiles[1]);
            tile->setScale(10.0f);
            tile->setPosition(32, 32);
            clip->addChild(tile);
            parent->addChild(clip);
        };
        scene->removeAllChildren();
        addClippedPicture(scene);
        drawFrame();
        const std::vector<std::uint8_t> direct = window();

        scene->removeAllChildren();
        CachedLayer* cached = CachedLayer::create();
        cached->setOpaque(true);
        addClippedPicture(cached);
        scene->addChild(cached);
        for (int frame = 0; frame < 2; ++frame) {
            drawFrame();
            EXPECT_EQ(largestDifference(window(), direct), 0) << (inverted ? "inverted, " : "") << "frame " << frame;
        }
    }
}

TEST_F(CachedLayerDrawing, follows_the_camera_and_draws_again_only_when_it_moves)
{
    // The window as drawn straight, with the camera at home and moved by a quarter of the window.
    Camera* camera = scene->getDefaultCamera();
    const Vec3 home = camera->getPosition3D();
    const Vec3 places[] = {home, home + Vec3(-16, -16, 0)};
    addPicture(scene, true);
    std::vector<std::uint8_t> direct[2];
    for (int i = 0; i < 2; ++i) {
        camera->setPosition3D(places[i]);
        drawFrame();
        direct[i] = window();
    }
    ASSERT_NE(direct[0], direct[1]);

    camera->setPosition3D(home);
    scene->removeAllChildren();
    CachedLayer* cached = CachedLayer::create();  // blended: the moved backdrop leaves a gap
    addPicture(cached, true);
    scene->addChild(cached);
    std::int64_t redraws = 0;
    for (int i : {0, 1, 1, 0}) {
        const bool moved = camera->getPosition3D() != places[i];
        camera->setPosition3D(places[i]);
        drawFrame();
        EXPECT_EQ(largestDifference(window(), direct[i]), 0) << "camera at place " << i;
        if (moved || redraws == 0) ++redraws;
        EXPECT_EQ(cached->getRedrawCount(), redraws) << "camera at place " << i;
    }
}

}  // namespace
}  // namespace engine::test
