/*
 * Draws frames with the renderer and checks the pixels, the number of draw calls and the counted
 * vertices. The usual path is to make textures and quads, initialise commands on them, add the
 * commands, call render and read back. Commands are passed by address and drawn when render runs,
 * so quads, indices and commands have to stay in place until it returns. The draw counts show
 * where the renderer merged neighbouring commands and where it had to start a new batch.
 */
#include <utility>
#include <vector>

#include "math/Vec4.h"

#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/RendererTestSupport.h"

namespace engine::test {
namespace {

// Saturated, opaque colours survive multiplication by white and unblended drawing unchanged, so
// tests can compare pixels for exact equality.
constexpr Color4B kRendererRed{255, 0, 0, 255};
constexpr Color4B kRendererGreen{0, 255, 0, 255};
constexpr Color4B kRendererBlue{0, 0, 255, 255};

// Converts to the type readPixel returns, so that EXPECT_EQ compares the four channels at once.
Rgba rendererRgba(Color4B c)
{
    return Rgba{c.r, c.g, c.b, c.a};
}

// Quads and their commands kept alive for one frame.
struct RendererQuadBatch {
    std::vector<V3F_C4B_T2F_Quad> quads;
    std::vector<QuadCommand> commands;
};

class RendererDrawing : public RendererTestBase {
protected:
    /// Adds a quad command drawing `quads` with `texture` and `blend`.
    void addQuads(QuadCommand& command, std::vector<V3F_C4B_T2F_Quad>& quads, GLuint texture,
                  float globalZ = 0.0f, const BlendFunc& blend = BlendFunc::DISABLE)
    {
        // Hands over the vector's own storage. Callers leave the vector and the command alone
        // until render has run, since growing the vector would move its quads.
        command.init(globalZ, texture, programState, blend, quads.data(), std::int64_t(quads.size()),
                     Mat4(), 0);
        renderer->addCommand(&command);
    }
};

// Several colours in turn, so that a clear that ignored a later setClearColor would be caught.
TEST_F(RendererDrawing, clears_to_its_clear_colour)
{
    const Color4F colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const Color4F& colour : colours) {
        renderer->setClearColor(colour);
        renderer->clear();
        EXPECT_EQ(readPixel(10, 10), rendererRgba(Color4B(colour)));
        // Starts at the value that fails the check, so the query itself has to supply GL_FALSE.
        GLboolean depthWrite = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        EXPECT_EQ(depthWrite, GL_FALSE) << "clear leaves depth writes off";
    }
}

// The two halves get their colour from opposite sources: red vertices on a white texture on the
// left, a green texture on the right. Both must survive although the commands use different
// textures.
TEST_F(RendererDrawing, draws_quads_in_their_texture_and_vertex_colours)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    const GLuint green = solidTexture(kRendererGreen);
    std::vector<V3F_C4B_T2F_Quad> left{rendererTestQuad(0, 0, 128, 256, kRendererRed)};
    std::vector<V3F_C4B_T2F_Quad> right{rendererTestQuad(128, 0, 128, 256)};
    QuadCommand leftCommand, rightCommand;
    addQuads(leftCommand, left, white);
    addQuads(rightCommand, right, green);
    renderer->render();

    EXPECT_EQ(readPixel(20, 100), rendererRgba(kRendererRed));
    EXPECT_EQ(readPixel(200, 100), rendererRgba(kRendererGreen));
}

// The quad from (0, 0) to (16, 16) moves by (100, 50), so its centre lands at (108, 58). The old
// centre (8, 8) must stay background, which shows that the quad was moved and not drawn twice.
TEST_F(RendererDrawing, transforms_quad_positions_by_the_model_view)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<V3F_C4B_T2F_Quad> quads{rendererTestQuad(0, 0, 16, 16, kRendererBlue)};
    Mat4 moved;
    Mat4::createTranslation(100.0f, 50.0f, 0.0f, &moved);
    QuadCommand command;
    command.init(0.0f, white, programState, BlendFunc::DISABLE, quads.data(), 1, moved, 0);
    renderer->addCommand(&command);
    renderer->render();

    EXPECT_EQ(readPixel(108, 58), rendererRgba(kRendererBlue));
    EXPECT_EQ(readPixel(8, 8), (Rgba{0, 0, 0, 255}));
}

// Texture, program and blending are shared and just the vertex colours differ, so vertex colour
// must not split a batch. Eight quads of 32 pixels sit side by side, and reading the middle of
// each shows that merging kept positions and colours apart.
TEST_F(RendererDrawing, batches_quads_of_one_material_into_one_draw_call)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    constexpr int kCommands = 8;
    // Both vectors get their full size up front, because the addresses of their elements are
    // handed out inside the loop.
    std::vector<std::vector<V3F_C4B_T2F_Quad>> quads(kCommands);
    std::vector<QuadCommand> commands(kCommands);
    for (int i = 0; i < kCommands; ++i) {
        quads[i] = {rendererTestQuad(float(i * 32), 0, 32, 32, i % 2 ? kRendererRed : kRendererGreen)};
        addQuads(commands[i], quads[i], white);
    }
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Counted as indices drawn, two triangles or 6 per quad, so 8 quads give 48 and not 32.
    EXPECT_EQ(renderer->getDrawnVertices(), 6 * kCommands);
    for (int i = 0; i < kCommands; ++i) {
        EXPECT_EQ(readPixel(i * 32 + 16, 16), rendererRgba(i % 2 ? kRendererRed : kRendererGreen)) << i;
    }
}

// Neighbouring commands use different textures, so nothing can be merged. Six draws also show that
// the renderer does not reorder commands of equal z to bring the same texture together.
TEST_F(RendererDrawing, draws_alternating_materials_with_one_call_each)
{
    const GLuint textures[2] = {solidTexture(kRendererRed), solidTexture(kRendererBlue)};
    constexpr int kCommands = 6;
    std::vector<std::vector<V3F_C4B_T2F_Quad>> quads(kCommands);
    std::vector<QuadCommand> commands(kCommands);
    for (int i = 0; i < kCommands; ++i) {
        quads[i] = {rendererTestQuad(float(i * 40), 0, 40, 40)};
        addQuads(commands[i], quads[i], textures[i % 2]);
    }
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), kCommands);
    for (int i = 0; i < kCommands; ++i) {
        EXPECT_EQ(readPixel(i * 40 + 20, 20), rendererRgba(i % 2 ? kRendererBlue : kRendererRed)) << i;
    }
}

