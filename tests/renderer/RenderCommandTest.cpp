/*
 * Pins how quad, triangles and mesh commands derive the material id from program state, texture,
 * blend factors and, for meshes, buffers, and when the skip-batching flag changes with it.
 * Expected ids are recomputed with XXH32 and seed 0 over input laid out by hand, so a change in
 * the order or width of the hashed parts shows up. The quad cases share a fixture helper that can
 * initialise one command repeatedly, which also exposes what a command carries over from its
 * former material.
 */
#include <xxhash.h>

#include <cstdint>

#include "math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/MeshCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/RendererTestSupport.h"

namespace engine::test {
namespace {

class RenderCommandMaterial : public RendererTestBase {
protected:
    // Returns the id that init leaves in the command. Passing the same command again tests
    // re-initialisation; `quad` is a fixture member, so the pointer given to init stays valid for
    // the whole test.
    std::uint32_t initQuad(QuadCommand& command, unsigned int texture, GLProgramState* state,
                           const BlendFunc& blend)
    {
        command.init(0.0f, texture, state, blend, &quad, 1, Mat4(), 0);
        return command.getMaterialID();
    }
    V3F_C4B_T2F_Quad quad = rendererTestQuad(0, 0, 1, 1);
};

TEST_F(RenderCommandMaterial, hashes_program_texture_and_blend_factors_into_the_material_id)
{
    QuadCommand command;
    const std::uint32_t id = initQuad(command, 7, programState, BlendFunc::ALPHA_PREMULTIPLIED);
    // Four 32-bit words, 16 bytes without padding, in the order program, texture, source,
    // destination.
    const std::uint32_t parts[4] = {programState->getGLProgram()->getProgram(), 7u,
                                    BlendFunc::ALPHA_PREMULTIPLIED.src, BlendFunc::ALPHA_PREMULTIPLIED.dst};
    EXPECT_EQ(id, XXH32(parts, sizeof(parts), 0));
    EXPECT_FALSE(command.isSkipBatching());

    TrianglesCommand triangles;
    triangles.init(0.0f, 7, programState, BlendFunc::ALPHA_PREMULTIPLIED, {}, Mat4(), 0);
    EXPECT_EQ(triangles.getMaterialID(), id) << "quads and triangles share the id scheme";
}

TEST_F(RenderCommandMaterial, gives_different_materials_different_ids)
{
    GLProgramState* otherProgram = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColor);
    ASSERT_NE(otherProgram, nullptr);
    QuadCommand base, changed;
    const std::uint32_t baseID = initQuad(base, 7, programState, BlendFunc::DISABLE);
    // Each row alters one part of the base material, so an id that ignored that part would equal
    // baseID. Reusing `changed` means that init also has to replace the id left by the row before.
    const struct {
        const char* what;
        unsigned int texture;
        GLProgramState* state;
        BlendFunc blend;
    } changes[] = {{"texture", 8, programState, BlendFunc::DISABLE},
                   {"program", 7, otherProgram, BlendFunc::DISABLE},
                   {"blend source", 7, programState, BlendFunc{blend_factor::kSrcAlpha, blend_factor::kZero}},
                   {"blend destination", 7, programState, BlendFunc::ALPHA_PREMULTIPLIED}};
    for (const auto& change : changes) {
        EXPECT_NE(initQuad(changed, change.texture, change.state, change.blend), baseID) << change.what;
    }
    EXPECT_EQ(initQuad(changed, 7, programState, BlendFunc::DISABLE), baseID);
}

TEST_F(RenderCommandMaterial, keeps_id_and_skip_flag_when_reinitialised_with_the_same_material)
{
    GLProgramState* state = GLProgramState::create(programState->getGLProgram());
    ASSERT_NE(state, nullptr);
    state->retain();
    QuadCommand command;
    const std::uint32_t id = initQuad(command, 3, state, BlendFunc::DISABLE);
    ASSERT_NE(id, 0u);
    GLProgramState* uniformColour = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureUColor);
    // Without a user uniform in this program, the id 0 case below would test nothing.
    ASSERT_GT(uniformColour->getUniformCount(), 0u);

