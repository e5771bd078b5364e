/*
 * Draws mesh commands, alone and mixed with quad commands, and judges them by pixels read back and
 * by draw counters. One fixture feeds raw GL buffers through a program state and a state block;
 * the other draws a mesh part through a material with two passes. A command is initialised, given
 * its material ID and its transparency, and added by address; drawing happens in render(), so
 * commands and quads stay alive until then. Many tests add commands out of order or place shapes
 * so that a wrong order, a stale buffer or leftover GL state changes a probed pixel.
 */
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "renderer/GLProgram.h"
#include "renderer/IndexBuffer.h"
#include "renderer/Material.h"
#include "renderer/MeshCommand.h"
#include "renderer/MeshIndexData.h"
#include "renderer/MeshVertexData.h"
#include "renderer/Pass.h"
#include "renderer/QuadCommand.h"
#include "renderer/RendererTestSupport.h"
#include "renderer/Technique.h"
#include "renderer/VertexAttribBinding.h"
#include "renderer/VertexBuffer.h"

namespace engine::test {
namespace {

// A square mesh in its own GL buffers, drawn through a program state with attribute pointers.
class MeshCommandDrawing : public RendererTestBase {
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        const V3F_C4B_T2F_Quad square = rendererTestQuad(0, 0, 32, 32);
        // Two triangles that share the edge between vertices 1 and 2. The quad struct is uploaded
        // as four consecutive vertices, which the indices and the stride below rely on.
        const unsigned short indices[] = {0, 1, 2, 3, 2, 1};
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(square), &square, GL_STATIC_DRAW);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        meshState = GLProgramState::create(
            GLProgramCache::getInstance()->getGLProgram(kShaderPositionTextureColor));
        ASSERT_NE(meshState, nullptr);
        meshState->retain();
        constexpr int stride = sizeof(V3F_C4B_T2F);
        // With a buffer bound, GL reads the pointer argument as a byte offset into it, hence
        // offsetof cast to a pointer.
        meshState->setVertexAttribPointer("a_position", 3, GL_FLOAT, GL_FALSE, stride,
                                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
        // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 arrives as 1.0.
        meshState->setVertexAttribPointer("a_color", 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
        meshState->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, GL_FALSE, stride,
                                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
        // Each test gets a fresh block, so blending or depth settings changed by one test do not
        // reach the next.
        stateBlock = RenderState::StateBlock::create();
        stateBlock->retain();
    }

    void TearDown() override
    {
        safeRelease(meshState);
        safeRelease(stateBlock);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
        RendererTestBase::TearDown();
    }

    /// Initialises a mesh command drawing the square with `texture`, moved to (x, y).
    void initMesh(MeshCommand& command, GLuint texture, float x, float y, float globalZ)
    {
        Mat4 moved;
        Mat4::createTranslation(x, y, 0.0f, &moved);
        // The count of 6 and the 16-bit type must match the index buffer filled in SetUp.
        command.init(globalZ, texture, meshState, stateBlock, vertexBuffer, indexBuffer, GL_TRIANGLES,
                     GL_UNSIGNED_SHORT, 6, moved, 0);
        // Commands given the same texture, state, buffers and blending get equal IDs, which the
        // batching test asserts before it draws.
        command.genMaterialID(texture, meshState, vertexBuffer, indexBuffer, BlendFunc::DISABLE);
        command.setTransparent(false);
    }

    // Mesh draws are counted on the director's renderer, so tests compare this before and after
    // render() instead of asking the fixture's renderer.
    static std::int64_t directorDrawCalls() { return Director::getInstance()->getRenderer()->getDrawnBatches(); }

    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLProgramState* meshState = nullptr;
    RenderState::StateBlock* stateBlock = nullptr;
};

TEST_F(MeshCommandDrawing, draws_consecutive_meshes_of_one_material_in_one_batch)
{
    const GLuint red = solidTexture(Color4B(255, 0, 0, 255));
    MeshCommand first, second;
    initMesh(first, red, 0, 0, 0.0f);
    initMesh(second, red, 64, 0, 0.0f);
    ASSERT_EQ(first.getMaterialID(), second.getMaterialID());
    renderer->addCommand(&first);
    renderer->addCommand(&second);
    const std::int64_t before = directorDrawCalls();
    renderer->render();

    EXPECT_EQ(directorDrawCalls() - before, 2) << "each mesh is still its own draw call";
    // The squares cover x from 0 to 32 and from 64 to 96. Hits at 16 and 80 with black at 48 show
    // that the second mesh was drawn with its own transform although it shares the first one's
    // material.
    EXPECT_EQ(readPixel(16, 16), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(80, 16), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(48, 16), (Rgba{0, 0, 0, 255}));
}

TEST_F(MeshCommandDrawing, a_mesh_between_quads_closes_the_quad_batch_on_both_sides)
{
    const GLuint green = solidTexture(Color4B(0, 255, 0, 255));
    const GLuint blue = solidTexture(Color4B(0, 0, 255, 255));
    V3F_C4B_T2F_Quad under = rendererTestQuad(0, 0, 64, 64);
    V3F_C4B_T2F_Quad over = rendererTestQuad(32, 0, 64, 64);
    QuadCommand underCommand, overCommand;
    MeshCommand mesh;
    // Both quads use the same texture, program state and blending, so nothing but the mesh between
    // them keeps them from sharing a draw.
    underCommand.init(1.0f, green, programState, BlendFunc::DISABLE, &under, 1, Mat4(), 0);
    initMesh(mesh, blue, 16, 16, 2.0f);
    overCommand.init(3.0f, green, programState, BlendFunc::DISABLE, &over, 1, Mat4(), 0);
    // Added in reverse, so the result depends on sorting by global z and not on the order of the
    // calls.
    renderer->addCommand(&overCommand);
    renderer->addCommand(&mesh);
    renderer->addCommand(&underCommand);
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 2) << "the quads could not share one draw";
    // In x the first quad covers 0 to 64, the mesh 16 to 48 and the second quad 32 to 96. Pixel 20
    // lies under the first two and pixel 40 under all three, so each probe shows which shape came
    // last.
    EXPECT_EQ(readPixel(20, 20), (Rgba{0, 0, 255, 255})) << "mesh over the first quad";
    EXPECT_EQ(readPixel(40, 20), (Rgba{0, 255, 0, 255})) << "second quad over the mesh";
}

// One command drawing different meshes over time (init with other buffers) draws the mesh it
// was last given, not the one its vertex array object recorded first.
TEST_F(MeshCommandDrawing, draws_the_buffers_it_was_last_given)
{
    const GLuint red = solidTexture(Color4B(255, 0, 0, 255));
    // A second square, 64 pixels wide, in buffers of its own.
    const V3F_C4B_T2F_Quad wide = rendererTestQuad(0, 0, 64, 32);
    GLuint wideBuffer = 0;
    glGenBuffers(1, &wideBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, wideBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(wide), &wide, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    MeshCommand mesh;
    // Returning to the first buffer in the third round also catches a command that switches
    // buffers once and then keeps the second. The index buffer can stay the same because both
    // squares order their corners alike.
    for (GLuint buffer : {vertexBuffer, wideBuffer, vertexBuffer}) {
        mesh.init(0.0f, red, meshState, stateBlock, buffer, indexBuffer, GL_TRIANGLES, GL_UNSIGNED_SHORT, 6,
                  Mat4(), 0);
        mesh.genMaterialID(red, meshState, buffer, indexBuffer, BlendFunc::DISABLE);
        mesh.setTransparent(false);
        // Removes the previous round's square, which would otherwise still show at the probed
        // pixels.
        renderer->clear();
        renderer->addCommand(&mesh);
        renderer->render();
        const Rgba expected = buffer == wideBuffer ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 255};
        // x = 48 lies inside the 64-pixel square only, so it tells the two buffers apart; x = 16
        // lies in both and shows that something was drawn.
        EXPECT_EQ(readPixel(48, 16), expected) << (buffer == wideBuffer ? "wide" : "narrow");
        EXPECT_EQ(readPixel(16, 16), (Rgba{255, 0, 0, 255}));
    }
    glDeleteBuffers(1, &wideBuffer);
}

// A state block with blending off draws unblended whatever blend factors it also carries (an
// opaque model keeps its mesh's factors for when it turns transparent), in either 3D list.
TEST_F(MeshCommandDrawing, a_state_block_with_blending_off_draws_unblended_whatever_its_factors)
{
    // Half alpha makes blending visible: over the blue clear colour, blended output would be about
    // 128 red and 127 blue, while an unblended draw stores the texel (255, 0, 0, 128) as it is.
    const GLuint halfRed = solidTexture(Color4B(255, 0, 0, 128));
    stateBlock->setBlend(false);
    stateBlock->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    for (bool transparentList : {false, true}) {
        MeshCommand mesh;
        initMesh(mesh, halfRed, 0, 0, 0.0f);
        // Has to follow initMesh, which marks the command as opaque.
        mesh.setTransparent(transparentList);
        renderer->setClearColor(Color4F(0, 0, 1, 1));
        renderer->clear();
        renderer->addCommand(&mesh);
        renderer->render();
        EXPECT_EQ(readPixel(16, 16), (Rgba{255, 0, 0, 128})) << "transparent list " << transparentList;
    }
}

// A mesh writing depth leaves GL depth testing (the state blocks' default) when it is done; the
// quads of a later global z in the same list are still drawn over it, not hidden behind it.
TEST_F(MeshCommandDrawing, a_quad_of_a_later_global_z_covers_a_depth_writing_mesh)
{
    const GLuint green = solidTexture(Color4B(0, 255, 0, 255));
    const GLuint blue = solidTexture(Color4B(0, 0, 255, 255));
    stateBlock->setDepthWrite(true);
    // Covers a mesh drawn in a batch and one drawn by itself, and both signs of global z. In the
    // negative list -3 still comes before -2, so the quad is the later one in each case.
    const struct {
        const char* name;
        bool alone;
        float meshZ;
        float quadZ;
    } cases[] = {{"batched, positive list", false, 2.0f, 3.0f},
                 {"drawn alone, positive list", true, 2.0f, 3.0f},
                 {"batched, negative list", false, -3.0f, -2.0f}};
    for (const auto& c : cases) {
        V3F_C4B_T2F_Quad over = rendererTestQuad(0, 0, 64, 64);
        QuadCommand overCommand;
        MeshCommand mesh;
        // Mesh and quad come from the same helper and neither is moved in z, so they lie at equal
        // depth; a depth test left on with GL_LESS would reject the quad where the mesh was drawn.
        initMesh(mesh, blue, 16, 16, c.meshZ);
        mesh.setSkipBatching(c.alone);
        overCommand.init(c.quadZ, green, programState, BlendFunc::DISABLE, &over, 1, Mat4(), 0);
        renderer->clear();
        renderer->addCommand(&overCommand);
        renderer->addCommand(&mesh);
        renderer->render();
        EXPECT_EQ(readPixel(20, 20), (Rgba{0, 255, 0, 255})) << c.name;
    }
}

// With 2D depth testing on, sprites at one depth still cover each other in drawing order
// (GL_LEQUAL), also after a 3D pass has put GL back to its own comparison.
TEST_F(MeshCommandDrawing, with_2d_depth_testing_a_later_quad_at_the_same_depth_covers_after_a_mesh)
{
    const GLuint red = solidTexture(Color4B(255, 0, 0, 255));
    const GLuint green = solidTexture(Color4B(0, 255, 0, 255));
    const GLuint blue = solidTexture(Color4B(0, 0, 255, 255));
    renderer->setDepthTest(true);
    // The second frame starts from whatever GL state the first frame's mesh left behind, so it
    // catches a comparison that is set only once.
    for (int frame = 0; frame < 2; ++frame) {
        V3F_C4B_T2F_Quad earlier = rendererTestQuad(0, 0, 64, 64);
        V3F_C4B_T2F_Quad later = rendererTestQuad(0, 0, 64, 64);
        QuadCommand earlierCommand, laterCommand;
        MeshCommand mesh;
        // Placed away from the quads, so the mesh can affect them only through the GL state it
        // leaves.
        initMesh(mesh, blue, 128, 128, 0.0f);
        // Both quads cover the same area at the same depth. Green wins only if equal depth passes
        // the test and the order of adding is kept.
        earlierCommand.init(0.0f, red, programState, BlendFunc::DISABLE, &earlier, 1, Mat4(), 0);
        laterCommand.init(0.0f, green, programState, BlendFunc::DISABLE, &later, 1, Mat4(), 0);
        renderer->clear();
        renderer->addCommand(&mesh);
        renderer->addCommand(&earlierCommand);
        renderer->addCommand(&laterCommand);
        renderer->render();
        EXPECT_EQ(readPixel(32, 32), (Rgba{0, 255, 0, 255})) << "frame " << frame;
        // Confirms that the mesh was really drawn; otherwise the check above would prove nothing
        // about its after-effects.
        EXPECT_EQ(readPixel(140, 140), (Rgba{0, 0, 255, 255})) << "frame " << frame;
    }
    renderer->setDepthTest(false);
}

// A green 32-pixel square mesh part drawn through a material: each pass of the current technique
// binds the part's vertex attribute binding, program and render state, and draws once.
struct MeshMaterialVertex {
    // 12 bytes of position followed by 16 bytes of colour. The attribute list passed to
    // MeshVertexData::create repeats these sizes and this order, so both must change together.
    float position[3];
    float color[4];
};

class MeshMaterialDrawing : public RendererTestBase {
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        const float corners[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
        std::vector<MeshMaterialVertex> vertices;
        for (const auto& corner : corners) vertices.push_back({{corner[0], corner[1], 0}, {0, 1, 0, 1}});
        vertexBuffer = VertexBuffer::create(sizeof(MeshMaterialVertex), 4, GL_STATIC_DRAW);
        ASSERT_NE(vertexBuffer, nullptr);
        vertexBuffer->updateVertices(vertices.data(), 4, 0);
        const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};  // counter-clockwise: front faces
        indexBuffer = IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 6, GL_STATIC_DRAW);
        ASSERT_NE(indexBuffer, nullptr);
        indexBuffer->updateIndices(indices, 6, 0);
        mesh = MeshVertexData::create(vertexBuffer, {{3, GL_FLOAT, GLProgram::kAttribPosition, 12},
                                                     {4, GL_FLOAT, GLProgram::kAttribColor, 16}});
        ASSERT_NE(mesh, nullptr);
        mesh->retain();
        MeshIndexData* part = mesh->addMeshIndexData(indexBuffer);
        ASSERT_NE(part, nullptr);
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionColor);
        material = Material::createWithGLStateProgram(GLProgramState::create(program));
        ASSERT_NE(material, nullptr);
        material->retain();
        // A second pass drawing the same part again with its own program state.
        Technique* technique = material->getTechnique();
        // Each pass gets a program state of its own, although both use the same program.
        technique->addPass(Pass::createWithGLProgramState(technique, GLProgramState::create(program)));
        // Runs after the second pass is added, so that both passes get a binding. A binding joins
        // the part's vertex layout to one program state, so the passes cannot share one.
        for (Pass* pass : technique->getPasses()) {
            pass->setVertexAttribBinding(VertexAttribBinding::create(part, pass->getGLProgramState()));
        }
    }

    void TearDown() override
    {
        safeRelease(material);
        safeRelease(mesh);
        RendererTestBase::TearDown();
    }

    void initMesh(MeshCommand& command, float x)
    {
        Mat4 moved;
        Mat4::createTranslation(x, 0.0f, 0.0f, &moved);
        command.init(0.0f, material, vertexBuffer->getVBO(), indexBuffer->getVBO(), GL_TRIANGLES,
                     GL_UNSIGNED_SHORT, 6, moved, 0);
        // Has to follow init, because the program state it passes is the one the command took from
        // the material. The texture is 0 since the mesh is coloured by its vertices.
        command.genMaterialID(0, command.getGLProgramState(), vertexBuffer->getVBO(), indexBuffer->getVBO(),
                              BlendFunc::DISABLE);
        command.setTransparent(false);
    }

    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    MeshVertexData* mesh = nullptr;
    Material* material = nullptr;
};

TEST_F(MeshMaterialDrawing, draws_every_pass_of_the_current_technique_for_each_mesh)
{
    MeshCommand left, right;
    initMesh(left, 0.0f);
    initMesh(right, 64.0f);
    ASSERT_EQ(left.getMaterialID(), right.getMaterialID());
    // The command reports the state of the first pass, even though drawing goes through both.
    EXPECT_EQ(left.getGLProgramState(), material->getTechnique()->getPassByIndex(0)->getGLProgramState());
    renderer->addCommand(&left);
    renderer->addCommand(&right);
    Renderer* counting = Director::getInstance()->getRenderer();
    // The counters are read before and after, so draws counted earlier do not matter.
    const std::int64_t batchesBefore = counting->getDrawnBatches();
    const std::int64_t verticesBefore = counting->getDrawnVertices();
    renderer->render();

    EXPECT_EQ(counting->getDrawnBatches() - batchesBefore, 4) << "two passes for each of two meshes";
    // Indices are counted, not distinct corners: 2 meshes x 2 passes x 6 indices = 24.
    EXPECT_EQ(counting->getDrawnVertices() - verticesBefore, 24);
    EXPECT_EQ(readPixel(16, 16), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(80, 16), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(48, 16), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine::test