// Quads and triangles are batched separately even when the material matches, and the order between
// them is kept: quad, triangles, quad makes three draws.
TEST_F(RendererDrawing, a_triangles_command_between_quads_splits_the_batch)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<V3F_C4B_T2F_Quad> first{rendererTestQuad(0, 0, 32, 32, kRendererRed)};
    std::vector<V3F_C4B_T2F_Quad> last{rendererTestQuad(64, 0, 32, 32, kRendererBlue)};
    V3F_C4B_T2F_Quad middleQuad = rendererTestQuad(32, 0, 32, 32, kRendererGreen);
    // Two triangles that share the edge between vertices 1 and 2, covering the quad.
    unsigned short middleIndices[] = {0, 1, 2, 3, 2, 1};
    TrianglesCommand::Triangles triangles;
    // Reads the quad as an array of four vertices starting at tl, which relies on its corners
    // lying one after another in memory.
    triangles.verts = &middleQuad.tl;
    triangles.indices = middleIndices;
    triangles.vertCount = 4;
    triangles.indexCount = 6;

    QuadCommand firstCommand, lastCommand;
    TrianglesCommand middle;
    addQuads(firstCommand, first, white);
    middle.init(0.0f, white, programState, BlendFunc::DISABLE, triangles, Mat4(), 0);
    renderer->addCommand(&middle);
    addQuads(lastCommand, last, white);
    // Rules out a material change as the cause of the split, leaving the command type.
    ASSERT_EQ(middle.getMaterialID(), firstCommand.getMaterialID());
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    // Three draws of 6 indices each.
    EXPECT_EQ(renderer->getDrawnVertices(), 18);
    EXPECT_EQ(readPixel(16, 16), rendererRgba(kRendererRed));
    EXPECT_EQ(readPixel(48, 16), rendererRgba(kRendererGreen));
    EXPECT_EQ(readPixel(80, 16), rendererRgba(kRendererBlue));
}

// Uniform values belong to the program state and not to the vertices, so such quads cannot simply
// share a draw. The commands signal this with material ID 0 and isSkipBatching, and two quads of
// the same texture and state take two draws.
TEST_F(RendererDrawing, draws_quads_whose_program_has_user_uniforms_one_by_one)
{
    GLProgramState* uniformColour = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureUColor);
    ASSERT_NE(uniformColour, nullptr);
    // White leaves the texture's red unchanged, so the pixel checks stay simple.
    uniformColour->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Without a user uniform the commands would batch normally and the test would miss its
    // subject.
    ASSERT_GT(uniformColour->getUniformCount(), 0u);
    const GLuint red = solidTexture(kRendererRed);
    std::vector<V3F_C4B_T2F_Quad> left{rendererTestQuad(0, 0, 32, 32)};
    std::vector<V3F_C4B_T2F_Quad> right{rendererTestQuad(32, 0, 32, 32)};
    QuadCommand first, second;
    // The pairs hold pointers, so copying them in the loop still initialises and queues the two
    // commands declared above.
    for (auto [command, quads] : {std::pair{&first, &left}, std::pair{&second, &right}}) {
        command->init(0.0f, red, uniformColour, BlendFunc::DISABLE, quads->data(), 1, Mat4(), 0);
        EXPECT_EQ(command->getMaterialID(), 0u);
        EXPECT_TRUE(command->isSkipBatching());
        renderer->addCommand(command);
    }
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(readPixel(16, 16), rendererRgba(kRendererRed));
    EXPECT_EQ(readPixel(48, 16), rendererRgba(kRendererRed));
}

// A game may store a program of its own under the stock sprite key (a desaturating one, say):
// the sprites that take the key's program from then on draw with it, white ones included,
// while those holding the engine's stock program still draw the texture as it is.
class RendererReplacedStockProgram : public RendererDrawing {
protected:
    // The program cache is shared between tests, so the replacement would otherwise stay under the
    // stock key.
    void TearDown() override
    {
        RendererDrawing::TearDown();
        GLProgramCache::destroyInstance();  // the stock program back for the next test
    }
};

// Both quads use the same red texture and the same blending, so the program is the one thing that
// differs. programState was obtained before the replacement and must keep the stock program.
TEST_F(RendererReplacedStockProgram, draws_white_sprites_with_the_program_stored_under_the_stock_key)
{
    // Writes the texture's red channel to green and ignores the vertex colour. A red texel (1, 0,
    // 0) comes out as (0, 1, 0), which the stock program cannot produce from a red texture and
    // white vertices.
    GLProgram* greenFromRed = GLProgram::createWithByteArrays(
        "attribute vec4 a_position;\n"
        "attribute vec2 a_texCoord;\n"
        "varying vec2 v_texCoord;\n"
        "void main() { v_texCoord = a_texCoord; gl_Position = CC_PMatrix * a_position; }\n",
        "varying vec2 v_texCoord;\n"
        "void main() { gl_FragColor = vec4(0.0, texture2D(CC_Texture0, v_texCoord).r, 0.0, 1.0); }\n");
    ASSERT_NE(greenFromRed, nullptr);
    GLProgramCache::getInstance()->addGLProgram(greenFromRed, kShaderPositionTextureColorNoMVP);
    GLProgramState* replaced = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP);
    ASSERT_NE(replaced, nullptr);
    // Shows that looking up a state by name follows the replaced program and does not return the
    // state made for the earlier one.
    ASSERT_EQ(replaced->getGLProgram(), greenFromRed);

    const GLuint red = solidTexture(kRendererRed);
    std::vector<V3F_C4B_T2F_Quad> left{rendererTestQuad(0, 0, 32, 32)};
    std::vector<V3F_C4B_T2F_Quad> right{rendererTestQuad(32, 0, 32, 32)};
    QuadCommand stock, game;
    stock.init(0.0f, red, programState, BlendFunc::DISABLE, left.data(), 1, Mat4(), 0);
    game.init(0.0f, red, replaced, BlendFunc::DISABLE, right.data(), 1, Mat4(), 0);
    renderer->addCommand(&stock);
    renderer->addCommand(&game);
    renderer->render();

    EXPECT_EQ(readPixel(16, 16), rendererRgba(kRendererRed)) << "the engine's stock program";
    EXPECT_EQ(readPixel(48, 16), rendererRgba(kRendererGreen)) << "the game's program";
}

