/*
 * Draws each scene twice, with batch reordering off and then on, and compares the results. One
 * helper queues the quads, renders and returns the pixels with the number of draws. The draw
 * counts must match the table, and the two images must be equal byte for byte, so a reordering
 * that saves draws but changes the picture fails.
 */
#include <cstdint>
#include <vector>

#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RendererTestSupport.h"

namespace engine::test {
namespace {

// One quad command of a scene: its box, which of two textures it draws with, and whether a
// custom command comes before it.
struct SceneQuad {
    float x;
    float y;
    float w;
    float h;
    // Index into the two pictures made by draw, so 0 or 1.
    int texture;
    bool customBefore = false;
};

struct DrawnScene {
    std::vector<std::uint8_t> pixels;
    std::int64_t drawCalls = 0;
};

class BatchOrderDrawing : public RendererTestBase {
protected:
    /// Draws the quads half transparent over a grey window (so the order of any two that
    /// overlap shows in the pixels), with the renderer's reordering on or off.
    DrawnScene draw(const std::vector<SceneQuad>& scene, bool reordering)
    {
        const GLuint pictures[2] = {solidTexture(Color4B(255, 40, 40, 255)), solidTexture(Color4B(40, 40, 255, 255))};
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->setBatchReordering(reordering);
        // Without this the count read after rendering would include earlier draws.
        renderer->clearDrawStats();
        // Sized before the loop because the renderer receives pointers to the elements; growing a
        // vector while queueing would move them.
        std::vector<V3F_C4B_T2F_Quad> quads(scene.size());
        std::vector<QuadCommand> commands(scene.size());
        std::vector<CustomCommand> customs(scene.size());
        for (std::size_t i = 0; i < scene.size(); ++i) {
            const SceneQuad& q = scene[i];
            if (q.customBefore) {
                customs[i].init(0.0f);
                // The empty function draws nothing; the command matters only by its place in the
                // queue.
                customs[i].func = [] {};
                renderer->addCommand(&customs[i]);
            }
            // Each quad is 20 lighter than the one before, so even two quads of one picture differ
            // and a swap shows. The value fits a byte for up to nine quads: 90 + 20 × 8 = 250.
            const auto shade = static_cast<GLubyte>(90 + 20 * i);
            quads[i] = rendererTestQuad(q.x, q.y, q.w, q.h, Color4B(shade, 255, shade, 128));
            commands[i].init(0.0f, pictures[q.texture], programState, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quads[i],
                             1, Mat4(), 0);
            renderer->addCommand(&commands[i]);
        }
        renderer->render();
        DrawnScene drawn;
        drawn.drawCalls = renderer->getDrawnBatches();
        drawn.pixels.resize(std::size_t(kGLTestWidth) * kGLTestHeight * 4);
        glReadPixels(0, 0, kGLTestWidth, kGLTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, drawn.pixels.data());
        return drawn;
    }
};

TEST_F(BatchOrderDrawing, brings_commands_of_one_picture_together_only_where_the_pixels_stay_the_same)
{
    struct Case {
        const char* what;
        std::vector<SceneQuad> scene;
        std::int64_t drawCallsInOrder;
        std::int64_t drawCallsReordered;
    };
    // In the case expecting 5 and 3, the third quad is clear of the second and joins the first.
    // The fourth overlaps the third, but that one is already drawn earlier, so the fourth can join
    // the second. The fifth overlaps the fourth and must stay behind it, which leaves three draws.
    const Case cases[] = {
        {"two pictures alternating, apart: each picture's quads in one draw",
         {{0, 0, 30, 30, 0}, {40, 0, 30, 30, 1}, {80, 0, 30, 30, 0}, {120, 0, 30, 30, 1}, {160, 0, 30, 30, 0},
          {200, 0, 30, 30, 1}},
         6, 2},
        {"a quad overlapping the one it would pass stays behind it",
         {{0, 0, 60, 60, 0}, {40, 40, 60, 60, 1}, {80, 80, 60, 60, 0}},
         3, 3},
        {"quads that only touch count as overlapping",
         {{0, 0, 40, 40, 0}, {40, 0, 40, 40, 1}, {80, 0, 40, 40, 0}},
         3, 3},
        {"passes the quads apart from it and stops behind the one it overlaps",
         {{0, 0, 30, 30, 0}, {40, 0, 30, 30, 1}, {80, 0, 30, 30, 0}, {100, 20, 40, 40, 1}, {120, 10, 30, 30, 0}},
         5, 3},
        {"nothing moves across a command of another kind",
         {{0, 0, 30, 30, 0}, {40, 0, 30, 30, 1}, {80, 0, 30, 30, 0, true}, {120, 0, 30, 30, 1}},
         4, 4},
        {"one picture over another, the same box: order kept",
         {{10, 10, 100, 100, 0}, {10, 10, 100, 100, 1}, {10, 10, 100, 100, 0}},
         3, 3},
    };
    for (const Case& c : cases) {
        const DrawnScene inOrder = draw(c.scene, false);
        const DrawnScene reordered = draw(c.scene, true);
        EXPECT_EQ(inOrder.drawCalls, c.drawCallsInOrder) << c.what;
        EXPECT_EQ(reordered.drawCalls, c.drawCallsReordered) << c.what;
        ASSERT_EQ(inOrder.pixels.size(), reordered.pixels.size());
        std::size_t differing = 0;
        // Each comparison adds 0 or 1, so this counts differing colour channels, not pixels.
        for (std::size_t i = 0; i < inOrder.pixels.size(); ++i) differing += inOrder.pixels[i] != reordered.pixels[i];
        EXPECT_EQ(differing, 0u) << c.what;
    }
}

}  // namespace
}  // namespace engine::test
