#pragma once

#include <cstdint>

#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/StencilState.h"
#include "scene/Node.h"

namespace engine {

class GLProgram;

/// Draws its children only where its stencil node covers the screen (or, inverted, only where
/// it does not). The stencil is drawn into one bit of the stencil buffer, never into colour;
/// nested clipping nodes use consecutive bits and a pixel passes only when every level lets it.
/// With an alpha threshold below 1 the stencil's texels whose alpha is not above it do not count.
///
/// Nesting deeper than the stencil bits of the frame buffer drawn into (a camera's frame buffer
/// may have none) cannot be masked: such a node logs once and draws its children unclipped (and
/// its stencil not at all).
class ClippingNode : public Node {
public:
    /// A clipping node without stencil, autoreleased; null when init fails.
    static ClippingNode* create();
    /// A clipping node with `stencil` (retained; may be null), autoreleased.
    static ClippingNode* create(Node* stencil);

    ClippingNode() = default;
    ~ClippingNode() override;

    bool init() override;
    /// Replaces the stencil; alpha threshold 1, not inverted. Always true.
    virtual bool init(Node* stencil);

    /// The node that defines the clipping shape, or null.
    Node* getStencil() const { return _stencil; }
    /// Retains `stencil` and releases the old one; neither is entered or exited.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    /// True when the node has at least one child to clip.
    virtual bool hasContent() const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;

    /// The stencil bit the innermost clipping pass in progress uses; -1 outside every pass.
    static int getCurrentStencilLayer() { return GL::currentStencilLayer(); }

private:
    void visitUnclipped(Renderer* renderer, std::uint32_t flags);
    void visitChildrenAndSelf(Renderer* renderer, std::uint32_t flags);
    void applyAlphaThreshold();
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();
    void drawFullScreenQuadClearStencil();

    Node* _stencil = nullptr;
    float _alphaThreshold = 0.0f;
    bool _inverted = false;
    GL::StencilState _saved;
    int _layerMaskUpToCurrent = 0;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCommand;
    CustomCommand _afterDrawStencilCommand;
    CustomCommand _afterVisitCommand;

    static int s_visitDepth;  // visit time: clipping nodes being visited
};

}  // namespace engine