// Quad batches hold 16384 quads (65536 vertices, the 16-bit index range); more are split.
struct RendererBatchSplitCase {
    const char* name;
    // One entry per command, in adding order; the sizes decide where batch borders fall inside or
    // between commands.
    std::vector<int> quadsPerCommand;
    int expectedDraws;
};

class RendererBatchSplit : public RendererDrawing,
                           public ::testing::WithParamInterface<RendererBatchSplitCase> {};

// Draw count, index count and pixels are checked together: a split that lost or repeated quads at
// a border could still give the right number of draws.
TEST_P(RendererBatchSplit, splits_quads_beyond_one_batch_and_draws_them_all)
{
    const RendererBatchSplitCase& param = GetParam();
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<std::vector<V3F_C4B_T2F_Quad>> quads(param.quadsPerCommand.size());
    std::vector<QuadCommand> commands(param.quadsPerCommand.size());
    int total = 0;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        // Each quad covers its own 1-pixel cell of a 256-wide grid, so every quad must show.
        for (int q = 0; q < param.quadsPerCommand[c]; ++q, ++total) {
            // total runs on across the commands, so cells are not reused from one command to the
            // next. With a width of 256, quad 16383 lands at x = 255, y = 63 and quad 16384 starts
            // the next row.
            const int cell = total % (kGLTestWidth * kGLTestHeight);
            quads[c].push_back(rendererTestQuad(float(cell % kGLTestWidth), float(cell / kGLTestWidth),
                                                1, 1, kRendererGreen));
        }
        addQuads(commands[c], quads[c], white);
    }
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), param.expectedDraws);
    // Widened before multiplying, to match the 64-bit counter.
    EXPECT_EQ(renderer->getDrawnVertices(), 6 * std::int64_t(total));
    const std::vector<std::uint8_t> pixels = readPixels(0, 0, kGLTestWidth, kGLTestHeight);
    int green = 0;
    // Steps through RGBA bytes, four per pixel, and adds 1 for a pixel with full green and no red.
    // The black background does not count.
    for (std::size_t p = 0; p < pixels.size(); p += 4) green += pixels[p + 1] == 255 && pixels[p] == 0;
    // Would cap at the number of cells if a case had more quads than pixels; the cases here stay
    // below that.
    EXPECT_EQ(green, std::min(total, kGLTestWidth * kGLTestHeight));
}

// 16383 + 1 quads fill one batch exactly, and one more opens a second. 2 * 16384 + 7 needs two
// full batches and one of 7. The last case shows that an open batch is not topped up by a command
// that does not fit: 100 quads are drawn first, then 16384, then the remaining 100, three draws
// where packing tightly would need two.
INSTANTIATE_TEST_SUITE_P(
    Renderer, RendererBatchSplit,
    ::testing::Values(RendererBatchSplitCase{"exactly_one_batch", {16383, 1}, 1},
                      RendererBatchSplitCase{"one_quad_too_many", {16384, 1}, 2},
                      RendererBatchSplitCase{"one_command_over_two_batches", {16384 + 5000}, 2},
                      RendererBatchSplitCase{"one_command_over_three_batches", {2 * 16384 + 7}, 3},
                      RendererBatchSplitCase{"after_a_partly_filled_batch", {100, 16384 + 100}, 3}),
    [](const ::testing::TestParamInfo<RendererBatchSplitCase>& info) { return info.param.name; });

// Triangle batches hold 65536 vertices and 98304 indices; larger commands cannot be drawn.
struct RendererTriangleBatchCase {
    const char* name;
    // A quad becomes 4 vertices and 6 indices, so the vertex and index limits are both reached at
    // 16384 quads.
    std::vector<int> quadsPerCommand;  // each command draws its quads as triangles
    int expectedDraws;
};

class RendererTriangleBatches : public RendererDrawing,
                                public ::testing::WithParamInterface<RendererTriangleBatchCase> {};

// Unlike quads, a triangles command is not split across batches: it goes whole into the open
// batch, whole into a new one, or is left out.
TEST_P(RendererTriangleBatches, draws_triangles_up_to_the_batch_limits_and_skips_bigger_commands)
{
    const RendererTriangleBatchCase& param = GetParam();
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<std::vector<V3F_C4B_T2F_Quad>> quads(param.quadsPerCommand.size());
    std::vector<std::vector<unsigned short>> indices(param.quadsPerCommand.size());
    std::vector<TrianglesCommand> commands(param.quadsPerCommand.size());
    std::int64_t drawnIndices = 0;
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const int count = param.quadsPerCommand[c];
        for (int q = 0; q < count; ++q) {
            // Each command gets its own band of 16 rows of 256 cells. After 4096 quads the band is
            // full and further quads cover it again, which is harmless because this test counts
            // indices and not pixels.
            quads[c].push_back(rendererTestQuad(float(q % 256), float(c * 16 + q / 256 % 16), 1, 1, kRendererBlue));
            // For quad 16383 the highest index is 4 * 16383 + 3 = 65535, the last value 16 bits
            // can hold. One quad more would wrap around to 0, but a command of that size is not
            // drawn.
            for (int i : {0, 1, 2, 3, 2, 1}) indices[c].push_back(static_cast<unsigned short>(4 * q + i));
        }
        TrianglesCommand::Triangles triangles;
        triangles.verts = &quads[c].front().tl;
        triangles.vertCount = 4 * count;
        triangles.indices = indices[c].data();
        triangles.indexCount = 6 * count;
        commands[c].init(0.0f, white, programState, BlendFunc::DISABLE, triangles, Mat4(), 0);
        renderer->addCommand(&commands[c]);
        // Mirrors the renderer's limit: 16384 quads are 65536 vertices and still count, 16385
        // quads are 65540 and add nothing to the expected total.
        if (4 * count <= Renderer::VBO_SIZE) drawnIndices += 6 * count;
    }
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), param.expectedDraws);
    EXPECT_EQ(renderer->getDrawnVertices(), drawnIndices);
    // With no draw expected there is no blue to look for, and the counters above already show that
    // nothing was drawn.
    if (param.expectedDraws > 0) {
        EXPECT_EQ(readPixel(0, 0), rendererRgba(kRendererBlue));
    }
}

