// The screen gallery as a program: a picture size it cannot draw is refused before it starts.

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

}  // namespace
}  // namespace engine::test
