#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/Data.h"

namespace engine {

struct FontDefinition;

/// Draws text with the machine's fonts (fontconfig to find them, FreeType to rasterise) into
/// premultiplied RGBA bitmaps: word-wrapped lines, horizontal and vertical alignment, an optional
/// stroke drawn under the fill. A font name is reduced to its base name ("fonts/Title.ttf" ->
/// "Title"); a family the machine lacks falls back to the system sans font, and characters a
/// font lacks (Chinese, Japanese, ...) are drawn with a font that has them.
class SystemFontRenderer {
public:
    /// A rendered text: width * height * 4 bytes, rows top first.
    struct Bitmap {
        Data pixels;
        int width = 0;
        int height = 0;
    };

    /// The process's renderer, created on first use.
    static SystemFontRenderer* getInstance();

    ~SystemFontRenderer();

    /// Renders `text` (UTF-8) as `definition` says, placed by the alignment code (low nibble:
    /// 2 right, 3 centre, else left; high nibble: 1 top, 3 centre, else bottom). Empty pixels
    /// when the text is empty or invalid, no font can be loaded, or the bitmap would be too big.
    Bitmap render(const std::string& text, const FontDefinition& definition, std::uint8_t align);

    /// The font file fontconfig picks for `fontName` after the base-name rule; "" when none.
    std::string fontFileFor(const std::string& fontName);

    /// The family name `fontName` is reduced to: its last path component without extension.
    static std::string familyNameOf(const std::string& fontName);

private:
    SystemFontRenderer();

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::mutex _mutex;
};

}  // namespace engine
