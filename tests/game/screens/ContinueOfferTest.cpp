// The continue offer of a lost level: which continue fits why the level ended, a lost level
// bought on through the real screens (gems spent and saved, moves added, the board playing
// again), a continue the balance cannot pay, and the undo, bomb-turn and bomb continues on a
// level in play.
#include "LevelPlaySupport.h"

#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleMain.h"
#include "board/BubbleSuggest.h"
#include "board/LevelEnd.h"
#include "board/SideGoals.h"
#include "screens/GameLayer.h"
#include "screens/GameOverContinue.h"
#include "screens/ProgressBar.h"
#include "shell/Economy.h"
#include "shell/Localization.h"
#include "shell/PlayerRecords.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <algorithm>
#include <ostream>

namespace {

using game::ContinueOffer;
using game::GameOverContinueDialog;
using Kind = game::ContinueOffer::Kind;

TEST(ContinueOfferChoice, the_offer_follows_the_end_reason_first_and_the_level_type_after)
{
    struct Case {
        std::int32_t reason;
        const char* type;
        Kind kind;
        std::string item;
        std::uint32_t price;
        int booster;
    };
    const Case cases[] = {
        {14, "move", Kind::TurnBack, "26", 100, 26},
        {13, "time", Kind::TurnBack, "26", 100, 26},
        {11, "move", Kind::BombTurns, "22", 80, 23},
        {11, "time", Kind::BombTurns, "22", 80, 23},
        {12, "time", Kind::None, "", 0, 0},
        {2, "time", Kind::None, "", 0, 0},
        {10, "time", Kind::None, "", 0, 0},
        {10, "move", Kind::Bombs, "24", 100, 24},
        {10, "puzzle", Kind::Bombs, "24", 100, 24},
        {1, "move", Kind::Moves, "2", 80, 2},
        {1, "puzzle", Kind::Moves, "2", 80, 2},
        {3, "clear", Kind::Moves, "2", 80, 2},
        {8, "ingrid", Kind::Moves, "2", 80, 2},
        {12, "collect", Kind::Moves, "2", 80, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reason) + " " + c.type);
        const ContinueOffer offer = game::continueOfferFor(c.reason, c.type);
        EXPECT_EQ(offer.kind, c.kind);
        EXPECT_EQ(offer.itemId, c.item);
        EXPECT_EQ(offer.price, c.price);
        EXPECT_EQ(offer.boosterId, c.booster);
    }
}

class ContinueOfferTest : public screenstest::LevelPlayTest {
protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        // The gem shop is another screen's: here it only records that it was asked for.
        game::economyScreens().openGemShop = [this](int page) { shopPages.push_back(page); };
    }

    void TearDown() override
    {
        game::economyScreens().openGemShop = nullptr;
        LevelPlayTest::TearDown();
    }

    /// Frames until the continue offer is shown; the offer.
    GameOverContinueDialog* waitForOffer()
    {
        for (int i = 0; i < 120; ++i) {
            GameOverContinueDialog* offer = GameOverContinueDialog::getInstance();
            if (offer != nullptr && offer->getState() == game::kDialogShown) return offer;
            frame();
        }
        return GameOverContinueDialog::getInstance();
    }

    static std::string textOf(engine::Node* panel, const char* name)
    {
        auto* text = dynamic_cast<engine::ui::Text*>(panel->getChildByName(name));
        return text != nullptr ? text->getString() : "<no " + std::string(name) + ">";
    }

    /// The colours of the balls on the board, row by row (0 where a cell has none).
    static std::vector<int> boardColours()
    {
        std::vector<int> colours;
        for (const auto& row : game::BubbleField::getInstance()->getCells()) {
            for (game::BubbleCell* cell : row) {
                const game::BaseBall* ball = cell->getBall();
                colours.push_back(ball != nullptr ? ball->getColour() : 0);
            }
        }
        return colours;
    }

    /// Leaves the board as a lost turn may leave it: its balls in diagonal stripes of four
    /// colours, which no swap lines up; time bombs stay time bombs, other specials turn plain.
    static void leaveWithoutAMove()
    {
        game::BubbleField* field = game::BubbleField::getInstance();
        for (const auto& row : field->getCells()) {
            for (game::BubbleCell* cell : row) {
                game::BaseBall* ball = cell->getBall();
                if (ball == nullptr) continue;
                if (ball->getSpecialKind() != game::BallKind::kTimeBomb) ball->setSpecialKindValue(game::BallKind::kPlain);
                ball->setColour(1 + (cell->getColumn() + cell->getRow()) % 4);
            }
        }
        ASSERT_FALSE(field->getSuggest()->hasMatchOnBoard());
        ASSERT_TRUE(field->getSuggest()->findMove().empty());
    }

    /// Waits for the continue offer of a level lost for `reason`, leaves the board without a move,
    /// buys the continue and expects the level to go on over a remixed board, a swipe taking one
    /// of `movesLeft` moves.
    void buyOnABoardWithoutAMove(std::int32_t reason, std::int32_t movesLeft)
    {
        waitForEndDialog();
        GameOverContinueDialog* offer = GameOverContinueDialog::getInstance();
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(offer->getEndReason(), reason);
        leaveWithoutAMove();
        if (HasFatalFailure()) return;
        game::User::getInstance()->setCoins(offer->getOffer().price);
        tapNode(offer->getPanel()->getChildByName("buy_btn"));
        run(0.5);
        ASSERT_EQ(GameOverContinueDialog::getInstance(), nullptr);
        ASSERT_TRUE(settle());
        run(3.0);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
        EXPECT_FALSE(game::BubbleField::getInstance()->getSuggest()->findMove().empty()) << "the board is remixed";
        game::GGame* level = game::GGame::getInstance();
        EXPECT_EQ(level->moveLimit - level->movesUsed, movesLeft);
        EXPECT_EQ(playBySwipes(12, 1), 1) << "a swipe is taken";
        EXPECT_EQ(level->moveLimit - level->movesUsed, movesLeft - 1);
    }

    std::vector<int> shopPages;
};

