#pragma once

#include <cstdint>
#include <string>

#include "2d/TextureProtocol.h"
#include "base/BlendFunc.h"
#include "base/Color.h"
#include "renderer/QuadCommand.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;
class TextureAtlas;

/// A node drawing a run of equally sized tiles cut from one texture. A subclass writes the
/// quads into the atlas; the node hands them to the renderer as one quad command per frame.
class AtlasNode : public Node, public TextureProtocol {
public:
    /// A node over an image file cut into tiles of tileWidth × tileHeight; null when the file
    /// cannot be loaded.
    static AtlasNode* create(const std::string& filename, int tileWidth, int tileHeight,
                             int itemsToRender);

    AtlasNode();
    ~AtlasNode() override;

    /// Loads the file and initialises as initWithTexture; false when it cannot be loaded.
    bool initWithTileFile(const std::string& filename, int tileWidth, int tileHeight,
                          int itemsToRender);
    /// Room for `itemsToRender` quads on `texture`; false only when the atlas cannot be made.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    /// Where a subclass writes its quads; nothing here.
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const override;
    /// Gives the atlas a new texture and updates the blend function and opacity handling.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    /// The atlas holding the quads.
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    /// Replaces the atlas (retained).
    void setTextureAtlas(TextureAtlas* atlas);
    /// How many quads are drawn.
    std::int64_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(std::int64_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    /// Tiles across and down the texture.
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    /// Measure the texture in pixels instead of points.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    /// The colour as set (before opacity is folded in) when opacity modifies RGB.
    const Color3B& getColor() const override;
    /// Stores the colour and, when opacity modifies RGB, gives the node it scaled by opacity.
    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    using Node::draw;

protected:
    void calculateMaxItems();
    void updateBlendFunc();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B::BLACK;
    TextureAtlas* _textureAtlas = nullptr;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc;
    std::int64_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

}  // namespace engine
