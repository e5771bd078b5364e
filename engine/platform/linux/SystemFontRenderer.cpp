/*
 * Draws text into an RGBA bitmap with the fonts installed on the machine: fontconfig picks the
 * files and FreeType loads and renders the glyphs. render resolves the font, lays the text out in
 * lines, measures them, draws each into an 8-bit coverage plane for the fill and another for the
 * outline, and blends the two into premultiplied pixels. Files, faces and fallback choices are
 * cached in Impl, and the public methods that reach those caches hold _mutex. A face is shared by
 * all sizes, so the pixel size is set again before glyphs are loaded.
 */
#include "platform/linux/SystemFontRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "base/Log.h"
#include "base/StringUtils.h"
#include "renderer/FontDefinition.h"

namespace engine {

namespace {
namespace system_font_renderer {

// One 8-bit coverage plane.
struct FontCoverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    void resize(int w, int h)
    {
        width = w;
        height = h;
        // Starts the plane blank. A plane that was never resized keeps `values` empty, which
        // fontComposite takes to mean there is no outline.
        values.assign(std::size_t(w) * h, 0);
    }

    // Adds a glyph bitmap whose top-left corner lands at (left, top); coverages combine by max.
    // A one-bit bitmap (a bitmap font, the small sizes of many Chinese fonts) holds eight pixels
    // a byte, each fully covered or not.
    void add(const FT_Bitmap& bitmap, int left, int top)
    {
        const bool oneBit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + int(row);
            // Parts of a glyph that reach outside the plane are dropped, here by row and below by
            // column, so a glyph with overhang cannot write past `values`.
            if (y < 0 || y >= height) continue;
            // Rows are `pitch` bytes apart, which can differ from the width because of padding.
            // The offset is computed signed because FreeType also allows a negative pitch.
            const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + int(column);
                if (x < 0 || x >= width) continue;
                // The highest bit of a byte is its leftmost pixel: column 10 is read from byte 1
                // with a shift of 5.
                const std::uint8_t coverage =
                    oneBit ? ((source[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0) : source[column];
                std::uint8_t& target = values[std::size_t(y) * width + x];
                target = std::max<std::uint8_t>(target, coverage);
            }
        }
    }
};

// One glyph with the face it comes from. An index means something only in its own face, and a line
// can mix the primary font with fallbacks. The face is borrowed from Impl; the advance is in whole
// pixels.
struct FontGlyphRun {
    FT_Face face;
    FT_UInt index;
    int advance;
};

// `width` is the sum of the glyph advances and has to be kept in step whenever glyphs are added or
// moved.
struct FontLine {
    std::vector<FontGlyphRun> glyphs;
    int width = 0;
};

// Covers blocks of East Asian characters, Hangul syllables and full-width forms, where a line may
// break beside any character without a space.
bool fontIsWideScript(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace system_font_renderer
}  // namespace

// The FreeType library and the caches. facesByFile owns the faces, while fallbackByChar only
// points to them. Failures are cached too, as null faces or empty file names, so a missing font is
// not searched for again with each text. There is no locking in here: callers hold the renderer's
// _mutex.
struct SystemFontRenderer::Impl {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> facesByFile;
    std::map<std::string, std::string> filesByFamily;
    std::map<char32_t, FT_Face> fallbackByChar;

    ~Impl()
    {
        // Faces go before the library, because FT_Done_FreeType destroys the faces still open and
        // they would then be released twice. A null entry is harmless: FT_Done_Face only returns
        // an error code for it.
        for (auto& entry : facesByFile) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
    }

    FT_Face faceForFile(const std::string& file)
    {
        const auto found = facesByFile.find(file);
        if (found != facesByFile.end()) return found->second;
        FT_Face face = nullptr;
        // Opens the first face of the file. A failure is stored as null below, so the file is
        // tried only once.
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) face = nullptr;
        facesByFile[file] = face;
        return face;
    }

