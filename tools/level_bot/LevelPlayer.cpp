#include "LevelPlayer.h"

#include "board/AnimationQueue.h"
#include "board/BoardScreens.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/LevelEnd.h"
#include "board/SideGoals.h"
#include "board/ToolBallSwapper.h"
#include "pieces/BaseBall.h"
#include "shell/GGame.h"
#include "shell/GameRandom.h"

#include "action/CallFunc.h"
#include "base/AutoreleasePool.h"
#include "base/Clock.h"
#include "base/PoolManager.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace level_bot {

namespace {
namespace player {

// What the board asks of the screens around it, answered without drawing: the level-end dialogs
// close at once. A time level runs on the board's own clock (the gameplay layer's timer, which
// the game's display shows and by which the board ends the level), ticking with the frames.
class BotScreens : public game::BoardScreens {
public:
    explicit BotScreens(const engine::ManualClock& clock) : _clock(clock) {}

    void startGameTime() { _start = _clock.now(); }
    double playSeconds() const { return std::chrono::duration<double>(_clock.now() - _start).count(); }
    bool ended() const { return _ended; }
    bool decided() const { return _decided; }
    std::int32_t movesLeftAtDecision() const { return _movesLeftAtDecision; }
    std::int32_t movesUsedAtDecision() const { return _movesUsedAtDecision; }
    std::int64_t scoreAtDecision() const { return _scoreAtDecision; }
    /// Game time from the level end's decision to its dialog (to now while none is open).
    double secondsSinceDecision() const
    {
        const auto end = _ended ? _endedAt : _clock.now();
        return std::chrono::duration<double>(end - _decidedAt).count();
    }

    void setLevelFinished(bool finished) override
    {
        if (finished && !_decided) {
            _decided = true;
            _decidedAt = _clock.now();
            const game::GGame* level = game::GGame::getInstance();
            _movesLeftAtDecision = level->moveLimit - level->movesUsed;
            _movesUsedAtDecision = level->movesUsed;
            _scoreAtDecision = level->getScore();
        }
        game::BoardScreens::setLevelFinished(finished);
    }

    // A collect level's goal shows as met once a ball of it lands on its icon after the goal
    // was reached, as on the game's display; from then on the goal's balls burst in their cells
    // instead of flying to the icon.
    void updateCollectGoal(bool arrival) override
    {
        if (!arrival) return;
        for (std::int32_t slot = 1; slot <= 2; ++slot) _goalShown[slot - 1] = game::isSideGoalDone(slot);
    }
    bool isGoalCompleteShown(std::int32_t slot) const override
    {
        return game::GGame::getInstance()->type == game::GGame::kTypeCollect && (slot == 1 || slot == 2) &&
               _goalShown[slot - 1];
    }

    void playSound(const std::string& /*name*/) override {}
    void stopMusic() override {}
    void openWinDialog(const std::function<void()>& onClose) override
    {
        _ended = true;
        _endedAt = _clock.now();
        onClose();
    }
    void openGameOverDialog(const std::function<void()>& onClose) override
    {
        _ended = true;
        _endedAt = _clock.now();
        onClose();
    }

private:
    const engine::ManualClock& _clock;
    engine::ManualClock::TimePoint _start{};
    engine::ManualClock::TimePoint _decidedAt{};
    engine::ManualClock::TimePoint _endedAt{};
    bool _ended = false;
    bool _decided = false;
    bool _goalShown[2] = {false, false};
    std::int32_t _movesLeftAtDecision = 0;
    std::int32_t _movesUsedAtDecision = 0;
    std::int64_t _scoreAtDecision = 0;
};

bool boardBusy()
{
    return !game::isAnimationQueueIdle() || game::FieldMechanics::hasPendingSteps();
}

// True when a goal level's goal, its score aside, is met on the board as it stands.
bool goalMet()
{
    const game::GGame* level = game::GGame::getInstance();
    if (level->type == game::GGame::kTypeIngredients) return level->areIngredientsCollected();
    if (level->type == game::GGame::kTypeCollect) return game::areSideGoalsDone();
    if (level->type == game::GGame::kTypeClear) {
        const game::BubbleField* field = game::BubbleField::getInstance();
        return field != nullptr && !field->hasClearGoalCells();
    }
    return false;
}

bool wonNow()
{
    if (!game::FieldMechanics::isLevelFinished()) return false;
    const std::int32_t code = game::getLevelEndCode();
    return code == game::LevelEndReason::kGoalMet || code == game::LevelEndReason::kWinCode;
}

}  // namespace player
}  // namespace

