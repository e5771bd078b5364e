/*
 * Loads bitmap font descriptions, in text or binary form, into glyph rectangles, kerning amounts,
 * padding, line height and the atlas image's path, and shares the results by file name. A cache
 * miss creates a configuration whose init reads the file and lets its leading bytes choose the
 * parser. Both parsers fill the same members, and the atlas path is resolved only once parsing has
 * succeeded. A failed load returns null and is not cached. The cache owns one reference to each
 * stored configuration until it is purged.
 */
#include "text/BMFontConfiguration.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "base/Data.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

namespace engine {

namespace {
namespace bmfont_parser {

// Returns a reference to the pointer itself, so that getCached can create the map and purgeCache
// can delete it and set it back to null.
std::unordered_map<std::string, BMFontConfiguration*>*& configurationCache()
{
    static std::unordered_map<std::string, BMFontConfiguration*>* cache = nullptr;
    return cache;
}

/// Reads the keys of one text line in order: each key is searched from where the previous
/// key's value began, and its value is scanned right after it.
class KeyReader {
public:
    explicit KeyReader(const std::string& line) : _line(line) {}

    template <typename T>
    bool read(const char* key, const char* format, T* value)
    {
        // Searching onward from the last value means keys must be requested in the order the line
        // has them; asking for "x=" after "y=" would miss an earlier "x=". A key that is not found
        // leaves both the value and the position unchanged.
        const std::size_t found = _line.find(key, _position);
        if (found == std::string::npos) return false;
        _position = found + std::strlen(key);
        // The format must match T, as the compiler cannot check a format passed in at run time.
        return std::sscanf(_line.c_str() + _position, format, value) == 1;
    }

private:
    // Only a reference is kept, so the line must outlive the reader.
    const std::string& _line;
    std::size_t _position = 0;
};

bool startsWith(const std::string& line, const char* prefix)
{
    // compare cuts the range at the line's end, so a line shorter than the prefix is simply
    // unequal.
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

/// Little-endian fields of a binary block, never read past its end.
class BlockReader {
public:
    BlockReader(const unsigned char* data, std::size_t size) : _data(data), _size(size) {}
    std::size_t size() const { return _size; }
    // The accessors below index without a check of their own; callers establish the range first,
    // through this test or through their loop bounds.
    bool has(std::size_t offset, std::size_t length) const { return offset + length <= _size; }
    std::uint8_t u8(std::size_t offset) const { return _data[offset]; }
    // The low byte comes first: 0x2C followed by 0x01 gives 0x012C, which is 300.
    std::uint16_t u16(std::size_t offset) const { return std::uint16_t(_data[offset] | (_data[offset + 1] << 8)); }
    // Reads the same two bytes as a signed number, so 0xFE 0xFF gives -2.
    std::int16_t s16(std::size_t offset) const { return std::int16_t(u16(offset)); }
    std::uint32_t u32(std::size_t offset) const
    {
        // Each byte is widened before shifting, because a plain int shifted by 24 could run into
        // its sign bit.
        return std::uint32_t(_data[offset]) | (std::uint32_t(_data[offset + 1]) << 8) |
               (std::uint32_t(_data[offset + 2]) << 16) | (std::uint32_t(_data[offset + 3]) << 24);
    }
    const unsigned char* bytes() const { return _data; }

private:
    const unsigned char* _data;
    std::size_t _size;
};

enum BinaryBlock : std::uint8_t { INFO = 1, COMMON = 2, PAGES = 3, CHARS = 4, KERNING_PAIRS = 5 };
// This size and the next are minimums that cover the bytes being read; longer blocks are accepted.
constexpr std::size_t kInfoBlockSize = 11;       // padding bytes at 7..10
constexpr std::size_t kCommonBlockSize = 2;      // line height at 0
// The parser uses the first 18 bytes of an entry and steps over the last two.
constexpr std::size_t kCharEntrySize = 20;
constexpr std::size_t kKerningEntrySize = 10;
constexpr std::size_t kBlockHeaderSize = 5;      // type byte + 32-bit size

}  // namespace bmfont_parser
}  // namespace


// ---- cache ---------------------------------------------------------------------------------------

BMFontConfiguration* BMFontConfiguration::getCached(const std::string& fntFile)
{
    auto*& cache = bmfont_parser::configurationCache();
    if (!cache) cache = new std::unordered_map<std::string, BMFontConfiguration*>();
    auto found = cache->find(fntFile);
    if (found != cache->end()) return found->second;
    BMFontConfiguration* configuration = create(fntFile);
    // Nothing is stored on failure, so a later call tries the file again.
    if (!configuration) return nullptr;
    // The new object is autoreleased; without this reference it could be freed while the map still
    // pointed to it.
    configuration->retain();
    (*cache)[fntFile] = configuration;
    return configuration;
}

void BMFontConfiguration::purgeCache()
{
    auto*& cache = bmfont_parser::configurationCache();
    if (!cache) return;
    // Gives up only the cache's own reference. Configurations retained elsewhere live on, but a
    // pointer from getCached that nobody retained may dangle after this.
    for (auto& entry : *cache) entry.second->release();
    delete cache;
    // A null pointer makes the next getCached build a new map instead of using the deleted one.
    cache = nullptr;
}

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile)
{
    return createAutoreleased<BMFontConfiguration>(fntFile);
}

bool BMFontConfiguration::init(const std::string& fntFile)
{
    const Data data = FileUtils::getInstance()->getDataFromFile(fntFile);
    if (!data.isNull() && parseConfigData(data.getBytes(), std::size_t(data.getSize()), fntFile)) {
        FileUtils* files = FileUtils::getInstance();
        _atlasName = files->fullPathFromRelativeFile(_atlasName, files->fullPathForFilename(fntFile));
        return true;
    }
    log("BMFontConfiguration: cannot use the bitmap font \"%s\"", fntFile.c_str());
    return false;
}

bool BMFontConfiguration::parseConfigData(const unsigned char* data, std::size_t size, const std::string& fntFile)
{
    // A leading zero byte is treated like an empty file.
    if (!data || size == 0 || data[0] == 0) return false;
    // The size is tested before the comparison so that a one- or two-byte file is not read past
    // its end.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0) return parseBinaryData(data, size, fntFile);
    return parseTextData(std::string(reinterpret_cast<const char*>(data), size), fntFile);
}

int BMFontConfiguration::getKerningAmount(std::uint32_t first, std::uint32_t second) const
{
    // Packs the pair into 32 bits, with the first character in the upper half: 65 and 86 give 65 *
    // 65536 + 86 = 4259926. Only the low 16 bits of each code count, and order matters, so (86,
    // 65) is another entry. addKerning must use the same formula. An unknown pair yields 0.
    auto found = _kerning.find(first * 65536u + (second & 0xFFFFu));
    return found == _kerning.end() ? 0 : found->second;
}

void BMFontConfiguration::addKerning(std::uint32_t first, std::uint32_t second, int amount)
{
    // A pair given twice keeps the later amount.
    _kerning[first * 65536u + (second & 0xFFFFu)] = amount;
}

void BMFontConfiguration::setAtlasName(const std::string& pageFile, const std::string& /*fntFile*/)
{
    // Kept as written; `init` resolves it next to the .fnt file once parsing succeeded.
    _atlasName = pageFile;
}

// ---- text form ------------------------------------------------------------------------------------

bool BMFontConfiguration::parseTextData(const std::string& text, const std::string& fntFile)
{
    // Only lines ending in a line feed are read; a line longer than the limit rejects the file.
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        if (end - start > kMaxLineLength) return false;
        // One rejected line ends the parse; members filled by earlier lines are not rolled back,
        // so the object is usable only if init returns true.
        if (!parseTextLine(text.substr(start, end - start), fntFile)) return false;
        start = end + 1;
    }
    return true;
}

