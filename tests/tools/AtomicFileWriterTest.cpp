// The tools' file writer: a file is replaced whole or not at all, and no temporary stays behind.

#include "AtomicFileWriter.h"

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::test {
namespace {

using tool_support::AtomicFileWriter;

// Checks a file writer through its single `write` call and through the longer path of `begin`,
// filling the temporary and `commit`. Each test then compares the target's content and the
// folder's listing, so both a damaged file and a leftover temporary would show. A writer destroyed
// before `commit` has to remove its temporary and leave the target alone. Content is read in
// binary mode so that it compares byte for byte.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AtomicFileWriter, replaces_an_older_longer_file_whole_and_leaves_only_that_file)
{
    const ScratchFolder folder;
    folder.write("out.bin", "an older and much longer content");
    std::string error;
    // The explicit length of 9 keeps the zero byte and what follows it; a plain literal would end
    // after "new".
    ASSERT_TRUE(AtomicFileWriter::write(folder.path("out.bin"), std::string("new\0bytes", 9), error)) << error;
    EXPECT_EQ(contentOf(folder.path("out.bin")), std::string("new\0bytes", 9));
    EXPECT_EQ(filesUnder(folder.path()), std::vector<std::string>{"out.bin"});
}

TEST(AtomicFileWriter, a_path_that_cannot_be_written_fails_with_a_reason_and_leaves_nothing)
{
    struct Case {
        const char* name;
        const char* target;  // inside the scratch folder
        const char* reason;
    };
    const Case cases[] = {
        {"a missing folder", "missing/out.bin", "No such file or directory"},
        {"a folder as the file", "folder", "Is a directory"},
        {"a name ending in a slash", "out.bin/", "Is a directory"},
    };
    for (const Case& c : cases) {
        const ScratchFolder folder;
        std::filesystem::create_directory(folder.path("folder"));
        folder.write("folder/kept.txt", "kept");
        std::string error;
        EXPECT_FALSE(AtomicFileWriter::write(folder.path(c.target), "bytes", error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << " gave: " << error;
        // The listing also shows that the writer did not create the missing folder.
        EXPECT_EQ(filesUnder(folder.path()), (std::vector<std::string>{"folder", "folder/kept.txt"})) << c.name;
    }
}

TEST(AtomicFileWriter, a_write_given_up_before_commit_keeps_the_old_file_and_removes_the_temporary)
{
    const ScratchFolder folder;
    folder.write("record.json", "old");
    {
        // The inner block ends this writer's life without a `commit`, so its destructor does the
        // cleaning up.
        AtomicFileWriter file(folder.path("record.json"));
        std::string error;
        const std::string temporary = file.begin(error);
        ASSERT_FALSE(temporary.empty()) << error;
        // The temporary sits beside its target because a rename replaces a file in one step only
        // within one file system.
        EXPECT_EQ(std::filesystem::path(temporary).parent_path(), std::filesystem::path(folder.path()));
        // Writers that choose a format by the extension see the final one.
        EXPECT_EQ(std::filesystem::path(temporary).extension(), ".json");
        std::ofstream(temporary) << "half writ";
        EXPECT_EQ(contentOf(folder.path("record.json")), "old");
    }
    EXPECT_EQ(contentOf(folder.path("record.json")), "old");
    EXPECT_EQ(filesUnder(folder.path()), std::vector<std::string>{"record.json"});

    AtomicFileWriter file(folder.path("record.json"));
    std::string error;
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // `commit` runs.
    std::ofstream(file.begin(error)) << "new";
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(contentOf(folder.path("record.json")), "new");
    EXPECT_EQ(filesUnder(folder.path()), std::vector<std::string>{"record.json"});
}

}  // namespace
}  // namespace engine::test