TEST_F(ContinueOfferTest, a_lost_level_bought_on_gets_five_moves_saves_the_spent_gems_and_plays_again)
{
    game::User* user = game::User::getInstance();
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 2);  // two moves, and targets out of reach
    if (HasFatalFailure()) return;
    // The display scene has given the economy the real shop: here it only records the request.
    game::economyScreens().openGemShop = [this](int page) { shopPages.push_back(page); };
    user->setCoins(130);  // one continue of 80, then 50 left: too few for a second one
    playBySwipes(11);
    waitForEndDialog();
    GameOverContinueDialog* offer = GameOverContinueDialog::getInstance();
    ASSERT_NE(offer, nullptr) << "a level lost for its moves offers a continue";
    EXPECT_EQ(offer->getOffer().kind, Kind::Moves);
    EXPECT_EQ(offer->getEndReason(), game::LevelEndReason::kMovesUsedUp);
    EXPECT_EQ(game::GameOverDialog::getInstance(), nullptr) << "the lose dialog waits for the offer";
    EXPECT_EQ(textOf(offer->getPanel(), "price_label"), "80");
    EXPECT_EQ(textOf(offer->getPanel(), "offer_text"), game::getLocalizedString("continue_moves"));
    EXPECT_FALSE(offer->getPanel()->getChildByName("note")->isVisible());
    EXPECT_GT(distance(meanColour(), colours.back()), 3.0) << "the offer shows over the board";

    tapNode(offer->getPanel()->getChildByName("buy_btn"));
    run(0.5);
    EXPECT_EQ(GameOverContinueDialog::getInstance(), nullptr) << "a bought continue closes the offer";
    EXPECT_EQ(game::GameOverDialog::getInstance(), nullptr) << "and the level is not lost";
    EXPECT_EQ(user->getCoins(), 50u);
    EXPECT_TRUE(shopPages.empty());
    // The level goes on: five moves to play, the display out of its final phase.
    game::GGame* level = game::GGame::getInstance();
    EXPECT_EQ(level->moveLimit - level->movesUsed, 5);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
    EXPECT_FALSE(game::GameLayer::getInstance()->isFinalPhase());
    auto* moves = dynamic_cast<engine::ui::TextAtlas*>(
        game::GameLayer::getInstance()->getChildByName("MovesNode")->getChildByName("moves_label"));
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getString(), "5");
    // The spent gems are in the saved record.
    user->setCoins(999);
    user->load();
    EXPECT_EQ(user->getCoins(), 50u);

    // The board plays again: a swipe takes one of the five moves; the last of them loses the
    // level once more.
    const std::vector<int> before = boardColours();
    EXPECT_EQ(playBySwipes(12, 1), 1);
    ASSERT_TRUE(settle());
    EXPECT_NE(boardColours(), before);
    EXPECT_EQ(level->moveLimit - level->movesUsed, 4);
    EXPECT_EQ(moves->getString(), "4");
    level->movesUsed = level->moveLimit - 1;
    EXPECT_EQ(playBySwipes(13), 1);
    waitForEndDialog();
    offer = GameOverContinueDialog::getInstance();
    ASSERT_NE(offer, nullptr) << "the second loss offers the continue again";

    // 50 gems do not pay for it: nothing is taken, the panel says so, the gem shop is asked for
    // and the offer stays open.
    tapNode(offer->getPanel()->getChildByName("buy_btn"));
    run(0.5);
    EXPECT_EQ(user->getCoins(), 50u);
    ASSERT_EQ(GameOverContinueDialog::getInstance(), offer);
    EXPECT_EQ(offer->getState(), game::kDialogShown);
    EXPECT_TRUE(offer->getPanel()->getChildByName("note")->isVisible());
    EXPECT_EQ(textOf(offer->getPanel(), "note"), game::getLocalizedString("shop_buy_falied_1"));
    EXPECT_EQ(shopPages, std::vector<int>{2});
    EXPECT_EQ(level->moveLimit - level->movesUsed, 0);

    // Declined: the lose dialog follows, and the level ends as lost.
    tapNode(offer->getPanel()->getChildByName("close_btn"));
    waitForEndDialog();
    EXPECT_EQ(GameOverContinueDialog::getInstance(), nullptr);
    game::GameOverDialog* lose = game::GameOverDialog::getInstance();
    ASSERT_NE(lose, nullptr) << "a declined offer leads to the lose dialog";
    tapNode(lose->getPanel()->getChildByName("game_back_btn"));
    run(0.5);
    EXPECT_EQ(display->getMode(), game::GameDisplayScene::kModeMap);
    EXPECT_EQ(game::findUserLevel(1), nullptr) << "a lost level records no score";
    EXPECT_EQ(user->getCoins(), 50u);
}

