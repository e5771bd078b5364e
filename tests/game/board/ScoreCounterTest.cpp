// The score counter: points grouped per animation event, handed to the floating score queue at
// the end of each step.

#include "BoardTestSupport.h"

#include "board/BubbleCell.h"
#include "board/ScoreCounter.h"
#include "board/SideGoals.h"
#include "pieces/BallFactory.h"

#include <map>

namespace {
namespace score_counter_test {

using boardtest::BoardTest;

/// What one hand-made step feeds the counter.
struct Feed {
    // Chooses the path in step(): a ball changing state or a cell changing kind.
    enum Source { kBall, kCell } source;
    // Feeds with the same index share one event and so land in one entry; a new index opens
    // another.
    int event;           // index of the step's event
    std::int64_t score;  // the event's value (balls) or the cell's old kind (cells)
    // The rows fill these fields by position, so one that sets ballFixed or specialKind has to
    // spell out the state as well.
    int state = game::BallState::kDestroyed;
    // Goes to the ball as its score override; 0 leaves the event's value to count.
    std::int64_t ballFixed = 0;
    int specialKind = 0;
};

struct Expected {
    std::int64_t points;
    bool fixed;
};

// One step to run and the entries it must leave. The trailing defaults let most rows give only a
// name, feeds and entries.
struct GroupCase {
    const char* name;
    std::vector<Feed> feeds;
    std::vector<Expected> entries;  // in the order their events first scored
    const char* levelType = "move";
    int eventType = game::AnimationEvent::kDestroy;
    bool penalty = false;
};

/// Screens that note the floating scores shown.
struct ScoreScreens : boardtest::RecordingScreens {
    // Both ways of showing a score write to this one list, so tests can check values and order
    // whichever way was used. It keeps growing until a test clears it.
    std::vector<std::int64_t> shown;
    void showScoreDelayed(std::int64_t points, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override
    {
        shown.push_back(points);
    }
    void showScoreStaggered(std::int64_t points, std::int32_t, std::int32_t, std::int32_t, float) override
    {
        shown.push_back(points);
    }
};

class ScoreCounterTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // The counter learns of ball and cell changes through these two dispatchers, so both must
        // be on before anything is fed.
        game::BaseBall::ballDispatcher()->setEnabled(true);
        game::BubbleCell::cellDispatcher()->setEnabled(true);
        game::BoardScreens::install(&scoreScreens);
        level = game::GGame::getInstance();
        level->type = "move";
        // Targets far above the small scores used by most tests. They matter to penalties, which
        // may not push the score back below a target it has reached.
        level->scoreTargets = {100000, 200000, 300000};
        level->setScore(0);
        counter = std::make_unique<game::ScoreCounter>();
    }
    void TearDown() override
    {
        // The counter goes first, so it is no longer there to react while the events and balls are
        // released.
        counter.reset();
        for (game::AnimationEvent* event : events) event->release();
        for (game::BaseBall* ball : balls) ball->release();
        BoardTest::TearDown();
    }

    // Returns the event at this index, making any that are still missing. The type and combination
    // count only for events made by this call; one that exists comes back unchanged. A negative
    // combination gives -1, otherwise numbers follow the index: with comboId 7, event 0 gets 7 and
    // event 1 gets 8.
    game::AnimationEvent* event(int index, int type, int comboId)
    {
        while (static_cast<int>(events.size()) <= index) {
            events.push_back(game::AnimationEvent::make(type, 1, 1));
            events.back()->comboId = comboId < 0 ? -1 : comboId + static_cast<int>(events.size()) - 1;
        }
        return events[static_cast<std::size_t>(index)];
    }

    /// A blue ball standing in cell (1, 2) of the floating layer's space changing to `state`.
    void feedBall(game::AnimationEvent* e, const Feed& feed)
    {
        game::BaseBall* ball = game::createBallByCode(1);
        // The fixture takes its own reference, which keeps the ball alive after a pool clear;
        // TearDown gives it back.
        ball->retain();
        balls.push_back(ball);
        // With cells of 66 this is column 1 times 66 and row 2 times 66, the x and y that the
        // entry is later expected to carry.
        ball->setPosition(engine::Vec2(66.0f, 132.0f));
        // The override and the kind are set before the state, because it is the state change that
        // reaches the counter and the ball must be complete by then.
        ball->setScoreOverride(feed.ballFixed);
        ball->setSpecialKindValue(feed.specialKind);
        ball->setState(feed.state, e, false);
    }

