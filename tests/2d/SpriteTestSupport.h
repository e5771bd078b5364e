#pragma once

// Shared pieces of the 2d tests: a director drawing into the headless test surface, textures
// and sprite sheets generated on the spot, and a temporary resource directory for files.
//
// Every picture is built from blocks of one colour, so a pixel read back at the centre of a
// block tells which part of the texture was drawn there, whatever the filtering.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>
#include <vector>

#include "2d/AnimationCache.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Value.h"
#include "image/Image.h"
#include "platform/linux/FileUtilsLinux.h"
#include "renderer/GLProgram.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/PropertyList.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace engine::test {

/// Colours of the generated pictures.
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kClear{0, 0, 0, 255};  // the surface's clear colour

/// RGBA pixels of a picture, rows from the top.
struct SpritePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    SpritePicture(int w, int h, Rgba fill) : width(w), height(h), pixels(std::size_t(w * h) * 4)
    {
        paint(0, 0, w, h, fill);
    }
    /// Paints a block; (x, y) from the top-left corner.
    void paint(int x, int y, int w, int h, Rgba colour)
    {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                for (int c = 0; c < 4; ++c) pixels[std::size_t((row * width + column) * 4 + c)] = colour[std::size_t(c)];
            }
        }
    }
    /// An image of the picture; the caller releases it.
    Image* toImage() const
    {
        auto* image = new Image();
        image->initWithRawData(pixels.data(), std::int64_t(pixels.size()), width, height, 8, false);
        return image;
    }
};

/// 8 × 8 pixels in four 4 × 4 quadrants: red top-left, green top-right, blue bottom-left,
/// white bottom-right.
inline SpritePicture quadrantPicture()
{
    SpritePicture picture(8, 8, kRed);
    picture.paint(4, 0, 4, 4, kGreen);
    picture.paint(0, 4, 4, 4, kBlue);
    picture.paint(4, 4, 4, 4, kWhite);
    return picture;
}

/// Adds `picture` to the director's texture cache under `key` and returns the texture.
inline Texture2D* cachedTexture(const SpritePicture& picture, const std::string& key)
{
    Image* image = picture.toImage();
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, key);
    image->release();
    return texture;
}

/// What GLProgram::createWithByteArrays gives for a program whose vertex shader does not
/// compile: null (and a log line). A node given it is to draw nothing.
inline GLProgram* programThatDidNotBuild()
{
    return GLProgram::createWithByteArrays("void main() { gl_Position = undeclared; }\n",
                                           "void main() { gl_FragColor = vec4(1.0); }\n");
}

/// Fixture: a 64 × 64 surface showing a 64 × 64 design, a temporary resource root, and every
/// cache torn down after the test.
class SpriteSceneTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        director = ensureDirectorWithView(kSize, kSize, kSize, kSize);
        ASSERT_NE(director, nullptr);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/sprite-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        static_cast<FileUtilsLinux*>(FileUtils::getInstance())->setResourceRootPath(root);
        scene = Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::destroyInstance();
        ::nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
               16, FTW_DEPTH | FTW_PHYS);
    }

    /// Draws one frame; returns the draw calls it made.
    std::int64_t drawFrame()
    {
        director->mainLoop();
        return director->getRenderer()->getDrawnBatches();
    }

    /// Writes `picture` as a PNG file under the resource root.
    void writePng(const std::string& name, const SpritePicture& picture)
    {
        Image* image = picture.toImage();
        EXPECT_TRUE(image->saveToFile(root + name, false)) << name;
        image->release();
    }

    /// Writes a text file under the resource root.
    void writeText(const std::string& name, const std::string& text)
    {
        std::ofstream(root + name, std::ios::binary) << text;
    }

    /// Writes a sheet property list with the given frames and metadata.
    void writeSheet(const std::string& name, const ValueMap& frames, const ValueMap& metadata)
    {
        ValueMap sheet;
        sheet["frames"] = Value(frames);
        sheet["metadata"] = Value(metadata);
        writeText(name, PropertyList::serialize(sheet));
    }

    Director* director = nullptr;
    Scene* scene = nullptr;
    std::string root;
};

}  // namespace engine::test