bool BMFontConfiguration::parseTextLine(const std::string& line, const std::string& fntFile)
{
    if (bmfont_parser::startsWith(line, "info face")) return parseInfoArguments(line);
    if (bmfont_parser::startsWith(line, "common lineHeight")) return parseCommonArguments(line);
    if (bmfont_parser::startsWith(line, "page id")) return parseImageFileName(line, fntFile);
    // Must stand before the "char" test: "chars count=95" also starts with "char" and, having no
    // glyph keys, would make the whole file fail.
    if (bmfont_parser::startsWith(line, "chars c")) return true;
    if (bmfont_parser::startsWith(line, "char")) return parseCharacterDefinition(line);
    if (bmfont_parser::startsWith(line, "kerning first")) return parseKerningEntry(line);
    // Unrecognised lines, empty ones and "kernings count=" among them, are accepted and ignored.
    return true;
}

bool BMFontConfiguration::parseInfoArguments(const std::string& line)
{
    const std::size_t found = line.find("padding=");
    if (found == std::string::npos) return false;
    // Skips the eight characters of "padding=" and expects four numbers in the order top, right,
    // bottom, left; "1,2,3" converts three and rejects the line.
    return std::sscanf(line.c_str() + found + 8, "%d,%d,%d,%d", &_padding.top, &_padding.right, &_padding.bottom,
                       &_padding.left) == 4;
}

bool BMFontConfiguration::parseCommonArguments(const std::string& line)
{
    bmfont_parser::KeyReader keys(line);
    int unused = 0;
    // Only the line height is kept. The other three keys merely have to be present with a number,
    // or the line is rejected.
    return keys.read("lineHeight=", "%d", &_commonHeight) && keys.read("scaleW=", "%d", &unused) &&
           keys.read("scaleH=", "%d", &unused) && keys.read("pages=", "%d", &unused);
}

bool BMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fntFile)
{
    int pageId = 0;
    if (std::sscanf(line.c_str(), "page id=%d", &pageId) != 1) return false;
    const std::size_t open = line.find('"');
    // Passing on the not-found value lets the single test below cover a missing opening quote as
    // well as a missing closing one.
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    // Names of up to 254 characters pass, and so does an empty pair of quotes.
    if (close == std::string::npos || close - open - 1 > 254) return false;
    setAtlasName(line.substr(open + 1, close - open - 1), fntFile);
    return true;
}

