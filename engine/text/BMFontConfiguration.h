#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "math/Rect.h"

namespace engine {

/// One character of a bitmap font.
struct BMFontDef {
    std::uint32_t charID = 0;
    Rect rect;                  ///< pixels on the page image
    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    std::int16_t xAdvance = 0;
};

/// Padding read from a bitmap font's info line (kept, not used).
struct BMFontPadding {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// A parsed ".fnt" description (text or binary form): characters, kerning pairs, line height
/// and the page image. Parsed descriptions are cached by file name until purged.
class BMFontConfiguration : public Ref {
public:
    /// The cached configuration of `fntFile`, parsed and cached on first request; null (logged
    /// once per request, naming the file) when it cannot be read or parsed.
    static BMFontConfiguration* getCached(const std::string& fntFile);
    /// Releases every cached configuration.
    static void purgeCache();
    /// A new autoreleased configuration of `fntFile`, or null (logged).
    static BMFontConfiguration* create(const std::string& fntFile);

    /// Parses `size` bytes of a .fnt file named `fntFile` (the page name is kept as written);
    /// false for empty or malformed input. Never reads outside the bytes.
    bool parseConfigData(const unsigned char* data, std::size_t size, const std::string& fntFile);

    /// Characters in file order (duplicate ids kept).
    const std::vector<BMFontDef>& getFontDefs() const { return _fontDefs; }
    /// The kerning amount of the pair, 0 when there is none.
    int getKerningAmount(std::uint32_t first, std::uint32_t second) const;
    bool hasKerning() const { return !_kerning.empty(); }
    int getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    /// The page image: its full path once loaded through `create`.
    const std::string& getAtlasName() const { return _atlasName; }
    const std::set<std::uint32_t>& getCharacterSet() const { return _characterSet; }

    /// Longest text line the parser accepts, in bytes (without its line feed).
    static constexpr std::size_t kMaxLineLength = 511;

private:
    bool init(const std::string& fntFile);
    bool parseTextData(const std::string& text, const std::string& fntFile);
    bool parseBinaryData(const unsigned char* data, std::size_t size, const std::string& fntFile);
    bool parseTextLine(const std::string& line, const std::string& fntFile);
    bool parseInfoArguments(const std::string& line);
    bool parseCommonArguments(const std::string& line);
    bool parseImageFileName(const std::string& line, const std::string& fntFile);
    bool parseCharacterDefinition(const std::string& line);
    bool parseKerningEntry(const std::string& line);
    void addKerning(std::uint32_t first, std::uint32_t second, int amount);
    void setAtlasName(const std::string& pageFile, const std::string& fntFile);

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);

    std::vector<BMFontDef> _fontDefs;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    std::unordered_map<std::uint32_t, int> _kerning;
    std::set<std::uint32_t> _characterSet;
};

}  // namespace engine
