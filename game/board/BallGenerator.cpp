/*
 * Decides what a new ball is and builds it. generate() picks a colour code, either at random,
 * possibly an ingredient, or by looking at nearby balls; a plain colour then gets a roll for a
 * special kind over a table made from the level's settings, and buildBall() turns both into a
 * ball. init() has to run first, as it supplies the field and level the other steps read. The
 * global specialBallsRemaining gates line and bomb specials, while ingredientsAllowed gates
 * ingredients.
 */
#include "board/BallGenerator.h"

#include "board/BubbleField.h"
#include "pieces/BallFactory.h"
#include "shell/GGame.h"
#include "shell/PlayerRecords.h"
#include "shell/Tools.h"
#include "shell/Utils.h"

#include <algorithm>
#include <limits>

namespace game {

std::int32_t specialBallsRemaining = 0;

void seedStartSpecialBalls()
{
    constexpr std::int32_t kSparkleStartBooster = 28;
    // In double: the largest float below 1, times 4 plus 3, would round up to 7 in float.
    const double draw = hasUserBooster(kSparkleStartBooster) ? static_cast<double>(Tools::random()) * 4.0 + 3.0 : 0.0;
    // Truncation makes the four results equally likely: a random value of 0.6 gives 5.4, so 5
    // specials.
    specialBallsRemaining = static_cast<std::int32_t>(draw);
}

namespace {
namespace ball_generator {

struct ChanceBand {
    std::int64_t below;
    float chance;
};
// Scanned in order with an exclusive bound, so the bands must stay ascending: level 2 gets 0.2,
// level 3 gets 0.5. The last bound exceeds every 32-bit level number.
constexpr ChanceBand kChanceBands[] = {
    {3, 0.2f}, {4, 0.5f}, {7, 0.6f}, {10, 0.8f}, {2147483648LL, 0.9f}};

}  // namespace ball_generator
}  // namespace

float BallGenerator::randomColourChanceFor(std::int32_t levelNumber)
{
    for (const auto& band : ball_generator::kChanceBands) {
        if (levelNumber < band.below) return band.chance;
    }
    return 0.9f;
}

void BallGenerator::init(BubbleField* forField)
{
    field = forField;
    level = forField->getLevel();
    ingredientsAllowed = 0;
    randomColourChance = randomColourChanceFor(level->level);
}

std::int32_t BallGenerator::colourCount() const
{
    return std::clamp<std::int32_t>(level->numberOfColours, 1, 6);
}

std::int32_t BallGenerator::randomColour() const
{
    const auto colour = static_cast<std::int32_t>(Tools::random() * static_cast<float>(colourCount())) + 1;
    return std::min(colour, colourCount());
}

BaseBall* BallGenerator::generate(std::int32_t column, std::int32_t row)
{
    std::int32_t colour = 0;
    if (Tools::random() < randomColourChance) {
        // Ingredients come only from this branch; a pick of 0 means none, and a random colour
        // takes its place.
        if (ingredientsAllowed >= 1) colour = level->pickIngredientToSpawn(true);
        if (colour == 0) colour = randomColour();
    } else {
        colour = neighbourAwareColour(column, row);
    }
    std::int32_t kind = 0;
    if (BallColour::isPlain(colour)) {
        std::vector<MutationStruct> table;
        buildSpecialKindTable(table);
        kind = rollSpecialKind(table);
        // For these kinds the same number also serves as the ball code, replacing the plain
        // colour.
        if (kind == 12 || kind == 18 || kind == 19) colour = kind;
    }
    return buildBall(colour, kind);
}

void BallGenerator::buildSpecialKindTable(std::vector<MutationStruct>& table) const
{
    if (level->bombGen) table.emplace_back(0.05f, BallKind::kTimeBomb, false, nullptr);
    if (level->questballGen != 0) table.emplace_back(0.05f, BallKind::kQuestion, false, nullptr);
    if (level->minusballGen) table.emplace_back(0.1f, BallKind::kMinus, false, nullptr);
    if (level->colorPotGen) table.emplace_back(0.05f, BallKind::kColourPot, false, nullptr);
    if (level->rainbowGen) table.emplace_back(0.01f, BallKind::kColouredCrystal, false, nullptr);
    // The count drops only when this entry wins the roll, and the entry is left out at 0, so
    // generate() can't take it below zero.
    if (specialBallsRemaining >= 1) table.emplace_back(0.05f, 0, true, &BallGenerator::rollLineOrBomb);
    if (level->reflectGen != 0) table.emplace_back(0.04f, BallKind::kReflector, false, nullptr);
}

// Strikes out the colours of nearby balls until one is left. With four colours and neighbours 1, 2
// and 3 the result is 4; codes outside the candidates remove nothing, and the list never becomes
// empty.
std::int32_t BallGenerator::neighbourAwareColour(std::int32_t column, std::int32_t row) const
{
    std::vector<std::int32_t> candidates;
    for (std::int32_t colour = 1; colour <= colourCount(); ++colour) candidates.push_back(colour);
    static const BubblePosition kLooks[] = {{-1, 0}, {1, 0}, {0, 1}, {0, 2}};
    for (const BubblePosition& look : kLooks) {
        if (candidates.size() <= 1) break;
        const BaseBall* ball = field->getBallAt(column + look.column, row + look.row);
        if (ball == nullptr) continue;
        auto found = std::find(candidates.begin(), candidates.end(), ball->getColour());
        if (found != candidates.end()) candidates.erase(found);
        if (candidates.size() == 1) return candidates.front();
    }
    return Utils::vectorRandomPop(candidates);
}

std::int32_t BallGenerator::rollSpecialKind(const std::vector<MutationStruct>& table)
{
    float sum = 0.0f;
    float none = 1.0f;
    for (const MutationStruct& entry : table) {
        sum += entry.weight;
        none *= 1.0f - entry.weight;
    }
    // An empty table ends here, before the division by sum.
    if (Tools::floatEquals(sum, 0.0f)) return -1;
    float r = Tools::random();
    for (const MutationStruct& entry : table) {
        r -= (1.0f - none) * entry.weight / sum;
        if (r < 0.0f) return entry.useGenerator ? entry.generator() : entry.kind;
    }
    return -1;
}

std::int32_t BallGenerator::rollLineOrBomb()
{
    --specialBallsRemaining;
    if (Tools::random() >= 0.5f) return BallKind::kBomb;
    return Tools::random() < 0.5f ? BallKind::kVerticalLine : BallKind::kHorizontalLine;
}

BaseBall* BallGenerator::buildBall(std::int32_t colourCode, std::int32_t kind)
{
    BaseBall* ball = createBallByCode(colourCode);
    if (kind != -1) ball->setSpecialKind(kind, false);
    if (ball->getSpecialKind() == BallKind::kTimeBomb) ball->setBombTimer(level->bombTimer);
    // Bonus time needs kind -1, which generate() passes only for plain colours that rolled no
    // special; ingredients arrive with kind 0. It also stops once the score passes the first
    // target.
    if (level->type == GGame::kTypeTime && kind == -1 && ball->getColour() != BallColour::kReflector &&
        level->checkRandomTimer() &&
        (level->scoreTargets.empty() || level->getScore() <= level->scoreTargets.front())) {
        ball->setBonusTime(5);
    }
    // Counts down to 0 and never below: 3, 2, 1, 0.
    if (ball->isIngredient()) ingredientsAllowed = ingredientsAllowed >= 2 ? ingredientsAllowed - 1 : 0;
    return ball;
}

std::int32_t rollQuestionBallKind()
{
    // One draw against cumulative bounds: colour cube, bomb and plain get a quarter each, the two
    // lines an eighth each.
    const float a = Tools::random();
    if (a < 0.25f) return BallKind::kColourCube;
    if (a < 0.5f) return BallKind::kBomb;
    if (a < 0.625f) return BallKind::kVerticalLine;
    if (a < 0.75f) return BallKind::kHorizontalLine;
    return BallKind::kPlain;
}

}  // namespace game
