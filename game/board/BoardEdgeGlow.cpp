/*
 * Builds a clipping node shaped like the given area and hangs one particle system per edge in it,
 * so that sparks are cut off at the area's borders. The constructor fills the slots and then hides
 * everything through setVisible, which later switches the clip and the filled slots together.
 */
#include "board/BoardEdgeGlow.h"

#include "shell/ArtLookup.h"

#include "2d/ClippingNode.h"
#include "2d/DrawNode.h"
#include "2d/ParticleSystemQuad.h"
#include "storage/FileUtils.h"

namespace game {

namespace {
namespace edge_glow {

/// One edge: its particle file and where it stands, in fractions of the area's width and of
/// the height between its bottom and top.
struct Edge {
    const char* file;
    float x, y;
};

// The constructor reads this table with the index it uses for `systems`, so both need the same
// length and order.
constexpr Edge kEdges[] = {
    {"moveup.plist", 0.0f, 0.5f},
    {"movedown.plist", 1.0f, 0.5f},
    {"moveright.plist", 0.5f, 1.0f},
    {"moveleft.plist", 0.5f, 0.0f},
};

}  // namespace edge_glow
}  // namespace

BoardEdgeGlow::BoardEdgeGlow(engine::Node* parent, const engine::Rect& area)
{
    const float bottom = area.origin.y;
    const float top = area.origin.y + area.size.height;
    const float width = area.size.width;
    engine::DrawNode* stencil = engine::DrawNode::create();
    const engine::Vec2 corners[] = {{0, bottom}, {width, bottom}, {width, top}, {0, top}};
    stencil->drawPolygon(corners, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    clip = engine::ClippingNode::create(stencil);
    clip->setPosition(engine::Vec2::ZERO);
    parent->addChild(clip, 1);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        const edge_glow::Edge& edge = edge_glow::kEdges[i];
        if (!engine::FileUtils::getInstance()->isFileExist(edge.file)) {
            ArtLookup::reportMissing("particle file", edge.file);
            continue;
        }
        systems[i] = engine::ParticleSystemQuad::create(edge.file);
        // A slot whose file is missing or fails to load stays null, which setVisible allows for.
        if (systems[i] == nullptr) continue;
        // With bottom 100 and top 900, the edge (1, 0.5) stands at x = width, y = 100 + 800 x 0.5
        // = 500.
        systems[i]->setPosition(engine::Vec2(width * edge.x, bottom + (top - bottom) * edge.y));
        clip->addChild(systems[i]);
    }
    setVisible(false);
}

void BoardEdgeGlow::setVisible(bool visible)
{
    clip->setVisible(visible);
    for (engine::ParticleSystemQuad* system : systems) {
        if (system != nullptr) system->setVisible(visible);
    }
}

}  // namespace game
