/*
 * Draws a primitive through the renderer, with and without index buffers, and checks both the
 * pixels and the draw counters. The parameterised fixture builds the same geometry for the index
 * kind at hand; the test wraps it in a command, queues it, renders, then reads a pixel inside
 * either square. Commands go to the fixture's `renderer`, while the counters are read from the
 * director's renderer and compared as differences around the render. A last test gives the command
 * a null primitive and expects no batch to be counted.
 */
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "renderer/GLProgram.h"
#include "renderer/IndexBuffer.h"
#include "renderer/Primitive.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/RendererTestSupport.h"
#include "renderer/VertexBuffer.h"
#include "renderer/VertexData.h"
#include "renderer/VertexStreamAttribute.h"

namespace engine::test {
namespace {

enum class PrimitiveIndexKind { kNone, kShort16, kUint32 };

struct PrimitiveCommandCase {
    const char* name;
    PrimitiveIndexKind indices;
};

// Two squares as separate triangles (six vertices each), red on the left and green on the
// right, with identity indices when there are any. Every primitive draws six elements from
// element 6, so only the green square may appear, however its elements are addressed.
class PrimitiveCommandDrawing : public RendererTestBase,
                                public ::testing::WithParamInterface<PrimitiveCommandCase> {
protected:
    // Splits the quad into the triangles tl, bl, tr and br, tr, bl, repeating two corners because
    // GL_TRIANGLES shares none when drawn without indices. Six vertices per square are what puts
    // the second square at element 6.
    static void appendSquare(std::vector<V3F_C4B_T2F>& vertices, float x, Color4B color)
    {
        const V3F_C4B_T2F_Quad q = rendererTestQuad(x, 0, 32, 32, color);
        for (const V3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br, &q.tr, &q.bl}) vertices.push_back(*v);
    }

    // Index i holds the value i, so indexed and unindexed draws reach the same vertices. `Index`
    // and `type` are given separately and must name the same width.
    template <typename Index>
    static IndexBuffer* identityIndices(IndexBuffer::IndexType type, int count)
    {
        std::vector<Index> indices;
        for (int i = 0; i < count; ++i) indices.push_back(static_cast<Index>(i));
        IndexBuffer* buffer = IndexBuffer::create(type, count, GL_STATIC_DRAW);
        if (buffer) buffer->updateIndices(indices.data(), count, 0);
        return buffer;
    }

    static Primitive* makePrimitive(PrimitiveIndexKind kind)
    {
        std::vector<V3F_C4B_T2F> vertices;
        appendSquare(vertices, 0, Color4B(255, 0, 0, 255));
        appendSquare(vertices, 64, Color4B(0, 255, 0, 255));
        const int count = static_cast<int>(vertices.size());
        VertexBuffer* buffer = VertexBuffer::create(sizeof(V3F_C4B_T2F), count, GL_STATIC_DRAW);
        if (!buffer) return nullptr;
        buffer->updateVertices(vertices.data(), count, 0);
        VertexData* data = VertexData::create();
        // Both streams read the same interleaved buffer at different offsets; the texture
        // coordinates of the vertex get no stream, as the test draws with the position and colour
        // shader.
        data->setStream(buffer, VertexStreamAttribute{false, int(offsetof(V3F_C4B_T2F, vertices)),
                                                      GLProgram::kAttribPosition, GL_FLOAT, 3});
        data->setStream(buffer, VertexStreamAttribute{true, int(offsetof(V3F_C4B_T2F, colors)),
                                                      GLProgram::kAttribColor, GL_UNSIGNED_BYTE, 4});
        IndexBuffer* indices = nullptr;
        if (kind == PrimitiveIndexKind::kShort16) {
            indices = identityIndices<std::uint16_t>(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, count);
        } else if (kind == PrimitiveIndexKind::kUint32) {
            indices = identityIndices<std::uint32_t>(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, count);
        }
        Primitive* primitive = Primitive::create(data, indices, GL_TRIANGLES);
        if (!primitive) return nullptr;
        // The start counts elements, not bytes: element 6 lies at byte 12 of the 16-bit indices
        // and at byte 24 of the 32-bit ones, and is vertex 6 without indices.
        primitive->setStart(6);
        primitive->setCount(6);
        return primitive;
    }
};

TEST_P(PrimitiveCommandDrawing, draws_its_element_range_alone_and_counts_one_draw_call)
{
    Primitive* primitive = makePrimitive(GetParam().indices);
    ASSERT_NE(primitive, nullptr);
    GLProgramState* colourState = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColor);
    ASSERT_NE(colourState, nullptr);
    PrimitiveCommand command;
    command.init(0.0f, 0, colourState, BlendFunc::DISABLE, primitive, Mat4(), 0);
    Renderer* counting = Director::getInstance()->getRenderer();
    const std::int64_t batchesBefore = counting->getDrawnBatches();
    const std::int64_t verticesBefore = counting->getDrawnVertices();

    renderer->addCommand(&command);
    renderer->render();

    EXPECT_EQ(counting->getDrawnBatches() - batchesBefore, 1);
    EXPECT_EQ(counting->getDrawnVertices() - verticesBefore, 6);
    // The squares span x 0 to 32 and 64 to 96, so the two points read are their centres; black in
    // the first shows that red was not drawn.
    EXPECT_EQ(readPixel(80, 16), (Rgba{0, 255, 0, 255})) << "the elements from the start";
    EXPECT_EQ(readPixel(16, 16), (Rgba{0, 0, 0, 255})) << "the elements before the start";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, PrimitiveCommandDrawing,
    ::testing::Values(PrimitiveCommandCase{"drawn_as_arrays", PrimitiveIndexKind::kNone},
                      PrimitiveCommandCase{"through_16_bit_indices", PrimitiveIndexKind::kShort16},
                      PrimitiveCommandCase{"through_32_bit_indices", PrimitiveIndexKind::kUint32}),
    [](const ::testing::TestParamInfo<PrimitiveCommandCase>& info) { return info.param.name; });

// Kept apart from the parameterised fixture so that the null case runs once instead of once per
// index kind.
class PrimitiveCommandAlone : public RendererTestBase {};

TEST_F(PrimitiveCommandAlone, draws_and_counts_nothing_without_a_primitive)
{
    PrimitiveCommand command;
    command.init(0.0f, 0, programState, BlendFunc::DISABLE, nullptr, Mat4(), 0);
    Renderer* counting = Director::getInstance()->getRenderer();
    const std::int64_t batchesBefore = counting->getDrawnBatches();
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(counting->getDrawnBatches(), batchesBefore);
}

}  // namespace
}  // namespace engine::test
