/*
 * Packs drawn pictures onto one page image and writes the property list that says where each one
 * lies. Each picture is trimmed to its visible pixels, the trimmed sizes are laid out on shelves,
 * and on request a tighter layout is tried and used if its page is smaller. The frames are then
 * drawn at their positions, and format 3 also gets an outline for each. Sizes, positions, edges
 * and frames are parallel arrays in the order of the incoming pictures, and the packers sort only
 * an index list, so that order holds to the end.
 */
#include "SheetPacker.h"

#include "BuildError.h"
#include "BuildOutputs.h"
#include "PaintKit.h"
#include "PictureFiles.h"

#include "base/StringUtils.h"
#include "base/Value.h"
#include "storage/FileUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

namespace resource_builder {

namespace {
namespace sheet_packer {

// Clear pixels left between neighbouring frames and between shelves in the shelf layout; the
// tighter layout uses a one-pixel border around each frame instead.
constexpr int kGap = 2;
constexpr int kLargestPage = 4096;
// Pages are cut to multiples of this (any side will do for a sprite texture: the sheets are
// drawn without mipmaps and without repeating, all that OpenGL ES 2.0 asks of a side that is not
// a power of two).
constexpr int kPageStep = 4;

std::uint32_t alphaAt(const unsigned char* data, int stride, int x, int y)
{
    std::uint32_t pixel;
    std::memcpy(&pixel, data + y * stride + x * 4, 4);
    // In Cairo's ARGB32 word the alpha is the top byte, whatever the host's byte order.
    return pixel >> 24;
}

// How far a corner of the kept rectangle can be cut diagonally without losing a visible pixel.
int cornerCut(cairo_surface_t* surface, const PackedFrame& f, bool right, bool bottom)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Half the shorter side keeps the cuts at two neighbouring corners from crossing: an 11 by 20
    // frame allows 5 each, 10 of the 11 pixels.
    const int limit = std::min(f.width, f.height) / 2;
    int cut = 0;
    // Distance 0 is the corner pixel itself, and distance n has n + 1 pixels. The result is the
    // number of wholly clear diagonals: if the first three pixels nearest the corner are clear and
    // the next diagonal holds a visible one, the cut is 2. The cut line then just touches that
    // pixel's corner.
    for (; cut < limit; ++cut) {
        // Pixels on the diagonal line at distance `cut` from the corner.
        for (int i = 0; i <= cut; ++i) {
            const int dx = i, dy = cut - i;
            const int x = f.trimX + (right ? f.width - 1 - dx : dx);
            const int y = f.trimY + (bottom ? f.height - 1 - dy : dy);
            if (alphaAt(data, stride, x, y) != 0) return cut;
        }
    }
    return cut;
}

// An octagon (or the rectangle when no corner can be cut) around the kept pixels, clockwise from
// the top left, in picture coordinates.
std::vector<int> framePolygon(cairo_surface_t* surface, const PackedFrame& f)
{
    // The right and bottom values lie one past the last kept pixel, as the outline follows pixel
    // edges and not pixel centres.
    const int l = f.trimX, t = f.trimY, r = f.trimX + f.width, b = f.trimY + f.height;
    const int tl = cornerCut(surface, f, false, false), tr = cornerCut(surface, f, true, false);
    const int br = cornerCut(surface, f, true, true), bl = cornerCut(surface, f, false, true);
    // Each corner contributes two points, the ends of its cut. With a cut of 0 both fall on the
    // corner itself.
    std::vector<int> points = {l + tl, t, r - tr, t, r, t + tr, r, b - br, r - br, b, l + bl, b, l, b - bl, l, t + tl};
    // Corners that were not cut give two equal points; keep one.
    std::vector<int> kept;
    for (std::size_t i = 0; i < points.size(); i += 2) {
        if (!kept.empty() && kept[kept.size() - 2] == points[i] && kept.back() == points[i + 1]) continue;
        kept.push_back(points[i]);
        kept.push_back(points[i + 1]);
    }
    // The list is a closed ring, so an uncut top left corner also shows up as an equal first and
    // last point. An uncut 6 by 4 frame at the origin ends up as 0 0 6 0 6 4 0 4.
    if (kept.size() > 2 && kept[0] == kept[kept.size() - 2] && kept[1] == kept.back()) kept.resize(kept.size() - 2);
    return kept;
}

std::string joined(const std::vector<int>& numbers)
{
    std::string text;
    for (const int n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// With %g whole values print without decimals, and halves, which odd sizes produce, as in 0.5.
std::string pair(const char* format, double a, double b) { return engine::StringUtils::format(format, a, b); }

engine::ValueMap formatTwoFrame(const PackedFrame& f, double offsetX, double offsetY)
{
    engine::ValueMap frame;
    frame["frame"] = engine::Value(engine::StringUtils::format("{{%d,%d},{%d,%d}}", f.pageX, f.pageY, f.width, f.height));
    frame["offset"] = engine::Value(pair("{%g,%g}", offsetX, offsetY));
    frame["rotated"] = engine::Value(false);
    // The size appears in both rectangles, but the origin differs: on the page above, inside the
    // untrimmed picture here.
    frame["sourceColorRect"] = engine::Value(engine::StringUtils::format("{{%d,%d},{%d,%d}}", f.trimX, f.trimY, f.width, f.height));
    frame["sourceSize"] = engine::Value(engine::StringUtils::format("{%d,%d}", f.sourceWidth, f.sourceHeight));
    return frame;
}

engine::ValueMap formatThreeFrame(const PackedFrame& f, double offsetX, double offsetY)
{
    engine::ValueMap frame;
    frame["aliases"] = engine::Value(engine::ValueVector{});
    frame["spriteOffset"] = engine::Value(pair("{%g,%g}", offsetX, offsetY));
    frame["spriteSize"] = engine::Value(engine::StringUtils::format("{%d,%d}", f.width, f.height));
    frame["spriteSourceSize"] = engine::Value(engine::StringUtils::format("{%d,%d}", f.sourceWidth, f.sourceHeight));
    frame["textureRect"] = engine::Value(engine::StringUtils::format("{{%d,%d},{%d,%d}}", f.pageX, f.pageY, f.width, f.height));
    frame["textureRotated"] = engine::Value(false);
    std::vector<int> uv;
    for (std::size_t i = 0; i < f.polygon.size(); i += 2) {
        // Moves each outline point from picture to page coordinates: with trimX 5 and pageX 40, x
        // = 7 becomes 42. The points keep their order, so one triangle list indexes both vertices
        // and verticesUV.
        uv.push_back(f.polygon[i] - f.trimX + f.pageX);
        uv.push_back(f.polygon[i + 1] - f.trimY + f.pageY);
    }
    std::vector<int> triangles;  // a fan over the convex outline
    // Four points give 0 1 2 and 0 2 3. Every triangle starts at point 0, which covers the shape
    // properly only while the outline stays convex.
    for (int i = 1; i + 1 < int(f.polygon.size() / 2); ++i) triangles.insert(triangles.end(), {0, i, i + 1});
    frame["vertices"] = engine::Value(joined(f.polygon));
    frame["verticesUV"] = engine::Value(joined(uv));
    frame["triangles"] = engine::Value(joined(triangles));
    return frame;
}

void writePropertyList(const SheetSpec& sheet, const std::vector<PackedFrame>& frames, int pageW,
                       int pageH, const std::string& path)
{
    engine::ValueMap frameMap;
    for (const PackedFrame& f : frames) {
        // Offset of the kept part's centre from the picture's centre, y up.
        const double offsetX = f.trimX + f.width / 2.0 - f.sourceWidth / 2.0;
        // For a picture 100 high with trimY 10 and height 40 this is 50 - 30 = 20: the kept part
        // sits 20 above the centre. The x offset has the opposite order of terms because x is not
        // flipped.
        const double offsetY = f.sourceHeight / 2.0 - (f.trimY + f.height / 2.0);
        // Frames are keyed by name, so names must differ within a sheet; a later frame would
        // replace an earlier one of the same name.
        frameMap[f.name] = engine::Value(sheet.format == 3 ? formatThreeFrame(f, offsetX, offsetY)
                                                           : formatTwoFrame(f, offsetX, offsetY));
    }
    engine::ValueMap metadata;
    metadata["format"] = engine::Value(sheet.format);
    metadata["size"] = engine::Value(engine::StringUtils::format("{%d,%d}", pageW, pageH));
    metadata["textureFileName"] = engine::Value(sheet.page);
    metadata["realTextureFileName"] = engine::Value(sheet.page);
    engine::ValueMap root;
    root["frames"] = engine::Value(frameMap);
    root["metadata"] = engine::Value(metadata);
    BuildOutputs::write(path, [&](const std::string& temporary) {
        return engine::FileUtils::getInstance()->writeValueMapToFile(root, temporary);
    });
}

int nextPowerOfTwo(int n)
{
    // 100 gives 128 and 128 stays 128; anything up to 1 gives 1.
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Integer division drops the remainder: 13 with step 4 gives 16, and 16 stays 16.
int roundUp(int n, int step) { return (n + step - 1) / step * step; }

/// Packs rectangles (width, height) on a page `pageWidth` wide and as tall as they need, by
/// keeping the free space as the list of its largest empty rectangles: each rectangle, the
/// largest first, goes where its top edge is lowest, then where it leaves least beside it.
/// Returns the height used and the positions, or -1 when a rectangle is wider than the page.
int packFreeRectangles(const std::vector<std::pair<int, int>>& sizes, int pageWidth, std::vector<int>& x,
                       std::vector<int>& y)
{
    struct Free {
        int x, y, w, h;
        // Shared edges count as inside, so two equal rectangles are each inside the other. The
        // pruning below needs its tie-break for that reason.
        bool inside(const Free& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
    };
    // Stands for a page without a bottom; the caller checks the height that comes back against the
    // largest page.
    constexpr int kOpenBottom = 1 << 20;
    std::vector<Free> space = {{0, 0, pageWidth, kOpenBottom}};
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorted by longer side, then by area. The stable sort keeps the input order among equals, so
    // the same pictures always give the same page.
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        const int sideA = std::max(sizes[a].first, sizes[a].second), sideB = std::max(sizes[b].first, sizes[b].second);
        if (sideA != sideB) return sideA > sideB;
        return sizes[a].first * sizes[a].second > sizes[b].first * sizes[b].second;
    });
    x.assign(sizes.size(), 0);
    y.assign(sizes.size(), 0);
    int used = 0;
    std::vector<Free> split;
    for (const std::size_t i : order) {
        const auto [w, h] = sizes[i];
        const Free* best = nullptr;
        int bestTop = 0, bestSide = 0;
        for (const Free& f : space) {
            if (w > f.w || h > f.h) continue;
            // Here y grows downwards, so top is the placed rectangle's far edge, and the smallest
            // value lengthens the page least. On a tie the tighter fit wins, and after that the
            // first one found.
            const int top = f.y + h, side = std::min(f.w - w, f.h - h);
            if (best == nullptr || top < bestTop || (top == bestTop && side < bestSide)) {
                best = &f;
                bestTop = top;
                bestSide = side;
            }
        }
        if (best == nullptr) return -1;
        // A copy of the position, as best points into space, which is rebuilt below.
        const Free placed{best->x, best->y, w, h};
        x[i] = placed.x;
        y[i] = placed.y;
        used = std::max(used, placed.y + h);
        split.clear();
        for (const Free& f : space) {
            // Rectangles that merely touch the placed one do not overlap it and stay whole.
            if (placed.x >= f.x + f.w || placed.x + w <= f.x || placed.y >= f.y + f.h || placed.y + h <= f.y) {
                split.push_back(f);
                continue;
            }
            // What remains of a cut free rectangle is up to four strips, each running its full
            // height or width, so they overlap on purpose. Placing 4 by 3 in the corner of a 10 by
            // 10 space leaves 6 by 10 on the right and 10 by 7 below; a later frame may use
            // either.
            if (placed.x > f.x) split.push_back({f.x, f.y, placed.x - f.x, f.h});
            if (placed.x + w < f.x + f.w) split.push_back({placed.x + w, f.y, f.x + f.w - placed.x - w, f.h});
            if (placed.y > f.y) split.push_back({f.x, f.y, f.w, placed.y - f.y});
            if (placed.y + h < f.y + f.h) split.push_back({f.x, placed.y + h, f.w, f.y + f.h - placed.y - h});
        }
        // Only the largest empty rectangles are kept (of equal ones, the first).
        space.clear();
        for (std::size_t a = 0; a < split.size(); ++a) {
            bool covered = false;
            for (std::size_t b = 0; b < split.size() && !covered; ++b) {
                if (a == b || !split[a].inside(split[b])) continue;
                // A rectangle goes if a larger one contains it. Of identical ones only the lowest
                // index stays; without the index test they would remove each other and free space
                // would be lost.
                covered = !split[b].inside(split[a]) || b < a;
            }
            if (!covered) space.push_back(split[a]);
        }
    }
    return used;
}

/// Copies the frame's edge pixels into its border on the sides that lay on its shelf page's
/// edge (and into the corners between two such sides), where smoothing read them before.
void copyEdgesIntoBorder(cairo_surface_t* page, const PackedFrame& f, const PageEdges& edges)
{
    // Frames from the shelf layout have no flags set and leave here. A set flag requires a free
    // pixel on that side, which the border of the tighter layout provides.
    if (!edges.left && !edges.top && !edges.right && !edges.bottom) return;
    cairo_surface_flush(page);
    unsigned char* data = cairo_image_surface_get_data(page);
    const int stride = cairo_image_surface_get_stride(page);
    auto copy = [&](int fromX, int fromY, int toX, int toY) {
        std::memcpy(data + toY * stride + toX * 4, data + fromY * stride + fromX * 4, 4);
    };
    const int left = f.pageX, top = f.pageY, right = f.pageX + f.width - 1, bottom = f.pageY + f.height - 1;
    for (int row = top; row <= bottom; ++row) {
        if (edges.left) copy(left, row, left - 1, row);
        if (edges.right) copy(right, row, right + 1, row);
    }
    // The row above or below is widened by a pixel only on flagged sides, so a corner is filled
    // only when both its sides are flagged. Clamping makes that corner repeat the frame's own
    // corner pixel.
    for (int column = left - (edges.left ? 1 : 0); column <= right + (edges.right ? 1 : 0); ++column) {
        const int from = std::clamp(column, left, right);
        if (edges.top) copy(from, top, column, top - 1);
        if (edges.bottom) copy(from, bottom, column, bottom + 1);
    }
    // Tells Cairo that the pixels were changed behind its back, so that it does not go on using
    // anything it cached.
    cairo_surface_mark_dirty(page);
}

}  // namespace sheet_packer
}  // namespace

// Finds the smallest rectangle holding every pixel whose alpha is not 0, in picture coordinates.
// It also flushes the surface, which cornerCut depends on because it reads the pixels without
// flushing.
void SheetPacker::trim(cairo_surface_t* surface, int& x, int& y, int& w, int& h)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The bounds start inside out, so the first visible pixel sets all four, and right stays at -1
    // if there is none.
    int left = width, top = height, right = -1, bottom = -1;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            if (sheet_packer::alphaAt(data, stride, column, row) == 0) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    // A wholly clear picture keeps one clear pixel at the origin, so it still gets a frame with a
    // size to pack.
    if (right < 0) {
        x = y = 0;
        w = h = 1;
        return;
    }
    x = left;
    y = top;
    w = right - left + 1;
    h = bottom - top + 1;
}

// Fills rows from left to right, tallest frames first, and returns the height used, or -1 if a
// frame is wider than the page. On a page 64 wide, 30x20 goes to 0,0 and 30x10 to 32,0; 20x8 no
// longer fits there and starts a shelf at y = 20 + 2 = 22, so the height is 30. An empty list
// gives 0.
int SheetPacker::shelfPack(const std::vector<std::pair<int, int>>& sizes, int pageWidth,
                           std::vector<int>& x, std::vector<int>& y)
{
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&sizes](std::size_t a, std::size_t b) {
        return sizes[a].second > sizes[b].second;
    });
    x.assign(sizes.size(), 0);
    y.assign(sizes.size(), 0);
    int cursorX = 0, shelfY = 0, shelfHeight = 0;
    for (const std::size_t i : order) {
        const auto [w, h] = sizes[i];
        if (w > pageWidth) return -1;
        // The width test above guarantees that a frame fits on an empty shelf, so a new one is
        // opened only after something was placed.
        if (cursorX + w > pageWidth) {
            shelfY += shelfHeight + sheet_packer::kGap;
            cursorX = 0;
            shelfHeight = 0;
        }
        x[i] = cursorX;
        y[i] = shelfY;
        // The gap is added after the test, so the last frame on a shelf may end exactly at the
        // page's edge.
        cursorX += w + sheet_packer::kGap;
        shelfHeight = std::max(shelfHeight, h);
    }
    return shelfY + shelfHeight;
}