bool BMFontConfiguration::parseCharacterDefinition(const std::string& line)
{
    bmfont_parser::KeyReader keys(line);
    BMFontDef def;
    unsigned id = 0;
    float x = 0, y = 0, width = 0, height = 0;
    short xOffset = 0, yOffset = 0, xAdvance = 0;
    // Stops at the first key that is missing or has no number, and the glyph is stored only if all
    // eight were read, so no half-filled definition gets into the list.
    const bool complete = keys.read("id=", "%u", &id) && keys.read("x=", "%f", &x) && keys.read("y=", "%f", &y) &&
                          keys.read("width=", "%f", &width) && keys.read("height=", "%f", &height) &&
                          keys.read("xoffset=", "%hd", &xOffset) && keys.read("yoffset=", "%hd", &yOffset) &&
                          keys.read("xadvance=", "%hd", &xAdvance);
    if (!complete) return false;
    def.charID = id;
    def.rect = Rect(x, y, width, height);
    def.xOffset = xOffset;
    def.yOffset = yOffset;
    def.xAdvance = xAdvance;
    // A repeated id adds another definition to this list.
    _fontDefs.push_back(def);
    _characterSet.insert(id);
    return true;
}

bool BMFontConfiguration::parseKerningEntry(const std::string& line)
{
    bmfont_parser::KeyReader keys(line);
    int first = 0, second = 0, amount = 0;
    if (!(keys.read("first=", "%d", &first) && keys.read("second=", "%d", &second) &&
          keys.read("amount=", "%d", &amount))) {
        return false;
    }
    addKerning(std::uint32_t(first), std::uint32_t(second), amount);
    return true;
}

// ---- binary form --------------------------------------------------------------------------------

bool BMFontConfiguration::parseBinaryData(const unsigned char* data, std::size_t size, const std::string& fntFile)
{
    if (size < 4) return false;
    std::size_t offset = 4;  // "BMF" and the version byte
    while (offset < size) {
        // The loop condition keeps offset below size, so this subtraction cannot wrap.
        if (size - offset < bmfont_parser::kBlockHeaderSize) return false;
        const bmfont_parser::BlockReader header(data + offset, bmfont_parser::kBlockHeaderSize);
        const std::uint8_t type = header.u8(0);
        const std::size_t blockSize = header.u32(1);
        offset += bmfont_parser::kBlockHeaderSize;
        // Compares with the bytes left after the header instead of adding blockSize to offset, a
        // sum that could overflow where size_t has 32 bits.
        if (blockSize > size - offset) return false;  // the block runs past the end of the file
        const bmfont_parser::BlockReader block(data + offset, blockSize);
        // Moves on before the block is interpreted, so unknown types and surplus bytes are skipped
        // by their declared size.
        offset += blockSize;

        switch (type) {
        case bmfont_parser::INFO:
            if (!block.has(0, bmfont_parser::kInfoBlockSize)) return false;
            _padding.top = block.u8(7);
            _padding.right = block.u8(8);
            _padding.bottom = block.u8(9);
            _padding.left = block.u8(10);
            break;
        case bmfont_parser::COMMON:
            if (!block.has(0, bmfont_parser::kCommonBlockSize)) return false;
            _commonHeight = block.u16(0);
            break;
        case bmfont_parser::PAGES: {
            const char* name = reinterpret_cast<const char*>(block.bytes());
            // The length is bounded by the block, so a name without a terminating zero ends with
            // it. If several names follow one another, the first is taken.
            setAtlasName(std::string(name, strnlen(name, block.size())), fntFile);
            break;
        }
        case bmfont_parser::CHARS:
            // Only whole entries are read: a 45-byte block gives two glyphs and its last five
            // bytes are ignored.
            for (std::size_t entry = 0; entry + bmfont_parser::kCharEntrySize <= block.size(); entry += bmfont_parser::kCharEntrySize) {
                BMFontDef def;
                def.charID = block.u32(entry);
                def.rect = Rect(block.u16(entry + 4), block.u16(entry + 6), block.u16(entry + 8), block.u16(entry + 10));
                // The offsets and the advance are signed, unlike the rectangle, because a glyph
                // can be shifted in either direction.
                def.xOffset = block.s16(entry + 12);
                def.yOffset = block.s16(entry + 14);
                def.xAdvance = block.s16(entry + 16);
                _fontDefs.push_back(def);
                _characterSet.insert(def.charID);
            }
            break;
        case bmfont_parser::KERNING_PAIRS:
            for (std::size_t entry = 0; entry + bmfont_parser::kKerningEntrySize <= block.size(); entry += bmfont_parser::kKerningEntrySize) {
                // An entry is two 32-bit character codes and a signed 16-bit amount, ten bytes in
                // all, so a negative amount survives.
                addKerning(block.u32(entry), block.u32(entry + 4), block.s16(entry + 8));
            }
            break;
        default:
            break;
        }
    }
    return true;
}

}  // namespace engine