    // Announces a kind change without damaging a real cell: the cell is simply made as kind 1 and
    // the old kind is given by the caller. The data lives on the stack, so it is valid only during
    // the dispatch.
    void feedCell(game::AnimationEvent* e, std::int32_t previousKind)
    {
        game::BubbleCell* cell = game::BubbleCell::create(1, true);
        game::CellKindChangeData data{e, cell, previousKind};
        game::BubbleCell::cellDispatcher()->dispatchCustomEvent(game::kCellPassabilityChangeEvent, &data);
    }

    /// Runs one step: start, the feeds, end (which flushes the queue); answers ADD_SCORE values.
    std::vector<std::int64_t> step(const GroupCase& c)
    {
        // Filled by the listener through a reference, which is why the listener has to be removed
        // before this function returns.
        std::vector<std::int64_t> added;
        auto* listener = engine::EventListenerCustom::create(game::BoardEventNames::kAddScore, [&added](engine::EventCustom* e) {
            const auto* points = static_cast<const std::int64_t*>(e->getUserData());
            // A message without points is noted as -1, so it can be told from one that carries a
            // value.
            added.push_back(points != nullptr ? *points : -1);
        });
        game::getBoardEventBus()->addEventListenerWithFixedPriority(listener, 5);
        // Empties the entries of the step before, so each call counts from nothing.
        game::postBoardEvent(game::BoardEventNames::kScoreFlowStepStart, nullptr);
        for (const Feed& feed : c.feeds) {
            game::AnimationEvent* e = event(feed.event, c.eventType, -1);
            e->penalty = c.penalty;
            if (feed.source == Feed::kBall) {
                // The value and the penalty flag must be on the event before the ball changes
                // state, since that change is what makes the counter add it up. For a cell, the
                // same feed field is the old kind and the event's own value stays untouched.
                e->score = feed.score;
                feedBall(e, feed);
            } else {
                feedCell(e, static_cast<std::int32_t>(feed.score));
            }
        }
        // Passes the entries on as floating scores and changes the level's score. The entries stay
        // in the counter, so tests can still read them afterwards.
        game::flushScoreWords();
        game::getBoardEventBus()->removeEventListener(listener);
        return added;
    }

    game::GGame* level = nullptr;
    std::unique_ptr<game::ScoreCounter> counter;
    // Position in this list is the index used by Feed::event. Each event holds a reference that
    // the fixture must release before dropping it.
    std::vector<game::AnimationEvent*> events;
    std::vector<game::BaseBall*> balls;
    ScoreScreens scoreScreens;
};

using B = Feed;
constexpr auto kBall = Feed::kBall;
constexpr auto kCell = Feed::kCell;

TEST_F(ScoreCounterTest, points_are_grouped_per_event_with_fixed_scores_penalties_and_damaged_cells)
{
    // The rows check how the sources mix. A background layer adds to the sum, 60 + 1000 = 1060,
    // and leaves it open. A ball's own score or the cell of a held ball sets a fixed value
    // instead: 60 before or after a fixed 500 still ends as 500, whatever the order.
    const GroupCase cases[] = {
        {"two balls of one event add up", {B{kBall, 0, 60}, B{kBall, 0, 60}}, {{120, false}}},
        {"a ball's own score is kept", {B{kBall, 0, 60, 2, 500}, B{kBall, 0, 60}}, {{500, true}}},
        {"a ball's own score replaces the sum", {B{kBall, 0, 60}, B{kBall, 0, 60, 2, 500}}, {{500, true}}},
        {"a transformed ball scores too", {B{kBall, 0, 40, game::BallState::kTransformed}}, {{40, false}}},
        {"a moving ball scores nothing", {B{kBall, 0, 40, game::BallState::kMoving}}, {}},
        {"a colour pot opens its entry with 0", {B{kBall, 0, 60, 2, 0, game::BallKind::kColourPot}}, {{0, false}}},
        {"two events two entries", {B{kBall, 0, 20}, B{kBall, 1, 30}, B{kBall, 0, 20}}, {{40, false}, {30, false}}},
        {"a held ball's cell gives a fixed 1000", {B{kCell, 0, 5}, B{kBall, 0, 60}}, {{1000, true}}},
        {"a held ball's cell after its ball", {B{kBall, 0, 60}, B{kCell, 0, 7}}, {{1000, true}}},
        {"a background layer adds 1000", {B{kBall, 0, 60}, B{kCell, 0, 3}}, {{1060, false}}},
        {"other cell kinds count nothing", {B{kCell, 0, 1}, B{kCell, 0, 11}}, {}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        step(c);
        const auto& entries = counter->getEntries();
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].second.points, c.entries[i].points) << i;
            EXPECT_EQ(entries[i].second.fixed, c.entries[i].fixed) << i;
        }
        // The next row needs fresh events: event() would hand back the old ones with their type
        // and value. The balls can wait for TearDown.
        for (game::AnimationEvent* e : events) e->release();
        events.clear();
    }
}

