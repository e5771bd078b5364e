#include "3d/DebugDraw3D.h"

#include <GLES2/gl2.h>

#include "renderer/QuadCommand.h"
#include "renderer/RendererTestSupport.h"

namespace engine::test {
namespace {

class DebugDraw3DDrawing : public RendererTestBase {};

// The debug view draws depth-tested inside a 3D list and must leave the depth state as the list
// (and the default state block mirroring GL) had it: a 3D quad after it in the list is still
// hidden behind what is nearer.
TEST_F(DebugDraw3DDrawing, leaves_the_lists_depth_state_to_the_commands_after_it)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    // Everything already drawn is nearer than the quad: the depth buffer holds 0.
    glClearDepthf(0.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1.0f);

    DebugDraw3D debug;
    debug.begin(DebugDraw3D::Primitive::Points);
    debug.vertex(Vec3(200, 200, 0), Color4F::RED);
    debug.end();
    debug.draw(renderer.get());
    V3F_C4B_T2F_Quad quad = rendererTestQuad(0, 0, 64, 64, Color4B(0, 255, 0, 255));
    QuadCommand behind;
    behind.init(0.0f, white, programState, BlendFunc::DISABLE, &quad, 1, Mat4(), RenderCommand::FLAGS_RENDER_AS_3D);
    renderer->addCommand(&behind);
    renderer->render();
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace engine::test
