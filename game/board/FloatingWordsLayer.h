#pragma once

#include "2d/Layer.h"

#include <cstdint>

namespace game {

class FloatingItem;

/// The layer above the board that shows the praise words of combos and bonus time and the
/// score numbers rising from cleared balls; it is also the parent of the board's short-lived
/// effect sprites. Its coordinates are the board's (a cell's lower-left corner is column x 66,
/// row x 66). One live instance, made by the gameplay layer.
class FloatingWordsLayer : public engine::Layer {
public:
    /// Z-orders of the numbers and of the combo word.
    static constexpr int kScoreZ = 10001;
    static constexpr int kWordZ = 10002;
    /// The combo level of the bonus-time word.
    static constexpr std::int32_t kBonusLevel = 100;

    /// A new autoreleased layer, registered as the live one; null on failure.
    static FloatingWordsLayer* create();
    /// The live layer, or null.
    static FloatingWordsLayer* getInstance();
    ~FloatingWordsLayer() override;

    /// Shows the word of combo `level` (when `showImage` and the strings have "combo<level>")
    /// in place of the current one and plays its sound; levels without a word do nothing.
    void showComboWord(std::int32_t level, bool showImage);
    /// Shows `score` after (delay + 3) x 70 ms; nothing when delay < -2.
    void showScoreDelayed(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y,
                          std::int32_t delay);
    /// Shows `score` after 0.2 s + index x 0.01 s.
    void showScoreStaggered(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y,
                            std::int32_t index);
    /// Shows `score` after `seconds`.
    void showScoreAfter(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y, float seconds);
    /// Shows `score` (0 shows nothing) rising from the centre of the cell whose lower-left
    /// corner is (x, y), in `colour` 1 to 6 (-1: the last colour, others: a random one), and
    /// reports it to the turn-score side goal.
    void showScore(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y);

    /// The combo word on screen, or null.
    FloatingItem* getCurrentWord() const { return currentWord; }
    /// The colour of the previous floating score.
    static std::int32_t lastScoreColour();

private:
    FloatingWordsLayer();
    void replaceCurrentWord(FloatingItem* word);

    FloatingItem* currentWord = nullptr;  // retained
};

}  // namespace game
