#pragma once

#include "ArtSource.h"

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

namespace resource_builder {

/// A drawn picture on its way into a sheet.
struct DrawnPicture {
    std::string name;
    cairo_surface_t* surface = nullptr;  // not owned
};

/// Where one frame landed on its page.
struct PackedFrame {
    std::string name;
    int sourceWidth = 0, sourceHeight = 0;  // the picture as drawn
    int trimX = 0, trimY = 0;               // the kept part, within the picture
    int width = 0, height = 0;
    int pageX = 0, pageY = 0;               // the kept part, on the page
    std::vector<int> polygon;               // x y pairs within the picture (format 3)
};

/// The sides of a frame that lie on its page's edge. Drawn smoothed, a frame reads one pixel
/// around itself: clear pixels between frames, its own edge pixels past the page's edge.
struct PageEdges {
    bool left = false, top = false, right = false, bottom = false;
};

/// How a sheet's frames are laid out on its page.
enum class PageLayout {
    /// Shelves on the smallest square-ish page of powers of two, cut to 2 pixels past the frames.
    kShelves,
    /// The page of least area the packer finds, each frame with a border of one pixel that holds
    /// what the frame read around itself on its shelf page (clear, or a copy of its edge where it
    /// lay on that page's edge), so that it draws as it did there; the shelf page when that is
    /// no larger. Pages of opaque (JPEG) sheets always take the shelves.
    kSmallest,
};

/// Packs pictures into one page per sheet (transparent borders trimmed, frames 2 pixels apart,
/// pages up to 4096 square) and writes the page and the sheet's property list.
class SheetPacker {
public:
    /// Packs and writes `sheet` into `directory`; OutputError when a file cannot be written,
    /// BuildError when the pictures do not fit one page.
    static std::vector<PackedFrame> write(const SheetSpec& sheet, const std::vector<DrawnPicture>& pictures,
                                          const std::string& directory, PageLayout layout = PageLayout::kSmallest);
    /// The kept (non-transparent) part of a surface: x, y, width, height; 1x1 when empty.
    static void trim(cairo_surface_t* surface, int& x, int& y, int& w, int& h);
    /// The page for `sizes` (width, height): the frames shelf-packed on the smallest square-ish
    /// page of powers of two, positions in `x` and `y`; the page's width and height cut to 2
    /// pixels past the frames (multiples of 4, never past the power-of-two sides); {0, 0}
    /// when no page up to 4096 square holds them.
    static std::pair<int, int> choosePage(const std::vector<std::pair<int, int>>& sizes, std::vector<int>& x,
                                          std::vector<int>& y);
    /// Places rectangles (width, height) on a shelf page of width `pageWidth`, 2 pixels apart;
    /// returns the page height used, and the positions in `x` and `y`.
    static int shelfPack(const std::vector<std::pair<int, int>>& sizes, int pageWidth,
                         std::vector<int>& x, std::vector<int>& y);
    /// The page of least area for `sizes` (width, height) over the page widths tried, each frame
    /// placed with a border of one pixel on every side that no other frame or border overlaps
    /// (frames at least 2 pixels apart and 1 pixel inside the page): the frames' positions in `x`
    /// and `y`, the page's sides (multiples of 4); {0, 0} when no page up to 4096 square holds
    /// them.
    static std::pair<int, int> packSmallest(const std::vector<std::pair<int, int>>& sizes, std::vector<int>& x,
                                            std::vector<int>& y);
};

}  // namespace resource_builder
