#pragma once

// Plays one level headless through the board's own code: the level is loaded by the game's
// loader, the gameplay layer is built on a running root node, every frame is pumped through the
// scheduler with a manual clock, and swaps go through the board's swapper as a finger would make
// them. Each game is a seeded run (GameRandom::setRunSeed): the level's board draws from the
// run's seed and the level's number, as the game run with --seed draws it, so a seed and a list
// of moves replay the same game here and in the game.

#include "BotStrategy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace level_bot {

/// The outcome of one game.
struct GameResult {
    bool loaded = false;
    bool won = false;
    std::int32_t endCode = -1;     ///< the level-end code (-1: the game did not end)
    std::int64_t score = 0;        ///< the score when the level ended
    std::int32_t movesUsed = 0;
    std::int32_t movesLeft = 0;    ///< moveLimit - movesUsed when the level ended
    bool decided = false;          ///< the level end was decided (won or lost)
    std::int32_t movesLeftAtDecision = 0;  ///< moveLimit - movesUsed when the end was decided
    std::int32_t movesUsedAtDecision = 0;
    std::int64_t scoreAtDecision = 0;
    bool dialogOpened = false;     ///< the level-end dialog opened (the bonus, if any, played out)
    double bonusSeconds = 0;       ///< game time from a win's decision to the win dialog
    std::int32_t turns = 0;        ///< swaps the bot made (rejected ones included)
    double playSeconds = 0;        ///< game time from the start of play to the end of the game
    std::vector<Move> moves;       ///< the swaps in order
    std::vector<std::int64_t> scores;  ///< the score once the board settled after each move used
    std::int32_t goalMove = -1;    ///< goal levels: the moves used when the goal (score aside) was met
    std::string failure;           ///< why a replayed move could not be made
};

struct PlayOptions {
    std::int32_t maxTurns = 400;       ///< a game that does not end by then counts as lost
    double frameSeconds = 1.0 / 20.0;  ///< frame length of the simulation
    bool randomMoves = false;          ///< plays uniformly random legal moves instead of the strategy
    double mostBonusSeconds = 120.0;   ///< game time a won game may take to open its dialog (0: the
                                       ///< game stops at the decision)
};

class LevelPlayer {
public:
    LevelPlayer();
    ~LevelPlayer();
    LevelPlayer(const LevelPlayer&) = delete;
    LevelPlayer& operator=(const LevelPlayer&) = delete;

    /// Plays the level of the JSON text in a run seeded with `seed`, choosing each
    /// move with the strategy.
    GameResult play(const std::string& levelJson, std::int32_t levelNumber, std::uint32_t seed,
                    const PlayOptions& options = {});
    /// The same with the level file the game loads for `levelNumber` (the search paths must
    /// reach the built set).
    GameResult playFile(std::int32_t levelNumber, std::uint32_t seed, const PlayOptions& options = {});
    /// Replays `moves` from the level file of `levelNumber`; a move the board does not take as a
    /// valid swap stops the replay with `failure` set.
    GameResult replayFile(std::int32_t levelNumber, std::uint32_t seed, const std::vector<Move>& moves,
                          const PlayOptions& options = {});
    /// The same from a JSON text.
    GameResult replay(const std::string& levelJson, std::int32_t levelNumber, std::uint32_t seed,
                      const std::vector<Move>& moves, const PlayOptions& options = {});

    /// The legal moves of the level's opening board with the strategy's value of each.
    std::vector<std::pair<Move, double>> openingMoves(const std::string& levelJson, std::int32_t levelNumber,
                                                      std::uint32_t seed);

    /// Frames simulated since the player was made.
    std::int64_t frames() const;

private:
    struct Session;
    GameResult run(bool fromFile, const std::string& levelJson, std::int32_t levelNumber, std::uint32_t seed,
                   const std::vector<Move>* script, const PlayOptions& options);
    GameResult runHere(bool fromFile, const std::string& levelJson, std::int32_t levelNumber, std::uint32_t seed,
                       const std::vector<Move>* script, const PlayOptions& options, std::int64_t& frames);
    std::int64_t _frames = 0;
};

}  // namespace level_bot
