#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stack>
#include <type_traits>
#include <vector>

#include "base/Color.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/BatchOrder.h"
#include "renderer/RenderQueue.h"
#include "renderer/VertexTypes.h"

namespace engine {

class GroupCommandManager;
class GLProgram;
class Mat4;
class MeshCommand;
class QuadCommand;
class RenderCommand;
class Size;
class TrianglesCommand;

/// Collects one frame's render commands in render queues, sorts them and draws them, batching
/// consecutive 2D quads or triangles that share a material into one draw call.
///
/// Vertex positions are transformed on the CPU into two fixed client-side batch arrays (one for
/// quads, one for triangles), so commands with different model-views share a draw. Counts draw
/// calls and drawn indices for the statistics. A run of vertices that are all opaque white, which
/// the stock textured program (ShaderPositionTextureColor_noMVP) would multiply by one, is drawn
/// with a program that leaves the colour out: the same pixels for less work per fragment.
/// Commands are kept as plain pointers until the end
/// of render(); they must outlive the frame they were added in. GL thread only.
class Renderer {
public:
    /// Vertices in one batch: 65536, the 16-bit index range.
    static constexpr int VBO_SIZE = 65536;
    /// Indices in one batch: six per quad of four vertices.
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
    /// Quads in one quad batch.
    static constexpr int MAX_BATCH_QUADS = VBO_SIZE / 4;

    /// One empty queue (id 0) on the group stack; no GL calls before initGLView.
    Renderer();
    /// Deletes the GL buffers and releases the group id pool.
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Once a GL context exists: builds the quad index pattern and the GL buffers (later calls
    /// do nothing); before it, render() draws nothing.
    void initGLView();

    /// Appends a command to the queue on top of the group stack.
    void addCommand(RenderCommand* command);
    /// Appends a command to the queue `renderQueueID`; ignored (logged) when there is no such queue.
    void addCommand(RenderCommand* command, int renderQueueID);
    /// Makes later addCommand calls fill the queue `renderQueueID`.
    void pushGroup(int renderQueueID);
    /// Returns addCommand to the previous queue; the base queue 0 is never popped.
    void popGroup();
    /// Appends an empty queue and returns its id.
    int createRenderQueue();

    /// Sorts and draws everything added since the last render, then empties every queue.
    void render();
    /// Empties every queue and the batches without drawing.
    void clean();
    /// Clears the bound frame buffer once: colour to the clear colour, depth to 1, stencil to 0,
    /// whatever write masks are set; depth writes are off afterwards, the other masks kept.
    /// Depth and stencil are cleared when first needed (see applyPendingDepthStencilClear), so a
    /// frame that never uses them does not pay for them.
    void clear();
    /// Carries out the depth and stencil part of the last clear() when its frame buffer is bound
    /// and it is still pending. The renderer calls it before any drawing that may use depth or
    /// stencil; code drawing on its own with them calls it first too.
    void applyPendingDepthStencilClear();
    /// Clears the buffers named in `clearBits` (GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT,
    /// GL_STENCIL_BUFFER_BIT) inside the current viewport only, to `color`, `depth` (window
    /// depth, 0..1) and `stencil`; every mask, the scissor test and its box are as before after.
    void clearViewport(unsigned int clearBits, const Color4F& color, float depth, int stencil);

    /// The colour used by clear(); opaque black by default.
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    /// Depth testing for the three 2D lists (off in the game), comparing with GL_LEQUAL so that a
    /// later sprite at the same depth covers an earlier one.
    void setDepthTest(bool enable);
    bool isDepthTestFor2D() const { return _isDepthTestFor2D; }

    /// Culls against the pass about to be visited: `viewProjection` maps world points to clip
    /// space, `windowSize` is the window in points and `visibleRect` the part of it shown.
    /// The scene sets this for its default camera's pass.
    void setVisibilityCulling(const Mat4& viewProjection, const Size& windowSize,
                              const Rect& visibleRect);
    /// Stops culling: checkVisibility answers true until the next setVisibilityCulling.
    void clearVisibilityCulling() { _cullingEnabled = false; }
    /// False when the node's box (transform, content size) is certainly outside the visible
    /// area of the culled pass; true otherwise and outside such a pass.
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    /// Zeroes the draw-call and vertex counters.
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }
    /// Draw calls since the last clearDrawStats.
    std::int64_t getDrawnBatches() const { return _drawnBatches; }
    /// Indices drawn since the last clearDrawStats (six per quad).
    std::int64_t getDrawnVertices() const { return _drawnVertices; }
    /// Adds one draw call of `count` vertices to the counters (for commands that draw themselves).
    void addDrawnBatches(std::int64_t batches) { _drawnBatches += batches; }
    void addDrawnVertices(std::int64_t count) { _drawnVertices += count; }
    /// Measuring fill: while on, every batched draw call adds the window pixels its triangles
    /// cover (clipped to the viewport, overlaps counted as often as they are drawn) to a
    /// counter. Off by default: it costs a projection of every drawn vertex. Commands that draw
    /// themselves (custom, primitive, mesh) are not counted.
    void setFillMeasured(bool on) { _fillMeasured = on; }
    bool isFillMeasured() const { return _fillMeasured; }
    /// Pixels covered by the measured draws since the last clearFill.
    double getFilledPixels() const { return _filledPixels; }
    void clearFill() { _filledPixels = 0.0; }

