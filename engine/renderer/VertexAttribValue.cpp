/*
 * Stores how one attribute is fed and issues it on apply. Whichever setter ran last wins, and both
 * enable the value.
 */
#include "renderer/VertexAttribValue.h"

#include <utility>

#include "renderer/GLFunctions.h"

namespace engine {

void VertexAttribValue::setPointer(int size, unsigned int type, unsigned char normalized,
                                   int stride, const void* pointer)
{
    _layout = Layout{size, type, normalized, stride, pointer};
    _useCallback = false;
    // Releases what an earlier callback captured; setCallback, in contrast, leaves the old layout
    // stored but unused.
    _callback = nullptr;
    _enabled = true;
}

void VertexAttribValue::setCallback(Callback callback)
{
    _callback = std::move(callback);
    _useCallback = true;
    _enabled = true;
}

void VertexAttribValue::apply()
{
    if (!_enabled || !_vertexAttrib) return;
    if (_useCallback) {
        if (_callback) _callback(_vertexAttrib);
        return;
    }
    glVertexAttribPointer(_vertexAttrib->index, _layout.size, _layout.type, _layout.normalized,
                          _layout.stride, _layout.pointer);
}

}  // namespace engine
