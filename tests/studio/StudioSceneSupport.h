#pragma once

// The layout reader tests' scene: the 2d tests' 64 × 64 surface and temporary resource root,
// the compiled fixture layouts on the search path, and the resources those layouts name.

#include <string>
#include <vector>

#include "2d/SpriteTestSupport.h"
#include "2d/TMXTestSupport.h"
#include "base/Log.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CSLoader.h"
#include "text/TextModule.h"
#include "ui/UiModule.h"

namespace engine::studio::test {

/// Collects the log lines written while it lives.
class LogLines {
public:
    LogLines() { setLogListener([this](const std::string& line) { lines.push_back(line); }); }
    ~LogLines() { setLogListener(nullptr); }
    /// Lines containing `text`.
    int count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

class StudioSceneTest : public engine::test::SpriteSceneTest {
protected:
    void SetUp() override
    {
        installTextModule();
        ui::installUiModule();
        SpriteSceneTest::SetUp();
        FileUtils::getInstance()->addSearchPath(STUDIO_FIXTURE_DIR);
        writeResources();
    }

    void TearDown() override
    {
        CSLoader::destroyInstance();
        timeline::ActionTimelineCache::destroyInstance();
        SpriteSceneTest::TearDown();
    }

    /// Loads a compiled fixture layout and adds it to the running scene.
    Node* loadIntoScene(const std::string& name)
    {
        Node* root = CSLoader::createNode(name);
        if (root != nullptr) scene->addChild(root);
        return root;
    }

private:
    /// red.png (8 × 8), the sheet "sheet.plist" with frame "gem.png", the character map
    /// digits.png ("0" red, "1" green, "2" blue, "3" white, 8 × 8 cells), the bitmap font
    /// tiny.fnt ('A' and 'B', 4 × 4 blocks), a particle list, a tile map with one 2 × 2 layer and
    /// one whose tiles are all empty, and an (empty) sound file.
    void writeResources()
    {
        using namespace engine::test;
        writePng("red.png", SpritePicture(8, 8, kRed));
        writePng("sheet.png", SpritePicture(8, 8, kGreen));
        ValueMap frame{{"frame", Value("{{0,0},{8,8}}")}, {"rotated", Value(false)},
                       {"offset", Value("{0,0}")},        {"sourceSize", Value("{8,8}")}};
        writeSheet("sheet.plist", ValueMap{{"gem.png", Value(frame)}},
                   ValueMap{{"format", Value(2)}, {"textureFileName", Value("sheet.png")}});
        SpritePicture digits(32, 8, kRed);
        digits.paint(8, 0, 8, 8, kGreen);
        digits.paint(16, 0, 8, 8, kBlue);
        digits.paint(24, 0, 8, 8, kWhite);
        writePng("digits.png", digits);
        writePng("tiny.png", SpritePicture(16, 4, kWhite));
        writeText("tiny.fnt",
                  "info face=\"Tiny\" size=4 padding=0,0,0,0 spacing=1,1\n"
                  "common lineHeight=6 base=5 scaleW=16 scaleH=4 pages=1\npage id=0 file=\"tiny.png\"\nchars count=2\n"
                  "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=0\n"
                  "char id=66 x=8 y=0 width=4 height=4 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=0\n");
        writeText("effect.plist", PropertyList::serialize(ValueMap{
                                      {"maxParticles", Value(4)}, {"emitterType", Value(0)},
                                      {"particleLifespan", Value(1.0)}, {"duration", Value(-1.0)}}));
        writePng("tiles.png", threeTiles(16, 16));
        writeText("map.tmx", tmxMap("orthogonal", 2, 2, 16, 16,
                                    tileLayer("ground", 2, 2, {1, 2, 3, 0x80000001u}, TileEncoding::XML)));
        writeText("blank.tmx", tmxMap("orthogonal", 2, 2, 16, 16,
                                      tileLayer("hidden", 2, 2, {0, 0, 0, 0}, TileEncoding::XML, " visible=\"0\"") +
                                          tileLayer("empty", 2, 2, {0, 0, 0, 0}, TileEncoding::XML)));
        writeText("beep.wav", "");
    }
};

}  // namespace engine::studio::test
