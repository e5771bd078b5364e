#pragma once

#include "2d/ProgressTimer.h"

#include <cstdint>
#include <functional>

namespace game {

/// The head-up display's score bar: it fills from left to right as the score grows and lights
/// the level's three stars as the score passes their targets. The fill is not linear in the
/// score: the first star sits at 60 % of the bar, the second at 80 % and the third at 90 %, so
/// the bar fills quickly at first and the stars stay in view as goals.
class ProgressBar : public engine::ProgressTimer {
public:
    /// Where the stars sit on the bar, in percent.
    static constexpr float kStar1Percent = 60.0f;
    static constexpr float kStar2Percent = 80.0f;
    static constexpr float kStar3Percent = 90.0f;

    /// A bar over the sprite frame "jindutiao2.png", autoreleased; null when the frame is not
    /// loaded.
    static ProgressBar* create();
    /// A bar over `sprite` (for a caller with its own picture), autoreleased; null when `sprite`
    /// is null.
    static ProgressBar* createWithSprite(engine::Sprite* sprite);

    /// Stores the scores of one, two and three stars. Scores are doubles: every score below 2^53
    /// is held exactly, so a star lights on its target and not a point below it.
    void setStarScores(double star1, double star2, double star3);
    /// Shows `score`: sets the fill and lights every star whose score it reached, in order
    /// 1, 2, 3. A lit star stays lit.
    void setScore(double score);
    /// Shows a score taken back (an undo): each lit star whose score it no longer reaches goes
    /// out, last star first, then the bar shows `score` as `setScore` does.
    void takeBackTo(double score);
    /// Called with the star's number (1 to 3) the one time each star is lit; the head-up
    /// display sets it to its star animation.
    void setStarLitCallback(std::function<void(std::int32_t)> callback) { onStarLit = std::move(callback); }
    /// Called with the star's number when a taken-back score puts a lit star out.
    void setStarOutCallback(std::function<void(std::int32_t)> callback) { onStarOut = std::move(callback); }

    bool isStarLit(std::int32_t star) const;

    /// The fill in percent for `score` against the three star scores, before clamping to 0 to
    /// 100. Levels whose second and third targets are equal fill to 100 % at the second.
    static float percentForScore(double score, double star1, double star2, double star3);

private:
    bool setup();
    void lightStar(std::int32_t star);
    /// How many stars `score` reaches: 0 to 3.
    std::int32_t starsReached(double score) const;

    double starScore1 = 0.0;
    double starScore2 = 0.0;
    double starScore3 = 0.0;
    bool starLit[3] = {false, false, false};
    std::function<void(std::int32_t)> onStarLit;
    std::function<void(std::int32_t)> onStarOut;
};

}  // namespace game
