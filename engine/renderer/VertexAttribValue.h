#pragma once

#include <functional>

#include "renderer/GLProgram.h"

namespace engine {

/// How one vertex attribute of a program is fed: a pointer layout given to
/// glVertexAttribPointer, or a callback that sets the attribute up itself. A new value is
/// disabled and applies nothing.
class VertexAttribValue {
public:
    /// Called with the attribute at apply time.
    using Callback = std::function<void(GLProgram::VertexAttrib*)>;

    /// The arguments of glVertexAttribPointer, except the location.
    struct Layout {
        int size = 0;
        unsigned int type = 0;
        unsigned char normalized = 0;
        int stride = 0;
        const void* pointer = nullptr;  // client pointer or offset into the bound buffer
    };

    explicit VertexAttribValue(GLProgram::VertexAttrib* attrib = nullptr) : _vertexAttrib(attrib) {}

    /// Stores the layout and enables the value.
    void setPointer(int size, unsigned int type, unsigned char normalized, int stride,
                    const void* pointer);

    /// Stores a callback used instead of a layout and enables the value.
    void setCallback(Callback callback);

    /// Nothing unless enabled; otherwise the callback, or glVertexAttribPointer with the layout.
    void apply();

    bool isEnabled() const { return _enabled; }
    const Layout& getLayout() const { return _layout; }
    GLProgram::VertexAttrib* getVertexAttrib() const { return _vertexAttrib; }
    /// Re-points the value at the program's attribute record (null when the program lacks it).
    void setVertexAttrib(GLProgram::VertexAttrib* attrib) { _vertexAttrib = attrib; }

private:
    GLProgram::VertexAttrib* _vertexAttrib = nullptr;  // owned by the program
    bool _useCallback = false;
    bool _enabled = false;
    Layout _layout;
    Callback _callback;
};

}  // namespace engine
