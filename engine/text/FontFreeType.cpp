/*
 * Opens TrueType and OpenType faces through FreeType, renders their glyphs as plain, outlined or
 * distance-field bitmaps, and copies these into atlas pages. create opens a face over file bytes
 * kept in a cache with reference counts, and createFontAtlas then fills the atlas with the chosen
 * glyph set. getGlyphBitmap produces a glyph and renderCharAt places it, so both must agree on the
 * bytes per pixel. The library handle, the byte cache and the set of live fonts are shared by all
 * fonts. shutdownFreeType walks that set to close the faces before the library itself goes.
 */
#include "text/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "base/Data.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "text/FontAtlas.h"

namespace engine {

namespace {
namespace freetype_font {

// Usable only while s_libraryStarted is true; shutdownFreeType clears both together.
FT_Library s_library = nullptr;
bool s_libraryStarted = false;

/// The bytes of each font file, shared by every size and style made from it.
struct FontData {
    // A face reads from this buffer for as long as it is open, so the bytes must not move or go
    // before the last face on them is closed.
    std::vector<unsigned char> bytes;
    // One per font that uses the bytes; the destructor that brings it back to 0 erases the entry.
    int references = 0;
};
std::unordered_map<std::string, FontData>& fontDataCache()
{
    static std::unordered_map<std::string, FontData> cache;
    return cache;
}

/// Every font alive, so that stopping FreeType can first close their faces.
std::unordered_set<FontFreeType*>& liveFonts()
{
    static std::unordered_set<FontFreeType*> fonts;
    return fonts;
}

// Starts FreeType on first need, and again after shutdownFreeType. A failed start leaves the flag
// false, so the next call tries once more.
bool startLibrary()
{
    if (!s_libraryStarted && FT_Init_FreeType(&s_library) == 0) s_libraryStarted = true;
    return s_libraryStarted;
}

FT_Face face(void* handle) { return static_cast<FT_Face>(handle); }

float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

/// One coverage byte per pixel of a rendered glyph. Grey bitmaps are copied; one-bit bitmaps
/// (monochrome embedded strikes) are widened to 0 or 255; other formats give no pixels.
std::vector<std::uint8_t> coverageRows(const FT_Bitmap& bitmap)
{
    const std::size_t width = bitmap.width;
    std::vector<std::uint8_t> pixels;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return pixels;
    pixels.resize(width * bitmap.rows);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // A source row may be padded, so the source steps by pitch while the target is packed at
        // exactly width bytes per row.
        const unsigned char* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::uint8_t* target = &pixels[row * width];
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(target, source, width);
            continue;
        }
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 and shifts it by 5.
        for (std::size_t x = 0; x < width; ++x) target[x] = (source[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    }
    return pixels;
}

// "!" to "~" in code order, then a space.
std::string neheGlyphs()
{
    std::string text;
    for (char c = '!'; c <= '~'; ++c) text += c;
    return text + ' ';
}

// '"', '!', '#' to '~', U+00A1 to U+00FE, then a space.
std::string asciiGlyphs()
{
    std::u32string text = U"\"!";
    for (char32_t c = '#'; c <= '~'; ++c) text += c;
    for (char32_t c = 0xA1; c <= 0xFE; ++c) text += c;
    text += U' ';
    std::string utf8;
    StringUtils::UTF32ToUTF8(text, utf8);
    return utf8;
}

// ---- distance field ---------------------------------------------------------------------------
//
// A vector-propagation distance transform over a grey-level grid: every pixel carries the
// position of its nearest seed (a pixel with coverage), and its distance is the distance to
// that seed plus the seed's own sub-pixel distance to the edge estimated from its grey level.

struct NearestSeed {
    // -1 means that no seed has reached the pixel yet; distanceVia then answers kFar.
    int x = -1;
    int y = -1;
};

// Finds the nearest seed of each pixel by handing seed positions from neighbour to neighbour in
// two passes, which takes a fixed number of comparisons per pixel instead of a search over all
// seeds. The grid is held by reference and must outlive the object.
class DistanceTransform {
public:
    DistanceTransform(const std::vector<double>& grid, int width, int height)
        : _grid(grid), _width(width), _height(height),
          _nearest(std::size_t(width) * std::size_t(height))
    {
    }