// Two commands of 8000 quads make 64000 vertices and 96000 indices and fit together. Two of 10000
// would make 80000 vertices, so the second one starts a new batch.
INSTANTIATE_TEST_SUITE_P(
    Renderer, RendererTriangleBatches,
    ::testing::Values(RendererTriangleBatchCase{"two_commands_in_one_batch", {8000, 8000}, 1},
                      RendererTriangleBatchCase{"a_full_batch", {16384}, 1},
                      RendererTriangleBatchCase{"second_command_overflows", {10000, 10000}, 2},
                      RendererTriangleBatchCase{"a_command_larger_than_a_batch", {16385}, 0}),
    [](const ::testing::TestParamInfo<RendererTriangleBatchCase>& info) { return info.param.name; });

// Triangles commands drawing quads (as sprites do) and one drawing another shape, in one batch
// in any order: the quads' indices and the shape's all reach the draw.
class RendererTriangleShapes : public RendererDrawing, public ::testing::WithParamInterface<int> {};

// The quads follow the index pattern 0, 1, 2, 3, 2, 1 and the triangle does not, so a batch that
// assumed the pattern for the whole run would draw the triangle wrongly. The parameter moves the
// odd shape through the batch, since it could be missed at the start, in the middle or at the end.
TEST_P(RendererTriangleShapes, quads_and_another_shape_in_one_triangles_batch_all_show)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    // Two quads, then one quad, each in the quads' index pattern, at x = 0, 32 and 64.
    std::vector<V3F_C4B_T2F_Quad> twoQuads{rendererTestQuad(0, 0, 32, 32, kRendererRed),
                                           rendererTestQuad(32, 0, 32, 32, kRendererGreen)};
    // The second quad repeats the pattern with 4 added, as its vertices follow the first quad's
    // four.
    std::vector<unsigned short> twoQuadIndices{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5};
    V3F_C4B_T2F_Quad oneQuad = rendererTestQuad(64, 0, 32, 32, kRendererBlue);
    unsigned short oneQuadIndices[] = {0, 1, 2, 3, 2, 1};
    // The lower-left half of the box from (96, 0) to (128, 32), its vertices in another order.
    V3F_C4B_T2F_Quad box = rendererTestQuad(96, 0, 32, 32, kRendererRed);
    // Stored as br, tl, bl and drawn through the indices 2, 0, 1, that is bl, br, tl. Indices
    // taken as 0, 1, 2 would still cover the same area, but the quad pattern would reach for
    // vertices the triangle does not have.
    V3F_C4B_T2F triangle[3] = {box.br, box.tl, box.bl};
    unsigned short triangleIndices[] = {2, 0, 1};

    TrianglesCommand::Triangles shapes[3] = {{&twoQuads.front().tl, twoQuadIndices.data(), 8, 12},
                                             {&oneQuad.tl, oneQuadIndices, 4, 6},
                                             {triangle, triangleIndices, 3, 3}};
    // The triangle goes first, second or last.
    const int order[3][3] = {{2, 0, 1}, {0, 2, 1}, {0, 1, 2}};
    TrianglesCommand commands[3];
    // With parameter 1 the row is {0, 2, 1}: the two quads, then the triangle, then the single
    // quad.
    for (int i = 0; i < 3; ++i) {
        commands[i].init(0.0f, white, programState, BlendFunc::DISABLE, shapes[order[GetParam()][i]], Mat4(), 0);
        renderer->addCommand(&commands[i]);
    }
    renderer->render();

    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // 12 indices for the two quads, 6 for the single quad and 3 for the triangle.
    EXPECT_EQ(renderer->getDrawnVertices(), 21);
    EXPECT_EQ(readPixel(16, 16), rendererRgba(kRendererRed));
    EXPECT_EQ(readPixel(48, 16), rendererRgba(kRendererGreen));
    EXPECT_EQ(readPixel(80, 16), rendererRgba(kRendererBlue));
    // Relative to the box this is (6, 6), and 6 + 6 is below 32, so it lies under the diagonal.
    // The next point is (26, 26), and 52 is beyond it.
    EXPECT_EQ(readPixel(102, 6), rendererRgba(kRendererRed)) << "inside the triangle";
    EXPECT_EQ(readPixel(122, 26), (Rgba{0, 0, 0, 255})) << "beside the triangle";
}

INSTANTIATE_TEST_SUITE_P(Renderer, RendererTriangleShapes, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? "shape_first" : info.param == 1 ? "shape_between" : "shape_last";
                         });

// The same mixed frame through vertex array objects and through client-side attribute arrays.
class RendererVertexPaths : public RendererDrawing, public ::testing::WithParamInterface<bool> {
protected:
    // Overrides the fixture's choice with the test parameter, so the same test body runs once for
    // each way of supplying vertices.
    bool useVertexArrayObjects() const override { return GetParam(); }
};

