/*
 * Reorders a draw list greedily so that commands of one material become neighbours. `order` takes
 * the first command not yet placed, then scans ahead and pulls up those of the same type and
 * material that overlap nothing they would jump over. Boxes are measured lazily through
 * `knownArea` and kept for the length of one call. The working vectors are members reused between
 * calls, so the returned reference holds only until the next `order`.
 */
#include "renderer/BatchOrder.h"

#include <algorithm>
#include <cmath>

#include "math/Mat4.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderCommand.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/VertexTypes.h"

namespace engine {

namespace {
namespace batch_order {

// Starts inside out, so the first vertex sets all four sides. With no vertices it stays that way
// and overlaps nothing, which is right for a command that draws nothing.
struct Bounds {
    float minX = INFINITY;
    float minY = INFINITY;
    float maxX = -INFINITY;
    float maxY = -INFINITY;
    bool flat = true;

    void add(const Mat4& mv, const Vec3& v)
    {
        const float* m = mv.m;
        const float x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
        const float y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
        const float z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
        // One bad vertex spoils the whole command. A NaN z is caught as well, since NaN != 0 is
        // true.
        if (z != 0.0f || !std::isfinite(x) || !std::isfinite(y)) flat = false;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// Call only after `isBatchable`: whatever is not a quad command is cast to TrianglesCommand
// unchecked.
std::uint32_t materialOf(const RenderCommand* command)
{
    if (command->getType() == RenderCommand::Type::QUAD_COMMAND) {
        return static_cast<const QuadCommand*>(command)->getMaterialID();
    }
    return static_cast<const TrianglesCommand*>(command)->getMaterialID();
}

}  // namespace batch_order
}  // namespace

bool BatchOrder::areaOf(const RenderCommand* command, Area& area)
{
    if (!isBatchable(command)) return false;
    batch_order::Bounds bounds;
    if (command->getType() == RenderCommand::Type::QUAD_COMMAND) {
        const auto* quads = static_cast<const QuadCommand*>(command);
        const V3F_C4B_T2F_Quad* data = quads->getQuads();
        if (data == nullptr) return false;
        for (std::int64_t i = 0; i < quads->getQuadCount(); ++i) {
            bounds.add(quads->getModelView(), data[i].bl.vertices);
            bounds.add(quads->getModelView(), data[i].br.vertices);
            bounds.add(quads->getModelView(), data[i].tl.vertices);
            bounds.add(quads->getModelView(), data[i].tr.vertices);
        }
    } else if (command->getType() == RenderCommand::Type::TRIANGLES_COMMAND) {
        const auto* triangles = static_cast<const TrianglesCommand*>(command);
        const V3F_C4B_T2F* vertices = triangles->getVertices();
        if (vertices == nullptr) return false;
        for (std::int64_t i = 0; i < triangles->getVertexCount(); ++i) {
            bounds.add(triangles->getModelView(), vertices[i].vertices);
        }
    } else {
        return false;
    }
    if (!bounds.flat) return false;
    area = Area{bounds.minX, bounds.minY, bounds.maxX, bounds.maxY};
    return true;
}

bool BatchOrder::overlaps(const Area& a, const Area& b)
{
    // Boxes 0..10 and 10..20 in x share the edge 10 and count as overlapping when their y ranges
    // meet too.
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

bool BatchOrder::isBatchable(const RenderCommand* command)
{
    const RenderCommand::Type type = command->getType();
    return (type == RenderCommand::Type::QUAD_COMMAND || type == RenderCommand::Type::TRIANGLES_COMMAND) &&
           !command->is3D() && !command->isSkipBatching();
}

bool BatchOrder::knownArea(const std::vector<RenderCommand*>& commands, std::size_t index)
{
    // Measured on first need only: a list of one material never needs an area.
    if (_areaState[index] == kAreaUnmeasured) {
        _areaState[index] = areaOf(commands[index], _areas[index]) ? kAreaKnown : kAreaUnknown;
    }
    return _areaState[index] == kAreaKnown;
}

const std::vector<RenderCommand*>& BatchOrder::order(const std::vector<RenderCommand*>& commands)
{
    const std::size_t n = commands.size();
    _ordered.clear();
    _ordered.reserve(n);
    // Old boxes may survive the resize; resetting `_areaState` keeps them from being read.
    _areas.resize(n);
    _areaState.assign(n, kAreaUnmeasured);
    _taken.assign(n, 0);

    for (std::size_t i = 0; i < n; ++i) {
        if (_taken[i] != 0) continue;
        _ordered.push_back(commands[i]);
        _taken[i] = 1;
        if (!isBatchable(commands[i])) continue;
        const RenderCommand::Type type = commands[i]->getType();
        const std::uint32_t material = batch_order::materialOf(commands[i]);
        // Id 0 marks a material that cannot be batched, so two zeros are not a match.
        if (material == 0) continue;
        // Later commands of this material come up behind it past the commands between them
        // (every command before `i` is placed already, so those are exactly `_passed`).
        _passed.clear();
        for (std::size_t j = i + 1; j < n; ++j) {
            if (_taken[j] != 0) continue;
            // A barrier ends the search, so nothing behind it can move in front.
            if (!isBatchable(commands[j])) break;
            const bool same = commands[j]->getType() == type && batch_order::materialOf(commands[j]) == material;
            if (same && _passed.empty()) {
                _ordered.push_back(commands[j]);  // nothing between: no order changes
                _taken[j] = 1;
                continue;
            }
            // From here on `j` passes or is passed: its area must be known.
            if (!knownArea(commands, j)) break;
            if (same && std::none_of(_passed.begin(), _passed.end(),
                                     [&](std::size_t k) { return overlaps(_areas[j], _areas[k]); })) {
                _ordered.push_back(commands[j]);
                _taken[j] = 1;
                continue;
            }
            // A command of the same material that could not move is recorded too, so later ones
            // overlapping it stay behind it. For A1 B2 C1 (digit = material), the result is A1 C1
            // B2 if C is clear of B, else the order stands.
            _passed.push_back(j);
            // Up to 32 commands can be passed; the 33rd ends the search.
            if (_passed.size() > kMaxPassed) break;
        }
    }
    return _ordered;
}

}  // namespace engine