    // fontconfig's best match for `pattern`; "" when there is none.
    static std::string matchFile(FcPattern* pattern)
    {
        // fontconfig expects both substitutions before a match: they apply the configured aliases
        // and fill in properties the pattern leaves open.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string file;
        FcChar8* path = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to `match`, so it is copied before the match is destroyed.
            file = reinterpret_cast<const char*>(path);
        }
        if (match) FcPatternDestroy(match);
        return file;
    }

    // The file of `family` when the machine has that family, else of the system sans font.
    std::string fileForFamily(const std::string& family)
    {
        // Keyed by the requested name, even when the file found is the one of the system sans
        // font.
        const auto found = filesByFamily.find(family);
        if (found != filesByFamily.end()) return found->second;
        std::string file;
        if (!family.empty()) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* matchedFamily = nullptr;
            FcChar8* path = nullptr;
            // FcFontMatch returns the nearest font even when the family is not installed, so the
            // names have to be compared. A font can list several family names, such as translated
            // ones, and any of them counts, without regard to case.
            for (int i = 0; match && FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i) {
                if (FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family.c_str())) == 0 &&
                    FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
                    file = reinterpret_cast<const char*>(path);
                    break;
                }
            }
            if (match) FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
        // Reached for an empty name, an unknown family or a match without a file. The result can
        // still be empty when no font is found at all, and render then gives up.
        if (file.empty()) {
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
            file = matchFile(pattern);
            FcPatternDestroy(pattern);
        }
        filesByFamily[family] = file;
        return file;
    }

    // A face that has a glyph for `c`, found through fontconfig; null when none does.
    FT_Face fallbackFor(char32_t c)
    {
        const auto found = fallbackByChar.find(c);
        if (found != fallbackByChar.end()) return found->second;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        FcCharSet* charset = FcCharSetCreate();
        // Asks for a font that covers this one character. This only steers the choice, so the face
        // found is checked again below.
        FcCharSetAddChar(charset, FcChar32(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        const std::string file = matchFile(pattern);
        FcCharSetDestroy(charset);
        FcPatternDestroy(pattern);
        FT_Face face = file.empty() ? nullptr : faceForFile(file);
        // Index 0 is the missing-glyph box: fontconfig gave its best match, but the font does not
        // have the character.
        if (face && FT_Get_Char_Index(face, FT_ULong(c)) == 0) face = nullptr;
        fallbackByChar[c] = face;
        return face;
    }
};

SystemFontRenderer* SystemFontRenderer::getInstance()
{
    static SystemFontRenderer renderer;
    return &renderer;
}

SystemFontRenderer::SystemFontRenderer() : _impl(std::make_unique<Impl>())
{
    // Failures here are only logged. Without FreeType the library stays null and render returns an
    // empty bitmap.
    if (!FcInit()) log("SystemFontRenderer: fontconfig cannot be initialised");
    if (FT_Init_FreeType(&_impl->library) != 0) {
        log("SystemFontRenderer: FreeType cannot be initialised");
        _impl->library = nullptr;
    }
}

// Defined here, after Impl, because destroying the unique_ptr needs the complete type.
SystemFontRenderer::~SystemFontRenderer() = default;

// "fonts/Arial.ttf" becomes "Arial". A dot in first place is not taken as the start of an
// extension, so the name does not end up empty.
std::string SystemFontRenderer::familyNameOf(const std::string& fontName)
{
    std::string name = fontName;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

std::string SystemFontRenderer::fontFileFor(const std::string& fontName)
{
    // Even a plain lookup can add to the caches, so it needs the lock as render does.
    std::lock_guard<std::mutex> lock(_mutex);
    return _impl->fileForFamily(familyNameOf(fontName));
}

namespace {
namespace system_font_renderer {
// Lays out `text` in lines no wider than `maxWidth` (0: unlimited), breaking at line feeds, after
// spaces and around wide-script characters, and at any character when a word alone is too wide.
std::vector<FontLine> fontLayoutLines(const std::u32string& text, FT_Face primary,
                                      int pixelSize, int maxWidth,
                                      const std::function<FT_Face(char32_t)>& fallback)
{
    // Starts with one empty line, so lines.back() is valid from the first character on.
    std::vector<FontLine> lines(1);
    int breakGlyph = -1;  // glyph count of the current line at its last break opportunity
    for (char32_t c : text) {
        // A carriage return (of a "\r\n" line end) takes no room and draws nothing.
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            breakGlyph = -1;
            continue;
        }
        FT_Face face = primary;
        FT_UInt index = FT_Get_Char_Index(primary, FT_ULong(c));
        if (index == 0) {
            // When no font has the character, the primary face and index 0 are kept and its
            // missing-glyph box is drawn.
            if (FT_Face other = fallback(c)) {
                face = other;
                index = FT_Get_Char_Index(face, FT_ULong(c));
            }
        }
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
        int advance = 0;
        // Advances come in 64ths of a pixel and are rounded to the nearest: 680 is 10.625 pixels,
        // and (680 + 32) >> 6 gives 11. A glyph that fails to load takes no room.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) advance = int((face->glyph->advance.x + 32) >> 6);
        FontLine* line = &lines.back();
        const bool wide = fontIsWideScript(c);
        // A line may break before a wide character, but not at its very start, where the cut would
        // leave an empty line.
        if (wide && !line->glyphs.empty()) breakGlyph = int(line->glyphs.size());
        // Wraps before `c` is added. A space may run over the limit instead of opening the next
        // line. An empty line accepts any glyph, so one wider than maxWidth gets a line of its
        // own.
        if (maxWidth > 0 && line->width + advance > maxWidth && !line->glyphs.empty() && c != U' ') {
            // The glyphs after the last break move to the next line: when the 'd' of "hello world"
            // no longer fits, the cut is at 6, "hello " stays and "worl" moves on. Without a break
            // the cut is at the end, so the word is split just before `c`.
            const int cut = breakGlyph > 0 ? breakGlyph : int(line->glyphs.size());
            FontLine next;
            next.glyphs.assign(line->glyphs.begin() + cut, line->glyphs.end());
            line->glyphs.resize(cut);
            // Spaces at the end of a wrapped line take no room.
            while (!line->glyphs.empty() && line->glyphs.back().index == FT_Get_Char_Index(line->glyphs.back().face, ' ')) {
                line->glyphs.pop_back();
            }
            // Both widths are summed afresh, since glyphs have moved and trailing spaces are gone.
            line->width = 0;
            for (const auto& g : line->glyphs) line->width += g.advance;
            for (const auto& g : next.glyphs) next.width += g.advance;
            lines.push_back(std::move(next));
            line = &lines.back();
            // The old position counted glyphs of the line just cut and means nothing in the new
            // one.
            breakGlyph = -1;
        }
        line->glyphs.push_back({face, index, advance});
        line->width += advance;
        if (c == U' ' || wide) breakGlyph = int(line->glyphs.size());
    }
    return lines;
}

// Draws one line from penX along `baseline` into the planes. With a null stroker only `fill` is
// written; otherwise `stroke` must already have its size.
void fontDrawLine(const FontLine& line, int penX, int baseline, int pixelSize, FT_Stroker stroker,
                  FontCoverage* fill, FontCoverage* stroke)
{
    for (const FontGlyphRun& g : line.glyphs) {
        FT_Set_Pixel_Sizes(g.face, 0, FT_UInt(pixelSize));
        if (FT_Load_Glyph(g.face, g.index, FT_LOAD_DEFAULT) != 0) {
            // The pen still moves on, so the rest of the line stays where the layout measured it.
            penX += g.advance;
            continue;
        }
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(g.face->glyph, &glyph) == 0) {
            // Only vector glyphs can be stroked; those of a bitmap font get their fill and no
            // outline.
            if (stroker && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Glyph outline = glyph;
                // The stroker works on a copy because the glyph itself is still needed for the
                // fill. The 0 selects the outer border, and the 1 lets each step release the glyph
                // it replaces, so a single object is left to free.
                if (FT_Glyph_Copy(glyph, &outline) == 0 && FT_Glyph_StrokeBorder(&outline, stroker, 0, 1) == 0 &&
                    FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                    auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(outline);
                    // FreeType measures `top` upwards from the baseline while rows count
                    // downwards: with a baseline of 20 and a top of 14 the bitmap starts at row 6.
                    stroke->add(bitmap->bitmap, penX + bitmap->left, baseline - bitmap->top);
                }
                if (outline != glyph) FT_Done_Glyph(outline);
            }
            if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
                fill->add(bitmap->bitmap, penX + bitmap->left, baseline - bitmap->top);
            }
            FT_Done_Glyph(glyph);
        }
        penX += g.advance;
    }
}

// Fill over stroke, premultiplied RGBA.
void fontComposite(const FontCoverage& fill, const FontCoverage& stroke, const FontDefinition& definition,
                   unsigned char* out)
{
    const float fr = definition.fontFillColor.r / 255.0f, fg = definition.fontFillColor.g / 255.0f,
                fb = definition.fontFillColor.b / 255.0f, fillAlpha = definition.fontAlpha / 255.0f;
    const auto& s = definition.stroke;
    const float sr = s.strokeColor.r / 255.0f, sg = s.strokeColor.g / 255.0f, sb = s.strokeColor.b / 255.0f,
                strokeAlpha = s.strokeAlpha / 255.0f;
    // Also false when the stroker could not be created, in which case the text comes out without
    // its outline.
    const bool hasStroke = !stroke.values.empty();
    for (std::size_t i = 0; i < fill.values.size(); ++i) {
        const float fa = fill.values[i] / 255.0f * fillAlpha;
        // The outline shows only through what the fill leaves open: with half fill coverage and a
        // full outline, both opaque, each contributes 0.5 and the alpha is 1. The sum cannot
        // exceed 1.
        const float sa = hasStroke ? stroke.values[i] / 255.0f * strokeAlpha * (1.0f - fa) : 0.0f;
        auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        // The colours are already multiplied by their coverage here, which makes the result
        // premultiplied.
        out[i * 4 + 0] = byte(fr * fa + sr * sa);
        out[i * 4 + 1] = byte(fg * fa + sg * sa);
        out[i * 4 + 2] = byte(fb * fa + sb * sa);
        out[i * 4 + 3] = byte(fa + sa);
    }
}

}  // namespace system_font_renderer
}  // namespace

