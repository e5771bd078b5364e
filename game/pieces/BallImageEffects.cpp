// The effects a ball picture starts with its die animation, chosen by the ball's activation
// name: line beams across the board, the bomb's shock ring and the cube's burst.

#include "pieces/BallImage.h"

#include "board/BubbleField.h"
#include "pieces/BaseBall.h"
#include "pieces/BeamMeasure.h"
#include "shell/StarFallEffect.h"

#include "2d/Sprite.h"

namespace game {

namespace {
namespace ball_image_effects {

constexpr const char* kAtlas = "AtlasFX1";

// Drops the fraction towards zero, so 98.7 becomes 98 and -0.5 becomes 0.
float whole(float value) { return static_cast<float>(static_cast<int>(value)); }

// Starts one effect on the field's floating layer. Without a board it gives null, so a caller that
// goes on to adjust the effect tests the result first.
StarFallEffect* playAt(const char* animation, float x, float y)
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return nullptr;
    return StarFallEffect::create(kAtlas, animation, whole(x), whole(y), field->getFloatingLayer(), false);
}

bool isHorizontalLine(std::int32_t kind) { return kind == 1 || kind == 6; }
bool isVerticalLine(std::int32_t kind) { return kind == 2 || kind == 7; }

}  // namespace ball_image_effects
}  // namespace

void BallImage::playBeam(bool horizontal, std::int32_t offset)
{
    BubbleField* field = BubbleField::getInstance();
    if (field == nullptr || ball == nullptr) return;
    const BeamSpan span = measureBeam(field->getCells(), ball->getColumn(), ball->getRow(), horizontal, offset);
    const engine::Vec2 at = ball->getPosition();
    const float shift = 66.0f * static_cast<float>(offset);
    // Rows grow downwards while y grows upwards, so the shift is subtracted for a row and added
    // for a column. With the ball at x 132 and offset 1 the vertical beam stands at 132 + 33 + 66
    // = 231.
    StarFallEffect* beam = horizontal ? ball_image_effects::playAt("FXbombH", span.centre, at.y + 33.0f - shift)
                                      : ball_image_effects::playAt("FXbombH", at.x + 33.0f + shift, span.centre);
    if (beam == nullptr) return;
    const float width = beam->getSprite()->getContentSize().width;
    // Stretches the picture to the measured span: a length of 330 over a width of 110 gives a
    // scale of 3. The test keeps a zero width out of the division.
    if (width > 0.0f) beam->getSprite()->setScaleX(span.length / width);
    if (!horizontal) beam->setRotation(90.0f);
}

void BallImage::playActivationEffects()
{
    using namespace ball_image_effects;
    if (ball == nullptr) return;
    const std::string& name = ball->getSpecAnimation();
    const engine::Vec2 centre = ball->getPosition() + engine::Vec2(33.0f, 33.0f);
    // Only this name depends on the picture's frame kind; the two line names ignore it, and any
    // other name, such as SpecAnimationOff, starts nothing.
    if (name == "SpecAnimationDefault") {
        if (isHorizontalLine(kind)) {
            playBeam(true, 0);
        } else if (isVerticalLine(kind)) {
            playBeam(false, 0);
        } else if (kind == 3 || kind == 5) {
            if (StarFallEffect* ring = playAt("FXbombCircle", centre.x, centre.y)) ring->setScale(0.68f);
        } else if (kind == 4 || kind == 8 || kind == 16) {
            playAt("FXcubeBall", centre.x, centre.y);
        }
    } else if (name == "SpecAnimationCrossLines") {
        playBeam(false, 0);
        playBeam(true, 0);
    } else if (name == "SpecAnimationTripleCrossLines") {
        BubbleField* field = BubbleField::getInstance();
        if (field == nullptr) return;
        for (std::int32_t i = -1; i <= 1; ++i) {
            // Each of the six lines is tested by itself, so a neighbouring line without cells gets
            // no beam while the others still play.
            if (lineHasCells(field->getCells(), ball->getColumn(), ball->getRow(), false, i)) playBeam(false, i);
            if (lineHasCells(field->getCells(), ball->getColumn(), ball->getRow(), true, i)) playBeam(true, i);
        }
    }
}

}  // namespace game