    /// Distance of every pixel to the nearest covered pixel's edge (0 on covered pixels).
    std::vector<double> run()
    {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                if (value(x, y) > 0.0) _nearest[index(x, y)] = {x, y};
            }
        }
        // The seeds must be in place before the passes, and both passes must finish before
        // distances are read. The first carries seeds down the grid, the second up, and both also
        // sweep sideways.
        forwardPass();
        backwardPass();
        std::vector<double> distances(_nearest.size());
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) distances[index(x, y)] = distanceVia(x, y, _nearest[index(x, y)]);
        }
        return distances;
    }

private:
    // Far beyond any distance on a glyph-sized grid, so an unreached pixel loses against a real
    // seed. On a grid without any seed it stays, and makeDistanceMap clamps the level to 0.
    static constexpr double kFar = 1000000.0;

    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(_width) + std::size_t(x); }
    double value(int x, int y) const { return _grid[index(x, y)]; }

    double distanceVia(int x, int y, const NearestSeed& seed) const
    {
        if (seed.x < 0) return kFar;
        // A seed below half coverage counts as slightly farther from the edge. With grey 0.2 the
        // offset is 0.3, so a pixel 3 columns and 4 rows away gets 5.3; from 0.5 upwards the
        // offset is 0.
        const double edgeOffset = std::max(0.0, 0.5 - value(seed.x, seed.y));
        return std::hypot(double(x - seed.x), double(y - seed.y)) + edgeOffset;
    }

    // Offers pixel (x, y) the seed held by its neighbour at (dx, dy), measured from the pixel
    // itself. Neighbours outside the grid or without a seed offer nothing, and on a tie the
    // current seed stays.
    void consider(int x, int y, int dx, int dy)
    {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= _width || ny >= _height) return;
        const NearestSeed& candidate = _nearest[index(nx, ny)];
        if (candidate.x < 0) return;
        NearestSeed& current = _nearest[index(x, y)];
        if (distanceVia(x, y, candidate) < distanceVia(x, y, current)) current = candidate;
    }

    void forwardPass()
    {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                // The left neighbour and the row above were already updated in this pass, so one
                // seed can travel across many pixels in a single run.
                consider(x, y, -1, 0);
                consider(x, y, -1, -1);
                consider(x, y, 0, -1);
                consider(x, y, 1, -1);
            }
            // The loop above moves seeds only rightwards within the row; this one brings them back
            // to the left before the next row reads them.
            for (int x = _width - 1; x >= 0; --x) consider(x, y, 1, 0);
        }
    }

    // The mirror image of forwardPass: rows from the bottom up, reading the right neighbour and
    // the row below, then a sweep to the right.
    void backwardPass()
    {
        for (int y = _height - 1; y >= 0; --y) {
            for (int x = _width - 1; x >= 0; --x) {
                consider(x, y, 1, 0);
                consider(x, y, 1, 1);
                consider(x, y, 0, 1);
                consider(x, y, -1, 1);
            }
            for (int x = 0; x < _width; ++x) consider(x, y, -1, 0);
        }
    }

    const std::vector<double>& _grid;
    int _width;
    int _height;
    std::vector<NearestSeed> _nearest;
};

}  // namespace freetype_font
}  // namespace


// Subtracts the distance inside the glyph from the distance outside it, so that one byte tells
// both how far the edge is and on which side of it the pixel lies.
std::vector<std::uint8_t> makeDistanceMap(const std::uint8_t* bitmap, int width, int height)
{
    const int spread = FontFreeType::DistanceMapSpread;
    // The padding is added on both sides: a 10 × 12 glyph gives a 16 × 18 grid.
    const int gridWidth = width + 2 * spread;
    const int gridHeight = height + 2 * spread;
    // 1. Coverage shifted right by the spread; the rows are not shifted.
    std::vector<double> grid(std::size_t(gridWidth) * std::size_t(gridHeight), 0.0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grid[std::size_t(y) * gridWidth + std::size_t(x + spread)] = bitmap[std::size_t(y) * width + x] / 255.0;
        }
    }
    // 2. Outside distance.
    const std::vector<double> outside = freetype_font::DistanceTransform(grid, gridWidth, gridHeight).run();
    // 3. Inside distance over the inverted grid.
    std::vector<double> inverted(grid.size());
    // Inverting turns the background into seeds. The padding guarantees that there are some, even
    // for a fully covered bitmap.
    std::transform(grid.begin(), grid.end(), inverted.begin(), [](double v) { return 1.0 - v; });
    const std::vector<double> inside = freetype_font::DistanceTransform(inverted, gridWidth, gridHeight).run();
    // 4. 128 on the edge, 16 levels per pixel.
    std::vector<std::uint8_t> result(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // A pixel 2 outside gives 128 - 32 = 96, and one 2 inside gives 160. The clamp has to come
        // before the cast, because 8 pixels inside already reaches 256 and more than 8 outside
        // falls below 0.
        const double level = 128.0 - 16.0 * (outside[i] - inside[i]);
        result[i] = static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
    }
    return result;
}

