#pragma once

// Shared pieces of the text tests: a director drawing into the headless test surface with
// the text layer installed, a temporary resource root, the Debian fonts, and generated
// fixtures (a bitmap font of solid blocks whose glyph positions are known to the pixel).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>
#include <vector>

#include "2d/SpriteFrameCache.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/StringUtils.h"
#include "renderer/TextureAtlas.h"
#include "image/Image.h"
#include "platform/linux/FileUtilsLinux.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"
#include "text/FontAtlasCache.h"
#include "text/FontFNT.h"
#include "text/TextModule.h"

namespace engine::test {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

/// RGBA pixels of a picture, rows from the top.
struct TextPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    TextPicture(int w, int h) : width(w), height(h), pixels(std::size_t(w * h) * 4, 0) {}
    void paint(int x, int y, int w, int h, Rgba colour)
    {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                for (int c = 0; c < 4; ++c) pixels[std::size_t((row * width + column) * 4 + c)] = colour[std::size_t(c)];
            }
        }
    }
    /// Writes the picture as a PNG file.
    bool save(const std::string& path) const
    {
        auto* image = new Image();
        image->initWithRawData(pixels.data(), std::int64_t(pixels.size()), width, height, 8, false);
        const bool saved = image->saveToFile(path, false);
        image->release();
        return saved;
    }
};

/// Fixture: a `kWidth` × `kHeight` surface showing the same design size, a temporary resource
/// root, the text layer installed, and every cache torn down after the test.
class TextSceneTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        installTextModule();
        director = ensureDirectorWithView(kWidth, kHeight, kWidth, kHeight);
        ASSERT_NE(director, nullptr);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/text-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        static_cast<FileUtilsLinux*>(FileUtils::getInstance())->setResourceRootPath(root);
        scene = Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override
    {
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::destroyInstance();
        ::nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }

    /// Draws one frame.
    void drawFrame() { director->mainLoop(); }

    /// Writes a text (or binary) file under the resource root.
    void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root + name, std::ios::binary) << bytes;
    }

    /// A bitmap font "blocks.fnt" over "blocks.png": line height 20, every glyph a solid block of
    /// 10 × 10 pixels with offsets (0, 5) and advance 10, cut from a 128 × 16 page in this order:
    /// 'A' red, 'B' green, 'C' blue, 'D' white, U+4E2D ('中') and U+6587 ('文') white, and '-'
    /// (advance only, no pixels). Space advances 10 with an empty rectangle.
    void writeBlockFont(const std::string& extra = "")
    {
        TextPicture page(128, 16);
        const Rgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
                                {255, 255, 255, 255}, {255, 255, 255, 255}};
        for (int i = 0; i < 6; ++i) page.paint(i * 16, 0, 10, 10, colours[i]);
        ASSERT_TRUE(page.save(root + "blocks.png"));
        std::string fnt = "info face=\"Blocks\" size=10 padding=0,0,0,0 spacing=1,1\n"
                          "common lineHeight=20 base=15 scaleW=128 scaleH=16 pages=1\n"
                          "page id=0 file=\"blocks.png\"\n"
                          "chars count=8\n";
        const unsigned ids[] = {'A', 'B', 'C', 'D', 0x4E2D, 0x6587};
        for (int i = 0; i < 6; ++i) {
            fnt += "char id=" + std::to_string(ids[i]) + " x=" + std::to_string(i * 16) +
                   " y=0 width=10 height=10 xoffset=0 yoffset=5 xadvance=10 page=0 chnl=0\n";
        }
        fnt += "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=0\n";
        fnt += extra;
        writeFile("blocks.fnt", fnt);
    }

    /// The pixel at (x, y) in design points from the bottom-left corner.
    static Rgba pixelAt(int x, int y) { return readPixel(x, y); }

    /// Whether any pixel inside the rectangle (bottom-left origin) differs from the clear colour.
    static bool hasInk(int x, int y, int width, int height)
    {
        const std::vector<std::uint8_t> pixels = readPixels(x, y, width, height);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i] > 40 || pixels[i + 1] > 40 || pixels[i + 2] > 40) return true;
        }
        return false;
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    std::string root;
};

}  // namespace engine::test
