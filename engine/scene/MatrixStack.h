#pragma once

#include "math/Mat4.h"

#include <vector>

namespace engine {

/// A stack of matrices that always holds at least its base matrix. The director keeps three
/// (model-view, projection, texture) behind its matrix-stack functions.
class MatrixStack {
public:
    /// A stack holding one identity matrix.
    MatrixStack();

    /// Pushes a copy of the top.
    void push() { _matrices.push_back(_matrices.back()); }
    /// Pushes `matrix` as the new top.
    void push(const Mat4& matrix) { _matrices.push_back(matrix); }
    /// Pops the top; false (nothing popped) when only the base matrix is left.
    bool pop()
    {
        if (_matrices.size() <= 1) return false;
        _matrices.pop_back();
        return true;
    }
    /// Replaces the top with `matrix`.
    void load(const Mat4& matrix) { _matrices.back() = matrix; }
    /// Replaces the top with top × `matrix`.
    void multiply(const Mat4& matrix);
    /// The top matrix.
    const Mat4& top() const { return _matrices.back(); }
    /// Empties the stack down to one identity matrix.
    void reset();
    /// Number of matrices held (at least one).
    std::size_t size() const { return _matrices.size(); }

private:
    std::vector<Mat4> _matrices;
};

}  // namespace engine
