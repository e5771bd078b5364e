#include "platform/linux/TouchScript.h"

#include "platform/GLView.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
namespace touch_script {

struct PhaseName {
    const char* name;
    TouchScript::Phase phase;
};

const PhaseName kPhaseNames[] = {
    {"began", TouchScript::Phase::BEGAN},
    {"moved", TouchScript::Phase::MOVED},
    {"ended", TouchScript::Phase::ENDED},
    {"cancelled", TouchScript::Phase::CANCELLED},
};

bool readPhase(const std::string& word, TouchScript::Phase& phase)
{
    for (const PhaseName& entry : kPhaseNames) {
        if (word == entry.name) {
            phase = entry.phase;
            return true;
        }
    }
    return false;
}

bool readFrame(const std::string& word, std::uint64_t& frame)
{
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
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

// One non-empty line; returns an empty string or what is wrong with it.
std::string readStep(const std::string& line, TouchScript::Step& step)
{
    std::istringstream in(line);
    std::string frame, phase, x, y, extra;
    if (!(in >> frame >> phase >> x >> y)) return "expected FRAME PHASE X Y";
    if (in >> extra) return "unexpected \"" + extra + "\" after FRAME PHASE X Y";
    if (!readFrame(frame, step.frame)) return "bad frame number \"" + frame + "\"";
    if (!readPhase(phase, step.phase)) {
        return "unknown phase \"" + phase + "\" (began, moved, ended or cancelled)";
    }
    if (!readCoordinate(x, step.point.x) || !readCoordinate(y, step.point.y)) {
        return "bad coordinates \"" + x + " " + y + "\"";
    }
    return std::string();
}

}  // namespace touch_script
}  // namespace

bool TouchScript::parse(const std::string& text, TouchScript& script, std::string& error)
{
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Step step;
        const std::string problem = touch_script::readStep(line, step);
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        steps.push_back(step);
    }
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
    std::ostringstream text;
    text << file.rdbuf();
    if (!parse(text.str(), script, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int TouchScript::deliver(std::uint64_t frame, GLView& view) const
{
    const auto first = std::lower_bound(
        _steps.begin(), _steps.end(), frame,
        [](const Step& step, std::uint64_t wanted) { return step.frame < wanted; });
    int delivered = 0;
    for (auto step = first; step != _steps.end() && step->frame == frame; ++step) {
        // Design points (y up from the bottom) to surface pixels (y down from the top).
        const float topDownY = view.getDesignResolutionSize().height - step->point.y;
        const Rect& viewPort = view.getViewPortRect();
        const float px = step->point.x * view.getScaleX() + viewPort.origin.x;
        const float py = topDownY * view.getScaleY() + viewPort.origin.y;
        const std::intptr_t ids[] = {kFingerId};
        switch (step->phase) {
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
        ++delivered;
    }
    return delivered;
}

}  // namespace engine
