#pragma once

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine

namespace game {

/// Turns the points of the balls the board clears or transforms into floating scores, grouped
/// by the combination they belong to (the animation queue shows and adds them when the batch's
/// words are flushed), and reports the obstacle kinds hit to the side goals.
class ScoreCounter {
public:
    ScoreCounter();
    ~ScoreCounter();
    ScoreCounter(const ScoreCounter&) = delete;
    ScoreCounter& operator=(const ScoreCounter&) = delete;

private:
    void onBallStateChange(engine::EventCustom* event);
    void onCellKindChange(engine::EventCustom* event);

    engine::EventListenerCustom* ballListener = nullptr;
    engine::EventListenerCustom* cellListener = nullptr;
};

}  // namespace game