// ---- creation -----------------------------------------------------------------------------------

FontFreeType* FontFreeType::create(const std::string& fontName, float fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline)
{
    auto* font = new (std::nothrow) FontFreeType(distanceFieldEnabled, outline);
    if (!font) return nullptr;
    font->_usedGlyphs = glyphs;
    // Copied, because the glyphs are needed only later, when createFontAtlas runs.
    if (glyphs == GlyphCollection::CUSTOM && customGlyphs) font->_customGlyphs = customGlyphs;
    if (!font->createFontObject(fontName, fontSize)) {
        log("FontFreeType: cannot use the font file \"%s\"", fontName.c_str());
        // The destructor undoes whatever the failed steps had reached: the registration, the
        // stroker, the face and the counted reference to the bytes.
        delete font;
        return nullptr;
    }
    return font;
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _distanceFieldEnabled(distanceFieldEnabled)
{
    // Registered before any FreeType object exists, so that shutdownFreeType can reach whatever
    // this font opens.
    freetype_font::liveFonts().insert(this);
    if (outline > 0 && freetype_font::startLibrary()) {
        _outlineSize = float(outline) * freetype_font::contentScaleFactor();
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(freetype_font::s_library, &stroker) == 0) {
            // The radius is in 26.6 fixed point, 64 units to a pixel: an outline of 2 at content
            // scale 1.5 makes _outlineSize 3 and the radius 192.
            FT_Stroker_Set(stroker, FT_Fixed(_outlineSize * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            _stroker = stroker;
        }
    }
}

// Finds or reads the file's bytes, opens a face over them, picks a character map and sets the
// size, in that order. Each thing acquired is stored in a member at once, so that the destructor
// can clean up after a failure at any step.
bool FontFreeType::createFontObject(const std::string& fontName, float fontSize)
{
    _fontName = fontName;
    auto& cache = freetype_font::fontDataCache();
    auto entry = cache.find(fontName);
    if (entry == cache.end()) {
        Data data = FileUtils::getInstance()->getDataFromFile(fontName);
        if (data.isNull()) return false;
        freetype_font::FontData fontData;
        fontData.bytes.assign(data.getBytes(), data.getBytes() + data.getSize());
        entry = cache.emplace(fontName, std::move(fontData)).first;
    }
    // Counted before the steps that can still fail. _ownsFontData tells the destructor whether
    // there is a reference to give back.
    ++entry->second.references;
    _ownsFontData = true;

    if (!freetype_font::startLibrary()) return false;
    FT_Face newFace = nullptr;
    const auto& bytes = entry->second.bytes;
    // FreeType does not copy the memory it is given. An entry of the map keeps its address when
    // others are added, so the bytes stay where the face expects them.
    if (FT_New_Memory_Face(freetype_font::s_library, bytes.data(), FT_Long(bytes.size()), 0, &newFace) != 0) return false;
    _face = newFace;
    if (!selectCharMap()) return false;
    // At 72 dpi a point is a pixel, and sizes are in 1/64 units: size 24 at content scale 2 asks
    // for 48 * 64 = 3072.
    const auto size = FT_F26Dot6(fontSize * 64.0f * freetype_font::contentScaleFactor());
    if (size <= 0 || FT_Set_Char_Size(newFace, size, size, 72, 72) != 0) return false;
    // Shifting by 6 turns 26.6 units into whole pixels, rounding down.
    _lineHeight = int(newFace->size->metrics.height >> 6);
    return true;
}

// Prefers the Unicode map. Failing that, it takes the first map with a named encoding and records
// its kind for getEncoding; a face with neither is refused.
bool FontFreeType::selectCharMap()
{
    FT_Face f = freetype_font::face(_face);
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0) {
        _encoding = Encoding::UNICODE;
        return true;
    }
    for (int i = 0; i < f->num_charmaps; ++i) {
        const FT_Encoding encoding = f->charmaps[i]->encoding;
        if (encoding == FT_ENCODING_NONE) continue;
        if (FT_Select_Charmap(f, encoding) != 0) return false;
        _encoding = encoding == FT_ENCODING_GB2312 ? Encoding::GB2312 : Encoding::OTHER;
        return true;
    }
    return false;
}

// The face is closed before the bytes it reads from can go. The last font made from a file also
// removes the file from the cache.
FontFreeType::~FontFreeType()
{
    freetype_font::liveFonts().erase(this);
    releaseFace();
    if (!_ownsFontData) return;
    auto& cache = freetype_font::fontDataCache();
    auto entry = cache.find(_fontName);
    if (entry != cache.end() && --entry->second.references <= 0) cache.erase(entry);
}

// Once FreeType has stopped, the handles can only be forgotten, not closed. Clearing them makes a
// later call, such as the destructor's after a shutdown, do nothing.
void FontFreeType::releaseFace()
{
    if (freetype_font::s_libraryStarted) {
        if (_stroker) FT_Stroker_Done(static_cast<FT_Stroker>(_stroker));
        if (_face) FT_Done_Face(freetype_font::face(_face));
    }
    _stroker = nullptr;
    _face = nullptr;
}

void FontFreeType::shutdownFreeType()
{
    if (!freetype_font::s_libraryStarted) return;
    // Faces and strokers belong to the library and must be closed while it still runs. The fonts
    // keep their references to the cached bytes until they are destroyed.
    for (FontFreeType* font : freetype_font::liveFonts()) font->releaseFace();
    FT_Done_FreeType(freetype_font::s_library);
    freetype_font::s_library = nullptr;
    freetype_font::s_libraryStarted = false;
}

std::size_t FontFreeType::cachedFontDataCount()
{
    return freetype_font::fontDataCache().size();
}

// ---- atlas and metrics -------------------------------------------------------------------------

FontAtlas* FontFreeType::createFontAtlas()
{
    // A second call must not reach release() again, so it gets the existing atlas.
    if (_fontAtlas) return _fontAtlas;
    _fontAtlas = new (std::nothrow) FontAtlas(*this);
    if (!_fontAtlas) return nullptr;
    std::string glyphs;
    switch (_usedGlyphs) {
    case GlyphCollection::NEHE: glyphs = freetype_font::neheGlyphs(); break;
    case GlyphCollection::ASCII: glyphs = freetype_font::asciiGlyphs(); break;
    case GlyphCollection::CUSTOM: glyphs = _customGlyphs; break;
    // The text stays empty, so the atlas starts without letters and gets them when a label
    // prepares its own text.
    case GlyphCollection::DYNAMIC: break;
    }
    std::u16string text;
    if (!glyphs.empty() && StringUtils::UTF8ToUTF16(glyphs, text)) _fontAtlas->prepareLetterDefinitions(text);
    // The atlas holds the font from now on.
    FontAtlas* atlas = _fontAtlas;
    // Gives up the creator's reference. The result sits in a local because no member may be read
    // after this line.
    release();
    return atlas;
}

int FontFreeType::getFontAscender() const
{
    return _face ? int(freetype_font::face(_face)->size->metrics.ascender >> 6) : 0;
}

std::vector<int> FontFreeType::getHorizontalKerningForTextUTF16(const std::u16string& text,
                                                                int& letterCount) const
{
    // Set before the early return, so the caller gets the count even without a face.
    letterCount = int(text.size());
    if (!_face || text.empty()) return {};
    std::vector<int> kerning(text.size(), 0);
    // A face without kerning data skips the lookups, and its text gets one zero per letter.
    if (FT_HAS_KERNING(freetype_font::face(_face))) {
        for (std::size_t i = 1; i < text.size(); ++i) kerning[i] = getHorizontalKerningForChars(text[i - 1], text[i]);
    }
    return kerning;
}

int FontFreeType::getHorizontalKerningForChars(char16_t first, char16_t second) const
{
    if (!_face) return 0;
    FT_Face f = freetype_font::face(_face);
    const FT_UInt left = FT_Get_Char_Index(f, first);
    const FT_UInt right = FT_Get_Char_Index(f, second);
    // Index 0 is FreeType's slot for missing glyphs, so a pair with an unknown character gets no
    // kerning.
    if (left == 0 || right == 0) return 0;
    FT_Vector vector;
    if (FT_Get_Kerning(f, left, right, FT_KERNING_DEFAULT, &vector) != 0) return 0;
    return int(vector.x >> 6);
}

// ---- glyphs ------------------------------------------------------------------------------------

GlyphBitmap FontFreeType::getGlyphBitmap(unsigned code) const
{
    GlyphBitmap glyph;
    if (!_face || !freetype_font::s_libraryStarted) return glyph;
    FT_Face f = freetype_font::face(_face);
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    // Hinting fits a shape to the pixel grid of one size, while a distance field is meant to be
    // drawn at many.
    if (_distanceFieldEnabled) flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Char(f, code, flags) != 0) return glyph;

    const FT_Glyph_Metrics& metrics = f->glyph->metrics;
    // FreeType counts y upwards from the baseline and the rectangle counts downwards: a top edge
    // 12 pixels above the baseline becomes y = -12.
    glyph.rect = Rect(float(metrics.horiBearingX >> 6), float(-(metrics.horiBearingY >> 6)),
                      float(metrics.width >> 6), float(metrics.height >> 6));
    glyph.xAdvance = int(metrics.horiAdvance >> 6);
    const FT_Bitmap& bitmap = f->glyph->bitmap;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    // The pixels are copied out of the face's glyph slot here, because addOutline loads the
    // character again and overwrites the slot. A space ends up with an advance but no pixels.
    if (glyph.width > 0 && glyph.height > 0 && bitmap.buffer) glyph.pixels = freetype_font::coverageRows(bitmap);
    if (_outlineSize > 0.0f && !glyph.pixels.empty()) return addOutline(code, std::move(glyph));
    return glyph;
}

