#pragma once

#include <string>

#include "base/Vector.h"
#include "renderer/RenderState.h"

namespace engine {

class GLProgramState;
class Node;
class Technique;

/// How a 3D mesh is drawn: a list of techniques (owned), one of them current, each a list of
/// passes; the material's render state is inherited by all of them.
class Material : public RenderState {
public:
    /// A material with one technique of one pass drawing with `programState`, autoreleased;
    /// null when no technique can be made.
    static Material* createWithGLStateProgram(GLProgramState* programState);

    /// A copy with every technique cloned and the same current technique name, autoreleased.
    Material* clone() const;

    /// The material's name; empty by default.
    const std::string& getName() const { return _name; }
    /// Sets the material's name.
    void setName(const std::string& name) { _name = name; }
    /// The techniques in order.
    const Vector<Technique*>& getTechniques() const { return _techniques; }
    /// The first technique whose name equals `name`, or null.
    Technique* getTechniqueByName(const std::string& name) const;
    /// The technique used for drawing, or null.
    Technique* getTechnique() const { return _currentTechnique; }
    /// Appends a technique (retained) and makes this material its parent; a technique that outlives
    /// the material is left without one.
    void addTechnique(Technique* technique);
    /// Makes the first technique named `name` current; nothing when none has that name.
    void setTechnique(const std::string& name);
    /// The node drawn with this material (weak), or null.
    Node* getTarget() const { return _target; }
    /// Sets the node drawn with this material (weak).
    void setTarget(Node* target) { _target = target; }

    ~Material() override;
    /// Adds one technique made from `programState` and makes it current; false when none can be made.
    bool initWithGLProgramState(GLProgramState* programState);
    /// As initWithGLProgramState (two-phase creation).
    bool init(GLProgramState* programState) { return initWithGLProgramState(programState); }
    /// An empty material (used by clone).
    bool init() { return true; }

private:
    Vector<Technique*> _techniques;
    Technique* _currentTechnique = nullptr;  // weak
    Node* _target = nullptr;                 // weak
};

}  // namespace engine
