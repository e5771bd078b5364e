// The screen gallery as a program: a picture size it cannot draw, or a resource set that is not
// there, is refused before it starts.

#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// The size takes the bounds of the game's own --size: whole numbers of pixels from 1 to 16384,
// with nothing after them. A size out of them is bad input (status 2), not a surface that
// cannot be made (status 1) or an allocation that ends the program.
TEST(ScreenGalleryTool, a_size_that_is_not_width_x_height_in_bounds_exits_2_with_the_reason)
{
    const ScratchFolder folder;
    folder.write("resources/.keep", "");
    folder.write("lines.txt", "1 7 0,0>1,0\n");
    for (const char* size : {"0x0", "-5x10", "20000x20000", "450x800junk", "4294967746x800"}) {
        SCOPED_TRACE(size);
        const ToolRun run = runTool({SCREEN_GALLERY, folder.path("resources"), folder.path("lines.txt"),
                                     folder.path("out"), size});
        EXPECT_EQ(run.status, 2) << run.errors;
        const std::string reason = std::string("the size must be WIDTHxHEIGHT in pixels (1 to 16384 each), not \"") + size + "\"";
        EXPECT_EQ(run.errors, "screen_gallery: " + reason + "\n");
    }
}

// A resource set that is not a folder is bad input too: the gallery does not draw every screen
// without its layouts, pictures and levels and then exit 1 as if a picture could not be written.
TEST(ScreenGalleryTool, a_resource_set_that_is_not_a_folder_exits_2_before_drawing)
{
    const ScratchFolder folder;
    folder.write("lines.txt", "1 7 0,0>1,0\n");
    struct Case {
        const char* resources;
        const char* reason;
    };
    for (const Case& c : {Case{"missing", "No such file or directory"}, Case{"lines.txt", "Not a directory"}}) {
        SCOPED_TRACE(c.resources);
        const ToolRun run = runTool({SCREEN_GALLERY, folder.path(c.resources), folder.path("lines.txt"), folder.path("out")});
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors, "screen_gallery: " + folder.path(c.resources) + ": the resource set is not a folder (" +
                                  c.reason + ")\n");
        EXPECT_EQ(filesUnder(folder.path()), std::vector<std::string>{"lines.txt"});
    }
}

}  // namespace
}  // namespace engine::test
