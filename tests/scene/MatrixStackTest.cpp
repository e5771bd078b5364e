/*
 * Checks that multiplying changes only the top matrix, that pop uncovers the entry below, and that
 * the last entry is never dropped, reading the x translation from m[12].
 */
#include "scene/MatrixStack.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

Mat4 matrixStackTranslation(float x)
{
    Mat4 translation;
    Mat4::createTranslation(x, 0.0f, 0.0f, &translation);
    return translation;
}

TEST(MatrixStack, push_copies_the_top_and_pop_returns_to_it)
{
    MatrixStack stack;
    stack.load(matrixStackTranslation(3.0f));
    stack.push();
    // Moves only the pushed copy, 3 + 4 = 7, so the pop must uncover 3.
    stack.multiply(matrixStackTranslation(4.0f));
    EXPECT_FLOAT_EQ(stack.top().m[12], 7.0f);
    EXPECT_TRUE(stack.pop());
    EXPECT_FLOAT_EQ(stack.top().m[12], 3.0f);
}

TEST(MatrixStack, never_pops_its_base_matrix_and_resets_to_one_identity)
{
    MatrixStack stack;
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(stack.size(), 1u);
    stack.load(matrixStackTranslation(2.0f));
    stack.push();
    stack.push();
    stack.reset();
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.top(), Mat4::IDENTITY);
}

}  // namespace
}  // namespace engine
