#pragma once

// Levels played through the real screens: the display scene over the game's configuration, taps
// and swipes delivered through the view as a player's would be, the level bot's choice of swipe
// each turn, and level 1 entered from its map button through the start dialog.

#include "ScreensTestSupport.h"

#include "BotStrategy.h"
#include "WinningLines.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "board/AnimationQueue.h"
#include "board/BubbleField.h"
#include "board/FieldMechanics.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "screens/Dialog.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameLayer.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/GameOverDialog.h"
#include "screens/GameWinDialog.h"
#include "screens/LevelBtnNode.h"
#include "screens/LevelLayer.h"
#include "screens/GameTimer.h"
#include "screens/ProgressBar.h"
#include "screens/StartLevelDialog.h"
#include "screens/Tutorial.h"
#include "shell/GGame.h"
#include "shell/GameConfig.h"
#include "shell/GameRandom.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "support/GLTestContext.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace screenstest {

/// A run seeded as a stored line's game was (the board is dealt again from the seed when the
/// level starts); the tests after it draw from the system again.
struct RunSeedScope {
    explicit RunSeedScope(std::uint32_t seed) { game::GameRandom::setRunSeed(seed); }
    ~RunSeedScope() { game::GameRandom::reseedFromDevice(); }
    RunSeedScope(const RunSeedScope&) = delete;
    RunSeedScope& operator=(const RunSeedScope&) = delete;
};

class LevelPlayTest : public ScreensTest {
protected:
    game::GameDisplayScene* display = nullptr;
    /// The run's seed while a test plays a stored line.
    std::optional<RunSeedScope> seededRun;
    /// The test has set targets out of reach (ten digits, wider than any level's).
    bool targetsUnreachable = false;
    /// The tiles a clear level had to clear when its play started (`startHudChecks`).
    std::int32_t clearTotal = 0;

    void makeDisplay()
    {
        // The game's configuration (levels, their targets, the boosters), as the menu loads it.
        ASSERT_TRUE(game::GameConfig::loadConfiguration(game::GameConfig::kFileName));
        display = game::GameDisplayScene::create();
        ASSERT_NE(display, nullptr);
        director->replaceScene(display);
        // The level bot plays these levels freely: the tutorial's steps (TutorialTest) go.
        if (game::Tutorial* tutorial = game::Tutorial::getInstance()) tutorial->removeFromParent();
        // The director switches scenes as it draws: the first frame is drawn even in a test
        // that plays undrawn.
        frame(true);
        run(0.5 - frameSeconds);
    }

    /// A press on the map's button of `level` (its handler, as the button calls it).
    void pressLevelButton(int level)
    {
        game::LevelBtnNode* button = display->getLevelLayer()->getLevelButton(level);
        ASSERT_NE(button, nullptr);
        button->onStartGame(nullptr, game::TouchType::BEGAN);
        button->onStartGame(nullptr, game::TouchType::ENDED);
        frame();
    }

    /// The string a text node shows, whichever kind of text it is.
    static std::string text(const engine::Node* node)
    {
        if (const auto* atlas = dynamic_cast<const engine::ui::TextAtlas*>(node)) return atlas->getString();
        if (const auto* font = dynamic_cast<const engine::ui::TextBMFont*>(node)) return font->getString();
        if (const auto* label = dynamic_cast<const engine::ui::Text*>(node)) return label->getString();
        return "<no text>";
    }

