#pragma once

#include "SourceLine.h"

#include <string>
#include <vector>

namespace resource_builder {

/// One picture to draw: its name, the recipe that draws it and the recipe's settings.
struct PictureSpec {
    std::string name;        // frame or file name, e.g. "crystal_3.png", "booster/candyhand.png"
    std::string recipe;      // e.g. "ball", "tile", "panel"
    SourceLine settings;     // key=value settings of the recipe, with its file and line
    int number = 0;          // the frame number of a numbered sequence (0 otherwise)
    double progress = 0;     // 0 .. 1 along the sequence (0 for a single picture)
    bool alsoFile = false;   // a sheet frame that is also written as a loose file
    int sheet = -1;          // index into ArtSource::sheets, or -1 for a loose file
    std::string directory;   // the folder of a loose file under the resource root
};

/// A sprite sheet: a property list and the page its frames are packed into.
struct SheetSpec {
    std::string plist;       // e.g. "CandyBall.plist"
    std::string page;        // e.g. "CandyBall.pvr.ccz", "levelui.png", "Mappic1.jpg"
    int format = 2;          // property-list format: 2, or 3 with polygons
    std::string background;  // page colour for opaque (JPEG) pages, "#rrggbb"
};

/// The picture source: sheets and pictures, in file order.
///
///   sheet <plist> <page> format=2|3 [background=#rrggbb]
///   files [dir=<folder>]                   -- the pictures below are loose files in
///                                             <folder> (default "resources-crystal")
///   <name> <recipe> [n=<numbers>] [file] [key=value ...]
///
/// A name with a %d conversion is a numbered sequence; n= lists its numbers ("1-8",
/// "1-19/2", "1,5,9"). A setting whose value is "n" takes the frame number.
struct ArtSource {
    std::vector<SheetSpec> sheets;
    std::vector<PictureSpec> pictures;

    /// The folder, under the resource root, of the sheets and of loose files by default.
    static constexpr const char* kPictureFolder = "resources-crystal";

    /// Reads the picture source; BuildError on a line it cannot use, a name given twice or a file
    /// that two lines write (two sheets of one property list or page, a picture over a page).
    static ArtSource read(const std::string& path);
};

}  // namespace resource_builder