// Puts a batch split, a texture change and a switch from quads to triangles into one frame, as
// these are the points where vertex attributes have to be set up again.
TEST_P(RendererVertexPaths, draws_split_quads_triangles_and_material_changes_alike)
{
    // Applies to the vertex array run alone; the client array run goes ahead on any GPU.
    if (GetParam() && !Configuration::getInstance()->supportsShareableVAO()) {
        GTEST_SKIP() << "this GPU has no vertex array objects";
    }
    const GLuint red = solidTexture(kRendererRed);
    const GLuint green = solidTexture(kRendererGreen);
    // All but the last quad cover the same square. Ten more than a batch holds leaves a short
    // second batch.
    std::vector<V3F_C4B_T2F_Quad> many(Renderer::MAX_BATCH_QUADS + 10, rendererTestQuad(0, 0, 64, 64));
    // Drawn last and half as wide, so it shows on the left part while the first batch stays
    // visible on the right. The grey of 128 turns the red texture into (128, 0, 0).
    many.back() = rendererTestQuad(0, 0, 32, 64, Color4B(128, 128, 128, 255));  // in the second batch
    std::vector<V3F_C4B_T2F_Quad> other{rendererTestQuad(64, 0, 64, 64)};
    V3F_C4B_T2F_Quad triangleQuad = rendererTestQuad(128, 0, 64, 64, kRendererBlue);
    unsigned short triangleIndices[] = {0, 1, 2, 3, 2, 1};
    TrianglesCommand::Triangles triangles{&triangleQuad.tl, triangleIndices, 4, 6};

    QuadCommand manyCommand, otherCommand;
    TrianglesCommand triangleCommand;
    addQuads(manyCommand, many, red);
    addQuads(otherCommand, other, green);
    triangleCommand.init(0.0f, solidTexture(Color4B::WHITE), programState, BlendFunc::DISABLE, triangles, Mat4(), 0);
    renderer->addCommand(&triangleCommand);
    renderer->render();

    // Two draws for the split command, one for the green quad and one for the triangles.
    EXPECT_EQ(renderer->getDrawnBatches(), 4);
    EXPECT_EQ(readPixel(16, 32), (Rgba{128, 0, 0, 255})) << "the part beyond the first batch";
    EXPECT_EQ(readPixel(48, 32), rendererRgba(kRendererRed));
    EXPECT_EQ(readPixel(96, 32), rendererRgba(kRendererGreen));
    EXPECT_EQ(readPixel(160, 32), rendererRgba(kRendererBlue));
}

INSTANTIATE_TEST_SUITE_P(Renderer, RendererVertexPaths, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "vertex_array_objects" : "client_arrays";
                         });

// Vertex colours in batched runs: a run whose vertices are all opaque white is drawn without
// its colour, any other run with it, through quad and through triangles commands alike.
class RendererRunColours : public RendererDrawing, public ::testing::WithParamInterface<bool> {
protected:
    // A 2 × 2 texture of four opaque texels, each shown as a 16 × 16 block of a 32 × 32 quad.
    static constexpr Color4B kTexels[4] = {{200, 40, 90, 255}, {10, 220, 130, 255},
                                           {60, 80, 250, 255}, {240, 240, 20, 255}};

    // Nearest filtering keeps each texel a flat block, so a sample from the middle of a block
    // gives the texel's exact colour with no mixing from its neighbours.
    GLuint texelTexture()
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        GL::bindTexture2D(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Uploads the colour array as it lies in memory, which relies on Color4B being four bytes
        // in the order r, g, b, a.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels);
        textures.push_back(texture);
        return texture;
    }

    // Adds one command drawing quad `index` of `quads` (as two triangles when the parameter
    // says so).
    void addQuad(std::size_t index, GLuint texture, GLProgramState* state)
    {
        // Static because the command is given a pointer to it and is drawn after this function has
        // returned. The const_cast below is needed because Triangles takes a pointer to non-const
        // indices.
        static const unsigned short pattern[6] = {0, 1, 2, 3, 2, 1};
        if (GetParam()) {
            TrianglesCommand::Triangles triangles{&quads[index].tl, const_cast<unsigned short*>(pattern), 4, 6};
            triangleCommands[index].init(0.0f, texture, state, BlendFunc::ALPHA_NON_PREMULTIPLIED, triangles,
                                         Mat4(), 0);
            renderer->addCommand(&triangleCommands[index]);
        } else {
            quadCommands[index].init(0.0f, texture, state, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quads[index], 1,
                                     Mat4(), 0);
            renderer->addCommand(&quadCommands[index]);
        }
    }

    // The three vectors share one index. They must have their final size before addQuad runs,
    // since it hands out addresses of their elements.
    std::vector<V3F_C4B_T2F_Quad> quads;
    std::vector<QuadCommand> quadCommands;
    std::vector<TrianglesCommand> triangleCommands;
};

