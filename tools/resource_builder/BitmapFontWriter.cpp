/*
 * Builds bitmap fonts, one per source line, each a .fnt text and a .png page with the same base
 * name. buildOne checks the line, opens the font, and passes one vector of glyphs through the
 * steps: applyDrawnAs picks the shapes, layOut measures them and assigns cells, drawPage paints
 * the cells and fntText lists them. The order matters, because layOut measures the substituted
 * shapes and its result sets the page height, without which the page surface cannot be created.
 * The page is written before the .fnt that refers to it.
 */
#include "BitmapFontWriter.h"

#include "BuildOutputs.h"

#include "BuildError.h"
#include "PaintKit.h"
#include "PictureFiles.h"
#include "SourceLine.h"
#include "WrittenFiles.h"

#include <algorithm>
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace resource_builder {

namespace {
namespace bitmap_font {

constexpr int kPageWidth = 512;
constexpr int kGap = 2;  // empty pixels between glyph cells, so filtering never bleeds

// Lengths are in pixels. The stroke is the outline's width outside the shape, which is why
// drawPage strokes with twice this value.
struct Style {
    double size = 32;
    double stroke = 2;
    Colour fill{1, 1, 1, 1};
    Colour shade{1, 1, 1, 1};
    Colour outline{0, 0, 0, 1};
};

// One glyph's cell on the page and its metrics in the .fnt's terms.
struct Glyph {
    // The code that text uses to look the glyph up; it stays the same when another shape is drawn
    // for it.
    unsigned id = 0;
    unsigned drawn = 0;  // the character whose shape the glyph has (its own but where `drawn=` says)
    // A width of 0 marks a glyph without a cell, such as a space.
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    double penX = 0, penY = 0;  // where the glyph's origin goes inside its cell
};

Colour colourSetting(const SourceLine& line, const char* key, const Colour& fallback)
{
    const std::string hex = line.text(key);
    if (hex.empty()) return fallback;
    Colour c;
    if (!Colour::fromHex(hex, c)) throw BuildError(line.where() + key + "=" + hex + " is not #rrggbb");
    return c;
}

// Owns the FreeType library and face behind a Cairo font face.
class FontFile {
public:
    // A constructor that throws gets no destructor call, so the library has to be released by hand
    // when the face fails to open.
    FontFile(const std::string& path, const SourceLine& line)
    {
        if (FT_Init_FreeType(&_library) != 0) throw BuildError(line.where() + "FreeType does not start");
        if (FT_New_Face(_library, path.c_str(), 0, &_face) != 0) {
            FT_Done_FreeType(_library);
            throw BuildError(line.where() + path + " is not a usable TrueType font (is it listed in fonts.txt?)");
        }
        _cairoFace = cairo_ft_font_face_create_for_ft_face(_face, 0);
    }
    ~FontFile()
    {
        // Reverse order of creation: the Cairo face refers to the FreeType face, which belongs to
        // the library.
        cairo_font_face_destroy(_cairoFace);
        FT_Done_Face(_face);
        FT_Done_FreeType(_library);
    }
    // A copy would release the same three handles a second time.
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    cairo_font_face_t* face() const { return _cairoFace; }

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
    cairo_font_face_t* _cairoFace = nullptr;
};

// Encodes up to three bytes, so id must not exceed 0xFFFF; the checks on chars= and drawn= keep to
// that. For example 215 (0xD7) becomes 0xC3 0x97.
std::string utf8(unsigned id)
{
    std::string out;
    if (id < 0x80) out += char(id);
    else if (id < 0x800) {
        out += char(0xC0 | (id >> 6));
        out += char(0x80 | (id & 0x3F));
    } else {
        out += char(0xE0 | (id >> 12));
        out += char(0x80 | ((id >> 6) & 0x3F));
        out += char(0x80 | (id & 0x3F));
    }
    return out;
}

// Measuring and drawing both go through here, so the cells are sized for the same face and size
// that is later painted.
void selectFont(cairo_t* cr, const FontFile& font, const Style& style)
{
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, style.size);
}

// Measures every glyph and places the cells in shelves across the page; returns the page height.
int layOut(std::vector<Glyph>& glyphs, const FontFile& font, const Style& style, int baseline)
{
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    selectFont(cr, font, style);
    // Room on each side for the outline plus one pixel for soft edges: a stroke of 2 gives 3.
    const int pad = int(std::ceil(style.stroke)) + 1;
    int x = kGap, y = kGap, shelf = 0;
    for (Glyph& g : glyphs) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, utf8(g.drawn).c_str(), &e);
        // The outline widens the glyph by a stroke on each side; the advance grows by one stroke
        // in total, and xOffset below moves the glyph right by half of that.
        g.xAdvance = int(std::lround(e.x_advance + style.stroke));
        if (e.width <= 0 || e.height <= 0) continue;  // a space: advance only
        g.width = int(std::ceil(e.width)) + 2 * pad;
        g.height = int(std::ceil(e.height)) + 2 * pad;
        g.xOffset = int(std::floor(e.x_bearing)) - pad + int(std::lround(style.stroke / 2));
        // With baseline 30, pad 3 and a y bearing of -22.6, yOffset is 30 - 23 - 3 = 4 and penY is
        // 3 + 23 = 26. Their sum is the baseline again, so glyphs of different heights line up.
        g.yOffset = baseline + int(std::floor(e.y_bearing)) - pad;
        g.penX = pad - std::floor(e.x_bearing);
        g.penY = pad - std::floor(e.y_bearing);
        // Starts a new shelf below the tallest cell of the current one. At x = 490 a cell 24 wide
        // needs 490 + 24 + 2 = 516 pixels, so it moves down.
        if (x + g.width + kGap > kPageWidth) {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + kGap;
        shelf = std::max(shelf, g.height);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return y + shelf + kGap;
}

void drawPage(cairo_surface_t* page, const std::vector<Glyph>& glyphs, const FontFile& font, const Style& style)
{
    cairo_t* cr = cairo_create(page);
    selectFont(cr, font, style);
    for (const Glyph& g : glyphs) {
        if (g.width == 0) continue;
        cairo_save(cr);
        cairo_rectangle(cr, g.x, g.y, g.width, g.height);
        // Keeps paint out of neighbouring cells. Clipping also consumes the rectangle, which would
        // otherwise be stroked and filled along with the text.
        cairo_clip(cr);
        cairo_move_to(cr, g.x + g.penX, g.y + g.penY);
        cairo_text_path(cr, utf8(g.drawn).c_str());
        // The stroke is centred on the contour, so half of its doubled width falls inside the
        // shape. The fill comes afterwards and covers that half; stroke_preserve keeps the path
        // for it.
        if (style.stroke > 0) {
            paint_kit::setColour(cr, style.outline);
            cairo_set_line_width(cr, style.stroke * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        paint_kit::verticalFill(cr, style.fill, style.shade, g.y, g.y + g.height);
        // The current path is not part of what cairo_save and cairo_restore handle, so it is
        // cleared explicitly before the next glyph.
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(page);
}

std::string fntText(const std::vector<Glyph>& glyphs, const Style& style, int lineHeight, int baseline,
                    int pageHeight, const std::string& pageName)
{
    std::ostringstream out;
    out << "info face=\"GameSans\" size=" << int(style.size) << " bold=1 italic=0 charset=\"\" unicode=1"
        << " stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << kGap << "," << kGap << "\n";
    out << "common lineHeight=" << lineHeight << " base=" << baseline << " scaleW=" << kPageWidth
        << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pageName << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset
            << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
    }
    return out.str();
}

// `drawn=42:215,...`: the glyph of character 42 takes the shape of character 215.
void applyDrawnAs(std::vector<Glyph>& glyphs, const SourceLine& line)
{
    std::istringstream pairs(line.text("drawn"));
    std::string pair;
    while (std::getline(pairs, pair, ',')) {
        unsigned from = 0, as = 0;
        char colon = 0, rest = 0;
        std::istringstream read(pair);
        // The last read has to fail, otherwise something follows the second number. Only that
        // number needs a range check, as the first must match a glyph already in the list.
        if (!(read >> from >> colon >> as) || colon != ':' || read >> rest || as < 32 || as > 0xFFFF) {
            throw BuildError(line.where() + "drawn=" + pair + " is not <char>:<drawn as>, each 32..65535");
        }
        // Matching on id and not on drawn makes pairs independent of each other: 42:43,43:42 swaps
        // two shapes.
        const auto glyph = std::find_if(glyphs.begin(), glyphs.end(), [from](const Glyph& g) { return g.id == from; });
        if (glyph == glyphs.end()) throw BuildError(line.where() + "drawn=" + pair + " names a character not in chars");
        glyph->drawn = as;
    }
}

std::string buildOne(const SourceLine& line, const std::string& root, WrittenFiles& files)
{
    if (line.words.size() != 1 || !line.has("font") || !line.has("size")) {
        throw BuildError(line.where() + "expected: <file.fnt> font=<TrueType file> size=<pixels> [chars=32-126] "
                                        "[fill=#rrggbb] [shade=#rrggbb] [outline=#rrggbb] [stroke=<pixels>] "
                                        "[drawn=<char>:<drawn as>,...]");
    }
    const std::string name = line.words[0];
    // Five characters are the ending plus at least one more; testing this first also keeps size()
    // - 4 from wrapping around.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".fnt") != 0) {
        throw BuildError(line.where() + name + " does not end in .fnt");
    }
    files.claim(name, line);
    Style style;
    style.size = line.number_("size", 32);
    style.stroke = line.number_("stroke", 2);
    if (style.size < 4 || style.size > 200 || style.stroke < 0 || style.stroke > 20) {
        throw BuildError(line.where() + "size must be 4..200 and stroke 0..20");
    }
    style.fill = colourSetting(line, "fill", {1, 1, 1, 1});
    // Falls back to the fill just read, so a line without shade= gets the same colour at both ends
    // of the gradient.
    style.shade = colourSetting(line, "shade", style.fill);
    style.outline = colourSetting(line, "outline", {0.16, 0.10, 0.22, 1});
    std::vector<Glyph> glyphs;
    for (const int id : parseNumberList(line.text("chars", "32-126"), line)) {
        if (id < 32 || id > 0xFFFF) throw BuildError(line.where() + "chars must lie in 32..65535");
        glyphs.push_back({unsigned(id), unsigned(id)});
    }
    applyDrawnAs(glyphs, line);

    line.requireAllSettingsRead("bitmap fonts take font, size, chars, fill, shade, outline, stroke and drawn");
    const FontFile font(root + "/" + line.text("font"), line);
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    selectFont(cr, font, style);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // Taken from the font as a whole, so line metrics do not depend on which characters are
    // listed. An ascent of 29.2 and a descent of 7.5 give a baseline of 30 and a line height of
    // 37.
    const int baseline = int(std::ceil(extents.ascent));
    const int lineHeight = int(std::ceil(extents.ascent + extents.descent));

    const int pageHeight = layOut(glyphs, font, style, baseline);
    if (pageHeight > 2048) throw BuildError(line.where() + "the glyphs do not fit a 512 x 2048 page");
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, pageHeight);
    drawPage(page, glyphs, font, style);
    const std::string fntPath = root + "/" + name;
    const std::string pagePath = fntPath.substr(0, fntPath.size() - 4) + ".png";
    // The surface is a plain Cairo handle, so it must be released on the failure path too before
    // the error travels on.
    try {
        picture_files::write(page, pagePath);
    } catch (...) {
        cairo_surface_destroy(page);
        throw;
    }
    cairo_surface_destroy(page);
    const std::string pageName = std::filesystem::path(pagePath).filename().string();
    const std::string text = fntText(glyphs, style, lineHeight, baseline, pageHeight, pageName);
    BuildOutputs::write(fntPath, [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffered text, so the state returned next also covers a write that
        // fails only at that point.
        out.close();
        return bool(out);
    });
    return name;
}

}  // namespace bitmap_font
}  // namespace

std::vector<std::string> BitmapFontWriter::build(const std::string& sourcePath, const std::string& root)
{
    std::vector<std::string> names;
    // Shared by all lines, so that a second line naming the same .fnt is caught.
    WrittenFiles files;
    for (const SourceLine& line : readSourceLines(sourcePath)) names.push_back(bitmap_font::buildOne(line, root, files));
    return names;
}

}  // namespace resource_builder
