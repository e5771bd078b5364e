// The layout compiler as a program: what it says and leaves behind when its input or output is bad.

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::test {
namespace {

// Runs the layout compiler as a separate program and checks its exit status, its error text and
// the files left in a scratch folder. The text here is a layout that compiles; `replaced` makes
// one small change to it for most of the cases, so the reported fault is the one put in. The first
// test expects failures that leave the folder's listing as it was, and the second that an existing
// output survives a failed compile and is replaced by a good one. Messages name source lines, so
// adding or removing a line in this text changes the numbers the cases expect.
const std::string kLayout = R"(<Layout Version="1.0">
  <Node ClassName="Node" Name="root">
    <Children>
      <Node ClassName="Text" Name="title" LabelText="Hi" FontSize="12"/>
    </Children>
  </Node>
  <Animation Duration="10">
    <Timeline ActionTag="1" Property="Position"><Frame FrameIndex="0" X="1" Y="2"/></Timeline>
  </Animation>
</Layout>
)";

// Changes only the first match and works on a copy, so the shared layout stays intact for the next
// case.
std::string replaced(const std::string& text, const std::string& from, const std::string& to)
{
    std::string result = text;
    // `from` must occur in the text. Otherwise `find` returns npos and `replace` throws
    // std::out_of_range, which makes a case that no longer fits the layout fail loudly.
    result.replace(result.find(from), from.size(), to);
    return result;
}

TEST(LayoutCompilerTool, bad_input_and_unwritable_output_give_their_status_a_message_and_no_file)
{
    struct Case {
        const char* name;
        std::string source;  // "" with `inputIsFolder` false: no input file at all
        // Passes the scratch folder's own subfolder as the input path, and `source` is then left
        // empty.
        bool inputIsFolder;
        const char* output;  // inside the scratch folder
        // 2 means the input was refused, 1 that the output could not be written.
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"a folder as input", "", true, "out.csb", 2, "layout_compiler: {in}: cannot be read (Is a directory)"},
        {"a missing input", "", false, "out.csb", 2, "layout_compiler: {in}: cannot be read (No such file"},
        {"not XML", "<Layout>\n  <Node ClassName=\"Node\">\n    <Size X=1/>\n", false, "out.csb", 2,
         "layout_compiler: {in}:3: not well-formed"},
        {"an unknown node setting", replaced(kLayout, "FontSize=", "Colour=\"red\" FontSize="), false, "out.csb", 2,
         "layout_compiler: {in}:4: unknown setting 'Colour' on a Text node"},
        {"an unknown node element", replaced(kLayout, "    <Children>", "    <Shadow X=\"1\"/>\n    <Children>"), false,
         "out.csb", 2, "layout_compiler: {in}:3: unknown element <Shadow> in a Node node"},
        {"an unknown setting of a node element", replaced(kLayout, "<Children>", "<Position X=\"1\" Z=\"2\"/><Children>"),
         false, "out.csb", 2, "layout_compiler: {in}:3: unknown setting 'Z' on <Position>"},
        {"a position with stray characters", replaced(kLayout, "<Children>", "<Position X=\"12px\" Y=\"2\"/><Children>"),
         false, "out.csb", 2, "layout_compiler: {in}:3: setting 'X' on <Position> needs a number, not \"12px\""},
        {"an empty scale", replaced(kLayout, "<Children>", "<Scale ScaleX=\"1\" ScaleY=\"\"/><Children>"), false,
         "out.csb", 2, "layout_compiler: {in}:3: setting 'ScaleY' on <Scale> needs a number, not \"\""},
        {"a colour by name", replaced(kLayout, "<Children>", "<CColor A=\"255\" R=\"red\"/><Children>"), false,
         "out.csb", 2, "layout_compiler: {in}:3: setting 'R' on <CColor> needs a number, not \"red\""},
        {"a size beyond any float", replaced(kLayout, "<Children>", "<Size X=\"1e400\" Y=\"2\"/><Children>"), false,
         "out.csb", 2, "layout_compiler: {in}:3: setting 'X' on <Size> needs a number, not \"1e400\""},
        {"an unknown frame setting", replaced(kLayout, "Y=\"2\"/>", "Y=\"2\" Value=\"3\"/>"), false, "out.csb", 2,
         "layout_compiler: {in}:8: unknown setting 'Value' on <Frame>"},
        {"an unknown layout element", replaced(kLayout, "</Layout>", "<Animations/>\n</Layout>"), false, "out.csb", 2,
         "layout_compiler: {in}:10: unknown element <Animations> in <Layout>"},
        // A second element where only one is read would be dropped (or would override the first).
        {"a second root node", replaced(kLayout, "  <Animation", "  <Node ClassName=\"Sprite\" Name=\"extra\"/>\n  <Animation"),
         false, "out.csb", 2, "layout_compiler: {in}:7: a second <Node> in <Layout> (only one is read)"},
        {"a second children list", replaced(kLayout, "    </Children>\n", "    </Children>\n    <Children/>\n"), false,
         "out.csb", 2, "layout_compiler: {in}:6: a second <Children> in a Node node"},
        {"a second position", replaced(kLayout, "<Children>", "<Position X=\"1\" Y=\"2\"/><Position X=\"3\" Y=\"4\"/><Children>"),
         false, "out.csb", 2, "layout_compiler: {in}:3: a second <Position> in a Node node"},
        {"a second animation", replaced(kLayout, "</Layout>", "<Animation Duration=\"5\"/>\n</Layout>"), false, "out.csb", 2,
         "layout_compiler: {in}:10: a second <Animation> in <Layout>"},
        // A copied node keeps its action tag: the track would move the copy alone.
        {"a track whose tag two nodes carry",
         replaced(kLayout, "      <Node ClassName=\"Text\"",
                  "      <Node ClassName=\"Sprite\" Name=\"a\" ActionTag=\"1\"/>\n"
                  "      <Node ClassName=\"Sprite\" Name=\"b\" ActionTag=\"1\"/>\n      <Node ClassName=\"Text\""),
         false, "out.csb", 2,
         "layout_compiler: {in}:10: the track of ActionTag 1 finds more than one node (lines 4, 5); only the last would move"},
        {"an output in a missing folder", kLayout, false, "missing/out.csb", 1,
         "layout_compiler: {out}: cannot be written (No such file or directory)"},
        {"a folder as output", kLayout, false, "folder", 1, "layout_compiler: {out}: cannot be written (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        std::filesystem::create_directory(folder.path("folder"));
        const std::string input = c.inputIsFolder ? folder.path("folder") : folder.path("in.xml");
        // For the missing input the path is still passed to the program, but nothing is written
        // there.
        if (!c.source.empty()) folder.write("in.xml", c.source);
        // Listed after the input is written and before the program runs, so the later comparison
        // shows only what the program did.
        const std::vector<std::string> before = filesUnder(folder.path());
        const std::string output = folder.path(c.output);

        const ToolRun run = runTool({LAYOUT_COMPILER, input, output});
        EXPECT_EQ(run.status, c.status) << run.errors;
        // Only the start of the error text has to match, so a case may stop early, as the missing
        // input does after "No such file".
        EXPECT_EQ(run.errors.rfind(withPaths(c.message, input, output), 0), 0u) << run.errors;
        // Compares names, not contents. It catches a new output, a leftover temporary and a
        // created "missing" folder.
        EXPECT_EQ(filesUnder(folder.path()), before);
    }
}

TEST(LayoutCompilerTool, a_failed_compile_keeps_the_previous_output_and_a_good_one_replaces_it)
{
    const ScratchFolder folder;
    folder.write("out.csb", "previous");
    // A Text node has no setting called `Label`, so this one word is enough to make the compile
    // fail.
    folder.write("bad.xml", replaced(kLayout, "LabelText=", "Label=\"x\" LabelText="));
    folder.write("good.xml", kLayout);

    // The output path already holds a file, so a compiler that opened it before checking its input
    // would have emptied it by now.
    EXPECT_EQ(runTool({LAYOUT_COMPILER, folder.path("bad.xml"), folder.path("out.csb")}).status, 2);
    std::ifstream previous(folder.path("out.csb"));
    // Reads the whole file, so both a cut and an addition would show.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "previous");

    const ToolRun run = runTool({LAYOUT_COMPILER, folder.path("good.xml"), folder.path("out.csb")});
    EXPECT_EQ(run.status, 0) << run.errors;
    // "previous" is 8 bytes long, so a larger file shows that the old content was replaced.
    EXPECT_GT(std::filesystem::file_size(folder.path("out.csb")), std::string("previous").size());
    // Two runs, one failed and one good, have left no temporary beside the three expected files.
    EXPECT_EQ(filesUnder(folder.path()), (std::vector<std::string>{"bad.xml", "good.xml", "out.csb"}));
}

}  // namespace
}  // namespace engine::test
