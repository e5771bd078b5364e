/*
 * Decodes PVRTC levels to RGBA8888 one output pixel at a time. Each 8-byte block holds two base
 * colours and per-pixel weights; a pixel's colours A and B are blended from the four nearest
 * blocks, then mixed by its weight. Both public functions check for power-of-two sizes first,
 * because block wrapping and Morton addressing work with bit masks. The decoder object remembers
 * the 2x2 neighbourhood unpacked last, so each call builds its own.
 */
#include "image/PvrtcDecoder.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
namespace pvrtc_decoder {

// A colour with 5-bit red, green, blue and 4-bit alpha.
struct PvrtcColor {
    int r = 0, g = 0, b = 0, a = 0;
};

// The first little-endian word holds the weights, the second both base colours with the mode flag
// in bit 0.
struct PvrtcBlock {
    std::uint32_t modulation = 0;
    std::uint32_t color = 0;
};

constexpr int kPvrtcWeightsStandard[4] = {0, 3, 5, 8};
constexpr int kPvrtcWeightsPunchThrough[4] = {0, 4, 4, 8};

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Repeats the top bit in the new low bit so the full range is kept: 15 becomes 31, 8 becomes 17.
int extend4To5(int v) { return (v << 1) | (v >> 3); }

PvrtcColor unpackColorA(std::uint32_t word)
{
    // Bit 0 is the mode flag, not blue, so it is masked off; colour A therefore has one bit less
    // blue than colour B.
    const std::uint32_t c = word & 0xFFFE;
    if (c & 0x8000) {
        return {int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), int((c & 0x1E) | ((c & 0x1E) >> 4)), 15};
    }
    // Without bit 15 there are three alpha bits, doubled to at most 14; the full 15 exists only in
    // the opaque form.
    const int blue3 = int((c >> 1) & 0x7);
    return {extend4To5(int((c >> 8) & 0xF)), extend4To5(int((c >> 4) & 0xF)),
            (blue3 << 2) | (blue3 >> 1), int(((c >> 12) & 0x7) << 1)};
}

PvrtcColor unpackColorB(std::uint32_t word)
{
    const std::uint32_t c = word >> 16;
    if (c & 0x8000) {
        return {int((c >> 10) & 0x1F), int((c >> 5) & 0x1F), int(c & 0x1F), 15};
    }
    return {extend4To5(int((c >> 8) & 0xF)), extend4To5(int((c >> 4) & 0xF)),
            extend4To5(int(c & 0xF)), int(((c >> 12) & 0x7) << 1)};
}

class PvrtcImageDecoder {
public:
    PvrtcImageDecoder(const std::uint8_t* encoded, int width, int height, bool twoBitMode)
        : _encoded(encoded), _width(width), _height(height), _twoBit(twoBitMode),
          _blockWidth(twoBitMode ? 8 : 4), _blocksX(std::max(width / _blockWidth, 2)),
          _blocksY(std::max(height / 4, 2))
    {
    }

    void decode(std::uint8_t* decoded)
    {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) writePixel(x, y, decoded + (std::size_t(y) * _width + x) * 4);
        }
    }

