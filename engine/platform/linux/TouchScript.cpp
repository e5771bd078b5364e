/*
 * Turns lines of timed touches into a list of steps and plays them into a view's touch handlers.
 * Both parse and load wrap their input in a stream and go through read, which takes it line by
 * line, strips comments, checks the fields and sorts the steps by frame. Errors gain context on
 * the way back: the field check names the problem, the line loop adds the line number and load
 * adds the path. Later, deliver finds a frame's steps by binary search, so it depends on the order
 * that read established.
 */
#include "platform/linux/TouchScript.h"

#include "platform/GLView.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {
namespace touch_script {

struct TouchScriptPhaseName {
    const char* name;
    TouchScript::Phase phase;
};

const TouchScriptPhaseName kTouchScriptPhaseNames[] = {
    {"began", TouchScript::Phase::BEGAN},
    {"moved", TouchScript::Phase::MOVED},
    {"ended", TouchScript::Phase::ENDED},
    {"cancelled", TouchScript::Phase::CANCELLED},
};

// The match is exact and case-sensitive, so "Began" is refused; `phase` keeps its old value when
// nothing matches.
bool readPhase(const std::string& word, TouchScript::Phase& phase)
{
    for (const TouchScriptPhaseName& entry : kTouchScriptPhaseNames) {
        if (word == entry.name) {
            phase = entry.phase;
            return true;
        }
    }
    return false;
}

bool readFrame(const std::string& word, std::uint64_t& frame)
{
    // At most 18 digits keeps the value below 10^18, which fits 64 bits, so stoull cannot throw
    // for range. The digit test below also refuses "-1" and "+1", which stoull would accept.
    if (word.empty() || word.size() > 18) return false;
    if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    frame = std::stoull(word);
    return true;
}

bool readCoordinate(const std::string& word, float& value)
{
    std::istringstream in(word);
    in >> value;
    // The whole word must be used up: "12.5" leaves the stream at its end, while "12px" stops at
    // the 'p' and is refused.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

// A word of the script quoted in an error, cut to a few characters.
std::string touchScriptQuoted(const std::string& word)
{
    constexpr std::size_t kMaxEcho = 32;
    if (word.size() <= kMaxEcho) return "\"" + word + "\"";
    return "\"" + word.substr(0, kMaxEcho) + "...\"";
}

// One non-empty line; returns an empty string or what is wrong with it.
std::string readStep(const std::string& line, TouchScript::Step& step)
{
    // Extraction treats a trailing carriage return as white space, so files with CRLF line ends
    // parse as well.
    std::istringstream in(line);
    std::string frame, phase, x, y, extra;
    if (!(in >> frame >> phase >> x >> y)) return "expected FRAME PHASE X Y";
    if (in >> extra) return "unexpected " + touchScriptQuoted(extra) + " after FRAME PHASE X Y";
    // `step` is filled field by field and may be half written when a later field is bad; readSteps
    // discards it then.
    if (!readFrame(frame, step.frame)) return "bad frame number " + touchScriptQuoted(frame);
    if (!readPhase(phase, step.phase)) {
        return "unknown phase " + touchScriptQuoted(phase) + " (began, moved, ended or cancelled)";
    }
    if (!readCoordinate(x, step.point.x) || !readCoordinate(y, step.point.y)) {
        return "bad coordinates " + touchScriptQuoted(x + " " + y);
    }
    return std::string();
}

// Reads the next line into `line` without ever holding more than the longest allowed line;
// false at the end. A longer line sets `tooLong` and the rest of it is passed over.
bool nextLine(std::istream& in, std::string& line, bool& tooLong)
{
    // The extra byte holds getline's terminating null, so a line of exactly 256 characters still
    // fits.
    char buffer[TouchScript::kMaxLineLength + 1];
    in.getline(buffer, sizeof buffer);
    // A blank line counts its newline in gcount, so a count of zero at end of file means that no
    // line is left.
    if (in.bad() || (in.gcount() == 0 && in.eof())) return false;
    tooLong = in.fail() && !in.eof();
    if (tooLong) {
        // The fail state has to be cleared first, because ignore extracts nothing from a failed
        // stream.
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    line.assign(buffer);
    return true;
}

// Reads every step of a script; false with `error` naming the first bad line.
bool readSteps(std::istream& in, std::vector<TouchScript::Step>& steps, std::string& error)
{
    std::string line;
    bool tooLong = false;
    for (int lineNumber = 1; nextLine(in, line, tooLong); ++lineNumber) {
        if (tooLong) {
            error = "line " + std::to_string(lineNumber) + ": longer than " +
                    std::to_string(TouchScript::kMaxLineLength) + " characters";
            return false;
        }
        // The length check has already run, so comment text counts towards the limit. Without a
        // '#', find returns npos and substr keeps the whole line. Skipped lines still advance
        // lineNumber, which keeps error messages in step with the file.
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        TouchScript::Step step;
        const std::string problem = readStep(line, step);
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

}  // namespace touch_script
}  // namespace

bool TouchScript::parse(const std::string& text, TouchScript& script, std::string& error)
{
    std::istringstream in(text);
    return read(in, script, error);
}

bool TouchScript::read(std::istream& in, TouchScript& script, std::string& error)
{
    // Steps gather in a local list, so a bad line leaves `script` untouched, and success replaces
    // its earlier steps instead of adding to them.
    std::vector<Step> steps;
    if (!touch_script::readSteps(in, steps, error)) return false;
    // Stability matters when one frame holds both a began and an ended: an unstable sort could
    // swap them.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    script._steps = std::move(steps);
    return true;
}

bool TouchScript::load(const std::string& path, TouchScript& script, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read touch script " + path;
        return false;
    }
    if (!read(file, script, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int TouchScript::deliver(std::uint64_t frame, GLView& view) const
{
    // With steps at frames 3, 5, 5 and 9, asking for frame 5 starts at the second step and
    // delivers two. Frame 4 lands on the same step, but the equality test ends the loop at once
    // and the result is 0.
    const auto first = std::lower_bound(
        _steps.begin(), _steps.end(), frame,
        [](const Step& step, std::uint64_t wanted) { return step.frame < wanted; });
    int delivered = 0;
    for (auto step = first; step != _steps.end() && step->frame == frame; ++step) {
        deliverTouch(step->phase, step->point, view);
        ++delivered;
    }
    return delivered;
}

void TouchScript::deliverTouch(Phase phase, const Vec2& point, GLView& view)
{
    // Design points (y up from the bottom) to surface pixels (y down from the top).
    const float topDownY = view.getDesignResolutionSize().height - point.y;
    // The scale applies before the viewport offset, which is already in pixels. With a design
    // height of 320, a y scale of 2 and a viewport y of 10, a point at y 20 becomes 300 from the
    // top and then pixel 610.
    const Rect& viewPort = view.getViewPortRect();
    const float px = point.x * view.getScaleX() + viewPort.origin.x;
    const float py = topDownY * view.getScaleY() + viewPort.origin.y;
    const std::intptr_t ids[] = {kFingerId};
    switch (phase) {
    case Phase::BEGAN:
        view.handleTouchesBegin(1, ids, &px, &py);
        break;
    case Phase::MOVED:
        view.handleTouchesMove(1, ids, &px, &py);
        break;
    case Phase::ENDED:
        view.handleTouchesEnd(1, ids, &px, &py);
        break;
    case Phase::CANCELLED:
        view.handleTouchesCancel(1, ids, &px, &py);
        break;
    }
}

}  // namespace engine