std::pair<int, int> SheetPacker::choosePage(const std::vector<std::pair<int, int>>& sizes, std::vector<int>& x,
                                            std::vector<int>& y)
{
    // The frames go where they would on the smallest square-ish page of powers of two; the page
    // then ends 2 pixels past the frames on the right and at the bottom, as far as that is
    // inside the power-of-two page. Every frame keeps what lies around it (clear pixels, or the
    // page's edge), so it draws exactly as on the larger page.
    for (int width = 64; width <= sheet_packer::kLargestPage; width *= 2) {
        const int used = shelfPack(sizes, width, x, y);
        // Skips widths too narrow for a frame and layouts more than twice as tall as wide. An
        // empty list has height 0 at every width and so ends in {0, 0}.
        if (used <= 0 || used > width * 2) continue;
        const int height = sheet_packer::nextPowerOfTwo(used);
        // Only the widest page can get here, since narrower ones are limited to twice their width,
        // at most 4096.
        if (height > sheet_packer::kLargestPage) return {0, 0};
        int right = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) right = std::max(right, x[i] + sizes[i].first);
        return {std::min(width, sheet_packer::roundUp(right + sheet_packer::kGap, sheet_packer::kPageStep)),
                std::min(height, sheet_packer::roundUp(used + sheet_packer::kGap, sheet_packer::kPageStep))};
    }
    return {0, 0};
}