// The headless stage of one game: a director whose dispatcher runs without a view, a running
// root node, the screens and a manual clock starting at fixed times.
struct LevelPlayer::Session {
    engine::ManualClock clock{engine::ManualClock::TimePoint{} + std::chrono::hours(1),
                              engine::ManualClock::WallTimePoint{} + std::chrono::seconds(1'700'000'000)};
    engine::ScopedClock clockScope{clock};
    player::BotScreens screens{clock};
    engine::Director* director = nullptr;
    engine::Node* root = nullptr;
    double frameSeconds;
    std::int64_t& frames;

    // The director takes the file service with it; its search paths are set again after.
    std::vector<std::string> searchPaths = engine::FileUtils::getInstance()->getSearchPaths();

    Session(double frame, std::int64_t& frameCounter) : frameSeconds(frame), frames(frameCounter)
    {
        director = engine::Director::getInstance();
        director->getEventDispatcher()->setEnabled(true);
        root = engine::Node::create();
        root->retain();
        root->onEnter();
        game::BoardScreens::install(&screens);
    }

    ~Session()
    {
        root->removeAllChildren();
        root->onExit();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        game::BoardScreens::install(nullptr);
        engine::Director::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths);
    }

    void frame()
    {
        clock.advanceSeconds(frameSeconds);
        director->getScheduler()->update(static_cast<float>(frameSeconds));
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        ++frames;
    }

    /// Pumps frames until the board is idle (or the level has ended); false when it never is.
    bool settle(int maxFrames = 20000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            const bool ready = game::FieldMechanics::isBoardReady() || game::FieldMechanics::isLevelFinished();
            if (!player::boardBusy() && ready) return true;
            frame();
        }
        return false;
    }

    /// Swipes `move` as in the game, a frame each: the finger goes down, moves the ball into its
    /// neighbour's cell, and lifts. No time passes between the moves beyond that.
    void swipe(const Move& move)
    {
        game::BubbleField* field = game::BubbleField::getInstance();
        game::BaseBall* from = field->getBallAt(move.fromColumn, move.fromRow);
        game::BaseBall* to = field->getBallAt(move.toColumn, move.toRow);
        if (from == nullptr || to == nullptr) return;
        frame();
        game::ToolBallSwapper* swapper = game::ToolBallSwapper::getInstance();
        swapper->onBallTouch(from);
        swapper->onBallClick(to);
        frame();
        frame();
    }

    /// True when some line of at most `depth` moves from the board as it stands wins the level.
    /// Each move is tried in a copy of this process, so the board's own rules play it out; used
    /// for puzzles, where every swap makes a line and only the order of the swaps matters.
    bool winsWithin(std::int32_t depth, Move* first)
    {
        if (depth <= 0) return false;
        for (const Move& move : legalMoves(*game::BubbleField::getInstance())) {
            std::fflush(nullptr);
            const pid_t child = fork();
            if (child < 0) return false;
            if (child == 0) {
                swipe(move);
                settle();
                const bool won = game::FieldMechanics::isLevelFinished() ? player::wonNow()
                                                                         : winsWithin(depth - 1, nullptr);
                _exit(won ? 0 : 1);
            }
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                if (first != nullptr) *first = move;
                return true;
            }
        }
        return false;
    }
};

LevelPlayer::LevelPlayer() = default;
LevelPlayer::~LevelPlayer() = default;

std::int64_t LevelPlayer::frames() const { return _frames; }

GameResult LevelPlayer::play(const std::string& levelJson, std::int32_t levelNumber, std::uint32_t seed,
                             const PlayOptions& options)
{
    return run(false, levelJson, levelNumber, seed, nullptr, options);
}

GameResult LevelPlayer::playFile(std::int32_t levelNumber, std::uint32_t seed, const PlayOptions& options)
{
    return run(true, {}, levelNumber, seed, nullptr, options);
}

GameResult LevelPlayer::replayFile(std::int32_t levelNumber, std::uint32_t seed, const std::vector<Move>& moves,
                                   const PlayOptions& options)
{
    return run(true, {}, levelNumber, seed, &moves, options);
}

GameResult LevelPlayer::replay(const std::string& levelJson, std::int32_t levelNumber, std::uint32_t seed,
                               const std::vector<Move>& moves, const PlayOptions& options)
{
    return run(false, levelJson, levelNumber, seed, &moves, options);
}