// Compares each texel with a value calculated here on the CPU, so a colour dropped from one quad,
// or taken from a neighbour in the same run, shows up as a wrong channel.
TEST_P(RendererRunColours, tinted_and_translucent_vertices_keep_their_colour_beside_white_ones)
{
    GLProgramState* greyScale = GLProgramState::getOrCreateWithGLProgramName(kShaderUIGrayScale);
    ASSERT_NE(greyScale, nullptr);
    const GLuint mixedTexture = texelTexture();
    // A separate texture object is enough to end the run, so the white quads drawn with it form a
    // run of their own and can go without vertex colour.
    const GLuint whiteTexture = texelTexture();  // same texels, another material
    // Neither black nor white, so the translucent quad must mix in a known amount of background.
    const Color4B background{100, 100, 100, 255};
    renderer->setClearColor(Color4F(background));
    renderer->clear();

    // One run of white, tinted, translucent and white quads; one run of white quads alone; a
    // white quad of a program that does not multiply by the vertex colour.
    struct Placed {
        float x, y;
        Color4B colour;
        GLuint texture;
        GLProgramState* state;
    };
    // The white quads stand at both ends of the first run with the coloured ones between them, so
    // a decision taken from the first or last vertex alone would lose the tint.
    const Placed placed[] = {
        {0, 0, Color4B::WHITE, mixedTexture, programState},
        {32, 0, Color4B(255, 128, 64, 255), mixedTexture, programState},
        {64, 0, Color4B(255, 255, 255, 128), mixedTexture, programState},
        {96, 0, Color4B::WHITE, mixedTexture, programState},
        {0, 64, Color4B::WHITE, whiteTexture, programState},
        {32, 64, Color4B::WHITE, whiteTexture, programState},
        {0, 128, Color4B::WHITE, mixedTexture, greyScale},
    };
    constexpr std::size_t kPlaced = sizeof(placed) / sizeof(placed[0]);
    quadCommands.resize(kPlaced);
    triangleCommands.resize(kPlaced);
    // Filled completely before the next loop takes addresses into it, because push_back may move
    // the elements.
    for (const Placed& p : placed) quads.push_back(rendererTestQuad(p.x, p.y, 32, 32, p.colour));
    for (std::size_t i = 0; i < kPlaced; ++i) addQuad(i, placed[i].texture, placed[i].state);
    renderer->render();
    // Four quads of the mixed texture, two of the white one and one with the grey program. Tint
    // and translucency do not split the first run.
    EXPECT_EQ(renderer->getDrawnBatches(), 3);

    for (std::size_t i = 0; i < kPlaced; ++i) {
        const Placed& p = placed[i];
        // Reads the middle of each 16 by 16 block: texel 3 of the quad at (32, 64) is sampled at
        // (56, 88).
        for (int texel = 0; texel < 4; ++texel) {
            // Texel 0 is the bottom-left block of the quad (texture row 0 at v = 0).
            const int x = int(p.x) + 8 + 16 * (texel % 2);
            const int y = int(p.y) + 8 + 16 * (texel / 2);
            const Color4B& t = kTexels[texel];
            float source[3] = {float(t.r), float(t.g), float(t.b)};
            float alpha = 1.0f;
            // This program takes nothing from the vertex colour, so alpha stays 1. Texel 0, (200,
            // 40, 90), gives 42.5 + 28.6 + 6.5, about 78 in all three channels.
            if (p.state == greyScale) {
                const float grey = 0.2126f * t.r + 0.7152f * t.g + 0.0722f * t.b;
                source[0] = source[1] = source[2] = grey;
            } else {
                // The tint (255, 128, 64) turns texel 0 from (200, 40, 90) into about (200, 20,
                // 23).
                source[0] *= p.colour.r / 255.0f;
                source[1] *= p.colour.g / 255.0f;
                source[2] *= p.colour.b / 255.0f;
                alpha = p.colour.a / 255.0f;
            }
            const Rgba pixel = readPixel(x, y);
            const std::uint8_t back[3] = {background.r, background.g, background.b};
            for (int c = 0; c < 3; ++c) {
                // Straight alpha blending over the background. For the translucent quad, red of
                // texel 0 is 200 * 128 / 255 + 100 * 127 / 255, about 150. The tolerance of 1
                // absorbs rounding on the GPU.
                const float expected = source[c] * alpha + back[c] * (1.0f - alpha);
                EXPECT_NEAR(pixel[std::size_t(c)], expected, 1.0f)
                    << "quad " << i << ", texel " << texel << ", channel " << c;
            }
        }
    }
}

// Runs the same placements through quad commands and through triangles commands.
INSTANTIATE_TEST_SUITE_P(Renderer, RendererRunColours, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "triangles" : "quads";
                         });

// The three quads cover the same square and are added from highest to lowest z. Painting in adding
// order would leave red on top; sorting by z paints blue last.
TEST_F(RendererDrawing, draws_later_global_z_on_top_whatever_the_adding_order)
{
    const GLuint red = solidTexture(kRendererRed);
    const GLuint green = solidTexture(kRendererGreen);
    const GLuint blue = solidTexture(kRendererBlue);
    std::vector<V3F_C4B_T2F_Quad> a{rendererTestQuad(0, 0, 64, 64)};
    std::vector<V3F_C4B_T2F_Quad> b{rendererTestQuad(0, 0, 64, 64)};
    std::vector<V3F_C4B_T2F_Quad> c{rendererTestQuad(0, 0, 64, 64)};
    QuadCommand top, middle, bottom;
    addQuads(top, a, blue, 5.0f);
    addQuads(middle, b, green, 0.0f);
    addQuads(bottom, c, red, -5.0f);
    renderer->render();
    EXPECT_EQ(readPixel(32, 32), rendererRgba(kRendererBlue));
}

// Blending of a half-transparent red quad over a blue background, the red and its alpha coming
// once from the vertices and once (white vertices, drawn with the untinted program) from the
// texture.
struct RendererBlendCase {
    const char* name;
    BlendFunc blend;
    // The fourth channel is a filler: the comparison below covers red, green and blue.
    Rgba expected;
};

class RendererBlending : public RendererDrawing,
                         public ::testing::WithParamInterface<RendererBlendCase> {};