    /// Whether the 2D lists are drawn in the order BatchOrder gives them (commands of one
    /// material brought together where they overlap nothing they pass: the same pixels in fewer
    /// draw calls). On by default.
    void setBatchReordering(bool on) { _batchReordering = on; }
    bool isBatchReordering() const { return _batchReordering; }

    /// True while render() runs.
    bool isRendering() const { return _isRendering; }
    /// The id pool of group commands.
    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
    /// Number of render queues (the base queue and one per group id ever taken).
    std::size_t getRenderQueueCount() const { return _renderGroups.size(); }
    /// The render queue `renderQueueID`, or null.
    const RenderQueue* getRenderQueue(int renderQueueID) const;

private:
    // A command (or, for quads, the part of a command: one larger than a batch is split over
    // several) placed in the current batch: the indices it adds to the batch's draw, and
    // whether every vertex it put there is opaque white.
    template <typename Command>
    struct BatchEntry {
        Command* command;
        std::int64_t indexCount;
        bool untinted;
    };

    void fillQuadIndexPattern();
    void setupBuffer();
    void setupVBOAndVAO();
    void mapBuffers();
    /// A vertex array over two new buffers; only the index buffer gets contents, and only when
    /// `indices` is given (the vertices come with every batch).
    void setupBatchVAO(unsigned int* vao, unsigned int* buffers, const void* indices);
    void uploadVertices(unsigned int vao, unsigned int buffer, const void* data, std::int64_t bytes);
    void unbindBatchBuffers();
    void drawRun(std::int64_t& start, std::int64_t& count);
    template <typename Command>
    void drawBatchEntries(const std::vector<BatchEntry<Command>>& entries);
    // Texture, blend and the untinted program for a run of `command`'s material; false (and
    // nothing applied) when the run must be drawn with the material's own program.
    template <typename Command>
    bool useUntintedMaterial(const Command& command);
    bool useUntintedProgram(const Mat4& modelView);
    void measureFill(std::int64_t start, std::int64_t count);