    /// The goals of a collect level as its start dialog words them, one line each for its
    /// first two goals (colour, second colour, pair, special, obstacle, points in one move).
    static std::string collectGoalLines(const game::GGame& level)
    {
        static const char* const kColours[] = {"red", "orange", "yellow", "green", "blue", "purple"};
        static const std::map<std::string, std::string> kPhrases = {
            {"4+4", "Swap # striped + striped"},   {"4+5", "Swap # striped + cube"},
            {"4+T", "Swap # striped + bomb"},      {"T+T", "Swap # bomb + bomb"},
            {"5+5", "Swap # cube + cube"},         {"stripe", "Set off # striped sweets"},
            {"bomb", "Set off # bombs"},           {"superbomb", "Set off # colour cubes"},
            {"back", "Clear # tiles"},             {"antimove", "Cut # ropes"},
            {"blocked", "Break # stones or crates"}, {"infection", "Melt # ice"},
            {"antifreez", "Clear # anti-freeze cells"}};
        std::vector<std::string> lines;
        auto add = [&lines](std::string phrase, std::int64_t count) {
            if (count <= 0) return;
            phrase.replace(phrase.find('#'), 1, std::to_string(count));
            lines.push_back(phrase);
        };
        auto named = [&add](const std::string& name, std::int64_t count) {
            const auto found = kPhrases.find(name);
            add(found != kPhrases.end() ? found->second : "<no words for \"" + name + "\"> #", count);
        };
        for (const auto& [colour, count] : {std::pair{level.collectionModeCrystalsColor, level.collectionModeCrystalsTotal},
                                            std::pair{level.collectionModeCrystalsColor2, level.collectionModeCrystalsTotal2}}) {
            if (colour >= 1 && colour <= 6) add(std::string("Collect # ") + kColours[colour - 1], count);
        }
        if (!level.collectionModeMixesType.empty()) named(level.collectionModeMixesType, level.collectionModeMixesTotal);
        if (!level.collectionModeActivatedCrystalsType.empty()) {
            named(level.collectionModeActivatedCrystalsType, level.collectionModeActivatedCrystalsTotal);
        }
        if (!level.collectionModeBlocksType.empty()) named(level.collectionModeBlocksType, level.collectionModeBlocksTotal);
        add("Score # in one move", level.collectionModeScoresInTurn);
        if (lines.empty()) return "Collect all the sweets\nthe level asks for";
        return lines.size() == 1 ? lines[0] : lines[0] + "\n" + lines[1];
    }

    /// The start dialog names the loaded level and its own goals in its two goal rows: the
    /// moves or the seconds, the points of the first star, the tiles, ingredients or puzzle,
    /// and on a collect level what to collect and how many.
    static void expectStartDialogNamesGoals(const game::StartLevelDialog* start)
    {
        const game::GGame& level = *game::GGame::getInstance();
        ASSERT_FALSE(level.scoreTargets.empty());
        const std::string moves = "Use at most " + std::to_string(level.moveLimit) + " moves";
        const std::string points = "Score " + std::to_string(level.scoreTargets.front()) + " points";
        std::array<std::string, 2> rows;
        if (level.type == game::GGame::kTypeMove) {
            rows = {moves, points};
        } else if (level.type == game::GGame::kTypeTime) {
            rows = {"Play against the clock: " + std::to_string(level.timeLimit) + " seconds", points};
        } else if (level.type == game::GGame::kTypeClear) {
            rows = {points, "Clear every tile under the sweets"};
        } else if (level.type == game::GGame::kTypeIngredients) {
            // Levels bring cherries, acorns or both: the row names neither kind.
            rows = {points, "Bring every ingredient\nto the bottom"};
        } else if (level.type == game::GGame::kTypePuzzle) {
            rows = {"Solve the puzzle\nbefore the moves run out", ""};
        } else {
            ASSERT_EQ(level.type, game::GGame::kTypeCollect);
            rows = {moves, collectGoalLines(level)};
        }
        const engine::Node* panel = start->getPanel();
        EXPECT_EQ(text(panel->getChildByName("levelnumlabel")), std::to_string(level.level)) << "the level's number";
        for (int i = 0; i < 2; ++i) {
            const std::string row = "node" + std::to_string(i + 1);
            const engine::Node* holder = panel->getChildByName(row);
            ASSERT_NE(holder, nullptr) << row;
            EXPECT_EQ(text(holder->getChildByName("tfCond" + std::to_string(i + 1))), rows[i])
                << "goal row " << i + 1 << " of a " << level.type << " level";
        }
    }

