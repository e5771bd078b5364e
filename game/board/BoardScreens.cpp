/*
 * Connects the board to the tutorial, timer, floating words, sounds and bonus sequence through one
 * replaceable object. Each default looks up its live target when it is called and keeps no pointer
 * to it, so these objects may come and go between calls. Where the tutorial, timer or words layer
 * is absent, the call does nothing or answers with a neutral value.
 */
#include "board/BoardScreens.h"

#include "board/BonusSequence.h"
#include "board/FloatingWordsLayer.h"
#include "board/TutorialGate.h"

#include "screens/GameTimer.h"
#include "shell/GGame.h"
#include "shell/SafeAudio.h"

#include "scene/Director.h"

namespace game {

namespace {
namespace board_screens {

BoardScreens* installed = nullptr;

BoardScreens& quietDefault()
{
    // Built on the first call and kept until the program ends, so its level-finished flag carries
    // over from level to level until setLevelFinished changes it.
    static BoardScreens screens;
    return screens;
}

}  // namespace board_screens
}  // namespace

BoardScreens& BoardScreens::get()
{
    return board_screens::installed != nullptr ? *board_screens::installed
                                               : board_screens::quietDefault();
}

bool BoardScreens::isTutorialActive() const
{
    const TutorialGate* tutorial = TutorialGate::current();
    return tutorial != nullptr && tutorial->isActive();
}

bool BoardScreens::tutorialHasMask() const
{
    const TutorialGate* tutorial = TutorialGate::current();
    return tutorial != nullptr && tutorial->hasMask();
}

bool BoardScreens::isOutsideHighlight(const engine::Vec2& world) const
{
    const TutorialGate* tutorial = TutorialGate::current();
    // Without a tutorial no touch is refused.
    return tutorial != nullptr && tutorial->isOutsideHighlight(world);
}

void BoardScreens::startTutorialStep()
{
    if (TutorialGate* tutorial = TutorialGate::current()) tutorial->runStep();
}

void BoardScreens::markTutorialLevelEnd()
{
    if (TutorialGate* tutorial = TutorialGate::current()) tutorial->resetStep();
}

void BoardScreens::finishTutorial()
{
    if (TutorialGate* tutorial = TutorialGate::current()) tutorial->finish();
}

void BoardScreens::playSound(const std::string& name) { SafeAudio::playEffect(name); }

void BoardScreens::playClearSound() { SafeAudio::getInstance()->playClearSound(); }

void BoardScreens::playCreateSound() { SafeAudio::getInstance()->playCreateSound(); }

void BoardScreens::stopMusic() { SafeAudio::getInstance()->stopMusic(); }

engine::Rect BoardScreens::boardArea() const
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return engine::Rect(origin.x, origin.y, size.width, size.height);
}

engine::Vec2 BoardScreens::movesLabelWorldPosition() const
{
    const engine::Rect area = boardArea();
    // Based on the virtual boardArea(), so a subclass that overrides only the area moves this
    // point too. For an area 640 wide at x = 0, the point is at x = 80 on the top edge.
    return engine::Vec2(area.origin.x + area.size.width / 8.0f, area.origin.y + area.size.height);
}

// The `game::` prefix is needed: without it the name would mean this method, which would call
// itself without end.
void BoardScreens::startBonusSequence(const std::function<void()>& done) { game::startBonusSequence(done); }

engine::Vec2 BoardScreens::goalIconWorldPosition(std::int32_t slot) const
{
    const engine::Rect area = boardArea();
    const float quarter = area.size.width / 4.0f;
    // Any slot other than 1 takes the right-hand place: in an area 640 wide at x = 0, slot 1 is at
    // x = 160 and the others at x = 480.
    return engine::Vec2(area.origin.x + (slot == 1 ? quarter : 3.0f * quarter), area.origin.y + area.size.height);
}

void BoardScreens::showScoreDelayed(std::int64_t points, std::int32_t colour, std::int32_t x, std::int32_t y,
                                    std::int32_t delay)
{
    // The delay here is a whole number of steps, unlike the seconds of showScoreStaggered, so the
    // two are not interchangeable.
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) layer->showScoreDelayed(points, colour, x, y, delay);
}

void BoardScreens::showScoreStaggered(std::int64_t points, std::int32_t colour, std::int32_t x, std::int32_t y,
                                      float delay)
{
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) layer->showScoreAfter(points, colour, x, y, delay);
}

void BoardScreens::showComboWord(std::int32_t chain, bool showImage)
{
    if (FloatingWordsLayer* layer = FloatingWordsLayer::getInstance()) layer->showComboWord(chain, showImage);
}

void BoardScreens::setTimer(std::int32_t limitSeconds, std::int32_t tickMs)
{
    if (GameTimer* timer = GameTimer::getInstance()) timer->configure(limitSeconds, tickMs);
}

void BoardScreens::startTimer()
{
    if (GameTimer* timer = GameTimer::getInstance()) timer->start();
}

void BoardScreens::stopTimer()
{
    if (GameTimer* timer = GameTimer::getInstance()) timer->stop();
}

void BoardScreens::resetTimer()
{
    if (GameTimer* timer = GameTimer::getInstance()) timer->reset();
}

bool BoardScreens::isTimeUp() const
{
    const GameTimer* timer = GameTimer::getInstance();
    // Without a timer the time is never up, so a level that has no clock cannot end on it.
    return timer != nullptr && timer->isFinished();
}

void BoardScreens::addTime(std::int32_t seconds)
{
    // A clock that has run out stays at zero: the level ends on it once the board settles.
    GameTimer* timer = GameTimer::getInstance();
    if (timer != nullptr && !timer->isFinished()) timer->addTime(seconds, GGame::getInstance()->timeLimit);
}

std::int32_t BoardScreens::timerLimit() const
{
    const GameTimer* timer = GameTimer::getInstance();
    // -1 marks the absence of a timer.
    return timer != nullptr ? timer->getTickLimit() : -1;
}

void BoardScreens::setTimerLimit(std::int32_t limit)
{
    // The timer is changed by a difference, not set outright: with the limit at 75 and 60 wanted,
    // addTime receives -15. Unlike BoardScreens::addTime, this also acts on a timer that has
    // finished.
    if (GameTimer* timer = GameTimer::getInstance()) timer->addTime(limit - timer->getTickLimit(), 0);
}

// Only the pointer is stored, so `screens` must outlive its installation. State held in the
// previous object, such as its level-finished flag, is not copied over.
void BoardScreens::install(BoardScreens* screens) { board_screens::installed = screens; }

}  // namespace game