// `align` holds the vertical code in its upper four bits and the horizontal one in the lower four.
// A text that cannot be drawn gives back the Bitmap as it was created, without pixels. The lock is
// held throughout, because the faces carry the current size and glyph and cannot serve two texts
// at once.
SystemFontRenderer::Bitmap SystemFontRenderer::render(const std::string& text, const FontDefinition& definition,
                                                       std::uint8_t align)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Bitmap result;
    std::u32string utf32;
    if (text.empty() || !_impl->library || !StringUtils::UTF8ToUTF32(text, utf32)) return result;
    const std::string file = _impl->fileForFamily(familyNameOf(definition.fontName));
    FT_Face primary = file.empty() ? nullptr : _impl->faceForFile(file);
    if (!primary) {
        log("SystemFontRenderer: no font for \"%s\"", definition.fontName.c_str());
        return result;
    }
    const int pixelSize = std::clamp(definition.fontSize, 1, 4096);
    // A text area or an outline no bitmap can hold is refused before it is counted in pixels
    // (a side below zero is no limit, as before).
    const bool stroked = definition.stroke.strokeEnabled && definition.stroke.strokeSize > 0;
    // Asks whether the length is within the limit, not whether it is above: a NaN fails the
    // comparison and is refused too, before the conversions to int below.
    const auto withinBitmapSide = [](float length) { return length <= float(kMaxTextBitmapSide); };
    if (!withinBitmapSide(definition.dimensions.width) || !withinBitmapSide(definition.dimensions.height) ||
        (stroked && !withinBitmapSide(definition.stroke.strokeSize))) {
        log("SystemFontRenderer: a text area of %g x %g with an outline of %g is out of limits",
            double(definition.dimensions.width), double(definition.dimensions.height),
            double(definition.stroke.strokeSize));
        return result;
    }
    // Fractions are cut off, so 100.7 becomes 100. A width of 0 tells the layout not to wrap.
    const int constraintWidth = int(std::max(0.0f, definition.dimensions.width));
    const int constraintHeight = int(std::max(0.0f, definition.dimensions.height));
    const auto lines = system_font_renderer::fontLayoutLines(utf32, primary, pixelSize, constraintWidth,
                                       [this](char32_t c) { return _impl->fallbackFor(c); });

    // The layout may not have sized this face: a text of line ends alone loads no glyph. The
    // metrics below depend on the size.
    FT_Set_Pixel_Sizes(primary, 0, FT_UInt(pixelSize));
    // Metrics are in 64ths of a pixel and rounded up so that no part of a line is lost: 900 is
    // just over 14 pixels and gives 15.
    const int ascender = int((primary->size->metrics.ascender + 63) >> 6);
    const int lineHeight = int((primary->size->metrics.height + 63) >> 6);
    int measuredWidth = 0;
    for (const auto& line : lines) measuredWidth = std::max(measuredWidth, line.width);
    const int measuredHeight = lineHeight * int(lines.size());

    const int verticalCode = align >> 4;
    int verticalStart = 0;
    if (constraintHeight > measuredHeight) {
        // Code 1 is top, 3 is centre and anything else is bottom. With 100 pixels of room and 40
        // of text the start is at 0, 30 or 60.
        if (verticalCode == 3) verticalStart = (constraintHeight - measuredHeight) / 2;
        else if (verticalCode != 1) verticalStart = constraintHeight - measuredHeight;
    }
    // The area is a minimum, not a limit: a text larger than it makes the bitmap grow, so lines
    // are not cut off here.
    int width = constraintWidth > measuredWidth ? constraintWidth : measuredWidth;
    int height = constraintHeight > measuredHeight ? constraintHeight : measuredHeight;
    // The outline reaches beyond the glyphs on all four sides, so the bitmap grows by twice the
    // rounded-up size: 1.5 pads by 2 and adds 4 to width and height.
    const int pad = stroked ? int(std::ceil(definition.stroke.strokeSize)) : 0;
    width += 2 * pad;
    height += 2 * pad;
    // Checked again because the measured text and the padding can pass the limit even when the
    // requested area did not. A text without any advance and without a set width ends here as
    // well.
    if (width <= 0 || height <= 0 || width > kMaxTextBitmapSide || height > kMaxTextBitmapSide) {
        log("SystemFontRenderer: a %dx%d text bitmap is out of limits", width, height);
        return result;
    }

    system_font_renderer::FontCoverage fill;
    system_font_renderer::FontCoverage stroke;
    fill.resize(width, height);
    FT_Stroker stroker = nullptr;
    // If the stroker cannot be made, drawing goes on with the fill alone; the padding stays.
    if (stroked && FT_Stroker_New(_impl->library, &stroker) == 0) {
        stroke.resize(width, height);
        // The radius is in 64ths of a pixel, so a size of 2 is passed as 128. It applies to each
        // side of the contour, which is the reach the padding allows for.
        FT_Stroker_Set(stroker, FT_Fixed(definition.stroke.strokeSize * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const int horizontalCode = align & 0x0F;
    const int innerWidth = width - 2 * pad;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = 0;
        // Code 2 aligns right, 3 centres and any other starts at the left. Each line is placed by
        // its own width.
        if (horizontalCode == 2) x = innerWidth - lines[i].width;
        if (horizontalCode == 3) x = (innerWidth - lines[i].width) / 2;
        const int baseline = pad + verticalStart + int(i) * lineHeight + ascender;
        system_font_renderer::fontDrawLine(lines[i], pad + x, baseline, pixelSize, stroker, &fill, &stroke);
    }
    if (stroker) FT_Stroker_Done(stroker);

    // size_t comes first so that the product is not computed as an int. The buffer is handed to
    // result.pixels below and is not freed here.
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(width) * height * 4));
    if (!pixels) return result;
    system_font_renderer::fontComposite(fill, stroke, definition, pixels);
    result.pixels.fastSet(pixels, std::int64_t(width) * height * 4);
    // The size is set only together with the pixels, so a failed allocation does not report a size
    // without data.
    result.width = width;
    result.height = height;
    return result;
}

}  // namespace engine