    /// As play starts the head-up display shows what the start dialog promised: the level's
    /// moves or seconds, no points, and each goal's count from nought to the level's target
    /// (a collect level's first two goals, a brought-down level's ingredients).
    static void expectHudStartsFromLevel()
    {
        const game::GGame& level = *game::GGame::getInstance();
        game::GameLayer* hud = game::GameLayer::getInstance();
        ASSERT_NE(hud, nullptr);
        const bool timed = level.type == game::GGame::kTypeTime;
        EXPECT_EQ(text(hud->getChildByName("MovesNode")->getChildByName("moves_label")),
                  std::to_string(timed ? level.timeLimit : level.moveLimit))
            << "the " << (timed ? "seconds" : "moves") << " of the level as play starts";
        EXPECT_EQ(text(hud->getChildByName("nowScore_label")), "0") << "the score as play starts";
        std::vector<std::int64_t> targets;
        if (level.type == game::GGame::kTypeCollect) {
            for (const std::int64_t target :
                 {std::int64_t{level.collectionModeCrystalsColor > 0 ? level.collectionModeCrystalsTotal : 0},
                  std::int64_t{level.collectionModeCrystalsColor2 > 0 ? level.collectionModeCrystalsTotal2 : 0},
                  std::int64_t{level.collectionModeMixesType.empty() ? 0 : level.collectionModeMixesTotal},
                  std::int64_t{level.collectionModeActivatedCrystalsType.empty() ? 0 : level.collectionModeActivatedCrystalsTotal},
                  std::int64_t{level.collectionModeBlocksType.empty() ? 0 : level.collectionModeBlocksTotal},
                  std::int64_t{level.collectionModeScoresInTurn}}) {
                if (target > 0 && targets.size() < 2) targets.push_back(target);
            }
        } else if (level.type == game::GGame::kTypeIngredients) {
            for (const auto& [kind, counter] : level.ingredients) {
                if (counter.total >= 1) targets.push_back(counter.total);
            }
        } else {
            return;
        }
        for (std::size_t i = 0; i < targets.size() && i < 2; ++i) {
            ASSERT_NE(hud->getGoalSlot(static_cast<int>(i)), nullptr);
            EXPECT_TRUE(hud->getGoalSlot(static_cast<int>(i))->isVisible()) << "goal slot " << i + 1;
            EXPECT_EQ(text(hud->getGoalLabel(static_cast<int>(i))), "0/" + std::to_string(targets[i]))
                << "goal slot " << i + 1 << " of a " << level.type << " level as play starts";
        }
    }

    /// What goal slot `i` of the head-up display should show: visible, its text and its check
    /// mark.
    struct Slot {
        bool visible = false;
        std::string label;
        bool done = false;
    };

    static Slot counter(std::int64_t count, std::int64_t target)
    {
        return {true, std::to_string(std::min(count, target)) + "/" + std::to_string(target), count >= target};
    }

