#include "scene/MatrixStack.h"

namespace engine {

namespace {
namespace matrix_stack {
// Depth reserved up front: nodes push once per level of the tree they are visited at.
constexpr std::size_t kReservedDepth = 32;
}  // namespace matrix_stack
}  // namespace

MatrixStack::MatrixStack()
{
    _matrices.reserve(matrix_stack::kReservedDepth);
    _matrices.push_back(Mat4::IDENTITY);
}

void MatrixStack::multiply(const Mat4& matrix)
{
    _matrices.back() = _matrices.back() * matrix;
}

void MatrixStack::reset()
{
    _matrices.clear();
    _matrices.push_back(Mat4::IDENTITY);
}

}  // namespace engine
