/*
 * Draws one level button of the map from the player's progress and handles its tap. setLevel
 * stores the number, notes where the stars rest, picks the face and ends in refresh, which
 * compares the level with the one the player has reached and sets stars, button and glow from
 * that. Children are looked up by name at each use and not kept as pointers, so a layout without
 * one of them just loses that part. refresh may be repeated at will, but before setLevel it would
 * judge the button as level 0.
 */
#include "screens/LevelBtnNode.h"

#include "screens/LayoutPanel.h"
#include "screens/LevelLayer.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/SafeAudio.h"
#include "shell/User.h"

#include "2d/Sprite.h"
#include "action/RepeatForever.h"
#include "action/RotateTo.h"
#include "ui/Button.h"
#include "ui/TextAtlas.h"

#include <algorithm>
#include <cstdint>

namespace game {

int previousBestScore = 0;

namespace {
namespace level_button {

constexpr const char* kUnlitStar = "star1.png";
constexpr const char* kLitStar = "star2.png";
constexpr float kGlowTurnSeconds = 3.5f;
// Marks the glow's endless turn so that startGlow can find it again. Another action on the glow
// with the same tag would keep the turn from starting.
constexpr int kGlowActionTag = 0x5ea1;

struct TypeFace {
    const char* type;
    LevelBtnNode::Face face;
};

// Normal and pressed name the same frame in each row, so a press swaps no picture; only the
// disabled frame differs.
const TypeFace kFaces[] = {
    {"move", {"zi.png", "zi.png", "zi_1.png"}},
    {"clear", {"ying.png", "ying.png", "ying_1.png"}},
    {"ingrid", {"mei.png", "mei.png", "mei_1.png"}},
    {"puzzle", {"jv.png", "jv.png", "jv_1.png"}},
    {"collect", {"che.png", "che.png", "che_1.png"}},
};

// Lit stars fill the middle first, then the left, then the right.
const LevelBtnNode::StarFrames kStarsByCount[] = {
    {kUnlitStar, kUnlitStar, kUnlitStar},
    {kUnlitStar, kLitStar, kUnlitStar},
    {kLitStar, kLitStar, kUnlitStar},
    {kLitStar, kLitStar, kLitStar},
};

}  // namespace level_button
}  // namespace

LevelBtnNode* LevelBtnNode::create()
{
    return engine::createAutoreleased<LevelBtnNode>();
}

const LevelBtnNode::Face* LevelBtnNode::faceForType(const std::string& type)
{
    for (const level_button::TypeFace& entry : level_button::kFaces) {
        if (type == entry.type) {
            // Points into the constant table, so the result stays valid and the caller must not
            // free it.
            return &entry.face;
        }
    }
    return nullptr;
}

LevelBtnNode::StarFrames LevelBtnNode::starFramesFor(int stars)
{
    // The table has four rows: a count of -1 reads row 0 and a count of 5 reads row 3.
    return level_button::kStarsByCount[std::clamp(stars, 0, 3)];
}

engine::ui::Button* LevelBtnNode::button() const
{
    // Null both when the child is missing and when it is not a Button, so callers check one result
    // for both cases.
    return dynamic_cast<engine::ui::Button*>(getChildByName("btn"));
}

LevelBtnNode::StarRest LevelBtnNode::starRest(const std::string& name) const
{
    // The stored rest comes first because a star in the middle of its drop is away from its place
    // and drawn smaller.
    const auto found = starRests.find(name);
    if (found != starRests.end()) return found->second;
    const Node* star = getChildByName(name);
    return star != nullptr ? StarRest{star->getPosition(), star->getScaleX()} : StarRest{};
}

void LevelBtnNode::setLevel(int newLevel)
{
    level = newLevel;
    for (const char* name : {"star_left", "star_middle", "star_right"}) {
        const Node* star = getChildByName(name);
        // Only the first call stores a rest. A later setLevel could find the star in mid-drop, and
        // storing that would shift the spot it lands on from then on.
        if (star != nullptr && starRests.count(name) == 0) starRests[name] = {star->getPosition(), star->getScaleX()};
    }
    if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(getChildByName("CheckPointLabel"))) {
        label->setString(std::to_string(level));
    }
    // The map offers the levels the configuration holds; the others stay hidden.
    setVisible(!LevelConfig::getInstance()->getLevelType(level).empty());
    engine::ui::Button* face = button();
    if (face != nullptr) {
        face->setVisible(true);
        if (const Face* skin = faceForType(LevelConfig::getInstance()->getLevelType(level))) {
            face->loadTextures(skin->normal, skin->pressed, skin->disabled, engine::ui::TextureResType::PLIST);
        }
    }
    refresh();
}

