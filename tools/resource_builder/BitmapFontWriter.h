#pragma once

#include <string>
#include <vector>

namespace resource_builder {

/// Bitmap fonts (.fnt text form + one page picture) rasterised from a TrueType font of the set.
///
/// One line per font:
///   <game file .fnt> font=<TrueType file under the root> size=<pixels> [chars=32-126]
///                    [fill=#rrggbb] [shade=#rrggbb] [outline=#rrggbb] [stroke=<pixels>]
///                    [drawn=<char>:<drawn as>,...]
/// The glyphs are filled with a vertical gradient from `fill` (top) to `shade` (bottom) and
/// ringed with an `outline` of `stroke` pixels; the page is "<name>.png" beside the .fnt.
/// `drawn=42:215` gives the glyph of '*' the shape of a multiplication sign (the game writes
/// counts as "*100").
class BitmapFontWriter {
public:
    /// Writes every font of the source into `root` (the TrueType files must already be there);
    /// BuildError for a bad line or an unusable font file, OutputError when writing fails.
    static std::vector<std::string> build(const std::string& sourcePath, const std::string& root);
};

}  // namespace resource_builder