    /// Takes what the goal slots count from: the tiles a clear level has to clear as play starts.
    void startHudChecks()
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        clearTotal = field != nullptr ? field->countClearGoalCells() : 0;
    }

    /// The goal slots as the board's counters have them.
    std::array<Slot, 2> expectedSlots() const
    {
        const game::GGame* level = game::GGame::getInstance();
        const game::BubbleField* field = game::BubbleField::getInstance();
        const std::string& type = level->type;
        const std::int64_t target = level->scoreTargets.front();
        std::array<Slot, 2> slots;
        if (type == game::GGame::kTypeMove) {
            slots[0] = {true, std::to_string(target), level->getScore() >= target};
        } else if (type == game::GGame::kTypeClear) {
            const std::int32_t left = field->countClearGoalCells();
            slots[0] = {true, std::to_string(clearTotal - left) + "/" + std::to_string(clearTotal), left == 0};
        } else if (type == game::GGame::kTypePuzzle) {
            const std::int64_t alive = field->countLivingBalls();
            const std::int64_t total = level->pieceCount;
            const std::int64_t gone = 100 - (alive * 100 + total - 1) / total;
            slots[0] = {true, std::to_string(gone) + "%", alive == 0};
        } else if (type == game::GGame::kTypeIngredients) {
            std::vector<int> kinds;
            for (const int kind : {8, 9}) {
                const auto found = level->ingredients.find(kind);
                if (found != level->ingredients.end() && found->second.total >= 1) kinds.push_back(kind);
            }
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                const game::IngredientCounter& c = level->ingredients.at(kinds[i]);
                slots[kinds.size() == 1 ? 0 : (kinds[i] == 8 ? 0 : 1)] = counter(c.collected, c.total);
            }
        } else if (type == game::GGame::kTypeCollect) {
            for (std::int32_t slot = 1; slot <= 2; ++slot) {
                if (game::getSideGoalText(slot).empty()) continue;
                slots[slot - 1] = {true, game::getSideGoalText(slot), game::isSideGoalDone(slot)};
            }
        }
        return slots;
    }

    /// Compares what the head-up display shows with the board's counters.
    void expectHudAgrees(const std::string& when)
    {
        const game::GGame* level = game::GGame::getInstance();
        game::GameLayer* hud = game::GameLayer::getInstance();
        ASSERT_NE(hud, nullptr) << when;
        std::int32_t left = std::max(level->moveLimit - level->movesUsed, 0);
        if (level->type == game::GGame::kTypeTime) {
            const game::GameTimer* clock = game::GameTimer::getInstance();
            ASSERT_NE(clock, nullptr) << when;
            left = static_cast<std::int32_t>(static_cast<float>(clock->getTicksLeft()) * clock->getInterval());
        }
        EXPECT_EQ(text(hud->getChildByName("MovesNode")->getChildByName("moves_label")), std::to_string(left))
            << when << ": the moves or seconds left";
        EXPECT_EQ(text(hud->getChildByName("nowScore_label")), std::to_string(level->getScore()))
            << when << ": the score";
        const std::array<Slot, 2> slots = expectedSlots();
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(hud->getGoalSlot(i), nullptr);
            EXPECT_EQ(hud->getGoalSlot(i)->isVisible(), slots[i].visible) << when << ": goal slot " << i + 1;
            if (!slots[i].visible) continue;
            EXPECT_EQ(text(hud->getGoalLabel(i)), slots[i].label) << when << ": goal slot " << i + 1;
            ASSERT_NE(hud->getGoalCheckMark(i), nullptr);
            EXPECT_EQ(hud->getGoalCheckMark(i)->isVisible(), slots[i].done)
                << when << ": the check mark of goal slot " << i + 1 << " (" << slots[i].label << ")";
        }
        expectGoalsLegible(when);
        expectScoreBarAgrees(when);
    }

    static std::string describe(const engine::Rect& r)
    {
        return "(" + std::to_string(static_cast<int>(r.origin.x)) + ", " + std::to_string(static_cast<int>(r.origin.y)) +
               ") " + std::to_string(static_cast<int>(r.size.width)) + " x " +
               std::to_string(static_cast<int>(r.size.height));
    }

    /// Every goal count can be read: no icon or check mark of either slot covers a count, and the
    /// two slots stay apart.
    void expectGoalsLegible(const std::string& when)
    {
        game::GameLayer* hud = game::GameLayer::getInstance();
        std::vector<std::pair<std::string, engine::Rect>> labels;
        std::vector<std::pair<std::string, engine::Rect>> pictures;
        for (int i = 0; i < 2; ++i) {
            if (!hud->getGoalSlot(i)->isVisible()) continue;
            const std::string slot = "goal slot " + std::to_string(i + 1);
            labels.emplace_back(slot + "'s count \"" + text(hud->getGoalLabel(i)) + "\"", worldBox(hud->getGoalLabel(i)));
            pictures.emplace_back(slot + "'s icon", worldBox(hud->getGoalIcon(i)));
            if (hud->getGoalCheckMark(i)->isVisible()) {
                pictures.emplace_back(slot + "'s check mark", worldBox(hud->getGoalCheckMark(i)));
            }
        }
        for (const auto& [label, box] : labels) {
            for (const auto& [picture, over] : pictures) {
                EXPECT_FALSE(box.intersectsRect(over))
                    << when << ": " << picture << " " << describe(over) << " covers " << label << " " << describe(box);
            }
        }
        if (labels.size() == 2) {
            EXPECT_FALSE(labels[0].second.intersectsRect(labels[1].second)) << when << ": the two counts overlap";
        }
    }

    /// The stars a score has earned: star n once the score reaches the n-th target, the third
    /// the last target's.
    static int earnedStars(std::int64_t score)
    {
        const std::vector<std::int64_t>& targets = game::GGame::getInstance()->scoreTargets;
        int stars = 0;
        for (int n = 1; n <= 3 && !targets.empty(); ++n) {
            const std::size_t index = n == 3 ? targets.size() - 1 : std::min<std::size_t>(n - 1, targets.size() - 1);
            if (score >= targets[index]) stars = n;
        }
        return stars;
    }

    /// The score bar's stars: star n is lit once the score reaches the n-th target (the third
    /// star is the last target's); the three stand apart at 60, 80 and 90 % of the bar, and
    /// neither they nor the bar cover a goal slot's icon or count.
    void expectScoreBarAgrees(const std::string& when)
    {
        const game::GGame* level = game::GGame::getInstance();
        game::GameLayer* hud = game::GameLayer::getInstance();
        const engine::Node* holder = hud->getChildByName("mubiao_node");
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(hud->getScoreBar(), nullptr);
        const engine::Rect bar = worldBox(hud->getScoreBar());
        const std::vector<std::int64_t>& targets = level->scoreTargets;
        const float shares[3] = {0.6f, 0.8f, 0.9f};
        std::vector<std::pair<std::string, engine::Rect>> pictures = {{"the score bar", bar}};
        for (int n = 1; n <= 3; ++n) {
            const std::string star = "star " + std::to_string(n);
            const engine::Node* back = holder->getChildByName("star_back_" + std::to_string(n));
            const engine::Node* lit = holder->getChildByName("star_" + std::to_string(n));
            ASSERT_NE(back, nullptr) << star;
            ASSERT_NE(lit, nullptr) << star;
            const std::int64_t target = n == 3 ? targets.back() : targets[n - 1];
            EXPECT_EQ(lit->isVisible(), level->getScore() >= target)
                << when << ": " << star << " lit, score " << level->getScore() << " against " << target;
            EXPECT_NEAR(centreOf(back).x, bar.getMinX() + shares[n - 1] * bar.size.width, 1.0f)
                << star << " stands at " << shares[n - 1] * 100 << " % of the bar";
            EXPECT_NEAR(centreOf(back).y, bar.getMidY(), 1.0f) << star << " sits on the bar";
            // The stars stand left to right: each clear of the one before is clear of all.
            if (n > 1) {
                const auto& [before, box] = pictures.back();
                EXPECT_FALSE(worldBox(back).intersectsRect(box))
                    << star << " " << describe(worldBox(back)) << " touches " << before << " " << describe(box);
            }
            pictures.emplace_back(star, worldBox(back));
        }
        for (int i = 0; i < 2; ++i) {
            if (!hud->getGoalSlot(i)->isVisible()) continue;
            const std::string slot = "goal slot " + std::to_string(i + 1);
            for (const auto& [picture, box] : pictures) {
                EXPECT_FALSE(!targetsUnreachable && box.intersectsRect(worldBox(hud->getGoalLabel(i))))
                    << when << ": " << picture << " covers " << slot << "'s count";
                EXPECT_FALSE(box.intersectsRect(worldBox(hud->getGoalIcon(i))))
                    << when << ": " << picture << " covers " << slot << "'s icon";
            }
        }
    }

    /// The open win dialog shows the level's score, the better of it and `previousBest` as the
    /// best score, and a star for each target the score has reached.
    static void expectWinDialogAgrees(std::int64_t previousBest)
    {
        const game::GameWinDialog* win = game::GameWinDialog::getInstance();
        ASSERT_NE(win, nullptr);
        const engine::Node* panel = win->getPanel();
        const std::int64_t score = game::GGame::getInstance()->getScore();
        EXPECT_EQ(text(panel->getChildByName("score_label")), std::to_string(score)) << "the win dialog's score";
        EXPECT_EQ(text(panel->getChildByName("score_label_best")), std::to_string(std::max(previousBest, score)))
            << "the win dialog's best score";
        const int stars = earnedStars(score);
        const char* const names[] = {"left_star", "middle_star", "right_star"};
        for (int n = 1; n <= 3; ++n) {
            const engine::Node* star = panel->getChildByName(names[n - 1]);
            ASSERT_NE(star, nullptr) << names[n - 1];
            EXPECT_EQ(star->isVisible(), n <= stars) << "the win dialog's " << names[n - 1] << ", score " << score;
        }
    }

    /// The map counts a level's stars from the configuration's targets, the win dialog from
    /// the level's: both give the stars the score has earned.
    static void expectMapCountsTheSameStars()
    {
        const game::GGame* level = game::GGame::getInstance();
        std::vector<std::uint64_t> targets;
        for (const std::int64_t target : game::LevelConfig::getInstance()->getScoreTargets(level->level)) {
            targets.push_back(static_cast<std::uint64_t>(target));
        }
        EXPECT_EQ(game::starsForScore(static_cast<std::uint64_t>(level->getScore()), targets),
                  earnedStars(level->getScore()))
            << "the map's stars for score " << level->getScore();
    }

    /// Leaves the win dialog of the level being played by `button` (back to the map, or on to
    /// the next level): the player record holds the score the dialog showed as the level's best,
    /// its stars, and the next level reached when the level was the last one reached (but for
    /// the last level and a location that is still to be unlocked).
    void leaveWinDialogAndExpectBooked(const char* button = "game_menubtn")
    {
        const game::GGame* level = game::GGame::getInstance();
        const int played = level->level;
        const std::int64_t score = level->getScore();
        const int stars = earnedStars(score);
        game::User* user = game::User::getInstance();
        const int reached = user->getLevel();
        const std::vector<int> locked = game::LevelConfig::getInstance()->getLockedLocationEnds();
        const bool raises = played == reached && played < game::LevelConfig::getInstance()->getMaxLevel() &&
                            std::find(locked.begin(), locked.end(), played) == locked.end();
        game::GameWinDialog* win = game::GameWinDialog::getInstance();
        ASSERT_NE(win, nullptr);
        tapNode(win->getPanel()->getChildByName(button));
        // Frames until the level is booked (a better score than this one booked before stands),
        // and one for the map to show it.
        for (int i = 0; i < 2.0 / frameSeconds; ++i) {
            const game::UserlevelsItem* booked = game::findUserLevel(played);
            if (booked != nullptr && booked->score >= score) break;
            frame();
        }
        frame();
        EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
        const game::UserlevelsItem* record = game::findUserLevel(played);
        ASSERT_NE(record, nullptr) << "the won level is recorded";
        EXPECT_EQ(record->score, score) << "the recorded best score";
        EXPECT_EQ(game::LevelLayer::getLevelStars(played), stars) << "the recorded stars";
        EXPECT_EQ(user->getLevel(), raises ? played + 1 : reached) << "the level reached";
        // The level's button on the map lights as many stars.
        const game::LevelBtnNode* mapButton = display->getLevelLayer()->getLevelButton(played);
        ASSERT_NE(mapButton, nullptr) << "the map's button of level " << played;
        engine::SpriteFrame* lit = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("star2.png");
        int shown = 0;
        for (const char* name : {"star_left", "star_middle", "star_right"}) {
            const auto* star = dynamic_cast<const engine::Sprite*>(mapButton->getChildByName(name));
            if (star != nullptr && lit != nullptr && star->isFrameDisplayed(lit)) ++shown;
        }
        EXPECT_EQ(shown, stars) << "the stars on the map's button of level " << played;
    }

    /// Frames until the board is idle and takes a swipe, or the level has ended.
    bool settle()
    {
        for (int i = 0; i < 3000; ++i) {
            if (game::FieldMechanics::isLevelFinished()) return true;
            if (game::FieldMechanics::isBoardAtRest()) return true;
            frame();
        }
        return false;
    }

    /// Plays the level on screen with the level bot's choice of swipe each turn (its choices
    /// follow the seed), until the level ends or `most` swipes are made; the number of swipes
    /// taken.
    int playBySwipes(std::uint32_t seed, int most = 60)
    {
        std::mt19937 random(seed);
        int swipes = 0;
        while (swipes < most && settle() && !game::FieldMechanics::isLevelFinished()) {
            const game::BubbleField* field = game::BubbleField::getInstance();
            level_bot::Move move;
            if (field == nullptr || !level_bot::chooseMove(*field, random, move) || !swipeMove(move)) break;
            ++swipes;
        }
        return swipes;
    }

    /// Swipes the ball of a move's first cell into its second; false when either has no ball.
    bool swipeMove(const level_bot::Move& move)
    {
        const game::BubbleField* field = game::BubbleField::getInstance();
        const game::BaseBall* from = field != nullptr ? field->getBallAt(move.fromColumn, move.fromRow) : nullptr;
        const game::BaseBall* to = field != nullptr ? field->getBallAt(move.toColumn, move.toRow) : nullptr;
        if (from == nullptr || to == nullptr) return false;
        swipe(centreOf(from), centreOf(to));
        return true;
    }

    /// The stored winning line of `level`: the seed and the swaps of a game the level bot won.
    static bool winningLine(int level, std::uint32_t& seed, std::vector<level_bot::Move>& moves)
    {
        for (const level_bot::WinningLine& line :
             level_bot::readWinningLines(std::string(COPPER_LEVEL_SOURCES) + "/winning_lines.txt")) {
            if (line.level != level || !line.error.empty()) continue;
            seed = line.seed;
            moves = line.moves;
            return true;
        }
        return false;
    }

    /// Plays `moves` on screen, a swipe each once the board takes one; the swipes made.
    int playLine(const std::vector<level_bot::Move>& moves)
    {
        int swipes = 0;
        for (const level_bot::Move& move : moves) {
            if (!settle() || game::FieldMechanics::isLevelFinished() || !swipeMove(move)) break;
            ++swipes;
        }
        return swipes;
    }

    /// Frames until the win dialog, the lose dialog or the continue offer of a lost level is
    /// shown (the bonus sequence may come first), for at most `seconds` of game time.
    void waitForEndDialog(int seconds = 60)
    {
        for (int i = 0; i < seconds / frameSeconds; ++i) {
            const game::Dialog* shown = game::GameWinDialog::getInstance();
            if (shown == nullptr) shown = game::GameOverDialog::getInstance();
            if (shown == nullptr) shown = game::GameOverContinueDialog::getInstance();
            if (shown != nullptr && shown->getState() == game::kDialogShown) break;
            frame();
        }
        run(1.0);
    }

    /// The mean colour of the drawn frame (RGB, 0 to 255).
    static std::array<double, 3> meanColour()
    {
        const std::vector<std::uint8_t> pixels = engine::test::readPixels(0, 0, kViewWidth, kViewHeight);
        std::array<double, 3> sum{0, 0, 0};
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            for (int c = 0; c < 3; ++c) sum[c] += pixels[i + c];
        }
        const double count = static_cast<double>(pixels.size() / 4);
        for (double& channel : sum) channel /= count;
        return sum;
    }

    static double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    /// Into level 1 with as many moves as its stored winning line has, in a run seeded as the
    /// line's was (to the end of the test): played, `line` ends the level with its last swipe and
    /// the win dialog follows at once (moves left would first be turned into points).
    void enterLevelOneToWin(std::vector<std::array<double, 3>>& colours, std::vector<level_bot::Move>& line)
    {
        std::uint32_t seed = 0;
        ASSERT_TRUE(winningLine(1, seed, line));
        seededRun.emplace(seed);
        enterLevel(colours, false, static_cast<int>(line.size()), seed);
    }

    /// From the map through the start dialog into a level (level 1 unless named): the screens'
    /// mean colours on the way.
    /// `onStart`, when given, sees the start dialog before Play is pressed.
    void enterLevel(std::vector<std::array<double, 3>>& colours, bool unreachableTargets, int moveLimit = 0,
                    std::uint32_t seed = 7, int levelNumber = 1,
                    const std::function<void(game::StartLevelDialog*)>& onStart = {})
    {
        if (levelNumber > 1) game::User::getInstance()->raiseLevel(levelNumber);
        makeDisplay();
        game::GameRandom::seed(seed);
        colours.push_back(meanColour());  // the map
        pressLevelButton(levelNumber);
        run(0.6);
        game::StartLevelDialog* start = game::StartLevelDialog::getInstance();
        ASSERT_NE(start, nullptr) << "the level button opens the start dialog";
        ASSERT_EQ(start->getState(), game::kDialogShown);
        colours.push_back(meanColour());  // the start dialog over the map
        auto* goal = dynamic_cast<engine::ui::Text*>(start->getPanel()->getChildByName("node1")->getChildByName("tfCond1"));
        ASSERT_NE(goal, nullptr);
        if (levelNumber == 1) {
            const std::string moves = std::to_string(game::GGame::getInstance()->moveLimit);
            EXPECT_NE(goal->getString().find(moves), std::string::npos) << "the moves of level 1: " << goal->getString();
        }
        if (onStart) onStart(start);
        targetsUnreachable = unreachableTargets;
        if (unreachableTargets) game::GGame::getInstance()->scoreTargets = {1000000000, 2000000000, 3000000000};
        if (moveLimit > 0) game::GGame::getInstance()->moveLimit = moveLimit;
        tapNode(start->getPanel()->getChildByName("play"));
        run(0.5);
        ASSERT_EQ(display->getMode(), game::GameDisplayScene::kModeGameplay);
        EXPECT_EQ(game::StartLevelDialog::getInstance(), nullptr) << "the start dialog has gone";
        colours.push_back(meanColour());  // the head-up display over the board
    }
};

}  // namespace screenstest
