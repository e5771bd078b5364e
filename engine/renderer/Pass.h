#pragma once

#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Mat4;
class Technique;
class VertexAttribBinding;

/// One drawing pass of a technique: a program state, an optional vertex attribute binding and
/// the pass's own render state, combined with its technique's and material's when bound.
class Pass : public RenderState {
public:
    /// A pass of `technique` drawing with `programState` (retained), autoreleased; null on failure.
    static Pass* createWithGLProgramState(Technique* technique, GLProgramState* programState);

    /// A copy with its own copy of the program state and the same attribute binding, autoreleased.
    Pass* clone() const;

    /// The program state, or null.
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    /// Binds attributes, program, uniforms (with `modelView`), texture and render state.
    void bind(const Mat4& modelView);
    /// As bind(modelView), binding the vertex attributes only when `bindAttributes`.
    void bind(const Mat4& modelView, bool bindAttributes);
    /// Returns every non-default GL state to its default and unbinds the attribute binding.
    void unbind();

    /// Sets the vertex attribute binding (retained); nothing when it is the same.
    void setVertexAttribBinding(VertexAttribBinding* binding);
    /// The vertex attribute binding, or null.
    VertexAttribBinding* getVertexAttribBinding() const { return _vertexAttribBinding; }
    /// Sets the technique this pass belongs to (weak).
    void setTechnique(Technique* technique);

    ~Pass() override;
    /// Sets the parent technique and the program state; false when the state is null.
    bool init(Technique* technique, GLProgramState* programState);

private:
    friend class Technique;
    GLProgramState* _glProgramState = nullptr;
    VertexAttribBinding* _vertexAttribBinding = nullptr;
};

}  // namespace engine
