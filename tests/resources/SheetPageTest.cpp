// The built sheet pages end a little past their frames instead of at the next power of two. A
// frame drawn smoothed reads the pixels around it, so each page is drawn against the page it
// was cut from (its pixels copied onto a power-of-two canvas of clear pixels): every frame, at
// the game's scale and at a position between pixels, must look the same from both.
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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
namespace sheet_page_test {

class SheetPageDrawing : public ::testing::TestWithParam<const char*> {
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

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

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
        const std::vector<std::uint8_t> before = drawn(fullTexture, frame, rotated);
        const std::vector<std::uint8_t> after = drawn(cutTexture, frame, rotated);
        ASSERT_EQ(before.size(), after.size());
        int largest = 0;
        for (std::size_t i = 0; i < before.size(); ++i) largest = std::max(largest, std::abs(int(before[i]) - int(after[i])));
        // One step of a channel is the rounding of texture coordinates on a side that is not a
        // power of two; a frame that lost its clear border or its page edge differs by far more.
        EXPECT_LE(largest, 1) << sheet << ": " << name;
    }
}

// The pages with transparency the game draws whole panels and pieces from.
INSTANTIATE_TEST_SUITE_P(Pages, SheetPageDrawing,
                         ::testing::Values("AllOtherPanle1", "AllOtherPanle2", "GamePanleOverAndWin", "ShopPanlePic",
                                           "leverstart", "levelui2", "GamePanelCorvane", "gamelayer"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace sheet_page_test
}  // namespace
