/*
 * Turns the live board and level into a snapshot of the position before a move. capture walks the
 * grid to fill four parallel tables of numbers, indexed by row and then column, and adds what one
 * number per cell cannot hold, such as countdowns, runes, chests and obstacle copies.
 * encodeBallCode packs a ball's kind and colour into one of those numbers. Frames are
 * autoreleased, so whoever keeps one must retain it.
 */
#include "pieces/GameFrameData.h"

#include "board/BoardScreens.h"
#include "board/BubbleCell.h"
#include "board/BubbleField.h"
#include "board/SideGoals.h"
#include "pieces/BaseBall.h"
#include "pieces/CellBigRune.h"
#include "pieces/CellDeath.h"
#include "pieces/CellMedallion.h"
#include "pieces/CellRocketTurret.h"
#include "pieces/CellSnowflake.h"
#include "pieces/CellSpider.h"

#include <new>

namespace game {
namespace {
namespace game_frame_data {

/// The chest balls, rows from the top, each from the left; a chest a cover hides is kept too,
/// or the rebuilt board would give it back its lost hit points.
SavedChests saveChests(const BubbleField& field)
{
    SavedChests chests;
    for (const auto& rowCells : field.getCells()) {
        for (const BubbleCell* cell : rowCells) {
            BaseBall* ball = cell->getBallRaw();
            if (ball == nullptr || ball->getSpecialKind() != BallKind::kChest) continue;
            // Both lists grow together, so index i in one belongs to index i in the other. The
            // ball stored is the live object, not a copy.
            chests.positions.emplace_back(cell->getColumn(), cell->getRow());
            chests.balls.pushBack(ball);
        }
    }
    return chests;
}

}  // namespace game_frame_data
}  // namespace

// Where the colour has to survive, an offset per kind is added to it: colour 3 gives 153 for kind
// 2 and 303 for kind 13. Some offsets are only 50 apart, so colours must stay below 50 or codes
// would overlap.
std::int32_t encodeBallCode(const BaseBall* ball)
{
    if (ball == nullptr) return 0;
    const std::int32_t c = ball->getColour();
    const std::int32_t k = ball->getSpecialKind();
    switch (k) {
    case 0: return c;
    case 1: return c + 100;
    case 2: return c + 150;
    case 3: return c + 200;
    case 4: return 555;
    case 5: return c + 1200;
    case 6: return c + 1100;
    case 7: return c + 1150;
    case 8: return 1555;
    case 9: return c + 1000;
    case 10: return BallColour::kWheel;
    // These kinds are their own codes, in the same low range as plain colours: a plain ball of
    // colour 12 would read as kind 12.
    case 12: case 16: case 17: case 18: case 19: return k;
    case 13: return c + 300;
    case 14: return c + 400;
    case 15: return c + 450;
    // Shares 0 with a missing ball, so a kind not listed above looks like an empty cell in the
    // snapshot.
    default: return 0;
    }
}

GameFrameData* GameFrameData::create()
{
    auto* frame = new (std::nothrow) GameFrameData();
    if (frame != nullptr) frame->autorelease();
    return frame;
}

// Copies member by member, so a field added to the frame must be added here too, or clones carry
// its default. The chest balls are shared with the source as well.
GameFrameData* GameFrameData::clone(const GameFrameData* frame)
{
    if (frame == nullptr) return nullptr;
    GameFrameData* copy = create();
    if (copy == nullptr) return nullptr;
    copy->ballCodes = frame->ballCodes;
    copy->cellKinds = frame->cellKinds;
    copy->previousKinds = frame->previousKinds;
    copy->bonusTimes = frame->bonusTimes;
    copy->score = frame->score;
    copy->movesUsed = frame->movesUsed;
    copy->clockLimit = frame->clockLimit;
    copy->ingredients = frame->ingredients;
    copy->runes = frame->runes;
    copy->timers = frame->timers;
    copy->spiders = frame->spiders;
    copy->medallions = frame->medallions;
    copy->snowflakes = frame->snowflakes;
    copy->deaths = frame->deaths;
    copy->collectCounters = frame->collectCounters;
    copy->turrets = frame->turrets;
    copy->chests = frame->chests;
    return copy;
}

GameFrameData* GameFrameData::capture(const BubbleField* field, const GGame* level)
{
    if (field == nullptr || level == nullptr) return nullptr;
    GameFrameData* frame = create();
    if (frame == nullptr) return nullptr;
    for (const auto& rowCells : field->getCells()) {
        // Each cell adds one entry to all four rows, even without a ball, which keeps the column
        // index equal across the tables.
        std::vector<std::int32_t> codes;
        std::vector<std::int32_t> kinds;
        std::vector<std::int32_t> underIce;
        std::vector<std::int32_t> seconds;
        for (const BubbleCell* cell : rowCells) {
            const BaseBall* ball = cell->getBallRaw();
            codes.push_back(encodeBallCode(ball));
            kinds.push_back(cell->getKindRaw());
            underIce.push_back(cell->getPreviousKind());
            seconds.push_back(ball != nullptr ? ball->getBonusTime() : 0);
            // The ball code has no room for the countdown, so it is kept apart with its position.
            if (ball != nullptr && ball->getSpecialKind() == BallKind::kTimeBomb) {
                frame->timers.push_back({cell->getColumn(), cell->getRow(), ball->getBombTimer()});
            }
        }
        frame->ballCodes.push_back(std::move(codes));
        frame->cellKinds.push_back(std::move(kinds));
        frame->previousKinds.push_back(std::move(underIce));
        frame->bonusTimes.push_back(std::move(seconds));
    }
    frame->score = level->getScore();
    frame->movesUsed = level->movesUsed;
    if (level->type == GGame::kTypeTime) frame->clockLimit = BoardScreens::get().timerLimit();
    frame->ingredients = level->ingredients;
    for (const CellBigRune* rune : CellBigRune::liveList()) {
        frame->runes.push_back({rune->getAnchor(), rune->getStage(), rune->getSavedCells()});
    }
    frame->spiders = CellSpider::cloneAll();
    frame->deaths = CellDeath::cloneAll();
    frame->medallions = CellMedallion::cloneAll();
    frame->snowflakes = CellSnowflake::cloneAll();
    if (level->type == GGame::kTypeCollect) frame->collectCounters = getSideGoalCounters();
    frame->turrets = CellRocketTurret::cloneAll();
    frame->chests = game_frame_data::saveChests(*field);
    return frame;
}

}  // namespace game
