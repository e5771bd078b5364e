/*
 * Checks that a write either replaces its target completely or leaves it alone, and that no stray
 * file stays beside it in both outcomes. Each test counts the entries of its own temporary
 * directory.
 */
#include "storage/AtomicFile.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

namespace engine {
namespace {

using storagetest::readFile;
using storagetest::TemporaryDirectory;
using storagetest::writeFile;

// A directory that cannot be opened gives -2, which matches no expected count.
int atomicFileTestEntryCount(const std::string& directory)
{
    int count = 0;
    DIR* listing = ::opendir(directory.c_str());
    while (listing && ::readdir(listing)) ++count;
    if (listing) ::closedir(listing);
    return count - 2;  // "." and ".."
}

TEST(AtomicFileWriting, replaces_the_whole_file_with_the_given_permissions)
{
    TemporaryDirectory temp;
    // Longer than the new text, so a write without truncation would leave a visible tail.
    writeFile(temp / "f", "old contents that are longer");
    ASSERT_TRUE(AtomicFile::write(temp / "f", std::string("new"), AtomicFile::kPrivateMode));
    EXPECT_EQ(readFile(temp / "f"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((temp / "f").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(atomicFileTestEntryCount(temp.path()), 1) << "no temporary file is left";
    EXPECT_TRUE(AtomicFile::write(temp / "empty", std::string()));
    EXPECT_EQ(readFile(temp / "empty"), "");
}

TEST(AtomicFileWriting, a_failed_write_leaves_the_target_and_no_temporary_file)
{
    TemporaryDirectory temp;
    // The target is a directory: everything succeeds up to the final rename, which fails.
    writeFile(temp / "target/inside", "kept");
    EXPECT_FALSE(AtomicFile::write(temp / "target", std::string("new")));
    EXPECT_EQ(readFile(temp / "target/inside"), "kept");
    // The single entry is the target directory itself.
    EXPECT_EQ(atomicFileTestEntryCount(temp.path()), 1);

    // Missing parent directories are not created: the write fails.
    EXPECT_FALSE(AtomicFile::write(temp / "missing/dir/f", std::string("x")));
    EXPECT_FALSE(AtomicFile::write("", std::string("x")));
}

}  // namespace
}  // namespace engine