// A continue paid with exactly its price leaves no gem, saved at once; the level it buys on is
// then won: the display agrees with the board all the way, and the win is booked once, with its
// stars and the life Play took given back.
TEST_F(ContinueOfferTest, a_continue_paid_with_exactly_its_price_lets_the_level_be_won_and_booked_once)
{
    game::User* user = game::User::getInstance();
    user->maxLives = 5;
    user->lives = 3;
    user->nextLifeSeconds = 100000;  // no life comes in by the clock meanwhile
    user->lifeTime = game::currentEpochSeconds();
    int lives = 0;
    std::vector<std::array<double, 3>> colours;
    // Two moves: too few for the first star.
    enterLevel(colours, false, 2, 7, 1, [&lives, user](game::StartLevelDialog*) { lives = user->lives; });
    if (HasFatalFailure()) return;
    ASSERT_LT(lives, user->maxLives);
    ASSERT_EQ(user->lives, lives - 1) << "Play takes a life";
    playBySwipes(11);
    waitForEndDialog();
    GameOverContinueDialog* offer = GameOverContinueDialog::getInstance();
    ASSERT_NE(offer, nullptr);
    user->setCoins(offer->getOffer().price);
    tapNode(offer->getPanel()->getChildByName("buy_btn"));
    run(0.5);
    ASSERT_EQ(GameOverContinueDialog::getInstance(), nullptr);
    EXPECT_EQ(user->getCoins(), 0u);
    user->setCoins(999);
    user->load();
    EXPECT_EQ(user->getCoins(), 0u) << "the payment is saved at once";
    ASSERT_TRUE(settle());
    expectHudAgrees("after the continue");

    // One move short of the first star: the next move wins.
    game::GGame* level = game::GGame::getInstance();
    level->setScore(level->scoreTargets.front() - 1);
    game::GameLayer::getInstance()->onScoreChanged();
    expectHudAgrees("one point short of the first star");
    ASSERT_EQ(playBySwipes(12, 1), 1);
    waitForEndDialog();
    ASSERT_NE(game::GameWinDialog::getInstance(), nullptr) << "the level bought on is won";
    EXPECT_EQ(game::GameOverContinueDialog::getInstance(), nullptr);
    expectWinDialogAgrees(0);
    leaveWinDialogAndExpectBooked();
    run(1.0);
    EXPECT_EQ(user->lives, lives) << "the win gives back the life Play took, once";
    const game::UserlevelsItem* booked = game::findUserLevel(1);
    ASSERT_NE(booked, nullptr);
    const std::int64_t score = booked->score;
    user->resetToConstruction();
    user->load();
    EXPECT_EQ(user->lives, lives);
    EXPECT_EQ(user->getCoins(), 0u);
    ASSERT_NE(game::findUserLevel(1), nullptr);
    EXPECT_EQ(game::findUserLevel(1)->score, score);
}