// Strokes the outer border of the glyph and renders the resulting shape, filled, at one byte per
// pixel. bbox receives the bounds in 26.6 units and is written only when there is an area to
// render. The result is empty without a stroker or for a glyph that is not an outline.
std::vector<std::uint8_t> FontFreeType::renderOutlineBitmap(unsigned code, long bbox[4]) const
{
    FT_Face f = freetype_font::face(_face);
    if (!_stroker || FT_Load_Char(f, code, FT_LOAD_NO_BITMAP) != 0) return {};
    if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(f->glyph, &glyph) != 0) return {};
    std::vector<std::uint8_t> pixels;
    // The 0 selects the outer border. The 1 lets the call destroy the old glyph and put the
    // stroked one in its place, so that one FT_Done_Glyph at the end is enough.
    FT_Glyph_StrokeBorder(&glyph, static_cast<FT_Stroker>(_stroker), 0, 1);
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox box;
        // Grid fitting rounds the box outwards but keeps 26.6 units: -70 to 130 becomes -128 to
        // 192, which is 5 pixels.
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
        const long width = (box.xMax - box.xMin) >> 6;
        const long rows = (box.yMax - box.yMin) >> 6;
        if (width > 0 && rows > 0) {
            pixels.assign(std::size_t(width * rows), 0);
            FT_Bitmap target;
            FT_Bitmap target_init{}; target = target_init;
            target.width = unsigned(width);
            target.rows = unsigned(rows);
            // A positive pitch puts the top row first, the row order that copyChannel expects.
            target.pitch = int(width);
            target.buffer = pixels.data();
            target.pixel_mode = FT_PIXEL_MODE_GRAY;
            target.num_grays = 256;
            FT_Raster_Params params{};
            params.source = outline;
            params.target = &target;
            params.flags = FT_RASTER_FLAG_AA;
            // The target starts at (0, 0), so the corner of the box is moved there. bbox keeps the
            // bounds from before the move, which addOutline needs to align the two shapes.
            FT_Outline_Translate(outline, -box.xMin, -box.yMin);
            if (FT_Outline_Render(freetype_font::s_library, outline, &params) != 0) pixels.clear();
            bbox[0] = box.xMin;
            bbox[1] = box.yMin;
            bbox[2] = box.xMax;
            bbox[3] = box.yMax;
        }
    }
    FT_Done_Glyph(glyph);
    return pixels;
}