TEST_F(ScoreCounterTest, a_penalty_event_costs_500_and_shows_as_minus_500)
{
    level->setScore(1000);
    // The ball's own 20 points play no part; the penalty flag alone decides the amount.
    const auto added = step({"penalty", {B{kBall, 0, 20}}, {}, "move", game::AnimationEvent::kDestroy, true});
    ASSERT_EQ(counter->getEntries().size(), 1u);
    EXPECT_EQ(counter->getEntries()[0].second.points, game::ScoreCounter::kPenaltyPoints);
    EXPECT_EQ(scoreScreens.shown, (std::vector<std::int64_t>{-500}));
    EXPECT_EQ(added, (std::vector<std::int64_t>{-1})) << "a negative change travels without points";
    EXPECT_EQ(level->getScore(), 500) << "the score falls by what the player saw";
}

// A penalty takes the score down by what it shows, never below zero nor below a star target the
// score has reached (the targets are 100000, 200000 and 300000).
TEST_F(ScoreCounterTest, a_penalty_never_takes_the_score_below_zero_or_a_star_target_reached)
{
    // The score before and after one penalty, and what the player is shown. The shown value is the
    // real loss after the cut, and nothing is shown when there is no loss.
    struct Case {
        const char* name;
        std::int64_t before;
        std::int64_t after;
        std::vector<std::int64_t> shown;
    };
    // The floor is the highest target reached, or zero. From 100300 the floor is 100000, so only
    // 300 of the 500 can go; from 300800 there are 800 above the last target, so the full 500
    // goes.
    const Case cases[] = {
        {"no target reached: the whole penalty", 1000, 500, {-500}},
        {"less than the penalty left: down to zero", 300, 0, {-300}},
        {"nothing left to take: nothing shown", 0, 0, {}},
        {"exactly on a target: it is kept", 100000, 100000, {}},
        {"just above a target: down to it", 100300, 100000, {-300}},
        {"above the last target: the whole penalty", 300800, 300300, {-500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list and the score carry over from one case to the next, so both are set again
        // before the step.
        scoreScreens.shown.clear();
        level->setScore(c.before);
        step({"penalty", {B{kBall, 0, 20}}, {}, "move", game::AnimationEvent::kDestroy, true});
        EXPECT_EQ(level->getScore(), c.after);
        EXPECT_EQ(scoreScreens.shown, c.shown);
        for (game::AnimationEvent* e : events) e->release();
        events.clear();
    }
}

TEST_F(ScoreCounterTest, on_time_levels_a_background_layer_scores_only_under_a_destroyed_ball)
{
    // The counter goes by the level's type, so it is switched before the first feed.
    level->type = game::GGame::kTypeTime;
    // Two background layers changed by a transform, each under its own event: neither may open an
    // entry.
    step({"transform", {B{kCell, 0, 3}, B{kCell, 1, 4}}, {}, "time", game::AnimationEvent::kTransform});
    EXPECT_TRUE(counter->getEntries().empty());
    // The list has to be emptied here, because event() would otherwise return the transform event
    // for index 0 and the next step would not test a destroy.
    for (game::AnimationEvent* e : events) e->release();
    events.clear();
    step({"destroy", {B{kCell, 0, 3}}, {}, "time", game::AnimationEvent::kDestroy});
    ASSERT_EQ(counter->getEntries().size(), 1u);
    // No ball is fed in this step, so the cell's points alone open the entry.
    EXPECT_EQ(counter->getEntries()[0].second.points, game::ScoreCounter::kCellDamagePoints);
    for (game::AnimationEvent* e : events) e->release();
    events.clear();
    step({"held ball", {B{kCell, 0, 5}}, {}, "time", game::AnimationEvent::kTransform});
    EXPECT_EQ(counter->getEntries().size(), 1u) << "cells that hold a ball score on every level";
}

TEST_F(ScoreCounterTest, a_step_hands_its_entries_to_the_queue_by_combination_and_again_without_a_new_start)
{
    // Events are made by hand here because step() gives every event combination -1, and this test
    // needs a named one beside one without.
    game::AnimationEvent* first = event(0, game::AnimationEvent::kDestroy, 7);
    first->score = 20;
    game::AnimationEvent* alone = event(1, game::AnimationEvent::kDestroy, -1);
    alone->comboId = -1;
    alone->score = 150;
    game::postBoardEvent(game::BoardEventNames::kScoreFlowStepStart, nullptr);
    feedBall(first, B{kBall, 0, 20});
    feedBall(first, B{kBall, 0, 20});
    feedBall(alone, B{kBall, 1, 150});
    ASSERT_EQ(counter->getEntries().size(), 2u);
    // The combination's number becomes the entry's name, and -1 becomes an empty name. Place and
    // colour come from the ball that was fed.
    EXPECT_EQ(counter->getEntries()[0].second.comboName, "7");
    EXPECT_EQ(counter->getEntries()[0].second.x, 66);
    EXPECT_EQ(counter->getEntries()[0].second.y, 132);
    EXPECT_EQ(counter->getEntries()[0].second.colour, 1);
    EXPECT_EQ(counter->getEntries()[1].second.comboName, "");
    game::flushScoreWords();
    EXPECT_EQ(scoreScreens.shown, (std::vector<std::int64_t>{40, 150}));
    // A flush does not empty the counter, so a second one shows 40 and 150 again. Only the next
    // step start clears the entries, as the last check confirms.
    game::flushScoreWords();
    EXPECT_EQ(scoreScreens.shown, (std::vector<std::int64_t>{40, 150, 40, 150}));
    game::postBoardEvent(game::BoardEventNames::kScoreFlowStepStart, nullptr);
    EXPECT_TRUE(counter->getEntries().empty());
}

TEST_F(BoardTest, a_minus_ball_cleared_in_a_line_turns_the_line_into_a_penalty)
{
    ScoreScreens shown;
    // Points at a local object, so the fixture's own screens are put back at the end, before it
    // goes out of scope.
    game::BoardScreens::install(&shown);
    boardtest::LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(3, 5);
    // Swiping (2, 1) down makes a line of three blue balls, the first of them a minus ball.
    setup.crysMap = {{4, 5, 6, 4, 5}, {5, 6, 1, 6, 4}, {451, 1, 2, 3, 6}};
    start(setup);
    game::GGame::getInstance()->setScore(1000);
    // Trades the 1 at (2, 1) for the 2 below it, so the bottom row begins 451, 1, 1.
    swap(2, 1, 2, 2);
    ASSERT_FALSE(shown.shown.empty());
    EXPECT_LT(shown.shown.front(), 0) << "the line shows a loss";
    // Compared with the shown value rather than a fixed number: a shown loss of 500 must leave
    // 500.
    EXPECT_EQ(game::GGame::getInstance()->getScore(), 1000 + shown.shown.front()) << "and the score loses it";
    game::BoardScreens::install(&screens);
}

// A collect level that asks for jelly counts every jelly the player takes off the board, the one
// under the ball a line of four turns into a special among them: a level with as many jellies as
// its goal stays winnable.
TEST_F(BoardTest, every_jelly_a_line_takes_off_counts_for_the_goal_the_one_under_its_new_special_too)
{
    boardtest::LevelSetup setup;
    setup.type = "collect";
    // Every cell of the 5 x 5 board starts as kind 3, which makes 25 jellies, exactly the goal set
    // below.
    setup.tileMap = boardtest::Rows(5, std::vector<int>(5, 3));
    // Swiping (2, 4) up lines four reds along the bottom row; the striped ball stays at (2, 4).
    setup.crysMap = {{2, 3, 4, 5, 2}, {3, 4, 5, 2, 3}, {4, 5, 2, 3, 4}, {5, 2, 1, 4, 5}, {1, 1, 3, 1, 2}};
    setup.extra = ",\"collectionModeBlocksType\":\"back\",\"collectionModeBlocksTotal\":\"25\"";
    start(setup);
    // Trades the 3 at (2, 4) for the 1 above it, which turns the bottom row into 1 1 1 1 2.
    swap(2, 4, 2, 3);
    int cleared = 0;
    for (const auto& rowCells : field()->getCells()) {
        // Counts the jellies gone by looking at the board itself, so the goal's own count is
        // checked against something independent.
        for (const game::BubbleCell* cell : rowCells) cleared += cell->getKind() == 3 ? 0 : 1;
    }
    ASSERT_GE(cleared, 4);
    ASSERT_NE(ballAt(2, 4), nullptr);
    EXPECT_NE(ballAt(2, 4)->getSpecialKind(), game::BallKind::kPlain) << "the line left its special";
    EXPECT_EQ(field()->getCell(2, 4)->getKind(), 1) << "the special's cell lost its jelly";
    // If four cells lost their jelly the text must read "4/25"; missing the one under the new
    // special would give "3/25".
    EXPECT_EQ(game::getSideGoalText(1), std::to_string(cleared) + "/25");
}

// The floating scores of a step are summed per combination and handed on in the order of the
// combinations' names, and a penalty's cut depends on the score its turn has reached: the same
// board must number its combinations alike whatever boards were played before it in the process,
// or a seeded level scores differently after other levels.
TEST_F(BoardTest, a_board_played_again_in_the_same_process_numbers_its_combinations_alike)
{
    boardtest::LevelSetup setup;
    setup.tileMap = boardtest::plainTiles(5, 5);
    // Swiping (2, 4) up lines four reds along the bottom row.
    setup.crysMap = {{2, 3, 4, 5, 2}, {3, 4, 5, 2, 3}, {4, 5, 2, 3, 4}, {5, 2, 1, 4, 5}, {1, 1, 3, 1, 2}};
    // Plays the same level from start to swipe and returns the combination number of each
    // destroyed ball, in order.
    auto play = [&] {
        std::vector<int> names;
        auto* listener = engine::EventListenerCustom::create(game::kBallStateChangeEvent, [&names](engine::EventCustom* e) {
            const auto* change = static_cast<const game::BallStateChange*>(e->getUserData());
            const auto* event = change != nullptr ? static_cast<const game::AnimationEvent*>(change->data) : nullptr;
            // Other state changes are passed over, as are those without an event, which have no
            // combination to note.
            if (event != nullptr && change->ball->getState() == game::BallState::kDestroyed) names.push_back(event->comboId);
        });
        // Added before the board starts, so no destroyed ball is missed. It writes into a local
        // list and must be removed before that list is returned.
        game::BaseBall::ballDispatcher()->addEventListenerWithFixedPriority(listener, 7);
        start(setup);
        swap(2, 4, 2, 3);
        game::BaseBall::ballDispatcher()->removeEventListener(listener);
        // Takes the played board off the root and empties the pool, so the second run does not
        // share the scene with the first board.
        root->removeAllChildren();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return names;
    };
    const std::vector<int> first = play();
    // Two empty lists would be equal, so without this the comparison could pass with nothing
    // destroyed.
    ASSERT_FALSE(first.empty());
    // Both order and numbers must match: a counter that ran on from the first board would give
    // higher numbers here.
    EXPECT_EQ(play(), first);
}

}  // namespace score_counter_test
}  // namespace