    // Same parts: nothing is recomputed.
    EXPECT_EQ(initQuad(command, 3, state, BlendFunc::DISABLE), id);
    EXPECT_FALSE(command.isSkipBatching());
    // A state with user uniforms: id 0 and drawn alone; back to a plain state: batchable again.
    EXPECT_EQ(initQuad(command, 3, uniformColour, BlendFunc::DISABLE), 0u);
    EXPECT_TRUE(command.isSkipBatching());
    EXPECT_EQ(initQuad(command, 3, state, BlendFunc::DISABLE), id);
    EXPECT_FALSE(command.isSkipBatching());
    state->release();
}

TEST_F(RenderCommandMaterial, regenerating_the_id_recomputes_it_and_the_quad_skip_flag)
{
    QuadCommand quadCommand;
    const std::uint32_t id = initQuad(quadCommand, 5, programState, BlendFunc::ADDITIVE);
    // Set by hand so that the call below shows whether regeneration clears it.
    quadCommand.setSkipBatching(true);
    quadCommand.generateMaterialID();
    EXPECT_EQ(quadCommand.getMaterialID(), id);
    EXPECT_FALSE(quadCommand.isSkipBatching()) << "a batchable material clears the flag";

    TrianglesCommand trianglesCommand;
    trianglesCommand.init(0.0f, 5, programState, BlendFunc::ADDITIVE, {}, Mat4(), 0);
    trianglesCommand.setSkipBatching(true);
    trianglesCommand.generateMaterialID();
    EXPECT_EQ(trianglesCommand.getMaterialID(), id);
    EXPECT_TRUE(trianglesCommand.isSkipBatching()) << "triangles never touch the flag";
}

TEST_F(RenderCommandMaterial, a_triangles_command_with_user_uniforms_has_id_0_and_keeps_its_skip_flag)
{
    GLProgramState* uniformColour = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureUColor);
    TrianglesCommand command;
    command.init(0.0f, 1, uniformColour, BlendFunc::DISABLE, {}, Mat4(), 0);
    EXPECT_EQ(command.getMaterialID(), 0u);
    // Unlike a quad command, which raises the flag for such a state, a triangles command shows it
    // by the id 0 alone.
    EXPECT_FALSE(command.isSkipBatching());
}

// The count is rounded down to a multiple of three: 7 indices keep 6, and 2 keep none. init also
// has to accept a null program state here.
TEST(TrianglesCommand, keeps_only_whole_triangles_of_its_indices)
{
    const struct {
        std::int64_t given;
        std::int64_t kept;
    } cases[] = {{7, 6}, {6, 6}, {2, 0}, {0, 0}};
    for (const auto& c : cases) {
        TrianglesCommand::Triangles triangles;
        triangles.indexCount = c.given;
        TrianglesCommand command;
        command.init(0.0f, 0, nullptr, BlendFunc::DISABLE, triangles, Mat4(), 0);
        EXPECT_EQ(command.getIndexCount(), c.kept) << c.given;
    }
}

TEST(MeshCommand, hashes_texture_state_address_buffers_and_blend_little_endian)
{
    MeshCommand command;
    // A made-up address, fit for hashing but not for dereferencing; its eight distinct bytes
    // reveal the byte order.
    auto* state = reinterpret_cast<const GLProgramState*>(std::uintptr_t(0x1122334455667788ull));
    command.genMaterialID(9, state, 4, 5, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // Texture 9 in four bytes, the address in eight with 0x88 first, then 4, 5 and the blend
    // factors 0x0302 and 0x0303 in four bytes each: 4 + 8 + 4 * 4 = 28.
    const unsigned char key[28] = {9, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                                   4, 0, 0, 0, 5, 0, 0, 0, 0x02, 0x03, 0, 0, 0x03, 0x03, 0, 0};
    EXPECT_EQ(command.getMaterialID(), XXH32(key, sizeof(key), 0));
    EXPECT_TRUE(command.getType() == RenderCommand::Type::MESH_COMMAND);
    EXPECT_EQ(command.getDisplayColor().x, 1.0f);
}

}  // namespace
}  // namespace engine::test
