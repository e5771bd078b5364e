#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class RenderCommand;

/// Puts the 2D commands of one list in an order that batches better and draws the same pixels.
///
/// A quads or triangles command whose material (texture, program, blend) an earlier command of
/// the same kind shares is moved up behind that command when every command it passes on the way
/// covers none of its area: two draws that touch no common pixel give the same picture in
/// either order, whatever they blend. Areas are the boxes of the commands' vertices after their
/// model-views, on the z = 0 plane (the plane every batched 2D command of a flat scene draws
/// on); boxes that touch count as overlapping. Nothing moves across a command of any other kind
/// (custom, group, batch, primitive, mesh: they may change the target, scissor or stencil), nor
/// across one that is 3D, skips batching, or has a vertex off the z = 0 plane.
class BatchOrder {
public:
    /// `commands` in drawing order, reordered as above; a stable copy when nothing can move.
    const std::vector<RenderCommand*>& order(const std::vector<RenderCommand*>& commands);

private:
    struct Area {
        float minX;
        float minY;
        float maxX;
        float maxY;
    };
    // How far one command is looked for past others: beyond this many passed commands the
    // search stops (a long frame stays linear).
    static constexpr std::size_t kMaxPassed = 32;

    enum AreaState : unsigned char { kAreaUnmeasured, kAreaKnown, kAreaUnknown };

    static bool isBatchable(const RenderCommand* command);
    static bool areaOf(const RenderCommand* command, Area& area);
    static bool overlaps(const Area& a, const Area& b);
    bool knownArea(const std::vector<RenderCommand*>& commands, std::size_t index);

    std::vector<RenderCommand*> _ordered;
    std::vector<Area> _areas;
    std::vector<AreaState> _areaState;
    std::vector<unsigned char> _taken;
    std::vector<std::size_t> _passed;
};

}  // namespace engine
