/*
 * Checks how a level's button on the map looks and what a tap on it does. Most tests load a short
 * list of level types, set the level the user has reached and any best scores, and then build a
 * button, whose stars, face and glow are read back through its named children. That order matters,
 * because the look is compared right after the button is built. One test needs no scene: it
 * follows each type's pictures to the text that describes the art and compares the symbols drawn.
 * The tap test goes through a whole map and catches the opened level in a global hook.
 */
#include "MapTestSupport.h"

#include "shell/Economy.h"
#include "ui/Scale9Sprite.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <optional>

namespace {

using game::LevelBtnNode;
using maptest::ButtonPlace;
using maptest::MapTest;

class LevelButtonTest : public MapTest {
protected:
    void TearDown() override
    {
        // The hooks are global, and the tap test stores a lambda there that holds a reference to a
        // local vector. Left in place, it could be called after that vector is gone.
        game::economyScreens() = {};
        MapTest::TearDown();
    }

    /// A lone button of `level` in the running scene, set up as the map sets it up.
    LevelBtnNode* button(int level)
    {
        LevelBtnNode* b = maptest::makeButton(level, engine::Vec2(320, 570));
        scene->addChild(b);
        // The level is set once the button is in the scene. Callers put the user's level and the
        // records in place first, since they check the button without running a frame.
        b->setLevel(level);
        return b;
    }

    // The named child must exist and be a sprite. Of the two candidate frames, star2.png is the
    // earned star and star1.png the one not earned.
    static std::string starFrame(LevelBtnNode* b, const char* name)
    {
        auto* star = static_cast<engine::Sprite*>(b->getChildByName(name));
        return maptest::nameOfFrame(star->getSpriteFrame(), {"star1.png", "star2.png"});
    }

    /// The frame a face renderer shows, by texture.
    static std::string faceFrame(engine::ui::Scale9Sprite* renderer)
    {
        // Textures are compared by identity, so a name is found only if the renderer uses the very
        // texture of that frame. If two of the frames shared a texture, the earlier name in the
        // list would be returned. A renderer without a sprite, or with another texture, gives an
        // empty string.
        const engine::Texture2D* texture = renderer->getSprite() ? renderer->getSprite()->getTexture() : nullptr;
        for (const char* name : {"face.png", "zi.png", "zi_1.png", "ying.png", "ying_1.png", "mei.png",
                                 "mei_1.png", "jv.png", "jv_1.png", "che.png", "che_1.png"}) {
            if (texture != nullptr && texture == maptest::frameNamed(name)->getTexture()) return name;
        }
        return "";
    }