// Merges the stroked shape and the plain glyph into one bitmap that covers both, with two bytes
// per pixel. If the outline cannot be rendered, the result is an empty bitmap.
GlyphBitmap FontFreeType::addOutline(unsigned code, GlyphBitmap glyph) const
{
    long bbox[4] = {0, 0, 0, 0};
    const std::vector<std::uint8_t> outline = renderOutlineBitmap(code, bbox);
    if (outline.empty()) return GlyphBitmap{};

    const int glyphMinX = int(glyph.rect.origin.x);
    const int glyphMaxX = glyphMinX + glyph.width;
    // The rectangle stores the negated top, so negating it again gives the upward y that bbox
    // uses.
    const int glyphMaxY = int(-glyph.rect.origin.y);
    const int glyphMinY = glyphMaxY - glyph.height;
    const int outlineMinX = int(bbox[0] >> 6);
    const int outlineMinY = int(bbox[1] >> 6);
    const int outlineMaxX = int(bbox[2] >> 6);
    const int outlineMaxY = int(bbox[3] >> 6);
    const int outlineWidth = outlineMaxX - outlineMinX;
    const int outlineHeight = outlineMaxY - outlineMinY;

    const int blendMinX = std::min(glyphMinX, outlineMinX);
    const int blendMaxY = std::max(glyphMaxY, outlineMaxY);
    // A glyph over columns 1 to 9 with an outline over -1 to 11 gives blendMinX = -1 and a width
    // of 12; the outline is then copied to column 0 and the glyph to column 2.
    const int blendWidth = std::max(glyphMaxX, outlineMaxX) - blendMinX;
    const int blendHeight = blendMaxY - std::min(glyphMinY, outlineMinY);

    GlyphBitmap blend;
    blend.pixels.assign(std::size_t(blendWidth) * std::size_t(blendHeight) * 2, 0);
    auto copyChannel = [&](const std::vector<std::uint8_t>& source, int width, int height, int left, int top,
                           int channel) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int bx = left + x;
                const int by = top + y;
                if (bx < 0 || by < 0 || bx >= blendWidth || by >= blendHeight) continue;
                // The two channels are interleaved: in a bitmap 12 wide, pixel (3, 1) has its
                // outline at byte 30 and its glyph at byte 31.
                blend.pixels[(std::size_t(by) * blendWidth + std::size_t(bx)) * 2 + std::size_t(channel)] =
                    source[std::size_t(y) * width + std::size_t(x)];
            }
        }
    };
    // Bitmap rows run downwards from blendMaxY, so each part starts at blendMaxY minus its own
    // top.
    copyChannel(outline, outlineWidth, outlineHeight, outlineMinX - blendMinX, blendMaxY - outlineMaxY, 0);
    copyChannel(glyph.pixels, glyph.width, glyph.height, glyphMinX - blendMinX, blendMaxY - glyphMaxY, 1);

    // The rectangle lies lower by the outline size: a top of 14 with an outline of 2 gives y =
    // -12.
    blend.rect = Rect(float(blendMinX), _outlineSize - float(blendMaxY), float(blendWidth), float(blendHeight));
    blend.width = blendWidth;
    blend.height = blendHeight;
    blend.xAdvance = glyph.xAdvance;
    return blend;
}