TEST_F(ContinueOfferTest, the_undo_the_bomb_turns_and_the_bombs_each_pay_their_item_and_let_the_level_go_on)
{
    game::User* user = game::User::getInstance();
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settle());
    game::GGame* level = game::GGame::getInstance();
    EXPECT_EQ(GameOverContinueDialog::open(game::LevelEndReason::kDeathObstacle, nullptr), nullptr)
        << "no undo is offered before a move";

    // The undo: the board as it stood before the last move, and the move given back.
    const std::vector<int> beforeMove = boardColours();
    ASSERT_EQ(playBySwipes(3, 1), 1);
    ASSERT_TRUE(settle());
    ASSERT_NE(boardColours(), beforeMove);
    user->setCoins(100);
    GameOverContinueDialog* offer = GameOverContinueDialog::open(game::LevelEndReason::kDeathObstacle, nullptr);
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(waitForOffer(), offer);
    ASSERT_TRUE(offer->buyContinue());
    EXPECT_EQ(user->getCoins(), 0u);
    run(0.5);
    ASSERT_TRUE(settle());
    EXPECT_EQ(GameOverContinueDialog::getInstance(), nullptr);
    EXPECT_EQ(level->movesUsed, 0);
    EXPECT_EQ(boardColours(), beforeMove) << "the undo brings the board back";

    // More turns for the time bombs: item "22" is paid for, booster 23 leaves the stock.
    game::addUserBooster(23, 1);
    game::addUserBooster(22, 1);
    user->setCoins(80);
    offer = GameOverContinueDialog::open(game::LevelEndReason::kTimeBomb, nullptr);
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(waitForOffer(), offer);
    ASSERT_TRUE(offer->buyContinue());
    run(0.5);
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_EQ(game::getUserBoosterCount(23), 0);
    EXPECT_EQ(game::getUserBoosterCount(22), 1);
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());

    // Three bombs, only once the offer has gone: they go off and score.
    ASSERT_TRUE(settle());
    user->setCoins(100);
    offer = GameOverContinueDialog::open(game::LevelEndReason::kPuzzleNoMove, nullptr);
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(waitForOffer(), offer);
    const std::int64_t score = level->getScore();
    ASSERT_TRUE(offer->buyContinue());
    EXPECT_EQ(user->getCoins(), 0u);
    EXPECT_TRUE(game::FieldMechanics::isBoardReady()) << "nothing happens on the board while the offer shows";
    run(0.2);
    EXPECT_EQ(GameOverContinueDialog::getInstance(), nullptr);
    run(1.0);
    ASSERT_TRUE(settle());
    EXPECT_GT(level->getScore(), score) << "the bombs went off";
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished());
}

// The undo bought on a lost level brings back the board before the last move, and with it that
// move's score and goal counts: the display shows them as the level now has them.
struct UndoRow {
    const char* name;
    int level;
};

class UndoDisplayTest : public ContinueOfferTest, public ::testing::WithParamInterface<UndoRow> {
protected:
    static std::string shown(const engine::Node* node)
    {
        if (const auto* atlas = dynamic_cast<const engine::ui::TextAtlas*>(node)) return atlas->getString();
        if (const auto* font = dynamic_cast<const engine::ui::TextBMFont*>(node)) return font->getString();
        return "<no text>";
    }

    /// The score, the moves left and the goal slots' counts, as the display shows them.
    static std::string display()
    {
        game::GameLayer* hud = game::GameLayer::getInstance();
        std::string text = "score " + shown(hud->getChildByName("nowScore_label")) + ", moves " +
                           shown(hud->getChildByName("MovesNode")->getChildByName("moves_label"));
        for (int i = 0; i < 2; ++i) {
            if (hud->getGoalSlot(i) != nullptr && hud->getGoalSlot(i)->isVisible()) {
                text += ", goal " + shown(hud->getGoalLabel(i));
            }
        }
        int stars = 0;
        for (int n = 1; n <= 3; ++n) {
            const engine::Node* star = hud->getChildByName("mubiao_node")->getChildByName("star_" + std::to_string(n));
            stars += star != nullptr && star->isVisible() ? 1 : 0;
        }
        return text + ", stars " + std::to_string(stars);
    }

