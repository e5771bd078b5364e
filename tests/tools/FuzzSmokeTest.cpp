// The fuzz smoke script: a build folder without fuzz targets is refused, not reported as a pass.

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace engine::test {
namespace {

std::string fuzzSmokeScript()
{
    const char* source = std::getenv("COPPER_TEST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tools/fuzz-smoke.sh";
}

// A mistyped build folder, or one built without fuzzing, runs no target at all: that is bad
// usage (status 2, said on stderr), never "0 passed, 0 failed" with status 0.
TEST(FuzzSmoke, a_build_folder_without_fuzz_targets_exits_2_with_the_reason)
{
    const ScratchFolder folder;
    std::filesystem::create_directories(folder.path("empty/fuzz"));
    for (const std::string build : {folder.path("missing"), folder.path("empty")}) {
        SCOPED_TRACE(build);
        const ToolRun run = runTool({"/bin/bash", fuzzSmokeScript(), build, "1"});
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors, "fuzz-smoke: no fuzz targets in " + build + "/fuzz (tools/build.sh test builds them)\n");
    }
}

}  // namespace
}  // namespace engine::test