// Tries many page widths and keeps the layout with the smallest area, or returns {0, 0} when none
// fits. The positions handed back are those of the frames themselves, not of their bordered cells.
std::pair<int, int> SheetPacker::packSmallest(const std::vector<std::pair<int, int>>& sizes, std::vector<int>& x,
                                              std::vector<int>& y)
{
    // Each frame takes a cell one pixel larger on every side: its border.
    std::vector<std::pair<int, int>> cells;
    int widest = 0, allInARow = 0;
    for (const auto& [w, h] : sizes) {
        cells.emplace_back(w + 2, h + 2);
        widest = std::max(widest, w + 2);
        allInARow += w + 2;
    }
    if (cells.empty() || widest > sheet_packer::kLargestPage) return {0, 0};
    std::pair<int, int> best{0, 0};
    std::vector<int> cellXs, cellYs, bestXs, bestYs;
    auto tryWidth = [&](int width) {
        const int used = sheet_packer::packFreeRectangles(cells, width, cellXs, cellYs);
        if (used <= 0) return;
        int right = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) right = std::max(right, cellXs[i] + cells[i].first);
        // The page is cut to what the cells really cover, so it can be narrower than the width
        // tried.
        const int pageW = sheet_packer::roundUp(right, sheet_packer::kPageStep);
        const int pageH = sheet_packer::roundUp(used, sheet_packer::kPageStep);
        if (pageW > sheet_packer::kLargestPage || pageH > sheet_packer::kLargestPage) return;
        const long area = long(pageW) * pageH, bestArea = long(best.first) * best.second;
        // On equal areas the lower page wins. The positions are copied because the next attempt
        // overwrites cellXs and cellYs.
        if (best.first == 0 || area < bestArea || (area == bestArea && pageH < best.second)) {
            best = {pageW, pageH};
            bestXs = cellXs;
            bestYs = cellYs;
        }
    };
    // Page widths from the widest frame to all frames in a row, in at most 64 steps, then the
    // widths around the best one, 4 pixels apart.
    const int narrowest = sheet_packer::roundUp(widest, sheet_packer::kPageStep);
    // With few frames the rounded-up narrowest width can exceed the whole row, so the larger of
    // the two is the upper end; the first loop then runs at least once.
    const int widestPage = std::min(sheet_packer::kLargestPage, std::max(narrowest, allInARow));
    // From 100 to 800 the range is 700, 700 / 64 is 10, and rounding up to a multiple of 4 gives
    // steps of 12.
    const int step = sheet_packer::roundUp(std::max(1, (widestPage - narrowest) / 64), sheet_packer::kPageStep);
    for (int width = narrowest; width <= widestPage; width += step) tryWidth(width);
    if (best.first == 0) return best;
    // Copied first, since tryWidth may change best while the loop below is still using its centre.
    const int around = best.first;
    for (int width = std::max(narrowest, around - step); width <= std::min(widestPage, around + step);
         width += sheet_packer::kPageStep) {
        tryWidth(width);
    }
    x.resize(cells.size());
    y.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Steps over the cell's border to the frame's first pixel.
        x[i] = bestXs[i] + 1;
        y[i] = bestYs[i] + 1;
    }
    return best;
}