// Texture and vertex colour multiply to the same half-transparent red in both passes of the loop,
// so the result may not depend on which of them carries the alpha.
TEST_P(RendererBlending, blends_with_the_commands_factors)
{
    const RendererBlendCase& param = GetParam();
    const Color4B halfRed(255, 0, 0, 128);
    const struct {
        const char* colourFrom;
        Color4B texel;
        Color4B vertices;
    } ways[] = {{"vertices", Color4B::WHITE, halfRed}, {"texture", halfRed, Color4B::WHITE}};
    for (const auto& way : ways) {
        renderer->setClearColor(Color4F(0, 0, 1, 1));
        renderer->clear();
        // The texture and the background are set up anew for each way, so the second result is not
        // blended over the first.
        const GLuint texture = solidTexture(way.texel);
        std::vector<V3F_C4B_T2F_Quad> quads{rendererTestQuad(0, 0, 64, 64, way.vertices)};
        QuadCommand command;
        addQuads(command, quads, texture, 0.0f, param.blend);
        renderer->render();

        const Rgba pixel = readPixel(32, 32);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixel[channel], param.expected[channel], 2)
                << "colour from the " << way.colourFrom << ", channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Renderer, RendererBlending,
    ::testing::Values(RendererBlendCase{"disabled", BlendFunc::DISABLE, {255, 0, 0, 0}},
                      RendererBlendCase{"straight_alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, {128, 0, 127, 0}},
                      RendererBlendCase{"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, {255, 0, 127, 0}},
                      RendererBlendCase{"additive", BlendFunc::ADDITIVE, {128, 0, 255, 0}}),
    [](const ::testing::TestParamInfo<RendererBlendCase>& info) { return info.param.name; });

// The nearer red quad is added first, so painting order alone leaves the farther green one on top.
// Red can win just through the depth test, and the second case confirms that the order decides
// without it.
TEST_F(RendererDrawing, with_2d_depth_testing_keeps_the_nearer_quad)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<V3F_C4B_T2F_Quad> nearQuad{rendererTestQuad(0, 0, 64, 64, kRendererRed, 10.0f)};
    std::vector<V3F_C4B_T2F_Quad> farQuad{rendererTestQuad(0, 0, 64, 64, kRendererGreen, -10.0f)};
    const struct {
        bool depthTest;
        Color4B expected;
    } cases[] = {{true, kRendererRed}, {false, kRendererGreen}};
    for (const auto& c : cases) {
        // Set before clear and the draws, so the whole frame of this case runs under one setting.
        renderer->setDepthTest(c.depthTest);
        renderer->clear();
        QuadCommand first, second;
        addQuads(first, nearQuad, white);
        addQuads(second, farQuad, white);
        renderer->render();
        EXPECT_EQ(readPixel(32, 32), rendererRgba(c.expected)) << "depth test " << c.depthTest;
    }
    renderer->setDepthTest(false);
}

// GL is put into the opposite state first, and a custom command then samples it in the middle of
// render, where 2D drawing takes place. What matters is the state during the queue and its return
// to the caller's values afterwards.
TEST_F(RendererDrawing, draws_2d_lists_without_depth_test_or_writes_when_2d_depth_is_off)
{
    renderer->setDepthTest(false);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Each variable starts at the value that fails its check, so a probe that did not run cannot
    // pass.
    GLboolean depthTest = GL_TRUE, depthWrite = GL_TRUE, blend = GL_FALSE;
    CustomCommand probe;
    probe.init(0.0f);
    // Captures by reference, which works because render calls it while these locals are still in
    // scope.
    probe.func = [&] {
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    };
    renderer->addCommand(&probe);
    renderer->render();
    EXPECT_EQ(depthTest, GL_FALSE);
    EXPECT_EQ(depthWrite, GL_FALSE);
    EXPECT_EQ(blend, GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE) << "the queue's saved state is restored";
    GLboolean restoredWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &restoredWrite);
    EXPECT_EQ(restoredWrite, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

// The two quads share a material and could be merged. The custom command between them forces the
// first to be drawn under the old GL state.
TEST_F(RendererDrawing, draws_open_batches_before_a_custom_command_changes_the_stencil)
{
    // As a clipping node does: custom commands around the clipped quads set up and end the
    // stencil test; quads batched before the first must not be clipped, the ones between must.
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<V3F_C4B_T2F_Quad> before{rendererTestQuad(0, 0, 256, 32, kRendererRed)};
    std::vector<V3F_C4B_T2F_Quad> clipped{rendererTestQuad(0, 64, 256, 64, kRendererGreen)};
    QuadCommand beforeCommand, clippedCommand;
    CustomCommand beginClip, endClip;
    beginClip.init(0.0f);
    beginClip.func = [] {
        glEnable(GL_STENCIL_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        // glClear respects the scissor box, so the second clear writes 1 to the left 128 columns
        // and leaves 0 on the right, marking the area without drawing a shape.
        glEnable(GL_SCISSOR_TEST);  // mark the left half only
        glScissor(0, 0, 128, 256);
        glClearStencil(1);
        glClear(GL_STENCIL_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // Pixels pass where the stencil holds 1, and the KEEP operations stop the clipped quads
        // from altering the marks.
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    };
    endClip.init(0.0f);
    endClip.func = [] { glDisable(GL_STENCIL_TEST); };

    addQuads(beforeCommand, before, white);
    renderer->addCommand(&beginClip);
    addQuads(clippedCommand, clipped, white);
    renderer->addCommand(&endClip);
    renderer->render();

    // x = 200 lies in the unmarked half. Had the red quad waited in the batch until after the
    // stencil was set up, it would be missing here.
    EXPECT_EQ(readPixel(200, 16), rendererRgba(kRendererRed)) << "drawn before the clip began";
    EXPECT_EQ(readPixel(64, 96), rendererRgba(kRendererGreen));
    EXPECT_EQ(readPixel(200, 96), (Rgba{0, 0, 0, 255})) << "outside the stencil";
}

// A group takes its place by its own z of 1, between the quads at 0.5 and 2, whatever z its
// contents have.
TEST_F(RendererDrawing, draws_a_group_at_its_own_place_in_the_order)
{
    const GLuint red = solidTexture(kRendererRed);
    const GLuint green = solidTexture(kRendererGreen);
    const GLuint blue = solidTexture(kRendererBlue);
    std::vector<V3F_C4B_T2F_Quad> a{rendererTestQuad(0, 0, 64, 64)};
    std::vector<V3F_C4B_T2F_Quad> b{rendererTestQuad(0, 0, 64, 64)};
    std::vector<V3F_C4B_T2F_Quad> c{rendererTestQuad(32, 0, 64, 64)};
    QuadCommand under, inGroup, over;
    GroupCommand group(renderer.get());
    group.init(1.0f);
    // Added before pushGroup, so that the group itself goes into the outer queue. Commands added
    // between push and pop go into the group's queue.
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    addQuads(inGroup, b, green, -100.0f);  // z orders inside the group only
    renderer->popGroup();
    addQuads(under, a, red, 0.5f);
    addQuads(over, c, blue, 2.0f);
    renderer->render();

    // Red and green overlap here. If the -100 counted outside the group, green would be painted
    // first and red would cover it.
    EXPECT_EQ(readPixel(16, 32), rendererRgba(kRendererGreen));
    EXPECT_EQ(readPixel(80, 32), rendererRgba(kRendererBlue));
    EXPECT_EQ(renderer->getRenderQueue(group.getRenderQueueID())->size(), 0u) << "emptied by render";
}

// The outer group is queued three times: once normally, once in its own queue and once in the
// inner group's queue. The two nested entries must be dropped while the quads around them are
// still drawn.
TEST_F(RendererDrawing, skips_a_group_reached_again_from_inside_its_own_queue)
{
    // Groups added while their own queue (or a queue inside it) is the current one: drawing
    // them there would walk the same queues forever.
    const GLuint red = solidTexture(kRendererRed);
    const GLuint green = solidTexture(kRendererGreen);
    std::vector<V3F_C4B_T2F_Quad> left{rendererTestQuad(0, 0, 32, 32)};
    std::vector<V3F_C4B_T2F_Quad> right{rendererTestQuad(32, 0, 32, 32)};
    QuadCommand inOuter, inInner;
    GroupCommand outer(renderer.get()), inner(renderer.get());
    outer.init(0.0f);
    inner.init(0.0f);
    renderer->addCommand(&outer);
    renderer->pushGroup(outer.getRenderQueueID());
    addQuads(inOuter, left, red);
    renderer->addCommand(&outer);  // into its own queue
    renderer->addCommand(&inner);
    renderer->pushGroup(inner.getRenderQueueID());
    addQuads(inInner, right, green);
    renderer->addCommand(&outer);  // into a queue inside its own
    renderer->popGroup();
    renderer->popGroup();
    renderer->render();

    EXPECT_EQ(readPixel(16, 16), rendererRgba(kRendererRed));
    EXPECT_EQ(readPixel(48, 16), rendererRgba(kRendererGreen));
    // One draw for each quad: the repeated entries neither draw their contents again nor stop the
    // inner group from being reached.
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
}

// A second renderer is constructed and used without further set-up, while the fixture's own one
// has already prepared GL. The queue has to be emptied even though nothing is drawn, or stale
// command pointers would remain for a later frame.
TEST_F(RendererDrawing, draws_nothing_before_its_gl_buffers_exist_but_still_empties_its_queues)
{
    Renderer fresh;
    const GLuint white = solidTexture(Color4B::WHITE);
    std::vector<V3F_C4B_T2F_Quad> quads{rendererTestQuad(0, 0, 64, 64, kRendererRed)};
    QuadCommand command;
    command.init(0.0f, white, programState, BlendFunc::DISABLE, quads.data(), 1, Mat4(), 0);
    fresh.addCommand(&command);
    fresh.render();
    EXPECT_EQ(fresh.getDrawnBatches(), 0);
    // Queue 0 is where commands go when no group has been pushed.
    EXPECT_EQ(fresh.getRenderQueue(0)->size(), 0u);
    EXPECT_EQ(readPixel(32, 32), (Rgba{0, 0, 0, 255}));
}

// Draws made outside the queues can be added to the counters by hand. Rendering an empty queue
// must neither add to such totals nor reset them; clearDrawStats does the resetting.
TEST_F(RendererDrawing, an_empty_render_leaves_the_counters_alone)
{
    renderer->addDrawnBatches(3);
    renderer->addDrawnVertices(18);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 3);
    EXPECT_EQ(renderer->getDrawnVertices(), 18);
    renderer->clearDrawStats();
    EXPECT_EQ(renderer->getDrawnBatches(), 0);
    EXPECT_EQ(renderer->getDrawnVertices(), 0);
}

// Fill is the sum over the draws and not the area finally covered, which makes overdraw
// measurable. Parts outside the viewport do not count.
TEST_F(RendererDrawing, measured_fill_counts_the_pixels_each_draw_covers_inside_the_viewport)
{
    const GLuint white = solidTexture(Color4B::WHITE);
    const GLuint red = solidTexture(kRendererRed);
    struct Case {
        const char* what;
        std::vector<V3F_C4B_T2F_Quad> quads;
        double pixels;
    };
    const float w = float(kGLTestWidth);
    const float h = float(kGLTestHeight);
    // The overlapping pair counts 2 * 32 * 32 = 2048 pixels, with the shared 16 by 16 corner in it
    // twice. The quad across the top left corner keeps 16 of its 32 pixels in each direction, so
    // 256. The largest quad is cut down to the viewport.
    const Case cases[] = {
        {"the whole viewport", {rendererTestQuad(0, 0, w, h)}, double(w * h)},
        {"two overlapping quads count twice", {rendererTestQuad(0, 0, 32, 32), rendererTestQuad(16, 16, 32, 32)},
         2.0 * 32 * 32},
        {"half outside on the left and above", {rendererTestQuad(-16, h - 16, 32, 32)}, 16.0 * 16},
        {"wholly outside", {rendererTestQuad(w + 10, 0, 32, 32)}, 0.0},
        {"larger than the viewport", {rendererTestQuad(-w, -h, 3 * w, 3 * h)}, double(w * h)},
    };
    renderer->setFillMeasured(true);
    for (const Case& c : cases) {
        std::vector<V3F_C4B_T2F_Quad> quads = c.quads;
        // Two commands of different textures: two draw calls, both measured.
        std::vector<V3F_C4B_T2F_Quad> first(quads.begin(), quads.begin() + 1);
        // Empty for the cases with a single quad, which then queue one command.
        std::vector<V3F_C4B_T2F_Quad> rest(quads.begin() + 1, quads.end());
        QuadCommand firstCommand, restCommand;
        // The total builds up over draws, so it is reset before each case.
        renderer->clearFill();
        addQuads(firstCommand, first, white);
        if (!rest.empty()) addQuads(restCommand, rest, red);
        renderer->render();
        EXPECT_NEAR(renderer->getFilledPixels(), c.pixels, 0.5) << c.what;
    }
    // Off, nothing is counted.
    renderer->setFillMeasured(false);
    // Drops the total left by the last case, so that a zero afterwards means the new draw was not
    // counted.
    renderer->clearFill();
    std::vector<V3F_C4B_T2F_Quad> quads{rendererTestQuad(0, 0, 32, 32)};
    QuadCommand command;
    addQuads(command, quads, white);
    renderer->render();
    EXPECT_EQ(renderer->getFilledPixels(), 0.0);
}

}  // namespace
}  // namespace engine::test
