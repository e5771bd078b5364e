/*
 * Checks through read-back pixels that a batch command draws a texture atlas with its own program
 * and model view, and that it keeps its place between quad commands. The fixture builds a red
 * atlas with one quad; each test queues commands, renders once and reads pixels. Commands and
 * quads are handed over by address, so they must stay alive until render returns.
 */
#include <GLES2/gl2.h>

#include "renderer/BatchCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/QuadCommand.h"
#include "renderer/TextureAtlas.h"
#include "renderer/Texture2D.h"
#include "renderer/RendererTestSupport.h"

namespace engine::test {
namespace {

// An atlas of one red texture with one quad at (x, y, 32, 32).
class BatchCommandDrawing : public RendererTestBase {
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        auto* texture = new Texture2D();
        const unsigned char red[4] = {255, 0, 0, 255};
        ASSERT_TRUE(texture->initWithData(red, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
        atlas = new TextureAtlas();
        ASSERT_TRUE(atlas->initWithTexture(texture, 4));
        // The atlas keeps its own reference to the texture, so the one from new is given up here.
        texture->release();
        atlas->updateQuad(rendererTestQuad(0, 0, 32, 32), 0);
    }
    void TearDown() override
    {
        safeRelease(atlas);
        RendererTestBase::TearDown();
    }

    TextureAtlas* atlas = nullptr;
};

TEST_F(BatchCommandDrawing, draws_the_atlas_quads_with_its_program_and_model_view)
{
    Mat4 moved;
    Mat4::createTranslation(100.0f, 10.0f, 0.0f, &moved);
    BatchCommand command;
    command.init(0.0f, GLProgramCache::getInstance()->getGLProgram(kShaderPositionTextureColor),
                 BlendFunc::DISABLE, atlas, moved, 0);
    EXPECT_EQ(command.getTextureID(), atlas->getTexture()->getName());
    renderer->addCommand(&command);
    renderer->render();
    // The translation puts the quad at x 100 to 132 and y 10 to 42, with (116, 26) at its centre.
    // The point (16, 26) is where the quad would be without the translation, so it must stay
    // black.
    EXPECT_EQ(readPixel(116, 26), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(16, 26), (Rgba{0, 0, 0, 255}));
}

TEST_F(BatchCommandDrawing, closes_the_open_quad_batch_before_drawing)
{
    const GLuint green = solidTexture(Color4B(0, 255, 0, 255));
    V3F_C4B_T2F_Quad under = rendererTestQuad(0, 0, 64, 64);
    V3F_C4B_T2F_Quad over = rendererTestQuad(16, 0, 8, 64);
    QuadCommand underCommand, overCommand;
    BatchCommand batch;
    underCommand.init(0.0f, green, programState, BlendFunc::DISABLE, &under, 1, Mat4(), 0);
    batch.init(0.0f, GLProgramCache::getInstance()->getGLProgram(kShaderPositionTextureColor),
               BlendFunc::DISABLE, atlas, Mat4(), 0);
    overCommand.init(0.0f, green, programState, BlendFunc::DISABLE, &over, 1, Mat4(), 0);
    renderer->addCommand(&underCommand);
    renderer->addCommand(&batch);
    renderer->addCommand(&overCommand);
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 2) << "the two quads could not share a draw";
    // The point (8, 16) lies under the first quad and the atlas, (20, 16) under all three
    // commands, and (48, 48) under the first quad alone.
    EXPECT_EQ(readPixel(8, 16), (Rgba{255, 0, 0, 255})) << "atlas over the first quad";
    EXPECT_EQ(readPixel(20, 16), (Rgba{0, 255, 0, 255})) << "second quad over the atlas";
    EXPECT_EQ(readPixel(48, 48), (Rgba{0, 255, 0, 255}));
}

}  // namespace
}  // namespace engine::test
