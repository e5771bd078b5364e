#pragma once

// A director drawing into the headless test surface, with a temporary resource folder for the
// fixture models, and the 3D caches emptied after each test.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>

#include "3d/Animation3D.h"
#include "3d/ModelFixtures.h"
#include "3d/Sprite3DCache.h"
#include "3d/Sprite3DMaterial.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "platform/linux/FileUtilsLinux.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

namespace engine::test {

inline constexpr Rgba kWhiteOpaque{255, 255, 255, 255};

class Model3DSceneTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        director = ensureDirectorWithView(kSize, kSize, kSize, kSize);
        ASSERT_NE(director, nullptr);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/model3d-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        static_cast<FileUtilsLinux*>(FileUtils::getInstance())->setResourceRootPath(root);
        scene = Scene::create();
        director->runWithScene(scene);
        drawFrame();  // the scene runs from here on
    }

    void TearDown() override
    {
        Sprite3DCache::getInstance()->removeAllSprite3DData();
        AnimationClipCache::getInstance()->removeAllAnimations();
        Sprite3DMaterial::releaseBuiltInMaterials();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::destroyInstance();
        ::nftw(root.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); },
               16, FTW_DEPTH | FTW_PHYS);
    }

    /// Writes a file under the resource root; returns its name.
    std::string writeModel(const std::string& name, const std::string& contents)
    {
        std::ofstream(root + name, std::ios::binary) << contents;
        return name;
    }

    void drawFrame() { director->mainLoop(); }

    Director* director = nullptr;
    Scene* scene = nullptr;
    std::string root;
};

}  // namespace engine::test