    /// The same, as the level's own counters have them.
    static std::string levelState()
    {
        const game::GGame* level = game::GGame::getInstance();
        std::string text = "score " + std::to_string(level->getScore()) + ", moves " +
                           std::to_string(std::max(level->moveLimit - level->movesUsed, 0));
        if (level->type == game::GGame::kTypeMove) text += ", goal " + std::to_string(level->scoreTargets.front());
        for (std::int32_t slot = 1; slot <= 2; ++slot) {
            if (!game::getSideGoalText(slot).empty()) text += ", goal " + game::getSideGoalText(slot);
        }
        const std::vector<std::int64_t>& targets = level->scoreTargets;
        const int stars = targets.empty() ? 0
                                          : static_cast<int>(level->getScore() >= targets.front()) +
                                                static_cast<int>(level->getScore() >= targets[1]) +
                                                static_cast<int>(level->getScore() >= targets.back());
        return text + ", stars " + std::to_string(stars);
    }

    /// Buys the undo of the last move on the continue offer and lets the board settle.
    void buyUndo()
    {
        game::User::getInstance()->setCoins(100);
        GameOverContinueDialog* offer = GameOverContinueDialog::open(game::LevelEndReason::kDeathObstacle, nullptr);
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(waitForOffer(), offer);
        ASSERT_TRUE(offer->buyContinue());
        run(0.5);
        ASSERT_TRUE(settleAndLand());
    }

    /// Settles the board and lets the goal balls land.
    bool settleAndLand()
    {
        if (!settle()) return false;
        run(1.5);
        return true;
    }
};

void PrintTo(const UndoRow& row, std::ostream* out) { *out << row.name; }

TEST_P(UndoDisplayTest, the_display_shows_the_score_moves_and_goals_the_undo_brings_back)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 0, 7, GetParam().level);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settleAndLand());
    // Moves until one changes the score and the side goals a level has.
    const game::GGame* level = game::GGame::getInstance();
    auto sideGoals = [] { return game::getSideGoalText(1) + "|" + game::getSideGoalText(2); };
    std::string before;
    for (int move = 0; move < 20; ++move) {
        before = levelState();
        const std::int64_t score = level->getScore();
        const std::string goals = sideGoals();
        ASSERT_EQ(display(), before) << "before move " << move + 1;
        ASSERT_EQ(playBySwipes(static_cast<std::uint32_t>(move + 3), 1), 1);
        ASSERT_TRUE(settleAndLand());
        ASSERT_EQ(display(), levelState()) << "after move " << move + 1;
        if (level->getScore() != score && (goals == "|" || sideGoals() != goals)) break;
    }
    ASSERT_NE(before, levelState()) << "a move changed the counts";

    buyUndo();
    if (HasFatalFailure()) return;
    EXPECT_EQ(levelState(), before) << "the undo brings the counts back";
    EXPECT_EQ(display(), levelState()) << "the display shows them";
}

const UndoRow kUndoRows[] = {{"move", 1}, {"collect", 8}};

INSTANTIATE_TEST_SUITE_P(LevelTypes, UndoDisplayTest, ::testing::ValuesIn(kUndoRows),
                         [](const ::testing::TestParamInfo<UndoRow>& info) { return std::string(info.param.name); });

// A level that does not end at its first star (here a collect level) lost after the move that
// lit a star: the undo takes the move's points back, the star goes out with them, and lights
// again when the score reaches it once more.
using UndoStarTest = UndoDisplayTest;

