#pragma once

#include <string>

#include "base/Vector.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Material;
class Pass;

/// One way to draw a material: an ordered list of passes (owned) and a render state that the
/// passes inherit.
class Technique : public RenderState {
public:
    /// A technique of `material` with one pass drawing with `programState`, autoreleased; null
    /// when the pass cannot be made.
    static Technique* createWithGLProgramState(Material* material, GLProgramState* programState);

    /// A copy with the name, render state and a clone of every pass, autoreleased.
    Technique* clone() const;

    /// The technique's name; empty by default.
    const std::string& getName() const { return _name; }
    /// Sets the technique's name.
    void setName(const std::string& name) { _name = name; }
    /// Number of passes.
    std::size_t getPassCount() const { return _passes.size(); }
    /// The passes in drawing order.
    const Vector<Pass*>& getPasses() const { return _passes; }
    /// The pass at `index`; the caller keeps index below the count.
    Pass* getPassByIndex(std::size_t index) const { return _passes.at(index); }
    /// Appends a pass (retained) and makes this technique its parent; a pass that outlives the
    /// technique is left without one.
    void addPass(Pass* pass);
    /// Sets the material this technique belongs to (weak).
    void setMaterial(Material* material);

    ~Technique() override;
    /// Sets the parent material and makes the first pass; false when the pass cannot be made.
    bool init(Material* material, GLProgramState* programState);
    /// An empty technique (used by clone).
    bool init() { return true; }

private:
    Vector<Pass*> _passes;
};

}  // namespace engine
