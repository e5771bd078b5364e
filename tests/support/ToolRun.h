#pragma once

// Runs one of the command-line tools built beside the tests and looks at what it left behind.
//
//   const engine::test::ToolRun run = engine::test::runTool({LAYOUT_COMPILER, in, out});
//   EXPECT_EQ(run.status, 2) << run.errors;

#include <string>
#include <vector>

namespace engine {
namespace test {

struct ToolRun {
    int status = -1;     ///< The exit status; -1 when the program was killed by a signal.
    std::string errors;  ///< Everything the program wrote on standard error.
};

/// Runs `arguments` (the program first, no shell) with standard output discarded and leak
/// reports off; the status is -1 and `errors` says why when the program cannot be started.
ToolRun runTool(const std::vector<std::string>& arguments);

/// `text` with every "{in}" replaced by `in` and every "{out}" by `out` (for tables of command
/// lines and messages written before the paths are known).
std::string withPaths(std::string text, const std::string& in, const std::string& out);

/// The paths of every file and folder under `folder`, relative to it and sorted (empty when the
/// folder does not exist).
std::vector<std::string> filesUnder(const std::string& folder);

/// A new empty folder under the test temporary folder, removed with everything in it at the end
/// of the object's life.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder's path joined with `name` (the folder itself for an empty name).
    std::string path(const std::string& name = "") const;
    /// Writes `text` to the file `name` inside the folder (creating the folders it needs).
    void write(const std::string& name, const std::string& text) const;

private:
    std::string _path;
};

}  // namespace test
}  // namespace engine
