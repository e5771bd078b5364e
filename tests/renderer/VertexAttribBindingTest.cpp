/*
 * Checks how a VertexAttribBinding matches the vertex layout of a mesh part with the attributes a
 * shader program reads. The fixture builds a green quad and a program state, and the tests create
 * bindings from that pair, inspect their layout, draw through them and count references. Bindings
 * are shared while they live, so tests that need a new one put the old one in a local autorelease
 * pool and clear it. The drawing test also replaces the global Configuration, which decides
 * whether vertex array objects are used.
 */
#include "renderer/VertexAttribBinding.h"

#include <cstdint>
#include <vector>

#include "base/AutoreleasePool.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/IndexBuffer.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/VertexBuffer.h"
#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

// A full-screen quad whose vertices carry a position, a normal the colour program does not
// read, and a colour, in that order: the colour's offset must count the skipped normal.
struct BindingTestVertex {
    // The fields take 12 + 12 + 16 bytes, giving a stride of 40 with the colour at byte 24.
    float position[3];
    float normal[3];
    float color[4];
};

class VertexAttribBindingTest : public GLStateTestBase {
protected:
    void SetUp() override
    {
        GLStateTestBase::SetUp();
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        // Drawn with the identity matrix, these are clip-space coordinates, so -1 to 1 covers the
        // whole frame.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        std::vector<BindingTestVertex> vertices;
        for (const auto& corner : corners) {
            vertices.push_back({{corner[0], corner[1], 0.0f}, {0, 0, 1},
                                {green[0], green[1], green[2], green[3]}});
        }
        VertexBuffer* vertexBuffer =
            VertexBuffer::create(sizeof(BindingTestVertex), 4, GL_STATIC_DRAW);
        vertexBuffer->updateVertices(vertices.data(), 4, 0);
        // The two triangles share the edge between vertices 1 and 2, so together they cover the
        // quad, its centre included.
        const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        IndexBuffer* indexBuffer =
            IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6, GL_STATIC_DRAW);
        indexBuffer->updateIndices(indices, 6, 0);

        // The last number of each entry is its size in bytes. Entries must follow the order of the
        // struct's fields, because offsets are the sum of the sizes before them: 0, 12 and 24.
        mesh = MeshVertexData::create(
            vertexBuffer, {{3, GL_FLOAT, GLProgram::kAttribPosition, 12},
                           {3, GL_FLOAT, GLProgram::kAttribNormal, 12},
                           {4, GL_FLOAT, GLProgram::kAttribColor, 16}});
        ASSERT_NE(mesh, nullptr);
        // Keeps the mesh alive when a pool is cleared; TearDown gives this reference back.
        mesh->retain();
        part = mesh->addMeshIndexData(indexBuffer);
        ASSERT_NE(part, nullptr);
        state = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColor);
        ASSERT_NE(state, nullptr);
    }

    void TearDown() override
    {
        // Released before the base tear-down, while the GL set-up that its buffers belong to still
        // stands.
        safeRelease(mesh);
        GLStateTestBase::TearDown();
    }

    // Draws the mesh part through `binding` into a black frame and reads the centre pixel.
    Rgba drawCentre(VertexAttribBinding* binding)
    {
        // The frame starts black, so a green centre proves that both position and colour reached
        // the program.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        state->applyGLProgram(Mat4::IDENTITY);
        binding->bind();
        // The null pointer is an offset of 0 into the index buffer, which bind() must have made
        // current.
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        binding->unbind();
        return readPixel(kGLTestWidth / 2, kGLTestHeight / 2);
    }

    MeshVertexData* mesh = nullptr;
    MeshIndexData* part = nullptr;
    GLProgramState* state = nullptr;
};

TEST_F(VertexAttribBindingTest, feeds_only_the_attributes_the_program_has)
{
    VertexAttribBinding* binding = VertexAttribBinding::create(part, state);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->getVertexAttribsFlags(), GL::kAttribFlagPosition | GL::kAttribFlagColor);
    const VertexAttribValue* colour = binding->getVertexAttribValue("a_color");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->getLayout().stride, static_cast<int>(sizeof(BindingTestVertex)));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(colour->getLayout().pointer), 24u);
    EXPECT_EQ(binding->getVertexAttribValue("a_normal"), nullptr);
}

// The same drawing with and without vertex array objects (a record gathered before any GPU
// facts reports none).
TEST_F(VertexAttribBindingTest, draws_the_mesh_with_and_without_vertex_array_objects)
{
    for (const bool gathered : {true, false}) {
        // Dropping the singleton yields a blank record. Only the first round fills it, so the
        // second must run without vertex array objects.
        Configuration::destroyInstance();
        if (gathered) Configuration::getInstance()->gatherGPUInfo();
        test::resetGLState();
        // Read rather than assumed, since the first round's answer depends on the driver.
        const bool vaos = Configuration::getInstance()->supportsShareableVAO();
        AutoreleasePool pool("binding");  // each round makes its own binding
        VertexAttribBinding* binding = VertexAttribBinding::create(part, state);
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->getHandle() != 0, vaos);
        EXPECT_EQ(drawCentre(binding), (Rgba{0, 255, 0, 255})) << "vertex arrays: " << vaos;
        if (vaos) {
            binding->bind();
            EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING_OES),
                      static_cast<GLint>(binding->getHandle()));
            binding->unbind();
        }
        EXPECT_EQ(integerState(GL_VERTEX_ARRAY_BINDING_OES), 0);
        // Destroys this round's binding; otherwise the next create for the same part and state
        // would return it, built under the other configuration.
        pool.clear();
    }
    // Leaves a filled record for the tests that follow, as the last round ended with a blank one.
    Configuration::getInstance()->gatherGPUInfo();
}

TEST_F(VertexAttribBindingTest, shares_the_binding_of_a_mesh_part_and_state_while_it_lives)
{
    const auto partReferences = part->getReferenceCount();
    {
        AutoreleasePool pool("bindings");
        VertexAttribBinding* first = VertexAttribBinding::create(part, state);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(VertexAttribBinding::create(part, state), first);
        GLProgramState* own = GLProgramState::create(state->getGLProgram());
        EXPECT_NE(VertexAttribBinding::create(part, own), first) << "another state";
        // Two bindings live, one per state, and each holds the part once; the repeated create for
        // the first pair added nothing.
        EXPECT_EQ(part->getReferenceCount(), partReferences + 2);
        pool.clear();
    }
    EXPECT_EQ(part->getReferenceCount(), partReferences) << "dead bindings released the part";
    // A dead binding is no longer found (nor touched) by the search.
    VertexAttribBinding* fresh = VertexAttribBinding::create(part, state);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(part->getReferenceCount(), partReferences + 1);
    EXPECT_EQ(VertexAttribBinding::create(nullptr, state), nullptr);
}

}  // namespace
}  // namespace engine::test
