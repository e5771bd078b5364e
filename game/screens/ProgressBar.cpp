#include "screens/ProgressBar.h"

#include "2d/Sprite.h"

#include <new>

namespace game {

namespace {
namespace progress_bar {

constexpr const char* kBarFrame = "jindutiao2.png";

/// The share of the way from `from` to `to` that `score` has gone; a span of zero counts as
/// crossed (a level whose two targets are equal).
float fraction(double score, double from, double to)
{
    return to > from ? static_cast<float>((score - from) / (to - from)) : 1.0f;
}

}  // namespace progress_bar
}  // namespace

ProgressBar* ProgressBar::create()
{
    return createWithSprite(engine::Sprite::createWithSpriteFrameName(progress_bar::kBarFrame));
}

ProgressBar* ProgressBar::createWithSprite(engine::Sprite* sprite)
{
    auto* bar = new (std::nothrow) ProgressBar();
    if (bar != nullptr && bar->initWithSprite(sprite) && bar->setup()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

bool ProgressBar::setup()
{
    setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    setMidpoint(engine::Vec2(0.0f, 0.0f));
    setPosition(engine::Vec2::ZERO);
    setPercentage(0.0f);
    setType(Type::BAR);
    return true;
}

void ProgressBar::setStarScores(double star1, double star2, double star3)
{
    starScore1 = star1;
    starScore2 = star2;
    starScore3 = star3;
}

float ProgressBar::percentForScore(double score, double star1, double star2, double star3)
{
    using progress_bar::fraction;
    // 1. Below the first star the bar fills to 60 %.
    if (score < star1) return fraction(score, 0.0, star1) * kStar1Percent;
    // 2. Between the first and second stars from 60 % to 80 %.
    if (score < star2) return kStar1Percent + fraction(score, star1, star2) * (kStar2Percent - kStar1Percent);
    // 3. Between the second and third stars from 80 % to 90 %.
    const float pastSecond = fraction(score, star2, star3) * (kStar3Percent - kStar2Percent);
    if (score < star3) return kStar2Percent + pastSecond;
    // 4. From the third star on, 90 % plus the same pace measured from the second star, so the
    //    bar is full at the third star.
    return kStar3Percent + pastSecond;
}

std::int32_t ProgressBar::starsReached(double score) const
{
    return score < starScore1 ? 0 : score < starScore2 ? 1 : score < starScore3 ? 2 : 3;
}

void ProgressBar::setScore(double score)
{
    const std::int32_t reached = starsReached(score);
    for (std::int32_t star = 1; star <= reached; ++star) lightStar(star);
    // 5. The timer keeps the percentage within 0 to 100.
    setPercentage(percentForScore(score, starScore1, starScore2, starScore3));
}

void ProgressBar::takeBackTo(double score)
{
    for (std::int32_t star = 3; star > starsReached(score); --star) {
        if (!starLit[star - 1]) continue;
        starLit[star - 1] = false;
        if (onStarOut) onStarOut(star);
    }
    setScore(score);
}

bool ProgressBar::isStarLit(std::int32_t star) const { return star >= 1 && star <= 3 && starLit[star - 1]; }

void ProgressBar::lightStar(std::int32_t star)
{
    if (starLit[star - 1]) return;
    starLit[star - 1] = true;
    if (onStarLit) onStarLit(star);
}

}  // namespace game