std::vector<PackedFrame> SheetPacker::write(const SheetSpec& sheet, const std::vector<DrawnPicture>& pictures,
                                            const std::string& directory, PageLayout layout)
{
    std::vector<PackedFrame> frames(pictures.size());
    std::vector<std::pair<int, int>> sizes;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        PackedFrame& f = frames[i];
        f.name = pictures[i].name;
        f.sourceWidth = cairo_image_surface_get_width(pictures[i].surface);
        f.sourceHeight = cairo_image_surface_get_height(pictures[i].surface);
        trim(pictures[i].surface, f.trimX, f.trimY, f.width, f.height);
        sizes.emplace_back(f.width, f.height);
    }
    std::vector<int> xs, ys;
    // The shelf layout is computed even when the tighter one is wanted: it decides whether the
    // pictures fit at all, sets the area to beat and shows which frames lay at the page's edge.
    auto [pageW, pageH] = choosePage(sizes, xs, ys);
    if (pageW == 0) throw BuildError(sheet.plist + ": its pictures do not fit one page");
    const bool opaque = sheet.page.size() > 4 && sheet.page.substr(sheet.page.size() - 4) == ".jpg";
    std::vector<PageEdges> edges(frames.size());
    // An opaque page keeps the shelf layout whatever was asked for.
    if (layout == PageLayout::kSmallest && !opaque) {
        std::vector<int> smallXs, smallYs;
        const auto [smallW, smallH] = packSmallest(sizes, smallXs, smallYs);
        if (smallW > 0 && long(smallW) * smallH < long(pageW) * pageH) {
            for (std::size_t i = 0; i < frames.size(); ++i) {
                // The edges must be taken from the shelf positions and page size before the lines
                // below replace them.
                edges[i] = {xs[i] == 0, ys[i] == 0, xs[i] + sizes[i].first == pageW, ys[i] + sizes[i].second == pageH};
            }
            xs = smallXs;
            ys = smallYs;
            pageW = smallW;
            pageH = smallH;
        }
    }

    // A new surface starts fully clear, which is what leaves the gaps and borders transparent on a
    // page without a background.
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    cairo_t* cr = cairo_create(page);
    if (opaque) {
        Colour background;
        if (!Colour::fromHex(sheet.background, background)) throw BuildError(sheet.plist + ": background is not #rrggbb");
        paint_kit::setColour(cr, background);
        cairo_paint(cr);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        PackedFrame& f = frames[i];
        f.pageX = xs[i];
        f.pageY = ys[i];
        // The whole picture is shifted so that its first kept pixel lands on the frame's place:
        // with pageX 40 and trimX 5 it starts at 35. The rectangle then lets only the kept part
        // through, so nothing spills onto neighbours.
        cairo_set_source_surface(cr, pictures[i].surface, f.pageX - f.trimX, f.pageY - f.trimY);
        cairo_rectangle(cr, f.pageX, f.pageY, f.width, f.height);
        cairo_fill(cr);
        // Needs the trim values set above and must come before the property list, which reads the
        // polygon for format 3.
        if (sheet.format == 3) f.polygon = sheet_packer::framePolygon(pictures[i].surface, f);
    }
    cairo_destroy(cr);
    // Runs after all drawing is done, because it copies finished page pixels directly in memory.
    for (std::size_t i = 0; i < frames.size(); ++i) sheet_packer::copyEdgesIntoBorder(page, frames[i], edges[i]);
    picture_files::write(page, directory + "/" + sheet.page);
    cairo_surface_destroy(page);
    sheet_packer::writePropertyList(sheet, frames, pageW, pageH, directory + "/" + sheet.plist);
    return frames;
}

}  // namespace resource_builder