private:
    // Index of block (bx, by) in Morton order.
    std::uint32_t blockIndex(std::uint32_t bx, std::uint32_t by) const
    {
        // Bits below the smaller block count are interleaved, y in even positions and x in odd;
        // what remains of the larger coordinate goes on top. In a grid of 8x4 blocks, (5, 0) gives
        // 2 from the low bits and 1 << 4 from the rest, so 18.
        const std::uint32_t smaller = std::uint32_t(std::min(_blocksX, _blocksY));
        std::uint32_t result = 0;
        std::uint32_t shift = 0;
        for (std::uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
            result |= (by & bit) << shift;
            result |= (bx & bit) << (shift + 1);
        }
        const std::uint32_t larger = _blocksX > _blocksY ? bx : by;
        return result | ((larger >> shift) << (2 * shift));
    }

    PvrtcBlock block(int bx, int by) const
    {
        // The block counts are powers of two, so masking wraps: one past the last column is column
        // 0.
        const int wrappedX = bx & (_blocksX - 1);
        const int wrappedY = by & (_blocksY - 1);
        const std::uint8_t* p = _encoded + std::size_t(blockIndex(wrappedX, wrappedY)) * 8;
        auto word = [](const std::uint8_t* q) {
            return std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16) |
                   (std::uint32_t(q[3]) << 24);
        };
        return {word(p), word(p + 4)};
    }

    // Unpacks colours A and B of the 2x2 neighbourhood whose top-left block is (bx, by),
    // unless it is the one unpacked last.
    void loadNeighbourhood(int bx, int by)
    {
        if (bx == _loadedX && by == _loadedY) return;
        _loadedX = bx;
        _loadedY = by;
        const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const PvrtcBlock b = block(bx + offsets[i][0], by + offsets[i][1]);
            _colorA[i] = unpackColorA(b.color);
            _colorB[i] = unpackColorB(b.color);
        }
    }

    // The blend weights sum to 16 (32 in two-bit mode), and the shifts bring the result to 8 bits.
    // Red 31 in all four blocks gives 496, shifted to 248, plus 248 >> 5 = 7, so 255; alpha 15
    // gives 240 + 15 = 255.
    PvrtcColor interpolate(const std::array<PvrtcColor, 4>& c, int dx, int dy) const
    {
        auto channel = [&](int PvrtcColor::*field) {
            const int top = c[0].*field * _blockWidth + (c[1].*field - c[0].*field) * dx;
            const int bottom = c[2].*field * _blockWidth + (c[3].*field - c[2].*field) * dx;
            return top * 4 + (bottom - top) * dy;
        };
        PvrtcColor out{channel(&PvrtcColor::r), channel(&PvrtcColor::g), channel(&PvrtcColor::b),
                       channel(&PvrtcColor::a)};
        const int colorShift = _twoBit ? 2 : 1;
        const int alphaShift = _twoBit ? 1 : 0;
        out.r >>= colorShift;
        out.g >>= colorShift;
        out.b >>= colorShift;
        out.a >>= alphaShift;
        out.r += out.r >> 5;
        out.g += out.g >> 5;
        out.b += out.b >> 5;
        out.a += out.a >> 4;
        return out;
    }

    // The stored modulation weight of pixel (x, y); -1 when the pixel is interpolated.
    // `punchThrough` is set when the pixel's alpha is forced to 0.
    int storedWeight(int x, int y, bool* punchThrough) const
    {
        const PvrtcBlock b = block(x / _blockWidth, y / 4);
        const int px = x % _blockWidth;
        const int py = y % 4;
        const bool mode = b.color & 1;
        if (!_twoBit) {
            const int value = int((b.modulation >> (2 * (py * 4 + px))) & 3);
            if (mode && value == 2 && punchThrough) *punchThrough = true;
            return mode ? kPvrtcWeightsPunchThrough[value] : kPvrtcWeightsStandard[value];
        }
        if (!mode) return ((b.modulation >> (py * 8 + px)) & 1) ? kPvrtcWeightsStandard[3] : 0;
        if ((px + py) & 1) return -1;
        const int slot = (py * 8 + px) / 2;
        return kPvrtcWeightsStandard[(b.modulation >> (2 * slot)) & 3];
    }

    // An interpolated pixel takes the rounded mean of its four neighbours, whose opposite parity
    // gives them a stored weight even across block edges. Weights 3, 5, 8 and 8 give (24 + 2) / 4
    // = 6. The masks wrap at the edge of the block grid, which can be larger than the image.
    int modulationWeight(int x, int y, bool* punchThrough) const
    {
        const int weight = storedWeight(x, y, punchThrough);
        if (weight >= 0) return weight;
        const int maskX = _blocksX * _blockWidth - 1;
        const int maskY = _blocksY * 4 - 1;
        const int sum = storedWeight(x, (y - 1) & maskY, nullptr) + storedWeight(x, (y + 1) & maskY, nullptr) +
                        storedWeight((x - 1) & maskX, y, nullptr) + storedWeight((x + 1) & maskX, y, nullptr);
        return (sum + 2) / 4;
    }

    void writePixel(int x, int y, std::uint8_t* out)
    {
        // Base colours belong to block centres, so the pixel is moved back half a block to find
        // its top-left neighbour. With two columns of 4 pixels, x = 0 gives sx = 6: column 1 at
        // offset 2, wrapped round the left edge.
        const int halfBlock = _blockWidth / 2;
        const int sx = x - halfBlock + _blockWidth * _blocksX;  // kept non-negative for the divisions
        const int sy = y - 2 + 4 * _blocksY;
        loadNeighbourhood((sx / _blockWidth) & (_blocksX - 1), (sy / 4) & (_blocksY - 1));
        const PvrtcColor a = interpolate(_colorA, sx % _blockWidth, sy % 4);
        const PvrtcColor b = interpolate(_colorB, sx % _blockWidth, sy % 4);
        bool punchThrough = false;
        const int m = modulationWeight(x, y, &punchThrough);
        // m runs from 0 (all A) to 8 (all B): 100 to 200 at weight 3 is 1100 >> 3 = 137.
        auto mix = [m](int from, int to) { return std::uint8_t(((to - from) * m + from * 8) >> 3); };
        out[0] = mix(a.r, b.r);
        out[1] = mix(a.g, b.g);
        out[2] = mix(a.b, b.b);
        out[3] = punchThrough ? 0 : mix(a.a, b.a);
    }

    const std::uint8_t* _encoded;
    int _width;
    int _height;
    bool _twoBit;
    int _blockWidth;
    int _blocksX;
    int _blocksY;
    // No masked block coordinate is -1, so the first pixel always loads its neighbourhood.
    int _loadedX = -1;
    int _loadedY = -1;
    std::array<PvrtcColor, 4> _colorA{};
    std::array<PvrtcColor, 4> _colorB{};
};

}  // namespace pvrtc_decoder
}  // namespace

std::uint64_t pvrtcEncodedSize(int width, int height, bool twoBitMode)
{
    if (!pvrtc_decoder::isPowerOfTwo(width) || !pvrtc_decoder::isPowerOfTwo(height)) return 0;
    const int blockWidth = twoBitMode ? 8 : 4;
    // A 4x4 four-bit level covers one block but is stored as 2x2 blocks, so 32 bytes.
    return std::uint64_t(std::max(width / blockWidth, 2)) * std::uint64_t(std::max(height / 4, 2)) * 8;
}

bool pvrtcDecompress(const std::uint8_t* encoded, int width, int height, std::uint8_t* decoded,
                     bool twoBitMode)
{
    if (!pvrtc_decoder::isPowerOfTwo(width) || !pvrtc_decoder::isPowerOfTwo(height)) return false;
    pvrtc_decoder::PvrtcImageDecoder(encoded, width, height, twoBitMode).decode(decoded);
    return true;
}

}  // namespace engine
