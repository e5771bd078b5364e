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
    return pixel >> 24;
}

// How far a corner of the kept rectangle can be cut diagonally without losing a visible pixel.
int cornerCut(cairo_surface_t* surface, const PackedFrame& f, bool right, bool bottom)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int limit = std::min(f.width, f.height) / 2;
    int cut = 0;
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
    const int l = f.trimX, t = f.trimY, r = f.trimX + f.width, b = f.trimY + f.height;
    const int tl = cornerCut(surface, f, false, false), tr = cornerCut(surface, f, true, false);
    const int br = cornerCut(surface, f, true, true), bl = cornerCut(surface, f, false, true);
    std::vector<int> points = {l + tl, t, r - tr, t, r, t + tr, r, b - br, r - br, b, l + bl, b, l, b - bl, l, t + tl};
    // Corners that were not cut give two equal points; keep one.
    std::vector<int> kept;
    for (std::size_t i = 0; i < points.size(); i += 2) {
        if (!kept.empty() && kept[kept.size() - 2] == points[i] && kept.back() == points[i + 1]) continue;
        kept.push_back(points[i]);
        kept.push_back(points[i + 1]);
    }
    if (kept.size() > 2 && kept[0] == kept[kept.size() - 2] && kept[1] == kept.back()) kept.resize(kept.size() - 2);
    return kept;
}

std::string joined(const std::vector<int>& numbers)
{
    std::string text;
    for (const int n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

std::string pair(const char* format, double a, double b) { return engine::StringUtils::format(format, a, b); }

engine::ValueMap formatTwoFrame(const PackedFrame& f, double offsetX, double offsetY)
{
    engine::ValueMap frame;
    frame["frame"] = engine::Value(engine::StringUtils::format("{{%d,%d},{%d,%d}}", f.pageX, f.pageY, f.width, f.height));
    frame["offset"] = engine::Value(pair("{%g,%g}", offsetX, offsetY));
    frame["rotated"] = engine::Value(false);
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
        uv.push_back(f.polygon[i] - f.trimX + f.pageX);
        uv.push_back(f.polygon[i + 1] - f.trimY + f.pageY);
    }
    std::vector<int> triangles;  // a fan over the convex outline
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
        const double offsetY = f.sourceHeight / 2.0 - (f.trimY + f.height / 2.0);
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
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

int roundUp(int n, int step) { return (n + step - 1) / step * step; }

}  // namespace sheet_packer
}  // namespace

void SheetPacker::trim(cairo_surface_t* surface, int& x, int& y, int& w, int& h)
{
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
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
        if (cursorX + w > pageWidth) {
            shelfY += shelfHeight + sheet_packer::kGap;
            cursorX = 0;
            shelfHeight = 0;
        }
        x[i] = cursorX;
        y[i] = shelfY;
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
        if (used <= 0 || used > width * 2) continue;
        const int height = sheet_packer::nextPowerOfTwo(used);
        if (height > sheet_packer::kLargestPage) return {0, 0};
        int right = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) right = std::max(right, x[i] + sizes[i].first);
        return {std::min(width, sheet_packer::roundUp(right + sheet_packer::kGap, sheet_packer::kPageStep)),
                std::min(height, sheet_packer::roundUp(used + sheet_packer::kGap, sheet_packer::kPageStep))};
    }
    return {0, 0};
}

std::vector<PackedFrame> SheetPacker::write(const SheetSpec& sheet, const std::vector<DrawnPicture>& pictures,
                                            const std::string& directory)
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
    const auto [pageW, pageH] = choosePage(sizes, xs, ys);
    if (pageW == 0) throw BuildError(sheet.plist + ": its pictures do not fit one page");

    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    cairo_t* cr = cairo_create(page);
    const bool opaque = sheet.page.size() > 4 && sheet.page.substr(sheet.page.size() - 4) == ".jpg";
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
        cairo_set_source_surface(cr, pictures[i].surface, f.pageX - f.trimX, f.pageY - f.trimY);
        cairo_rectangle(cr, f.pageX, f.pageY, f.width, f.height);
        cairo_fill(cr);
        if (sheet.format == 3) f.polygon = sheet_packer::framePolygon(pictures[i].surface, f);
    }
    cairo_destroy(cr);
    picture_files::write(page, directory + "/" + sheet.page);
    cairo_surface_destroy(page);
    sheet_packer::writePropertyList(sheet, frames, pageW, pageH, directory + "/" + sheet.plist);
    return frames;
}

}  // namespace resource_builder
