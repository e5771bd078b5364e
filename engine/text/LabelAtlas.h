#pragma once

#include <string>

#include "2d/AtlasNode.h"
#include "text/LabelProtocol.h"

namespace engine {

class Texture2D;

/// A simple text node over a character-map image: one grid cell per byte of its string,
/// drawn as one batch of its atlas. The director's statistics use it.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    /// An empty label atlas; autoreleased.
    static LabelAtlas* create();
    /// A label over `texture` with cells of itemWidth × itemHeight, the first cell standing
    /// for `startCharMap`; autoreleased, null on failure.
    static LabelAtlas* create(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                              int startCharMap);

    /// Prepares the atlas and shows `text`; false when the atlas cannot be made.
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    /// Replaces the text, growing the atlas when needed.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }
    /// Writes one quad per byte of the string; a byte past the sheet's last cell gets an empty one.
    void updateAtlasValues() override;
    /// "<LabelAtlas | Tag = %d, Label = '%s'>".
    std::string getDescription() const override;

protected:
    void updateColor() override;

private:
    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace engine
