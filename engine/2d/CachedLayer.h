#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/VertexTypes.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;

namespace experimental {
class FrameBuffer;
}

/// A layer whose children are drawn once into a texture the size of the window and from then
/// on shown as that texture, one quad in one draw call, until they look different.
///
/// For pictures that stay still while much else moves: a backdrop and the frame laid over it.
/// The children draw where they would have drawn on the screen, through the same projection, so
/// the texture holds the very pixels they would have written there; the quad that shows it maps
/// each texel onto its own pixel. When the children cover the whole window with opaque pixels,
/// `setOpaque(true)` shows the texture without blending, and the window then gets exactly what
/// drawing the children directly would have given it.
///
/// The children are visited every frame into a queue of the layer's own, and drawn into the
/// texture only when what they ask to draw differs from what the texture holds: another
/// picture, place, colour or order of their quads or triangles, at any depth below the layer
/// (a label given another text, a button pressed, a grandchild moved or hidden). A child that
/// draws in any other way (custom, batch, primitive or mesh commands) is drawn again every
/// frame. Changes no command shows (texels of a texture rewritten in place, a program's
/// uniforms) need `invalidate()`; so does nothing else. A new window size, or a projection
/// changed by the camera (moved, turned, zoomed), draws them again.
class CachedLayer : public Node {
public:
    /// An empty layer, autoreleased; null on failure.
    static CachedLayer* create();
    ~CachedLayer() override;

    /// The children are drawn into the texture again at the next visit.
    void invalidate() { _cacheValid = false; }
    /// True while the texture holds the children as they were last drawn.
    bool isCacheValid() const { return _cacheValid; }
    /// How many times the children have been drawn into the texture.
    std::int64_t getRedrawCount() const { return _redraws; }

    /// Shows the texture without blending (for children covering the window with opaque pixels).
    void setOpaque(bool opaque);
    bool isOpaque() const { return _opaque; }

    /// The texture holding the children, or null before the first visit.
    Texture2D* getCacheTexture() const;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

    CachedLayer() = default;

private:
    bool prepareTarget();
    void beginDrawing();
    void endDrawing();
    void drawChildren(Renderer* renderer);
    // Records in `look` what the commands of the queue draw; false when one of them draws in a
    // way it cannot record.
    bool recordLook(const Renderer* renderer, int queueID, std::vector<unsigned char>& look, int depth) const;

    experimental::FrameBuffer* _frameBuffer = nullptr;
    unsigned int _targetWidth = 0;
    unsigned int _targetHeight = 0;
    bool _cacheValid = false;
    bool _opaque = false;
    std::int64_t _redraws = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // The children's commands of this frame, and what those of the texture drew.
    GroupCommand _childrenCommand;
    std::vector<unsigned char> _look;
    std::vector<unsigned char> _drawnLook;
    // The drawing into the texture: bind and clear it, then bring back what was bound.
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    int _savedFrameBuffer = 0;
    int _savedViewport[4] = {0, 0, 0, 0};
    // The quad that shows the texture over the window, in world coordinates.
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _quadCommand;
};

}  // namespace engine