TEST_P(UndoStarTest, a_star_the_undone_move_lit_goes_out_and_lights_again_later)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, false, 0, 7, GetParam().level);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settleAndLand());
    game::GGame* level = game::GGame::getInstance();
    game::GameLayer* hud = game::GameLayer::getInstance();
    level->setScore(level->scoreTargets.front() - 1);
    hud->onScoreChanged();
    const std::string before = levelState();
    ASSERT_EQ(display(), before);
    ASSERT_EQ(playBySwipes(3, 1), 1);
    ASSERT_TRUE(settleAndLand());
    ASSERT_FALSE(game::FieldMechanics::isLevelFinished());
    ASSERT_TRUE(hud->getScoreBar()->isStarLit(1)) << "the move reached the first star";
    ASSERT_EQ(display(), levelState());

    buyUndo();
    if (HasFatalFailure()) return;
    EXPECT_EQ(levelState(), before) << "the undo takes the move's points back";
    EXPECT_EQ(display(), levelState()) << "and its star goes out";
    EXPECT_FALSE(hud->getScoreBar()->isStarLit(1));

    ASSERT_EQ(playBySwipes(4, 1), 1);
    ASSERT_TRUE(settleAndLand());
    ASSERT_GE(level->getScore(), level->scoreTargets.front());
    EXPECT_EQ(display(), levelState()) << "the star lights again";
    const engine::Node* star = hud->getChildByName("mubiao_node")->getChildByName("star_1");
    const engine::Node* back = hud->getChildByName("mubiao_node")->getChildByName("star_back_1");
    EXPECT_EQ(star->getPosition(), back->getPosition()) << "over its place on the bar";
}

INSTANTIATE_TEST_SUITE_P(LevelTypes, UndoStarTest, ::testing::Values(UndoRow{"collect", 8}),
                         [](const ::testing::TestParamInfo<UndoRow>& info) { return std::string(info.param.name); });

// A clear level whose last move took its last tiles and was lost in the same turn (a death cell
// went off): the undo bought on it brings the tiles back, and the tiles count, which read all
// cleared with its check mark, counts them again. Played on, the level goes on while tiles are
// left and the count follows the board.
using ClearedTilesUndoTest = UndoDisplayTest;

TEST_F(ClearedTilesUndoTest, tiles_an_undo_brings_back_count_again_after_the_count_read_all_cleared)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 0, 7, 4);
    if (HasFatalFailure()) return;
    ASSERT_EQ(game::GGame::getInstance()->type, game::GGame::kTypeClear);
    ASSERT_TRUE(settle());
    startHudChecks();
    game::BubbleField* field = game::BubbleField::getInstance();
    ASSERT_GT(clearTotal, 0);
    ASSERT_EQ(playBySwipes(3, 1), 1);
    ASSERT_TRUE(settle());
    // The move took the last tiles, as the display hears when the board's step ends.
    for (const auto& row : field->getCells()) {
        for (game::BubbleCell* cell : row) {
            if (cell->isClearGoalKind()) cell->setKind(1);
        }
    }
    ASSERT_EQ(field->countClearGoalCells(), 0);
    game::BoardScreens::get().updateCounters();
    expectHudAgrees("with every tile cleared");

    buyUndo();
    if (HasFatalFailure()) return;
    ASSERT_GT(field->countClearGoalCells(), 0) << "the undo brings the tiles back";
    expectHudAgrees("after the undo");

    ASSERT_EQ(playBySwipes(4, 1), 1);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(game::FieldMechanics::isLevelFinished()) << "tiles are left";
    expectHudAgrees("after a move played on");
}

// Two answers reach the offer before it closes in the next frame (two taps in one frame, as
// after a slow frame): the first one counts. Buy then Close keeps the level going and charges
// once; Close then Buy charges nothing and the level is lost; Buy twice buys once.
TEST_F(ContinueOfferTest, only_the_first_of_two_answers_in_one_frame_counts)
{
    struct Case {
        const char* name;
        const char* buttons[2];  // in the order of the taps
        std::uint32_t coinsLeft;
        int movesGiven;
        int declines;
    };
    const Case cases[] = {
        {"buy twice", {"buy_btn", "buy_btn"}, 120, 5, 0},
        {"buy, then close", {"buy_btn", "close_btn"}, 120, 5, 0},
        {"close, then buy", {"close_btn", "buy_btn"}, 200, 0, 1},
    };
    game::User* user = game::User::getInstance();
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true);
    if (HasFatalFailure()) return;
    game::GGame* level = game::GGame::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settle());
        user->setCoins(200);
        const int movesLeft = level->moveLimit - level->movesUsed;
        int declines = 0;
        GameOverContinueDialog* offer =
            GameOverContinueDialog::open(game::LevelEndReason::kMovesUsedUp, [&declines] { ++declines; });
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(waitForOffer(), offer);
        for (const char* button : c.buttons) {
            auto* widget = dynamic_cast<engine::ui::Widget*>(offer->getPanel()->getChildByName(button));
            ASSERT_NE(widget, nullptr) << button;
            engine::studio::WidgetTouchCallback press =
                dynamic_cast<game::GameOverContinue*>(offer->getPanel())->findTouchCallback(widget->getCallbackName());
            ASSERT_TRUE(press) << button;
            press(widget, game::TouchType::BEGAN);
            press(widget, game::TouchType::ENDED);
        }
        run(0.5);
        EXPECT_EQ(GameOverContinueDialog::getInstance(), nullptr);
        EXPECT_EQ(user->getCoins(), c.coinsLeft);
        EXPECT_EQ(level->moveLimit - level->movesUsed, movesLeft + c.movesGiven);
        EXPECT_EQ(declines, c.declines);
    }
}

