#pragma once

#include <string>

#include "base/Value.h"
#include "text/Font.h"

namespace engine {

class Texture2D;

/// What a char-map property list says.
struct CharMapDescription {
    std::string textureFilename;  ///< relative to the property list's directory
    int itemWidth = 0;
    int itemHeight = 0;
    int firstChar = 0;
};

/// A character map: one image cut into equal cells standing for consecutive character codes,
/// row by row from the top-left cell.
class FontCharMap : public Font {
public:
    /// From a property list with "textureFilename", "itemWidth", "itemHeight" and "firstChar";
    /// null (logged) when it cannot be read or its image cannot be loaded.
    static FontCharMap* create(const std::string& plistFile);
    /// From an image file; null (logged) when the image cannot be loaded or the cells are empty.
    static FontCharMap* create(const std::string& imageFile, int itemWidth, int itemHeight, int startCharMap);
    /// From a texture (not retained); null for a null texture or cells of size 0 or less.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    /// Reads "textureFilename", "itemWidth", "itemHeight" and "firstChar"; false when the name is
    /// missing or a cell size is not positive.
    static bool parseDescription(const ValueMap& map, CharMapDescription& description);

    /// A new atlas with one definition per whole cell.
    FontAtlas* createFontAtlas() override;
    /// Character maps have no kerning: always empty.
    std::vector<int> getHorizontalKerningForTextUTF16(const std::u16string& text, int& letterCount) const override;

private:
    FontCharMap() = default;
    bool init(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);

    Texture2D* _texture = nullptr;  // kept alive by the texture cache and the atlas page
    int _mapStartChar = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
};

}  // namespace engine
