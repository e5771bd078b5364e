/*
 * Turns a level's goals into the icons and localized texts of a panel's two rows. fillGoalRows
 * finds both rows, formats the level's numbers once and then branches on the level's type; for a
 * collect level the second text comes from describeCollectGoals, which needs no panel. A row keeps
 * null for whatever the panel lacks and its setters then do nothing, so the branches can write
 * without checking first.
 */
#include "screens/LevelGoals.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "shell/GGame.h"
#include "shell/Localization.h"
#include "ui/Text.h"

#include <string>
#include <vector>

namespace game {

namespace {
namespace level_goals {

constexpr float kIconHeight = 75.0f;

// Borrowed pointers to one row's nodes. The panel owns them, so a Row is meant to live no longer
// than the call that found it.
struct Row {
    engine::Sprite* icon = nullptr;
    engine::ui::Text* text = nullptr;

    void setText(const std::string& value) const
    {
        if (text != nullptr) text->setString(value);
    }
    void setIcon(const char* frameName) const
    {
        if (icon == nullptr) return;
        // The frame is looked up first, so a name missing from the cache costs a log line and
        // leaves the icon untouched.
        if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName) == nullptr) {
            engine::log("Goal icon %s is not loaded; the layout's icon stays", frameName);
            return;
        }
        icon->setSpriteFrame(frameName);
    }
    void fitIcon() const
    {
        if (icon == nullptr) return;
        const float height = icon->getContentSize().height;
        // The width follows the height: a picture 150 high gets the scale 0.5, one 50 high gets
        // 1.5. The content size does not include the scale, so fitting the same picture twice
        // gives the same result. The check above avoids a division by zero for an empty picture.
        if (height > 0.0f) icon->setScale(kIconHeight / height);
    }
};

Row findRow(engine::Node* panel, const char* node, const char* icon, const char* text)
{
    Row row;
    engine::Node* holder = panel->getChildByName(node);
    // Without the holder both pointers stay null. A child of another type than expected also ends
    // up null through the casts below.
    if (holder == nullptr) return row;
    row.icon = dynamic_cast<engine::Sprite*>(holder->getChildByName(icon));
    row.text = dynamic_cast<engine::ui::Text*>(holder->getChildByName(text));
    return row;
}

/// The localized key part of a combination name ("4+T" -> "4T").
std::string combinationKey(const std::string& name)
{
    std::string key;
    for (const char c : name) {
        // Only the plus signs go; the parts keep their order, so "T+4" would give "T4" and not
        // "4T".
        if (c != '+') key += c;
    }
    return key;
}

}  // namespace level_goals
}  // namespace

std::string describeCollectGoals(const GGame& level)
{
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& key, const std::vector<std::string>& arguments) {
        // The level takes its first two goals only.
        if (lines.size() < 2 && hasLocalizedString(key)) lines.push_back(formatLocalizedString(key, arguments));
    };
    auto colour = [&add](std::int32_t code, std::int32_t count) {
        // Only the codes 1 to 6 lead to a key, "colour_1" to "colour_6". Any other code, or a
        // count of zero or less, means the slot is unused.
        if (code < 1 || code > 6 || count <= 0) return;
        add("goal_colour", {std::to_string(count), getLocalizedString("colour_" + std::to_string(code))});
    };
    // The order of these calls decides which goals survive the limit of two: with two colours and
    // a combination set, the combination is left out.
    colour(level.collectionModeCrystalsColor, level.collectionModeCrystalsTotal);
    colour(level.collectionModeCrystalsColor2, level.collectionModeCrystalsTotal2);
    if (level.collectionModeMixesTotal > 0 && !level.collectionModeMixesType.empty()) {
        add("goal_mix_" + level_goals::combinationKey(level.collectionModeMixesType),
            {std::to_string(level.collectionModeMixesTotal)});
    }
    if (level.collectionModeActivatedCrystalsTotal > 0 && !level.collectionModeActivatedCrystalsType.empty()) {
        add("goal_special_" + level.collectionModeActivatedCrystalsType,
            {std::to_string(level.collectionModeActivatedCrystalsTotal)});
    }
    if (level.collectionModeBlocksTotal > 0 && !level.collectionModeBlocksType.empty()) {
        add("goal_obstacle_" + level.collectionModeBlocksType, {std::to_string(level.collectionModeBlocksTotal)});
    }
    if (level.collectionModeScoresInTurn > 0) add("goal_turn_score", {std::to_string(level.collectionModeScoresInTurn)});
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}


void fillGoalRows(engine::Node* panel, const GGame& level)
{
    using level_goals::Row;
    if (panel == nullptr) return;
    const Row first = level_goals::findRow(panel, "node1", "cond1", "tfCond1");
    const Row second = level_goals::findRow(panel, "node2", "cond2", "tfCond2");
    first.fitIcon();
    second.fitIcon();
    const std::string moves = std::to_string(level.moveLimit);
    // A level without targets shows 0 points, because front() on an empty vector is undefined.
    const std::string points = std::to_string(level.scoreTargets.empty() ? 0 : level.scoreTargets.front());
    const std::string seconds = std::to_string(static_cast<std::uint32_t>(level.timeLimit));
    const std::string& type = level.type;
    // A type that matches no branch leaves the layout's texts and pictures in place; its icons are
    // only fitted.
    if (type == GGame::kTypeMove) {
        first.setText(formatLocalizedString("game_cond_move", {moves, points}));
        second.setIcon("xingxing_2.png");
        second.setText(formatLocalizedString("game_cond_points", {points}));
    } else if (type == GGame::kTypeTime) {
        first.setText(formatLocalizedString("game_cond_time", {seconds, seconds}));
        second.setIcon("xingxing_2.png");
        second.setText(formatLocalizedString("game_cond_points", {points}));
    } else if (type == GGame::kTypeClear) {
        first.setIcon("xingxing_2.png");
        first.setText(formatLocalizedString("game_cond_points", {points}));
        second.setIcon("Back1x.png");
        second.setText(getLocalizedString("game_cond_clear"));
    } else if (type == GGame::kTypeIngredients) {
        first.setIcon("xingxing_2.png");
        first.setText(formatLocalizedString("game_cond_points", {points}));
        second.setIcon("Ingridient2.png");
        second.setText(formatLocalizedString("game_cond_ingrid", {moves, points, seconds}));
    } else if (type == GGame::kTypePuzzle) {
        first.setIcon("puzzle_icon.png");
        first.setText(formatLocalizedString("game_cond_puzzle", {moves, points, seconds}));
        // A puzzle has a single goal, so the second row is emptied and its icon hidden.
        second.setText("");
        if (second.icon != nullptr) second.icon->setVisible(false);
    } else if (type == GGame::kTypeCollect) {
        first.setIcon("xingxing_2.png");
        if (first.icon != nullptr) first.icon->setVisible(true);
        first.setText(formatLocalizedString("game_cond_move", {moves}));
        second.setIcon("collectmode_icon.png");
        const std::string goals = describeCollectGoals(level);
        // The general sentence stands in when the level names no goal the strings know.
        second.setText(goals.empty() ? formatLocalizedString("game_cond_collect", {moves, points, seconds}) : goals);
    }
    // Fitted once more because setIcon may have put in a picture of another height, for which the
    // scale set above would be wrong.
    first.fitIcon();
    second.fitIcon();
}

}  // namespace game