// Copies the glyph row by row into the page, after turning it into a distance field if the font
// asks for one. The page must have the matching layout: two bytes per pixel for an outlined font,
// otherwise one.
void FontFreeType::renderCharAt(std::vector<std::uint8_t>& page, int pageWidth, int pageHeight, int x, int y,
                                const GlyphBitmap& glyph) const
{
    const std::uint8_t* source = glyph.pixels.data();
    int width = glyph.width;
    int height = glyph.height;
    std::vector<std::uint8_t> distanceMap;
    int bytesPerPixel = 1;
    if (_distanceFieldEnabled) {
        distanceMap = makeDistanceMap(source, width, height);
        source = distanceMap.data();
        width += 2 * DistanceMapSpread;
        height += 2 * DistanceMapSpread;
    } else if (_outlineSize > 0.0f) {
        bytesPerPixel = 2;
    }
    // The row copies below rely on the stated page size, so a buffer shorter than that is left
    // untouched.
    if (!source || page.size() < std::size_t(pageWidth) * std::size_t(pageHeight) * std::size_t(bytesPerPixel)) return;
    // Rows and columns outside the page are dropped.
    const int rows = std::min(height, pageHeight - y);
    const int columns = std::min(width, pageWidth - x);
    // Only an overlap at the right or bottom edge is cut: 10 columns at x = 60 on a page 64 wide
    // copy 4. A negative x or y skips the whole glyph.
    if (x < 0 || y < 0 || rows <= 0 || columns <= 0) return;
    for (int row = 0; row < rows; ++row) {
        // The source advances by its full width even when fewer columns are copied.
        std::memcpy(&page[(std::size_t(y + row) * pageWidth + std::size_t(x)) * bytesPerPixel],
                    source + std::size_t(row) * width * bytesPerPixel, std::size_t(columns) * bytesPerPixel);
    }
}

}  // namespace engine