TEST_F(ContinueOfferTest, a_board_its_remix_left_without_a_move_is_offered_no_moves)
{
    scene->addChild(game::Dialog::getRootLayer());
    game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(level->loadLevel(1));
    ASSERT_EQ(level->type, game::GGame::kTypeMove);
    game::User::getInstance()->setCoins(500);
    EXPECT_EQ(GameOverContinueDialog::open(game::LevelEndReason::kNoMoveAfterRemix, nullptr), nullptr);
    run(0.2);
    EXPECT_TRUE(game::Dialog::noDialogOpen());
    EXPECT_EQ(game::User::getInstance()->getCoins(), 500u);

    // The same level out of moves is offered five more.
    GameOverContinueDialog* offer = GameOverContinueDialog::open(game::LevelEndReason::kMovesUsedUp, nullptr);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getOffer().kind, Kind::Moves);
}

// The turn that uses the last move ends the level before the board looks for a move. When it
// leaves no move, the moves bought on go to a board that is first remixed, as after any turn.
TEST_F(ContinueOfferTest, moves_bought_on_a_board_left_without_a_move_come_with_the_remix)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 2);  // two moves, and targets out of reach
    if (HasFatalFailure()) return;
    playBySwipes(11);
    buyOnABoardWithoutAMove(game::LevelEndReason::kMovesUsedUp, 5);
}

// So do the time bombs' turns bought after a bomb went off.
TEST_F(ContinueOfferTest, bomb_turns_bought_on_a_board_left_without_a_move_come_with_the_remix)
{
    std::vector<std::array<double, 3>> colours;
    enterLevel(colours, true, 20);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(settle());
    // A time bomb in a corner, with one turn left.
    game::BaseBall* bomb = game::BubbleField::getInstance()->getBallAt(0, 0);
    ASSERT_NE(bomb, nullptr);
    bomb->setSpecialKind(game::BallKind::kTimeBomb, false);
    bomb->setBombTimer(1);
    ASSERT_EQ(playBySwipes(11, 1), 1);
    buyOnABoardWithoutAMove(game::LevelEndReason::kTimeBomb, 19);
}

TEST_F(ContinueOfferTest, a_time_level_lost_on_time_offers_nothing_and_close_declines)
{
    scene->addChild(game::Dialog::getRootLayer());
    game::GGame* level = game::GGame::getInstance();
    ASSERT_TRUE(level->loadLevel(1));
    level->type = game::GGame::kTypeTime;
    EXPECT_EQ(GameOverContinueDialog::open(game::LevelEndReason::kTimeUp, nullptr), nullptr);
    run(0.2);
    EXPECT_TRUE(game::Dialog::noDialogOpen());

    // "Close" declines: the offer closes without a purchase and the level ends as lost.
    game::User::getInstance()->setCoins(500);
    int declined = 0;
    GameOverContinueDialog* offer = GameOverContinueDialog::open(game::LevelEndReason::kTimeBomb, [&declined] { ++declined; });
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(GameOverContinueDialog::open(game::LevelEndReason::kTimeBomb, nullptr), nullptr) << "one offer at most";
    ASSERT_EQ(waitForOffer(), offer);
    auto* panel = dynamic_cast<game::GameOverContinue*>(offer->getPanel());
    ASSERT_NE(panel, nullptr);
    panel->onClose(nullptr, game::TouchType::BEGAN);
    run(0.2);
    ASSERT_EQ(GameOverContinueDialog::getInstance(), offer) << "a touch that has not ended does nothing";
    panel->onClose(nullptr, game::TouchType::ENDED);
    EXPECT_TRUE(offer->isDeclined());
    run(0.2);
    EXPECT_EQ(GameOverContinueDialog::getInstance(), nullptr);
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(game::User::getInstance()->getCoins(), 500u);
}

}  // namespace
