/*
 * Exercises the armature node reader from a file path to a live node. The fixture writes a
 * skeleton as JSON into a fresh temporary folder, and its helpers build a binary layout in memory
 * that names that file and pass it to the layout loader. The resulting armature is then checked
 * for bones, movement and pause state. Further tests cover name extraction from paths, the
 * bookkeeping of loaded files, and the conversion of editor XML into the same options table that
 * the binary layouts carry.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <fstream>
#include <ftw.h>

#include "ArmatureTestSupport.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureNodeReader.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "studio/CSLoader.h"
#include "studio/CsbFile_generated.h"
#include "support/GLTestContext.h"

namespace engine::studio::test {
namespace {

// The name is what lies between the last separator, of either slash kind, and the extension. A dot
// in a folder does not count: "my.folder/hero" gives "hero", not "my".
TEST(ArmatureNodeReaderTest, armature_names_come_from_the_file_name)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"assets/hero/hero.ExportJson", "hero"}, {"assets\\hero\\hero.csb", "hero"}, {"hero.xml", "hero"},
        {"hero", "hero"}, {"my.folder/hero", "hero"}, {"my.folder/hero.json", "hero"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ArmatureNodeReader::getArmatureNameFromPath(c.path), c.name) << c.path;
}

class ArmatureLayoutTest : public ArmatureDataTest {
protected:
    void SetUp() override
    {
        ArmatureDataTest::SetUp();
        ASSERT_TRUE(engine::test::ensureGLContext(64, 64));
        const char* base = std::getenv("TMPDIR");
        // mkdtemp replaces the X's in place, so the template must be a writable buffer; afterwards
        // pattern holds the real folder name. An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/armature-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The temporary stream closes at the end of this statement, so the JSON is on disk before
        // a test reads it.
        std::ofstream(folder + "/hero.json") << heroJson();
        // Taken before a layout is loaded, because loading adds the temporary folder to the search
        // paths.
        savedPaths = FileUtils::getInstance()->getSearchPaths();
        registerArmatureReaders();
    }
    // Undoes the global state the tests touch, then deletes the folder. The walk is depth-first so
    // that std::remove meets the directory after its contents are gone, and it does not follow
    // symbolic links.
    void TearDown() override
    {
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        CSLoader::destroyInstance();
        ArmatureDataTest::TearDown();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        ::nftw(folder.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    /// A layout whose root is an armature node with these options.
    static std::vector<std::uint8_t> layout(const std::string& path, bool loop, bool autoPlay, const std::string& movement)
    {
        // FlatBuffers cannot nest table construction, so the tables are built from the innermost
        // outwards and joined by offsets.
        flatbuffers::FlatBufferBuilder b;
        const auto nodeOptions = csb::CreateWidgetOptionsDirect(b, "armature node", 0, nullptr, 0, true, 255, 7);
        const auto fileData = csb::CreateArmatureFileTableDirect(b, 0, path.c_str());
        const auto options = csb::CreateArmatureNodeOptionsTableDirect(b, nodeOptions, fileData, loop, autoPlay, movement.c_str());
        // Re-wraps the same raw offset under the type the generic options slot expects; no data is
        // converted.
        const auto optionsTable = csb::CreateOptionsTable(b, flatbuffers::Offset<csb::OptionsData>(options.o));
        const auto tree = csb::CreateNodeTreeTableDirect(b, "ArmatureNode", nullptr, optionsTable);
        b.Finish(csb::CreateCsbFileTableDirect(b, "1.0", nullptr, tree));
        // Copied out because the builder's buffer dies with b.
        return std::vector<std::uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    }
    // Null means either that no node was built or that the root is not an armature, so callers
    // assert on the result.
    Armature* load(const std::vector<std::uint8_t>& bytes)
    {
        return dynamic_cast<Armature*>(CSLoader::getInstance()->createNodeFromCsbData(bytes.data(), bytes.size(), nullptr, "armature.csb"));
    }

    std::string folder;
    std::vector<std::string> savedPaths;
};

TEST_F(ArmatureLayoutTest, layout_files_build_armatures_that_play_or_stand_paused)
{
    Armature* playing = load(layout(folder + "/hero.json", false, true, "walk"));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->getName(), "armature node");  // the common options apply after the armature's own
    EXPECT_EQ(playing->getTag(), 7);
    EXPECT_EQ(playing->getBoneDic().size(), 2u);
    EXPECT_EQ(playing->getAnimation()->getCurrentMovementID(), "walk");
    EXPECT_TRUE(playing->getAnimation()->isPlaying());
    EXPECT_EQ(playing->getAnimation()->getLoopType(), ANIMATION_NO_LOOP);

    Armature* paused = load(layout(folder + "/hero.json", true, false, "walk"));
    ASSERT_NE(paused, nullptr);
    EXPECT_TRUE(paused->getAnimation()->isPause());
    EXPECT_EQ(paused->getAnimation()->getCurrentFrameIndex(), 0);

    // Both nodes name one folder: it joins the search paths once.
    const auto& paths = FileUtils::getInstance()->getSearchPaths();
    // A prefix match, so the entry counts with or without a trailing slash.
    EXPECT_EQ(std::count_if(paths.begin(), paths.end(), [&](const std::string& p) { return p.find(folder) == 0; }), 1);
    // The file was read once.
    EXPECT_TRUE(DataReaderHelper::getInstance()->isConfigFileRead(folder + "/hero.json"));

    // A file that cannot be found still yields an armature, just one without bones.
    Armature* missing = load(layout(folder + "/missing.json", true, true, "walk"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getBoneDic().empty());
}

TEST_F(ArmatureLayoutTest, files_are_read_once_and_removed_with_everything_they_added)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    const std::string path = folder + "/hero.json";
    manager->addArmatureFileInfo(path);
    manager->addArmatureFileInfo(path);
    ASSERT_NE(manager->getRelativeData(path), nullptr);
    EXPECT_EQ(manager->getRelativeData(path)->armatures.size(), 1u);
    EXPECT_NE(manager->getArmatureData("hero"), nullptr);
    manager->removeArmatureFileInfo(path);
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager->getTextureData("body"), nullptr);
    EXPECT_EQ(manager->getRelativeData(path), nullptr);
    // Loading again after removal must parse the file anew; a leftover already-read mark would
    // leave "hero" missing here.
    manager->addArmatureFileInfo(path);
    EXPECT_NE(manager->getArmatureData("hero"), nullptr);
}

TEST(ArmatureNodeReaderTest, editor_xml_converts_to_the_options_table)
{
    tinyxml2::XMLDocument document;
    document.Parse(R"(<Node Name="hero" IsLoop="True" IsAutoPlay="False" CurrentAnimationName="walk"><FileData Path="a/hero.csb"/></Node>)");
    flatbuffers::FlatBufferBuilder b;
    const auto offset = ArmatureNodeReader::getInstance()->createOptionsWithFlatBuffers(document.FirstChildElement(), &b);
    // The reader returns an unfinished offset; finishing it as the root lets the table be read
    // back directly.
    b.Finish(offset);
    const auto* options = flatbuffers::GetRoot<csb::ArmatureNodeOptionsTable>(b.GetBufferPointer());
    flatbuffers::Verifier verifier(b.GetBufferPointer(), b.GetSize());
    EXPECT_TRUE(ArmatureNodeReader::getInstance()->verifyOptions(verifier, reinterpret_cast<const flatbuffers::Table*>(options)));
    EXPECT_TRUE(options->isLoop());
    EXPECT_FALSE(options->isAutoPlay());
    EXPECT_EQ(options->currentAnimationName()->str(), "walk");
    EXPECT_EQ(options->fileData()->path()->str(), "a/hero.csb");
    EXPECT_EQ(options->nodeOptions()->name()->str(), "hero");
}

}  // namespace
}  // namespace engine::studio::test