// Changes the frames only. Position, scale and running actions stay as they are, so this may run
// while stars are dropping.
void LevelBtnNode::showStars(const StarFrames& frames)
{
    const std::pair<const char*, const char*> stars[] = {
        {"star_left", frames.left}, {"star_middle", frames.middle}, {"star_right", frames.right}};
    for (const auto& [name, frame] : stars) {
        if (auto* star = dynamic_cast<engine::Sprite*>(getChildByName(name))) {
            star->setSpriteFrame(frame);
        }
    }
}

void LevelBtnNode::setButtonActive(bool active)
{
    if (engine::ui::Button* face = button()) {
        face->setBright(active);
        face->setEnabled(active);
    }
}

// One turn every 3.5 s; a refresh while the level stays current keeps the turn already running
// instead of stacking a second one on it.
void LevelBtnNode::startGlow(Node* glow)
{
    if (glow->getActionByTag(level_button::kGlowActionTag) != nullptr) {
        return;
    }
    engine::Action* turn =
        engine::RepeatForever::create(engine::RotateBy::create(level_button::kGlowTurnSeconds, 360.0f));
    turn->setTag(level_button::kGlowActionTag);
    glow->runAction(turn);
}

void LevelBtnNode::refresh()
{
    const int reached = User::getInstance()->getLevel();
    Node* glow = getChildByName("shine_pic");
    // With level 5 reached, button 6 is locked, button 5 is current and button 4 is passed.
    if (level > reached) {
        state = State::Locked;
        showStars(starFramesFor(0));
        setButtonActive(false);
        if (glow != nullptr) glow->setVisible(false);
    } else if (level == reached) {
        state = State::Current;
        // Unlit until won: the last level, won, stays the level reached.
        showStars(starFramesFor(LevelLayer::getLevelStars(level)));
        setButtonActive(true);
        if (glow != nullptr) {
            glow->setVisible(true);
            startGlow(glow);
        }
    } else {
        state = State::Passed;
        showStars(starFramesFor(LevelLayer::getLevelStars(level)));
        setButtonActive(true);
        // Hiding does not stop the turn; should the glow be shown again, startGlow finds the
        // action by its tag and keeps it.
        if (glow != nullptr) glow->setVisible(false);
    }
}

engine::studio::WidgetTouchCallback LevelBtnNode::findTouchCallback(const std::string& name)
{
    static const PanelCallback<LevelBtnNode> kCallbacks[] = {{"StartGame", &LevelBtnNode::onStartGame}};
    return findPanelCallback(this, kCallbacks, name);
}

void LevelBtnNode::onStartGame(engine::Ref* /*sender*/, engine::ui::Widget::TouchEventType type)
{
    const UserlevelsItem* record = findUserLevel(level);
    if (type == engine::ui::Widget::TouchEventType::BEGAN) {
        playEffect("onclick");
    } else if (type == engine::ui::Widget::TouchEventType::ENDED) {
        if (LevelLayer* map = LevelLayer::getInstance()) {
            // Not forced, so the map ignores the tap while its head is walking or another level is
            // being opened.
            map->openLevel(std::to_string(level), false);
        }
        previousBestScore = record != nullptr ? static_cast<int>(static_cast<std::uint32_t>(record->score)) : 0;
    }
}

}  // namespace game