    static engine::ui::Button* face(LevelBtnNode* b) { return static_cast<engine::ui::Button*>(b->getChildByName("btn")); }
};

TEST_F(LevelButtonTest, shows_locked_current_and_passed_levels_with_the_stars_of_the_best_score)
{
    loadLevels({"move", "move", "move", "move", "move"});
    struct Case {
        const char* what;
        int level;
        // Without a value no record is written at all, which is a different case from a record too
        // low for a star.
        std::optional<long long> best;
        LevelBtnNode::State state;
        const char* left;
        const char* middle;
        const char* right;
        // Stands for both the bright look and the enabled state of the face, which have to agree.
        bool active;
        bool glow;
    };
    // The stars light from the middle, then left, then right: 1000 points light the middle one,
    // 2000 add the left one and 3000 the right one. The scores 999 and 2999 sit one point below a
    // target and must not earn its star.
    const Case cases[] = {
        {"above the level reached", 4, std::nullopt, LevelBtnNode::State::Locked, "star1.png", "star1.png", "star1.png", false, false},
        {"the level reached", 3, std::nullopt, LevelBtnNode::State::Current, "star1.png", "star1.png", "star1.png", true, true},
        // The last level stays the level reached once won.
        {"the level reached, won", 3, 2000, LevelBtnNode::State::Current, "star2.png", "star2.png", "star1.png", true, true},
        {"passed without a record", 2, std::nullopt, LevelBtnNode::State::Passed, "star1.png", "star1.png", "star1.png", true, false},
        {"passed below the first target", 2, 999, LevelBtnNode::State::Passed, "star1.png", "star1.png", "star1.png", true, false},
        {"passed with one star", 2, 1000, LevelBtnNode::State::Passed, "star1.png", "star2.png", "star1.png", true, false},
        {"passed with two stars", 1, 2999, LevelBtnNode::State::Passed, "star2.png", "star2.png", "star1.png", true, false},
        {"passed with three stars", 1, 3000, LevelBtnNode::State::Passed, "star2.png", "star2.png", "star2.png", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases share a level, so a score left from an earlier one could light stars in
        // the next.
        game::clearLevelRecords();
        // With level 3 reached, level 4 is locked, 3 is current, and 1 and 2 are passed.
        user()->level = 3;
        if (c.best) game::recordLevelScore(c.level, *c.best);
        LevelBtnNode* b = button(c.level);
        EXPECT_EQ(b->getState(), c.state);
        EXPECT_EQ(starFrame(b, "star_left"), c.left);
        EXPECT_EQ(starFrame(b, "star_middle"), c.middle);
        EXPECT_EQ(starFrame(b, "star_right"), c.right);
        EXPECT_EQ(face(b)->isBright(), c.active);
        EXPECT_EQ(face(b)->isEnabled(), c.active);
        EXPECT_EQ(b->getChildByName("shine_pic")->isVisible(), c.glow);
        b->removeFromParent();
    }
}

TEST_F(LevelButtonTest, takes_the_face_of_its_level_type_and_keeps_the_layout_face_for_time_levels)
{
    loadLevels({"move", "clear", "ingrid", "puzzle", "collect", "time"});
    // The last of the six levels is reached, so none is locked. The disabled picture can still be
    // read, because the button holds it whether or not it is the one on show.
    user()->level = 6;
    const struct {
        int level;
        const char* normal;
        const char* disabled;
    } cases[] = {{1, "zi.png", "zi_1.png"},   {2, "ying.png", "ying_1.png"}, {3, "mei.png", "mei_1.png"},
                 {4, "jv.png", "jv_1.png"},   {5, "che.png", "che_1.png"},   {6, "face.png", "face.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LevelBtnNode* b = button(c.level);
        EXPECT_EQ(faceFrame(face(b)->getRendererNormal()), c.normal);
        EXPECT_EQ(faceFrame(face(b)->getRendererDisabled()), c.disabled);
    }
    // A locked "clear" level shows its disabled face.
    user()->level = 1;
    // A new button is built here, as the ones above took their state while level 6 was reached.
    LevelBtnNode* locked = button(2);
    EXPECT_FALSE(face(locked)->isBright());
    EXPECT_TRUE(face(locked)->getRendererDisabled()->isVisible());
    EXPECT_FALSE(face(locked)->getRendererNormal()->isVisible());
}

/// The symbol a picture of the art source draws ("kind=" of its line), or "" when it has no line.
std::string symbolOf(const std::string& picture)
{
    // Read from the source tree. If the file cannot be opened the loop never runs and the result
    // is empty, which fails the callers' comparison with a symbol.
    std::ifstream source(std::string(COPPER_LEVEL_SOURCES) + "/../art/pictures.txt");
    std::string line;
    while (std::getline(source, line)) {
        std::istringstream words(line);
        std::string name, recipe, word;
        // A line counts only if it has at least two words and the first equals the whole picture
        // name. The rest may come in any order: "zi.png x y=1 kind=swap" gives "swap".
        if (!(words >> name >> recipe) || name != picture) continue;
        while (words >> word) {
            if (word.rfind("kind=", 0) == 0) return word.substr(5);
        }
    }
    return "";
}

/// The face a time level keeps: the normal image the button's layout gives "btn".
std::string layoutFace()
{
    std::ifstream layout(std::string(COPPER_LEVEL_SOURCES) + "/../layouts/LevelBtnNode.xml");
    const std::string text((std::istreambuf_iterator<char>(layout)), std::istreambuf_iterator<char>());
    const std::size_t data = text.find("<NormalFileData");
    // When the tag is missing, this search starts at npos and finds nothing either. The first such
    // tag in the file is taken, so the layout must give "btn" its normal image before any other
    // button.
    const std::size_t path = text.find("Path=\"", data);
    if (data == std::string::npos || path == std::string::npos) return "";
    // Skips the six characters of Path=" so that the text starts at the file name and runs to the
    // closing quote.
    const std::size_t from = path + 6;
    return text.substr(from, text.find('"', from) - from);
}

// A player reads the level's type off its button: every face, locked or not, shows the symbol of
// its type (a move level is about swaps, a clear level about jelly, a time level about the clock).
TEST(LevelButtonFaces, every_level_type_shows_its_own_symbol)
{
    const struct {
        const char* type;
        const char* symbol;
    } cases[] = {{"move", "swap"},      {"clear", "jelly"},    {"ingrid", "basket"},
                 {"puzzle", "puzzle"}, {"collect", "target"}, {"time", "clock"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const LevelBtnNode::Face* skin = LevelBtnNode::faceForType(c.type);
        // A null face means the type has no pictures of its own and the button keeps those of its
        // layout. The symbol is then looked up for the layout's picture instead.
        if (skin == nullptr) {
            EXPECT_EQ(std::string(c.type), "time") << "only a time level keeps the layout's face";
            const std::string face = layoutFace();
            ASSERT_FALSE(face.empty());
            EXPECT_EQ(symbolOf(face), c.symbol) << face;
            continue;
        }
        // The pressed picture is covered here too; the fixture's face test compares just the
        // normal and disabled ones.
        for (const char* picture : {skin->normal, skin->pressed, skin->disabled}) {
            EXPECT_EQ(symbolOf(picture), c.symbol) << picture;
        }
    }
}

TEST_F(LevelButtonTest, hides_a_level_the_configuration_does_not_hold)
{
    // With two levels loaded, 2 is the last valid number, 3 the first past the end, and 0 lies
    // below the first.
    loadLevels({"move", "move"});
    EXPECT_TRUE(button(2)->isVisible());
    EXPECT_FALSE(button(3)->isVisible());
    EXPECT_FALSE(button(0)->isVisible());
}

TEST_F(LevelButtonTest, the_glow_of_the_current_level_turns_once_in_three_and_a_half_seconds_however_often_it_refreshes)
{
    loadLevels({"move", "move", "move"});
    user()->level = 2;
    LevelBtnNode* b = button(2);
    b->refresh();
    b->refresh();
    // 1.75 s is half of 3.5 s, hence half a turn. The tolerance of 4 degrees allows for about 0.04
    // s of frame timing, and since fmod keeps the sign, a turn the other way would give -180 and
    // fail.
    run(1.75);
    EXPECT_NEAR(std::fmod(b->getChildByName("shine_pic")->getRotation(), 360.0f), 180.0f, 4.0f);
}

TEST_F(LevelButtonTest, a_tap_opens_the_level_start_on_the_map_and_remembers_the_best_score)
{
    loadLevels({"move", "move", "move"});
    user()->level = 3;
    game::recordLevelScore(2, 123456);
    std::vector<int> opened;
    game::economyScreens().showLevelStart = [&opened](int level) { opened.push_back(level); };
    game::LevelLayer* map = maptest::makeMap({{1, {300, 200}}, {2, {300, 400}}, {3, {300, 600}}}, 2000, {0, 0});
    scene->addChild(map);
    map->initMap();
    // The handler is fetched by name and called directly, with no sender, so the test needs no
    // touch position on the map.
    auto tap = map->getLevelButton(2)->findTouchCallback("StartGame");
    ASSERT_TRUE(tap);
    tap(nullptr, engine::ui::Widget::TouchEventType::BEGAN);
    EXPECT_TRUE(opened.empty());
    // Only lifting the finger opens the level; the press before it must leave the list empty.
    tap(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(opened, std::vector<int>{2});
    EXPECT_EQ(game::previousBestScore, 123456);
    // A level without a record leaves nothing to beat.
    map->getLevelButton(1)->findTouchCallback("StartGame")(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(opened, (std::vector<int>{2, 1}));
    // The second tap has to overwrite the 123456 left by the first, or level 1 would be measured
    // against the score of level 2.
    EXPECT_EQ(game::previousBestScore, 0);
    // Callback names are case-sensitive, so this spelling finds nothing.
    EXPECT_FALSE(map->getLevelButton(1)->findTouchCallback("startGame"));
}

}  // namespace
