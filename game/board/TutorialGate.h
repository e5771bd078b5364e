#pragma once

#include "math/Vec2.h"

namespace game {

/// What the board, the balls and the boosters ask of the tutorial while it teaches a level: is
/// it between two steps, does it show a mask, and which touch points lie outside the cells it
/// lets the player move. The tutorial installs itself here while it lives; with none installed
/// nothing is refused.
class TutorialGate {
public:
    virtual ~TutorialGate() = default;

    /// True from the moment the player has made a step's move until the next step runs.
    virtual bool isActive() const = 0;
    /// True while a step's mask is on screen.
    virtual bool hasMask() const = 0;
    /// True when a world point lies outside every block the step lets through (false without
    /// such blocks).
    virtual bool isOutsideHighlight(const engine::Vec2& world) const = 0;
    /// Shows the current step, when there is one.
    virtual void runStep() = 0;
    /// Starts the level's steps again from the first.
    virtual void resetStep() = 0;
    /// Takes the step on screen away (the step number stays).
    virtual void finish() = 0;

    /// The tutorial in use, or null.
    static TutorialGate* current();
    /// Makes `gate` the tutorial in use (not owned; null for none).
    static void install(TutorialGate* gate);
};

}  // namespace game
