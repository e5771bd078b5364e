#pragma once

#include "2d/Sprite.h"

namespace engine {

/// A sprite standing for one letter of a label. It never draws itself: whenever it is dirty it
/// writes its transformed quad into the label's batch atlas at its atlas index.
class LabelLetter : public Sprite {
public:
    /// An empty letter without texture; autoreleased, null on failure.
    static LabelLetter* create();
    /// A letter over `rect` of `texture`, made invisible; autoreleased, null on failure.
    static LabelLetter* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    /// Writes the quad (relative to the label) into the atlas when dirty, then updates children.
    void updateTransform() override;
    /// Draws nothing: the label draws the batch.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Sprite::draw;

protected:
    void updateColor() override;

    template <typename T, typename Init>
    friend T* createWithInitializer(Init&& init);
};

}  // namespace engine
