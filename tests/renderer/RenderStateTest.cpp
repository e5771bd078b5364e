/*
 * Checks how render state blocks record differences from a set of default GL states, and how
 * binding applies and undoes them. A block keeps one bit per state that departs from its default,
 * and the shared StateBlock::_defaultState tracks which departures are live in GL at the moment.
 * After a bind, departures left by an earlier block are gone and the new ones are in place, so GL
 * and that shared block have to be put back between tests. Later tests follow the same mechanism
 * through material, technique and pass, and check their ownership, lookup and cloning.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>

#include "base/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "renderer/Material.h"
#include "renderer/QuadCommand.h"
#include "renderer/Pass.h"
#include "renderer/RenderState.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "renderer/RendererTestSupport.h"

namespace engine::test {
namespace {

using StateBlock = RenderState::StateBlock;

// One row of the table below: a change made to a fresh block and the bits it must leave. A change
// can be several calls, so a row can show that a later call cancels an earlier one.
struct RenderStateBitCase {
    const char* what;
    std::function<void(StateBlock*)> change;
    // Compared for equality, so a stray extra bit fails a row just as a missing one does.
    std::int64_t expectedBits;
};

// Needs no fixture because no block is bound here; the bits are read back from the block itself.
TEST(RenderStateBlock, records_a_bit_only_for_states_that_differ_from_the_defaults)
{
    // The rows expecting 0 spell out the defaults: blending on with the DISABLE factors, back side
    // chosen for culling, depth function GL_LESS. A bit means "differs from the default", not "was
    // set", so turning blending off sets RS_BLEND and turning it on again clears it.
    const RenderStateBitCase cases[] = {
        {"blend on", [](StateBlock* b) { b->setBlend(true); }, 0},
        {"blend off", [](StateBlock* b) { b->setBlend(false); }, StateBlock::RS_BLEND},
        {"blend off then on", [](StateBlock* b) { b->setBlend(false); b->setBlend(true); }, 0},
        {"blend func default", [](StateBlock* b) { b->setBlendFunc(BlendFunc::DISABLE); }, 0},
        {"blend func", [](StateBlock* b) { b->setBlendFunc(BlendFunc::ADDITIVE); }, StateBlock::RS_BLEND_FUNC},
        {"blend func back", [](StateBlock* b) { b->setBlendFunc(BlendFunc::ADDITIVE); b->setBlendFunc(BlendFunc::DISABLE); }, 0},
        {"blend source only", [](StateBlock* b) { b->setBlendSrc(GL_SRC_ALPHA); }, StateBlock::RS_BLEND_FUNC},
        {"cull on", [](StateBlock* b) { b->setCullFace(true); }, StateBlock::RS_CULL_FACE},
        {"cull side front", [](StateBlock* b) { b->setCullFaceSide(GL_FRONT); }, StateBlock::RS_CULL_FACE_SIDE},
        {"cull side back", [](StateBlock* b) { b->setCullFaceSide(GL_BACK); }, 0},
        {"depth test off", [](StateBlock* b) { b->setDepthTest(false); }, StateBlock::RS_DEPTH_TEST},
        {"depth write on", [](StateBlock* b) { b->setDepthWrite(true); }, StateBlock::RS_DEPTH_WRITE},
        {"depth func lequal", [](StateBlock* b) { b->setDepthFunction(GL_LEQUAL); }, StateBlock::RS_DEPTH_FUNC},
        {"depth func less", [](StateBlock* b) { b->setDepthFunction(GL_LESS); }, 0},
        {"several", [](StateBlock* b) { b->setCullFace(true); b->setDepthWrite(true); },
         StateBlock::RS_CULL_FACE | StateBlock::RS_DEPTH_WRITE},
    };
    for (const RenderStateBitCase& c : cases) {
        // A new block per row keeps the rows independent of each other.
        StateBlock* block = StateBlock::create();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getBits(), 0) << "a fresh block";
        c.change(block);
        EXPECT_EQ(block->getBits(), c.expectedBits) << c.what;

        StateBlock* copy = StateBlock::create();
        block->cloneInto(copy);
        EXPECT_EQ(copy->getBits(), block->getBits()) << c.what;
        // Equal bits would not prove that the values came along: RS_BLEND_FUNC says that the
        // factors differ from the default, not what they are.
        EXPECT_EQ(copy->getBlendSrc(), block->getBlendSrc()) << c.what;
        EXPECT_EQ(copy->getCullFaceSide(), block->getCullFaceSide()) << c.what;
    }
}

// Fixture for the tests that let blocks reach GL. GL and the shared default block must agree at
// the start, or the bits would not describe what GL holds.
class RenderStateBinding : public RendererTestBase {
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        // GL and the default block start in the defaults the blocks are measured against.
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Depth testing is on in the blocks' defaults, whereas plain GL starts with it off, so it
        // has to be enabled explicitly.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
    }
    void TearDown() override
    {
        // The argument 0 spares no state, so all live departures are undone and the next test
        // finds no bits set. Restoring leaves depth testing on, which is why it is switched off
        // separately afterwards.
        StateBlock::restore(0);
        glDisable(GL_DEPTH_TEST);
        RendererTestBase::TearDown();
    }
    static GLint glInteger(GLenum name)
    {
        // Room for one integer, so the name must be a single-valued one. Booleans arrive as 0 or 1
        // and compare directly with GL_FALSE and GL_TRUE.
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
};

// The bits passed to restore are exceptions: those states stay as they are, both in GL and in the
// default block.
TEST_F(RenderStateBinding, restore_returns_gl_and_the_default_block_to_the_defaults)
{
    StateBlock* block = StateBlock::create();
    block->setDepthTest(false);
    block->setDepthWrite(true);
    block->bind();
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    // Binding records the block's departures in the default block, which is how a later restore
    // knows what to undo.
    EXPECT_EQ(StateBlock::_defaultState->getBits(), StateBlock::RS_DEPTH_TEST | StateBlock::RS_DEPTH_WRITE);

    StateBlock::restore(StateBlock::RS_DEPTH_WRITE);  // depth writes are about to be set again
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_EQ(StateBlock::_defaultState->getBits(), StateBlock::RS_DEPTH_WRITE);

    StateBlock::restore(0);
    EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(StateBlock::_defaultState->getBits(), 0);
}

// The second block changes no state, so whatever its bind alters in GL is the undoing of the first
// block's two departures. Without that, culling and GL_GEQUAL would leak into the next draw.
TEST_F(RenderStateBinding, binding_a_fresh_block_only_undoes_what_an_earlier_block_changed)
{
    StateBlock* culling = StateBlock::create();
    culling->setCullFace(true);
    culling->setDepthFunction(GL_GEQUAL);
    culling->bind();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_GEQUAL);

    StateBlock::create()->bind();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(StateBlock::_defaultState->getBits(), 0);
}

// The three levels combine at bind: blend factors from the material, culling from the technique
// and the culled side from the pass, the innermost level having the last word.
TEST_F(RenderStateBinding, a_pass_applies_its_techniques_state_and_then_its_own)
{
    Material* material = Material::createWithGLStateProgram(programState);
    ASSERT_NE(material, nullptr);
    Technique* technique = material->getTechnique();
    Pass* pass = technique->getPassByIndex(0);
    material->getStateBlock()->setBlendFunc(BlendFunc::ADDITIVE);
    technique->getStateBlock()->setCullFace(true);
    // GL_BACK is the default side and so leaves no bit in the technique's block.
    technique->getStateBlock()->setCullFaceSide(GL_BACK);
    pass->getStateBlock()->setCullFaceSide(GL_FRONT);  // the pass overrides its technique

    pass->bind(Mat4());
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(glInteger(GL_CULL_FACE_MODE), GL_FRONT);
    EXPECT_EQ(glInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(glInteger(GL_BLEND_DST_RGB), GL_ONE);
    EXPECT_EQ(glInteger(GL_CURRENT_PROGRAM), GLint(programState->getGLProgram()->getProgram()));

    // Undoes what all three levels applied, not just the pass's own side.
    pass->unbind();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(glInteger(GL_CULL_FACE_MODE), GL_BACK);
    // The factors (GL_ONE, GL_ZERO) go through the state cache, which turns blending off and
    // records that in the default block.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    // Blending is on by default, so being off counts as a departure and remains as the one live
    // bit until TearDown.
    EXPECT_EQ(StateBlock::_defaultState->getBits(), StateBlock::RS_BLEND);
}

// Follows the reference count: new gives 1, the pass's hold makes 2, and the release brings it
// back to 1, now the pass's own.
TEST_F(RenderStateBinding, holds_its_texture_and_binds_it_with_the_pass)
{
    auto* texture = new Texture2D();
    const unsigned char pixel[4] = {1, 2, 3, 4};
    ASSERT_TRUE(texture->initWithData(pixel, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    Material* material = Material::createWithGLStateProgram(programState);
    Pass* pass = material->getTechnique()->getPassByIndex(0);
    pass->setTexture(texture);
    texture->release();  // the pass keeps it alive
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    pass->setTexture(texture);
    EXPECT_EQ(texture->getReferenceCount(), 1u) << "setting the same texture again changes nothing";

    // Clears a binding left from creating the texture, so that the check after bind can succeed
    // through the pass alone.
    GL::bindTexture2D(0);
    pass->bind(Mat4());
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), GLint(texture->getName()));
    pass->unbind();
}

TEST_F(RenderStateBinding, a_quad_without_blending_is_drawn_unblended_after_a_pass_restored_the_defaults)
{
    // A pass that blends additively is bound and unbound, and the defaults restored once more
    // (as a following mesh does): blending is back on in GL, behind the state cache's back.
    Material* material = Material::createWithGLStateProgram(programState);
    Pass* pass = material->getTechnique()->getPassByIndex(0);
    pass->getStateBlock()->setBlendFunc(BlendFunc::ADDITIVE);
    renderer->setClearColor(Color4F(0, 0, 1, 1));
    renderer->clear();
    CustomCommand meshLike;
    meshLike.init(0.0f);
    // Runs during render and not when it is added, so the GL state is disturbed between the clear
    // and the opaque quad.
    meshLike.func = [pass] {
        pass->bind(Mat4());
        pass->unbind();
        StateBlock::restore(0);
    };
    // The alpha of 128 makes leftover blending visible: with additive factors red would end near
    // 128 over a blue still at 255, instead of 255 and 0.
    V3F_C4B_T2F_Quad quad = rendererTestQuad(0, 0, 64, 64, Color4B(255, 0, 0, 128));
    const GLuint white = solidTexture(Color4B::WHITE);
    QuadCommand opaque;
    opaque.init(0.0f, white, programState, BlendFunc::DISABLE, &quad, 1, Mat4(), 0);
    renderer->addCommand(&meshLike);
    renderer->addCommand(&opaque);
    renderer->render();

    const Rgba pixel = readPixel(32, 32);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0) << "the blue background must not show through";
}

// A technique or pass kept after the material that held it binds its own state and that of
// the levels still alive, never reading the ones that are gone.
TEST_F(RenderStateBinding, a_level_kept_after_its_material_binds_without_the_levels_gone)
{
    const struct {
        const char* kept;
        bool keepPass;
    } cases[] = {{"technique", false}, {"pass", true}};
    for (const auto& c : cases) {
        Material* material = Material::createWithGLStateProgram(programState);
        ASSERT_NE(material, nullptr);
        // Carries the material past the pool clear, so that the release below is the moment it
        // dies.
        material->retain();
        Technique* technique = material->getTechnique();
        Pass* pass = technique->getPassByIndex(0);
        material->getStateBlock()->setCullFace(true);
        technique->getStateBlock()->setDepthWrite(true);
        pass->getStateBlock()->setDepthFunction(GL_GEQUAL);
        RenderState* kept = c.keepPass ? static_cast<RenderState*>(pass) : technique;
        kept->retain();
        // Drops the pool's references. Without this the autoreleased objects would outlive the
        // release and the test would prove nothing.
        PoolManager::getInstance()->getCurrentPool()->clear();
        material->release();  // and with it every level not kept

        // With the technique kept, its pass lives on through it and both their states apply. With
        // the pass kept alone, the technique's depth writes are missing. The material's culling is
        // absent in both cases.
        pass->bind(Mat4());
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE) << c.kept;
        EXPECT_EQ(glInteger(GL_DEPTH_WRITEMASK), c.keepPass ? GL_FALSE : GL_TRUE) << c.kept;
        EXPECT_EQ(glInteger(GL_DEPTH_FUNC), GL_GEQUAL) << c.kept;
        pass->unbind();
        // Comes last, as it can free the pass used just above.
        kept->release();
    }
}

TEST(Material, needs_a_program_state)
{
    EXPECT_EQ(Material::createWithGLStateProgram(nullptr), nullptr);
}

// Checks the links downwards and upwards, because a pass reaches the states of the outer levels
// through its parents.
TEST_F(RenderStateBinding, a_material_holds_one_technique_of_one_pass_and_finds_techniques_by_name)
{
    Material* material = Material::createWithGLStateProgram(programState);
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(material->getTechniques().size(), 1u);
    Technique* technique = material->getTechnique();
    EXPECT_EQ(technique, material->getTechniques().at(0));
    EXPECT_EQ(technique->getParent(), material);
    ASSERT_EQ(technique->getPassCount(), 1u);
    EXPECT_EQ(technique->getPassByIndex(0)->getParent(), technique);
    EXPECT_EQ(technique->getPassByIndex(0)->getGLProgramState(), programState);

    technique->setName("outline");
    EXPECT_EQ(material->getTechniqueByName("outline"), technique);
    EXPECT_EQ(material->getTechniqueByName("missing"), nullptr);
}

// A clone is deep down to the program states and shared below them: the copied pass has its own
// GLProgramState but the same GL program and vertex attribute binding.
TEST_F(RenderStateBinding, a_cloned_material_has_its_own_techniques_passes_and_program_states)
{
    Material* material = Material::createWithGLStateProgram(programState);
    ASSERT_NE(material, nullptr);
    material->getTechnique()->setName("main");
    // A value away from the default, so that a clone that merely built new blocks would be
    // noticed.
    material->getTechnique()->getStateBlock()->setDepthWrite(true);

    Material* copy = material->clone();
    ASSERT_NE(copy, nullptr);
    Technique* copiedTechnique = copy->getTechnique();
    ASSERT_NE(copiedTechnique, nullptr);
    EXPECT_NE(copiedTechnique, material->getTechnique());
    EXPECT_EQ(copiedTechnique->getName(), "main");
    EXPECT_EQ(copiedTechnique->getParent(), copy);
    EXPECT_TRUE(copiedTechnique->getStateBlock()->isDepthWriteEnabled());
    EXPECT_NE(copiedTechnique->getStateBlock(), material->getTechnique()->getStateBlock());

    Pass* original = material->getTechnique()->getPassByIndex(0);
    Pass* copiedPass = copiedTechnique->getPassByIndex(0);
    EXPECT_EQ(copiedPass->getParent(), copiedTechnique);
    ASSERT_NE(copiedPass->getGLProgramState(), nullptr);
    EXPECT_NE(copiedPass->getGLProgramState(), original->getGLProgramState());
    EXPECT_EQ(copiedPass->getGLProgramState()->getGLProgram(), original->getGLProgramState()->getGLProgram());
    EXPECT_EQ(copiedPass->getVertexAttribBinding(), original->getVertexAttribBinding());
}

}  // namespace
}  // namespace engine::test