std::vector<std::pair<Move, double>> LevelPlayer::openingMoves(const std::string& levelJson,
                                                              std::int32_t levelNumber, std::uint32_t seed)
{
    std::vector<std::pair<Move, double>> moves;
    game::GameRandom::setRunSeed(seed);
    Session session(PlayOptions().frameSeconds, _frames);
    game::GGame* level = game::GGame::getInstance();
    if (!level->loadLevelFromText(levelNumber, levelJson, "level " + std::to_string(levelNumber))) return moves;
    game::BubbleMain* main = game::BubbleMain::create(levelNumber);
    if (main == nullptr) return moves;
    session.root->addChild(main);
    main->startPlay();
    session.settle();
    const game::BubbleField* field = game::BubbleField::getInstance();
    for (const Move& move : legalMoves(*field)) moves.emplace_back(move, moveValue(*field, move));
    return moves;
}

namespace {
namespace player {

std::string resultText(const GameResult& r, std::int64_t frames)
{
    std::ostringstream out;
    out << r.loaded << ' ' << r.won << ' ' << r.endCode << ' ' << r.score << ' ' << r.movesUsed << ' '
        << r.movesLeft << ' ' << r.decided << ' ' << r.movesLeftAtDecision << ' ' << r.movesUsedAtDecision << ' '
        << r.scoreAtDecision << ' ' << r.dialogOpened << ' ' << r.bonusSeconds << ' ' << r.turns
        << ' ' << r.playSeconds << ' ' << frames << ' ' << r.moves.size();
    for (const Move& move : r.moves) out << ' ' << moveText(move);
    out << ' ' << r.goalMove << ' ' << r.scores.size();
    for (std::int64_t score : r.scores) out << ' ' << score;
    out << ' ' << r.failure;
    return out.str();
}

bool parseResult(const std::string& text, GameResult& r, std::int64_t& frames)
{
    std::istringstream in(text);
    std::size_t count = 0;
    in >> r.loaded >> r.won >> r.endCode >> r.score >> r.movesUsed >> r.movesLeft >> r.decided >>
        r.movesLeftAtDecision >> r.movesUsedAtDecision >> r.scoreAtDecision >> r.dialogOpened >> r.bonusSeconds >>
        r.turns >> r.playSeconds >> frames >> count;
    for (std::size_t i = 0; in && i < count; ++i) {
        std::string word;
        Move move;
        if (!(in >> word) || !parseMove(word, move)) return false;
        r.moves.push_back(move);
    }
    in >> r.goalMove >> count;
    for (std::size_t i = 0; in && i < count; ++i) {
        std::int64_t score = 0;
        if (in >> score) r.scores.push_back(score);
    }
    if (!in) return false;
    std::getline(in, r.failure);
    if (!r.failure.empty() && r.failure[0] == ' ') r.failure.erase(0, 1);
    return true;
}

}  // namespace player
}  // namespace

