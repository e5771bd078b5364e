/*
 * Checks that code holding only a Node pointer can reach a node's blend function and texture
 * through interface casts. One table drives every node kind through the same steps: cast, set
 * through the interface, read back.
 */
#include <gtest/gtest.h>

#include "2d/AtlasNode.h"
#include "2d/BlendProtocol.h"
#include "2d/LayerColor.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/TextureProtocol.h"
#include "SpriteTestSupport.h"

namespace engine {
namespace {

class NodeProtocols : public test::SpriteSceneTest {};

// Layout timelines reach a node's blend function and texture by a cast from Node: each node
// kind that has them must answer the cast and share its state with it.
TEST_F(NodeProtocols, textured_and_blended_nodes_answer_the_interfaces_from_node)
{
    // Both textures hold the same picture, so the checks below tell them apart by pointer alone.
    Texture2D* first = test::cachedTexture(test::quadrantPicture(), "first");
    Texture2D* second = test::cachedTexture(test::quadrantPicture(), "second");
    // Created with new, so the test holds a reference of its own and gives it back at the end.
    auto* atlas = new AtlasNode();
    ASSERT_TRUE(atlas->initWithTexture(first, 4, 4, 4));
    struct ProtocolCase {
        const char* name;
        Node* node;
        bool textured;
    };
    const ProtocolCase cases[] = {
        {"sprite", Sprite::createWithTexture(first), true},
        {"sprite batch", SpriteBatchNode::createWithTexture(first), true},
        {"atlas node", atlas, true},
        {"colour layer", LayerColor::create(Color4B(1, 2, 3, 4)), false},
    };
    for (const ProtocolCase& c : cases) {
        // This casts sideways from Node to an unrelated base, which works on the object's run-time
        // type and gives null if it lacks the interface.
        auto* blended = dynamic_cast<BlendProtocol*>(c.node);
        ASSERT_NE(blended, nullptr) << c.name;
        blended->setBlendFunc(BlendFunc::ADDITIVE);
        EXPECT_EQ(blended->getBlendFunc(), BlendFunc::ADDITIVE) << c.name;
        auto* textured = dynamic_cast<TextureProtocol*>(c.node);
        EXPECT_EQ(textured != nullptr, c.textured) << c.name;
        if (!textured) continue;
        EXPECT_EQ(textured->getTexture(), first) << c.name;
        textured->setTexture(second);
        EXPECT_EQ(textured->getTexture(), second) << c.name;
    }
    // A plain node is the counterexample: the cast must be able to fail.
    EXPECT_EQ(dynamic_cast<BlendProtocol*>(Node::create()), nullptr);
    atlas->release();
}

}  // namespace
}  // namespace engine
