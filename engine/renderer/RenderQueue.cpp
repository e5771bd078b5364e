/*
 * Files commands by global z, 3D flag and transparency, orders the lists that need it, and
 * brackets drawing with a save and restore of GL depth and cull state. The expected order is
 * push_back, sort, then reading the lists, with clear before the next frame. Lists hold plain
 * pointers, so commands must outlive their stay here.
 */
#include "renderer/RenderQueue.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "renderer/GLStateCache.h"
#include "renderer/RenderCommand.h"
#include "renderer/RenderState.h"

namespace engine {

// The list is chosen from the command's values at this moment; changing its z or flags later does
// not refile it. A non-zero z outranks the 3D flag, so a 3D command at z 2 goes to GLOBALZ_POS and
// its depth is ignored. NaN fails both comparisons, which keeps it out of the lists sorted by z,
// where it would break the ordering.
void RenderQueue::push_back(RenderCommand* command)
{
    const float z = command->getGlobalOrder();
    if (z < 0.0f) {
        _commands[GLOBALZ_NEG].push_back(command);
    } else if (z > 0.0f) {
        _commands[GLOBALZ_POS].push_back(command);
    } else if (!command->is3D()) {
        _commands[GLOBALZ_ZERO].push_back(command);
    } else if (command->isTransparent()) {
        _commands[TRANSPARENT_3D].push_back(command);
    } else {
        _commands[OPAQUE_3D].push_back(command);
    }
}

std::size_t RenderQueue::size() const
{
    std::size_t total = 0;
    for (const auto& list : _commands) total += list.size();
    return total;
}

void RenderQueue::sort()
{
    // Stable: nodes given one global z-order, or meshes at one depth (those of one model), draw
    // among themselves in the order of the visit.
    std::stable_sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(), compare3DCommand);
    std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), compareRenderCommand);
    std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), compareRenderCommand);
}

// Drops the pointers without deleting the commands; the vectors keep their capacity for refilling.
void RenderQueue::clear()
{
    for (auto& list : _commands) list.clear();
}

// The strict comparison makes equal depths equivalent, as stable_sort requires: depths 5, 20, 5
// become 20, 5, 5 with the two fives in visit order.
bool RenderQueue::compare3DCommand(const RenderCommand* a, const RenderCommand* b)
{
    return a->getDepth() > b->getDepth();
}

bool RenderQueue::compareRenderCommand(const RenderCommand* a, const RenderCommand* b)
{
    return a->getGlobalOrder() < b->getGlobalOrder();
}

void RenderQueue::saveRenderState()
{
    _isDepthEnabled = glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    _isCullEnabled = glIsEnabled(GL_CULL_FACE) != GL_FALSE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _isDepthWriteEnabled = depthWrite != GL_FALSE;
}

// GL and the default block are updated together; if the mirror were left behind, a later block
// bind would compare against outdated values and skip a needed GL call.
void RenderQueue::restoreRenderState()
{
    RenderState::StateBlock* defaults = RenderState::StateBlock::_defaultState;

    if (_isCullEnabled) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    if (defaults) defaults->setCullFace(_isCullEnabled);

    if (_isDepthEnabled) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    if (defaults) defaults->setDepthTest(_isDepthEnabled);

    GL::depthMask(_isDepthWriteEnabled);
    if (defaults) defaults->setDepthWrite(_isDepthWriteEnabled);
}

}  // namespace engine
