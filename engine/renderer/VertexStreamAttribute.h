#pragma once

namespace engine {

/// Where one vertex attribute sits in a vertex stream.
struct VertexStreamAttribute {
    bool normalize = false;   // integer components are mapped to 0..1 / -1..1
    int offset = 0;           // byte offset within one vertex
    int semantic = 0;         // attribute location (GLProgram::AttribLocation)
    unsigned int type = 0;    // GL component type, e.g. GL_FLOAT
    int size = 0;             // component count
};

}  // namespace engine
