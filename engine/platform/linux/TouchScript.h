#pragma once

#include "math/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {

class GLView;

/// Touches to play in a headless run, so that a run can be driven like a player.
///
/// Text format, one touch per line: `FRAME PHASE X Y`
///   FRAME  the frame (0 is the first) before whose main-loop call the touch is delivered
///   PHASE  began, moved, ended or cancelled
///   X Y    the point in design points, origin at the bottom left of the design area (the
///          space node positions are given in)
/// Blank lines are ignored and '#' starts a comment. Every touch belongs to one finger. Lines
/// longer than kMaxLineLength characters are refused, and errors quote at most 32 characters
/// of the script.
class TouchScript {
public:
    /// Phase of a scripted touch.
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };

    /// One line of the script.
    struct Step {
        std::uint64_t frame = 0;
        Phase phase = Phase::BEGAN;
        Vec2 point;
    };

    /// The longest line a script may hold, in characters.
    static constexpr std::size_t kMaxLineLength = 256;

    /// Reads a script from text. On a malformed line returns false and sets `error` to a
    /// message naming the line; `script` is left unchanged then.
    static bool parse(const std::string& text, TouchScript& script, std::string& error);

    /// Reads a script from a stream, a line at a time; false with `error` set as parse does.
    static bool read(std::istream& in, TouchScript& script, std::string& error);

    /// Reads a script from a file, a line at a time; false with `error` set when the file
    /// cannot be read or a line is malformed.
    static bool load(const std::string& path, TouchScript& script, std::string& error);

    /// The steps, ordered by frame (lines of one frame keep their order).
    const std::vector<Step>& getSteps() const { return _steps; }

    /// Whether the script holds no step.
    bool empty() const { return _steps.empty(); }

    /// Hands the steps of `frame` to the view's touch handlers, converted to surface pixels.
    /// Returns how many were delivered.
    int deliver(std::uint64_t frame, GLView& view) const;

    /// Hands one touch at a point in design points (origin bottom left) to the view's touch
    /// handlers, converted to surface pixels, as the finger kFingerId.
    static void deliverTouch(Phase phase, const Vec2& point, GLView& view);

    /// The platform touch id every scripted touch uses (not the mouse pointer's).
    static constexpr std::intptr_t kFingerId = 2;

private:
    std::vector<Step> _steps;
};

}  // namespace engine
