// The game-cipher program: what it says and leaves behind when its input or output is bad.

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine::test {
namespace {

// Runs the cipher program on bad arguments, inputs and outputs and checks its exit status, its
// error text and the folder it leaves behind. Each case gets a fresh scratch folder with the same
// starting files, and its {in} and {out} marks are replaced by real paths in both the command and
// the expected message.
TEST(GameCipherTool, bad_input_and_unwritable_output_give_their_status_a_message_and_no_file)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // after the program; {in} and {out} as below
        const char* input;                   // inside the scratch folder
        const char* output;
        // 2 stands for bad usage or input, 1 for an output that cannot be written.
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"a folder as input", {"encipher", "{in}", "{out}"}, "folder", "out.txt", 2,
         "game-cipher: {in}: cannot be read (Is a directory)"},
        {"a missing input", {"encipher", "{in}", "{out}"}, "none.json", "out.txt", 2,
         "game-cipher: {in}: cannot be read (No such file or directory)"},
        {"an input that does not decipher", {"decipher", "{in}", "{out}"}, "level.json", "out.json", 2,
         "game-cipher: {in} is not an enciphered game file"},
        // Its form would be a bare length word, which does not decipher.
        {"an empty input to encipher", {"encipher", "{in}", "{out}"}, "empty.json", "out.txt", 2,
         "game-cipher: {in} is empty: an empty text has no enciphered form that deciphers"},
        {"an unknown mode", {"scramble", "{in}", "{out}"}, "level.json", "out.txt", 2, "game-cipher: usage:"},
        {"missing arguments", {"encipher"}, "level.json", "out.txt", 2, "game-cipher: usage:"},
        {"an output in a missing folder", {"encipher", "{in}", "{out}"}, "level.json", "no/such/out.txt", 1,
         "game-cipher: {out}: cannot be written (No such file or directory)"},
        {"a folder as output", {"encipher", "{in}", "{out}"}, "level.json", "folder", 1,
         "game-cipher: {out}: cannot be written (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        std::filesystem::create_directory(folder.path("folder"));
        folder.write("level.json", R"({"tileMap": [[1, 1]], "scoreTargets": ["10"]})");
        folder.write("empty.json", "");
        // Taken after the inputs are in place, so any later difference comes from the program.
        const std::vector<std::string> before = filesUnder(folder.path());
        const std::string input = folder.path(c.input), output = folder.path(c.output);
        std::vector<std::string> command = {GAME_CIPHER};
        // Arguments without a mark, such as the mode, pass through as they are.
        for (const std::string& argument : c.arguments) command.push_back(withPaths(argument, input, output));

        const ToolRun run = runTool(command);
        EXPECT_EQ(run.status, c.status) << run.errors;
        // `rfind` with position 0 tests for a prefix, so the usage cases need only give the start
        // of the message.
        EXPECT_EQ(run.errors.rfind(withPaths(c.message, input, output), 0), 0u) << run.errors;
        // The names must match exactly, which rules out a partial output as well as a temporary.
        EXPECT_EQ(filesUnder(folder.path()), before);
    }
}

}  // namespace
}  // namespace engine::test
