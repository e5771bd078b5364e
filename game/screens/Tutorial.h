#pragma once

#include "board/TutorialGate.h"
#include "scene/Node.h"

#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine

namespace game {

class GameTutorialMask;

/// The scripted tutorial of the first levels and of the levels that bring in a new piece. A
/// step darkens the screen except for a few board cells, a hand mimes the move to make and the
/// guide says the step's text; a move step waits for that move, a tap step for a tap anywhere.
/// While a step is on screen the player can move only inside the cells it allows.
///
/// One tutorial lives with the display scene; the level map and the level share it. The script
/// is the table in Tutorial.cpp, keyed by level and step; the texts come from the strings file.
class Tutorial : public engine::Node, public TutorialGate {
public:
    /// How long after a step's move the next step comes.
    static constexpr float kNextStepDelay = 1.4f;

    /// A new tutorial for the highest level the player has reached, autoreleased.
    static Tutorial* create();
    /// The tutorial in use, or null.
    static Tutorial* getInstance();

    Tutorial();
    ~Tutorial() override;

    virtual int getStep() const { return step; }
    virtual void setStep(int value) { step = value; }
    virtual const std::string& getNote() const { return note; }
    virtual void setNote(const std::string& value) { note = value; }

    int getLevel() const { return level; }
    /// Follows `value`; another level than the one followed starts again at step 1.
    void setLevel(int value);
    /// Starts the level's steps again; a next step still waiting for its delay is dropped.
    void resetStep() override;
    /// Shows the step of the current level and step number, when the script has one.
    void runStep() override;
    /// Takes the step on screen away: the mask, the move listener and the guide.
    void finish() override;
    /// "UPDATE_MOVES" during a move step (the next step follows after a delay); a null event
    /// goes on to the next step at once.
    void onStepEvent(engine::EventCustom* event);
    /// A tap during a tap step.
    void onTap(bool advance);

    bool isActive() const override { return waiting; }
    bool hasMask() const override { return mask != nullptr; }
    bool isOutsideHighlight(const engine::Vec2& world) const override;
    GameTutorialMask* getMask() const { return mask; }

private:
    void advance(float dt);
    void createMask();
    void listenForMove();

    int level = 0;
    int step = 1;
    GameTutorialMask* mask = nullptr;
    bool waiting = false;
    std::string note;
    engine::EventListenerCustom* moveListener = nullptr;
};

}  // namespace game