    void visitRenderQueue(RenderQueue& queue);
    void applyListState(RenderQueue::QUEUE_GROUP group);
    // Sets the state of the list being drawn again, after a mesh put GL in its own defaults.
    void restoreListState();
    void processRenderCommand(RenderCommand* command);
    void processTrianglesCommand(TrianglesCommand* command);
    void processQuadCommand(QuadCommand* command);
    void processMeshCommand(MeshCommand* command);
    void fillVerticesAndIndices(TrianglesCommand* command);
    void fillQuads(QuadCommand* command, std::int64_t firstQuad, std::int64_t quadCount);
    void drawBatchedTriangles();
    void drawBatchedQuads();
    void flush();
    void flush2D();
    void flush3D();
    void flushQuads();
    void flushTriangles();

    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::stack<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    std::vector<int> _queuesBeingVisited;  // ids of the group queues on the current walk
    std::uint32_t _lastMaterialID = 0;
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    // Whether the material last applied was drawn with the untinted program.
    bool _lastMaterialUntinted = false;
    std::vector<BatchEntry<TrianglesCommand>> _batchedCommands;
    std::vector<BatchEntry<QuadCommand>> _batchQuadCommands;
    // Draws runs of opaque white vertices that would be drawn with the stock textured program
    // (untintedBatchShader); built at its first use, null when it could not be.
    GLProgram* _untintedProgram = nullptr;
    bool _untintedProgramTried = false;

    // The batch arrays come zeroed from the system: their pages are only touched (and paid for)
    // once a frame fills them.
    struct FreeArray {
        void operator()(void* memory) const { std::free(memory); }
    };
    template <typename T>
    using ZeroedArray = std::unique_ptr<T[], FreeArray>;
    /// `count` zeroed values of a trivial type; null when memory ran out.
    template <typename T>
    static ZeroedArray<T> zeroedArray(std::size_t count)
    {
        static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                      "zeroed arrays hold plain values");
        return ZeroedArray<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
    }

    ZeroedArray<V3F_C4B_T2F> _verts = zeroedArray<V3F_C4B_T2F>(VBO_SIZE);
    ZeroedArray<unsigned short> _indices = zeroedArray<unsigned short>(INDEX_VBO_SIZE);
    unsigned int _buffersVAO = 0;
    unsigned int _buffersVBO[2] = {0, 0};
    std::int64_t _filledVertex = 0;
    std::int64_t _filledIndex = 0;
    // Every command in the triangles batch draws quads in the quads' fixed index pattern; its
    // indices are then not written to _indices.
    bool _trianglesAreQuads = true;

    ZeroedArray<V3F_C4B_T2F> _quadVerts = zeroedArray<V3F_C4B_T2F>(VBO_SIZE);
    ZeroedArray<unsigned short> _quadIndices = zeroedArray<unsigned short>(INDEX_VBO_SIZE);
    unsigned int _quadVAO = 0;
    unsigned int _quadbuffersVBO[2] = {0, 0};
    std::int64_t _numberQuads = 0;

    bool _glViewAssigned = false;
    bool _usesVAO = false;
    std::int64_t _drawnBatches = 0;
    std::int64_t _drawnVertices = 0;
    bool _isRendering = false;
    bool _fillMeasured = false;
    double _filledPixels = 0.0;
    bool _batchReordering = true;
    BatchOrder _batchOrder;
    // The batch array that drawRun draws from, for measuring its fill.
    const V3F_C4B_T2F* _runVertices = nullptr;
    const unsigned short* _runIndices = nullptr;
    bool _isDepthTestFor2D = false;
    // The list whose commands are being drawn; QUEUE_COUNT outside render().
    RenderQueue::QUEUE_GROUP _drawingList = RenderQueue::QUEUE_COUNT;
    // The frame buffer whose depth and stencil the frame's clear has still to set to 1 and 0,
    // or -1.
    int _pendingDepthStencilClear = -1;
    bool _cullingEnabled = false;
    Mat4 _cullingViewProjection;
    float _cullingHalfWidth = 0.0f;   // half the window, in points
    float _cullingHalfHeight = 0.0f;
    Rect _cullingVisibleRect;
    // When the projection's w ignores x and y (a camera looking straight at the z = 0 plane),
    // points on that plane reach the window through this affine map: screen x = [0]x + [1]y +
    // [2], screen y = [3]x + [4]y + [5]. No division per node.
    bool _cullingFlat = false;
    float _cullingFlatMap[6] = {};
    GroupCommandManager* _groupCommandManager = nullptr;
};

}  // namespace engine