// Every game runs in a child process forked from this one, so that it starts from the same
// process-wide board state whatever games ran before: a seed and its moves then replay the same
// game in the bot and in the tests.
GameResult LevelPlayer::run(bool fromFile, const std::string& levelJson, std::int32_t levelNumber,
                            std::uint32_t seed, const std::vector<Move>* script, const PlayOptions& options)
{
    int channel[2];
    GameResult result;
    if (pipe(channel) != 0) {
        result.failure = "no pipe for the game's process";
        return result;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        result.failure = "the game's process cannot be started";
        return result;
    }
    if (child == 0) {
        close(channel[0]);
        std::int64_t frames = 0;
        const GameResult played = runHere(fromFile, levelJson, levelNumber, seed, script, options, frames);
        const std::string text = player::resultText(played, frames);
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = write(channel[1], text.data() + written, text.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        close(channel[1]);
        _exit(written == text.size() ? 0 : 1);
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::int64_t frames = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !player::parseResult(text, result, frames)) {
        result = GameResult();
        result.failure = "the game's process failed";
        return result;
    }
    _frames += frames;
    return result;
}

GameResult LevelPlayer::runHere(bool fromFile, const std::string& levelJson, std::int32_t levelNumber,
                                std::uint32_t seed, const std::vector<Move>* script, const PlayOptions& options,
                                std::int64_t& frames)
{
    GameResult result;
    game::GameRandom::setRunSeed(seed);
    std::mt19937 random(seed * 2654435761u + 17u);
    Session session(options.frameSeconds, frames);
    game::GGame* level = game::GGame::getInstance();
    const bool loaded = fromFile ? level->loadLevel(levelNumber)
                                 : level->loadLevelFromText(levelNumber, levelJson, "level " + std::to_string(levelNumber));
    if (!loaded) {
        result.failure = "the level does not load";
        return result;
    }
    game::BubbleMain* main = game::BubbleMain::create(levelNumber);
    if (main == nullptr) {
        result.failure = "the board cannot be built";
        return result;
    }
    result.loaded = true;
    session.root->addChild(main);
    // Play starts in the frame after the one that built the board, as the game's display starts
    // it: the level's clock counts that frame, and the time pieces' timer runs from the build.
    session.root->runAction(engine::CallFunc::create([main] { main->startPlay(); }));
    session.frame();
    session.screens.startGameTime();
    session.settle();
    while (result.turns < options.maxTurns && !game::FieldMechanics::isLevelFinished()) {
        if (!session.settle()) {
            result.failure = "the board never settled";
            break;
        }
        if (game::FieldMechanics::isLevelFinished()) break;
        game::BubbleField* field = game::BubbleField::getInstance();
        if (script != nullptr && static_cast<std::size_t>(result.turns) >= script->size()) break;
        // A replay makes its moves as a finger would, without asking the board about any swap.
        Move move;
        if (script != nullptr) {
            move = (*script)[static_cast<std::size_t>(result.turns)];
        } else if (options.randomMoves) {
            // A player who swaps any two balls the board takes, each as likely as the others.
            std::vector<Move> legal = legalMoves(*field);
            if (legal.empty()) {
                for (int i = 0; i < 120; ++i) session.frame();
                legal = legalMoves(*field);
            }
            if (legal.empty()) {
                result.failure = "no move on the board";
                break;
            }
            move = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
        } else if (level->type == game::GGame::kTypePuzzle &&
                   session.winsWithin(level->moveLimit - level->movesUsed, &move)) {
            // A puzzle: the first move of a line that clears the board.
        } else if (!chooseMove(*field, random, move)) {
            // The board reshuffles a board without a move by itself; give it a moment.
            for (int i = 0; i < 120; ++i) session.frame();
            if (!chooseMove(*field, random, move)) {
                result.failure = "no move on the board";
                break;
            }
        }
        const std::int32_t movesBefore = level->movesUsed;
        session.swipe(move);
        ++result.turns;
        result.moves.push_back(move);
        session.settle();
        if (level->movesUsed != movesBefore) {
            // One score per move used: a swap can use more than one (a ball that bursts on poison
            // costs a move of its own), and the calibration reads the path by moves used.
            for (std::int32_t used = movesBefore; used < level->movesUsed; ++used) result.scores.push_back(level->getScore());
            if (result.goalMove < 0 && player::goalMet()) result.goalMove = level->movesUsed;
        }
        if (script != nullptr && level->movesUsed == movesBefore && !game::FieldMechanics::isLevelFinished()) {
            result.failure = "move " + std::to_string(result.turns) + " (" + moveText(move) + ") was not taken";
            break;
        }
    }
    // A time level ends when its clock runs out, which may come after the last move of a line.
    const double lastSecond = session.screens.playSeconds() + level->timeLimit + 10;
    while (script != nullptr && level->type == game::GGame::kTypeTime && !game::FieldMechanics::isLevelFinished() &&
           result.failure.empty() && session.screens.playSeconds() < lastSecond) {
        session.frame();
    }
    // The level end opens its dialog at once or after the bonus, which plays out the moves left.
    while (game::FieldMechanics::isLevelFinished() && !session.screens.ended() &&
           session.screens.secondsSinceDecision() < options.mostBonusSeconds) {
        session.frame();
    }
    result.decided = session.screens.decided();
    result.movesLeftAtDecision = session.screens.movesLeftAtDecision();
    result.movesUsedAtDecision = session.screens.movesUsedAtDecision();
    result.scoreAtDecision = session.screens.scoreAtDecision();
    result.dialogOpened = session.screens.ended();
    if (result.dialogOpened) result.bonusSeconds = session.screens.secondsSinceDecision();
    result.playSeconds = session.screens.playSeconds();
    result.score = level->getScore();
    result.movesUsed = level->movesUsed;
    result.movesLeft = level->moveLimit - level->movesUsed;
    if (game::FieldMechanics::isLevelFinished()) {
        result.endCode = game::getLevelEndCode();
        result.won = result.endCode == game::LevelEndReason::kGoalMet || result.endCode == game::LevelEndReason::kWinCode;
    }
    return result;
}

}  // namespace level_bot
