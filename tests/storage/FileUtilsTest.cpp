/*
 * Exercises file lookup, reading, writing and directory handling on real files under a temporary
 * directory. FileUtils is a process-wide singleton, so both fixtures destroy it before and after
 * each test, which gives every test fresh settings and an empty lookup cache. Lookup tests place
 * files under "res/", set search paths and resolution orders, and compare the full path that comes
 * back. The platform tests set environment variables first and then ask for the instance, because
 * its directories and resource root come from them.
 */
#include "storage/FileUtils.h"

#include "base/SAXParser.h"
#include "platform/linux/FileUtilsLinux.h"
#include "storage/ZipUtils.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

using storagetest::pathExists;
using storagetest::readFile;
using storagetest::TemporaryDirectory;
using storagetest::writeFile;

// A file service whose resource root is a fresh directory "res/" inside a temporary one.
class FileUtilsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An instance left over from another test in this process would bring its paths and cache
        // along.
        FileUtils::destroyInstance();
        // The cast is unchecked and relies on the Linux build creating this type; the assertion
        // below only rules out null.
        files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
        ASSERT_NE(files, nullptr);
        files->setResourceRootPath(root("res/"));
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    std::string root(const std::string& name) const { return temp / name; }
    void addResource(const std::string& name, const std::string& contents = "x")
    {
        writeFile(root("res/" + name), contents);
    }

    TemporaryDirectory temp;
    // Borrowed from the singleton and no longer valid once TearDown has destroyed it.
    FileUtilsLinux* files = nullptr;
};

TEST_F(FileUtilsFixture, normalises_search_paths_and_resolution_orders)
{
    files->setSearchPaths({"a", "/abs/x", "b/"});
    // Each non-empty entry gets a final slash, and the empty entry, which stands for the default
    // root, is appended when the list lacks it. A list that already names it keeps it where it is,
    // as the next call shows.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"a/", "/abs/x/", "b/", ""}));
    files->setSearchPaths({"", "a"});
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"", "a/"}));

    files->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(files->getSearchResolutionsOrder(), (std::vector<std::string>{"hd/", ""}));
    files->setSearchResolutionsOrder({"", "sd/"});
    EXPECT_EQ(files->getSearchResolutionsOrder(), (std::vector<std::string>{"", "sd/"}));

    files->addSearchPath("first", true);
    files->addSearchPath("a");
    files->addSearchResolutionsOrder("x", true);
    // The list was "" and "a/". One path goes to the front and one to the end, and the repeated
    // "a/" stays because duplicates are not merged.
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"first/", "", "a/", "a/"}));
    EXPECT_EQ(files->getSearchResolutionsOrder(), (std::vector<std::string>{"x/", "", "sd/"}));
}

struct ResolutionCase {
    const char* description;
    std::vector<std::string> resources;   // files present under the resource root
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutions;
    std::string name;
    std::string expected;                 // relative to the resource root; "" for not found

    // GoogleTest finds this by argument-dependent lookup and prints the description instead of the
    // raw bytes of the struct.
    friend void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << c.description; }
};

// The case's description as a test name: words joined by underscores.
std::string fileUtilsResolutionCaseName(const ::testing::TestParamInfo<ResolutionCase>& info)
{
    std::string name = info.param.description;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative char values. GoogleTest
        // accepts only letters, digits and underscores in parameter names.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Adds the parameter interface alone: the fixture already derives from ::testing::Test, and
// TestWithParam would bring in that base a second time.
class FileUtilsResolution : public FileUtilsFixture,
                            public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(FileUtilsResolution, finds_the_first_candidate_in_search_order)
{
    const ResolutionCase& c = GetParam();
    for (const std::string& resource : c.resources) addResource(resource);
    files->setSearchPaths(c.searchPaths);
    // The setter appends the plain directory when the list lacks it, so a case with "hd" also
    // tries the path without it.
    files->setSearchResolutionsOrder(c.resolutions);
    // Keeps "not found" as an empty string; prefixing the root would turn it into a real directory
    // path.
    const std::string expected = c.expected.empty() ? "" : root("res/" + c.expected);
    EXPECT_EQ(files->fullPathForFilename(c.name), expected) << c.description;
}

// For paths a, b and resolution hd, the name f is tried as a/hd/f, a/f, b/hd/f, b/f and then under
// the root itself. That is why a/f wins over b/hd/f. For img/x.png the resolution goes after the
// name's own directory, giving res2/img/hd/x.png.
INSTANTIATE_TEST_SUITE_P(
    Table, FileUtilsResolution,
    ::testing::Values(
        ResolutionCase{"earlier search path wins", {"a/f", "b/f"}, {"a", "b"}, {}, "f", "a/f"},
        ResolutionCase{"later search path when the first lacks it", {"b/f"}, {"a", "b"}, {}, "f", "b/f"},
        ResolutionCase{"resolution directory before the plain one", {"a/hd/f", "a/f"}, {"a"}, {"hd"}, "f", "a/hd/f"},
        ResolutionCase{"search path is the outer loop", {"a/f", "b/hd/f"}, {"a", "b"}, {"hd"}, "f", "a/f"},
        ResolutionCase{"resolution directory goes between directory and file", {"res2/img/hd/x.png"}, {"res2"}, {"hd"}, "img/x.png", "res2/img/hd/x.png"},
        ResolutionCase{"default root is searched last", {"f"}, {"a"}, {}, "f", "f"},
        ResolutionCase{"nothing found", {"a/g"}, {"a"}, {}, "f", ""},
        ResolutionCase{"empty name", {"f"}, {}, {}, "", ""}),
    fileUtilsResolutionCaseName);

TEST_F(FileUtilsFixture, returns_absolute_names_unchanged_without_checking_them)
{
    // A non-empty result is therefore no proof that the file exists when the name is absolute; a
    // relative name that is not found gives an empty string.
    EXPECT_EQ(files->fullPathForFilename("/no/such/file"), "/no/such/file");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_FALSE(files->isAbsolutePath(""));
    EXPECT_TRUE(files->isAbsolutePath("/x"));
    EXPECT_FALSE(files->isAbsolutePath("x/y"));
}

TEST_F(FileUtilsFixture, absolute_search_paths_are_searched_on_disk)
{
    writeFile(root("elsewhere/f.txt"), "abs");
    // This directory lies beside "res/", so the file is found only if the resource root is not put
    // in front of an absolute search path.
    files->setSearchPaths({root("elsewhere")});
    EXPECT_EQ(files->fullPathForFilename("f.txt"), root("elsewhere/f.txt"));
    EXPECT_EQ(files->getStringFromFile("f.txt"), "abs");
}

TEST_F(FileUtilsFixture, keeps_a_resolved_path_until_the_cache_is_emptied)
{
    addResource("b/f");
    files->setSearchPaths({"b"});
    EXPECT_EQ(files->fullPathForFilename("f"), root("res/b/f"));

    // A better location added in front, and the file itself deleted: the cached answer stays.
    addResource("a/f");
    // Adding a path leaves cached answers in place, unlike replacing the list, which empties the
    // cache.
    files->addSearchPath("a", true);
    std::remove(root("res/b/f").c_str());
    // The cached path is returned without looking at the disk, so it can name a file that is gone.
    // Code that deletes or adds resources has to purge the cache to see the change.
    EXPECT_EQ(files->fullPathForFilename("f"), root("res/b/f"));

    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("f"), root("res/a/f"));
}

TEST_F(FileUtilsFixture, setting_lists_or_the_dictionary_empties_the_cache)
{
    addResource("a/f");
    addResource("b/f");
    files->setSearchPaths({"a"});
    // Fills the cache. Without this lookup the next expectation would pass even if the cache were
    // never emptied.
    ASSERT_EQ(files->fullPathForFilename("f"), root("res/a/f"));
    files->setSearchPaths({"b"});
    EXPECT_EQ(files->fullPathForFilename("f"), root("res/b/f"));

    addResource("b/hd/f");
    files->setSearchResolutionsOrder({"hd"});
    // The earlier answer for "f" was res/b/f, so the new file in hd/ shows up only because setting
    // the order dropped it.
    EXPECT_EQ(files->fullPathForFilename("f"), root("res/b/hd/f"));

    addResource("b/g");
    files->setFilenameLookupDictionary({{"f", Value("g")}});
    // With the dictionary "f" becomes "g". No hd/g exists, so the plain directory supplies
    // res/b/g.
    EXPECT_EQ(files->fullPathForFilename("f"), root("res/b/g"));
}

TEST_F(FileUtilsFixture, renames_names_through_the_lookup_dictionary)
{
    addResource("real.png");
    files->setFilenameLookupDictionary({{"alias.png", Value("real.png")}});
    EXPECT_EQ(files->getNewFilename("alias.png"), "real.png");
    EXPECT_EQ(files->getNewFilename("other.png"), "other.png");
    EXPECT_EQ(files->fullPathForFilename("alias.png"), root("res/real.png"));
    // Joins the directory part of the second name to the renamed file. The result is not checked
    // on disk: no maps/real.png exists here.
    EXPECT_EQ(files->fullPathFromRelativeFile("alias.png", "maps/level.tmx"), "maps/real.png");
    // With no slash in the second name there is no directory part, and the file name comes back
    // alone.
    EXPECT_EQ(files->fullPathFromRelativeFile("x.png", "level.tmx"), "x.png");
}

TEST_F(FileUtilsFixture, loads_only_a_version_1_lookup_dictionary)
{
    // Both arguments are inserted as raw XML, so a case can get the version or the type of the
    // filenames entry wrong independently.
    const auto dictionaryFile = [](const char* version, const char* filenames) {
        return std::string("<plist version=\"1.0\"><dict><key>metadata</key><dict><key>version</key>") +
               version + "</dict><key>filenames</key>" + filenames + "</dict></plist>";
    };
    addResource("real.png");
    addResource("v2.plist", dictionaryFile("<integer>2</integer>", "<dict><key>a</key><string>real.png</string></dict>"));
    // Has the accepted version but a string where the map belongs, so the version check alone does
    // not reject it.
    addResource("bad.plist", dictionaryFile("<integer>1</integer>", "<string>not a map</string>"));
    addResource("v1.plist", dictionaryFile("<integer>1</integer>", "<dict><key>a</key><string>real.png</string></dict>"));

    files->loadFilenameLookupDictionaryFromFile("v2.plist");
    files->loadFilenameLookupDictionaryFromFile("bad.plist");
    files->loadFilenameLookupDictionaryFromFile("missing.plist");
    // The name comes back unchanged, so none of the three rejected files has left an entry in the
    // dictionary.
    EXPECT_EQ(files->getNewFilename("a"), "a");

    files->loadFilenameLookupDictionaryFromFile("v1.plist");
    EXPECT_EQ(files->fullPathForFilename("a"), root("res/real.png"));
}

TEST_F(FileUtilsFixture, finds_directories_through_the_search_and_caches_them)
{
    addResource("a/levels/one.txt");
    files->setSearchPaths({"a"});
    EXPECT_TRUE(files->isDirectoryExist("levels"));
    EXPECT_EQ(files->fullPathForFilename("levels"), root("res/a/levels"));
    EXPECT_FALSE(files->isDirectoryExist("nothing"));
    // The default root does find this path, but it names a file, so being found is not enough.
    EXPECT_FALSE(files->isDirectoryExist("a/levels/one.txt"));
    EXPECT_TRUE(files->isDirectoryExist(root("res/a")));
}

TEST_F(FileUtilsFixture, reads_whole_files_as_bytes_and_as_text)
{
    // The explicit length keeps the bytes after the embedded NUL; a plain literal would end at
    // "ab".
    addResource("zero.bin", std::string("ab\0cd", 5));
    addResource("empty.bin", "");
    const Data data = files->getDataFromFile("zero.bin");
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), 5), std::string("ab\0cd", 5));
    // The text form stops at the first NUL, so binary contents have to be read as Data.
    EXPECT_EQ(files->getStringFromFile("zero.bin"), "ab");

    // An empty file and a missing one both give null Data, so this result alone cannot tell them
    // apart.
    EXPECT_TRUE(files->getDataFromFile("empty.bin").isNull());
    EXPECT_TRUE(files->getDataFromFile("missing.bin").isNull());
    EXPECT_TRUE(files->getDataFromFile(root("res/")).isNull()) << "a directory is not a file";
    EXPECT_EQ(files->getStringFromFile("missing.bin"), "");

    // Starts at a value no read returns, which shows that the call really writes the size.
    ssize_t size = -7;
    unsigned char* bytes = files->getFileData("zero.bin", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5);
    // The caller owns the returned buffer and releases it with std::free, not delete[].
    std::free(bytes);
    EXPECT_EQ(files->getFileData("missing.bin", "rb", &size), nullptr);
    // A failed read resets the size to 0 instead of leaving the 5 from the call before.
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsFixture, reports_sizes_and_existence)
{
    addResource("five", "12345");
    EXPECT_EQ(files->getFileSize("five"), 5);
    EXPECT_EQ(files->getFileSize(root("res/five")), 5);
    // A missing file is reported in two ways: 0 for a relative name, whose lookup finds nothing,
    // and -1 for an absolute one. A caller that accepts both kinds of name has to handle both
    // values.
    EXPECT_EQ(files->getFileSize("missing"), 0);
    EXPECT_EQ(files->getFileSize(root("missing")), -1);
    EXPECT_TRUE(files->isFileExist("five"));
    EXPECT_TRUE(files->isFileExist(root("res/five")));
    EXPECT_FALSE(files->isFileExist("missing"));
    EXPECT_FALSE(files->isFileExist(""));
}

TEST_F(FileUtilsFixture, takes_the_extension_from_the_last_path_component_only)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Dir/IMG.PNG", ".png"}, {"dir.old/readme", ""}, {"readme", ""},
        {"a/b.tar.GZ", ".gz"},   {"dir.d/x.Json", ".json"}, {"", ""},
        {"trailing.", "."},
    };
    // The extension runs from the last dot of the last component and is lowercased: "a/b.tar.GZ"
    // gives ".gz". The dot in "dir.old/readme" belongs to a directory and does not count, and
    // "trailing." gives the bare dot.
    for (const auto& [path, extension] : cases) {
        EXPECT_EQ(files->getFileExtension(path), extension) << path;
    }
}

TEST_F(FileUtilsFixture, creates_missing_parent_directories)
{
    ASSERT_TRUE(files->createDirectory(root("a")));
    // Two levels are missing here; b has to be made before c can be.
    EXPECT_TRUE(files->createDirectory(root("a/b/c")));
    EXPECT_TRUE(files->isDirectoryExist(root("a/b")));
    EXPECT_TRUE(files->isDirectoryExist(root("a/b/c")));
    // An existing directory counts as success, so callers may repeat the call.
    EXPECT_TRUE(files->createDirectory(root("a/b/c")));

    writeFile(root("plain"), "not a directory");
    // A path component that is a regular file stops the creation, and the file keeps its contents,
    // as the last check confirms.
    EXPECT_FALSE(files->createDirectory(root("plain/sub")));
    // A file in the way of the directory itself is no directory made.
    EXPECT_FALSE(files->createDirectory(root("plain")));
    EXPECT_FALSE(files->createDirectory(root("plain/")));
    EXPECT_EQ(readFile(root("plain")), "not a directory");
}

TEST_F(FileUtilsFixture, removes_a_directory_tree_only_when_named_with_a_final_slash)
{
    writeFile(root("tree/a/b/file"), "1");
    writeFile(root("tree/top"), "2");
    // Without the final slash the call refuses and removes nothing, so a path meant for a file
    // cannot wipe a tree by mistake.
    EXPECT_FALSE(files->removeDirectory(root("tree")));
    EXPECT_TRUE(pathExists(root("tree/top")));
    EXPECT_TRUE(files->removeDirectory(root("tree/")));
    EXPECT_FALSE(pathExists(root("tree")));
    // Removing a directory that does not exist reports failure, in contrast to creating one that
    // already does.
    EXPECT_FALSE(files->removeDirectory(root("never/")));

    // A file named with a final slash is no directory: it stays.
    writeFile(root("save.dat"), "kept");
    EXPECT_FALSE(files->removeDirectory(root("save.dat/")));
    EXPECT_EQ(readFile(root("save.dat")), "kept");
}

TEST_F(FileUtilsFixture, removes_links_in_a_tree_but_not_what_they_point_to)
{
    writeFile(root("outside/sub/keep"), "keep");
    writeFile(root("tree/a/file"), "1");
    // A walk that followed this link would empty outside/ as well. The link has to be unlinked as
    // an entry of its own.
    ASSERT_EQ(::symlink(root("outside").c_str(), root("tree/a/folder-link").c_str()), 0);
    ASSERT_EQ(::symlink(root("outside/sub/keep").c_str(), root("tree/file-link").c_str()), 0);
    ASSERT_EQ(::symlink(root("outside").c_str(), root("top-link").c_str()), 0);

    EXPECT_TRUE(files->removeDirectory(root("tree/")));
    EXPECT_FALSE(pathExists(root("tree")));
    // A link named as the tree itself goes, not the folder it points to.
    EXPECT_TRUE(files->removeDirectory(root("top-link/")));
    EXPECT_FALSE(pathExists(root("top-link")));
    // Checked after both removals, since each of the two calls met a link into this folder.
    EXPECT_EQ(readFile(root("outside/sub/keep")), "keep");
}

TEST_F(FileUtilsFixture, renames_and_removes_files)
{
    writeFile(root("old"), "v");
    // This form takes the directory and two bare names; the form below takes two full paths.
    EXPECT_TRUE(files->renameFile(temp.path(), "old", "new"));
    EXPECT_EQ(readFile(root("new")), "v");
    // Fails because "old" was already renamed away, so there is no source left.
    EXPECT_FALSE(files->renameFile(root("old"), root("other")));
    EXPECT_TRUE(files->removeFile(root("new")));
    EXPECT_FALSE(files->removeFile(root("new")));
}

TEST_F(FileUtilsFixture, writes_report_failures_including_short_writes)
{
    EXPECT_TRUE(files->writeStringToFile("hello", root("out.txt")));
    EXPECT_EQ(readFile(root("out.txt")), "hello");

    // Writing does not create missing parent directories; the caller has to do that first.
    EXPECT_FALSE(files->writeStringToFile("x", root("no/such/dir/out.txt")));
    // /dev/full accepts the open but every write fails: a short write must be reported.
    EXPECT_FALSE(files->writeStringToFile(std::string(100000, 'x'), "/dev/full"));
    EXPECT_FALSE(files->writeValueMapToFile({{"a", Value(1)}}, root("no/such/dir/x.plist")));
    EXPECT_FALSE(files->writeValueVectorToFile({Value(1)}, root("no/such/dir/x.plist")));
}

TEST_F(FileUtilsFixture, writes_property_lists_atomically_over_the_old_file)
{
    const std::string path = root("saved.plist");
    ASSERT_TRUE(files->writeToFile({{"level", Value(3)}}, path));
    // Writes over the existing list. Reading level 4 back shows the second map replaced the first.
    ASSERT_TRUE(files->writeValueMapToFile({{"level", Value(4)}, {"name", Value("ann")}}, path));
    const ValueMap read = files->getValueMapFromFile(path);
    EXPECT_EQ(read.at("level"), Value(4));
    EXPECT_EQ(read.at("name"), Value("ann"));

    ASSERT_TRUE(files->writeValueVectorToFile({Value(1), Value("two")}, root("list.plist")));
    // The integer and the string come back with their own types, since the comparison is between
    // Value objects.
    EXPECT_EQ(files->getValueVectorFromFile(root("list.plist")), (ValueVector{Value(1), Value("two")}));

    // A value XML cannot hold fails the write and leaves the earlier file as it was.
    EXPECT_FALSE(files->writeValueMapToFile({{"name", Value(std::string("a\0b", 3))}}, path));
    // Reading the name back from disk proves that the refused write never reached the earlier
    // file.
    EXPECT_EQ(files->getValueMapFromFile(path).at("name"), Value("ann"));
}

TEST_F(FileUtilsFixture, reads_property_lists_through_the_search_paths)
{
    addResource("sheets/hero.plist",
                "<plist><dict><key>frames</key><integer>4</integer></dict></plist>");
    files->setSearchPaths({"sheets"});
    EXPECT_EQ(files->getValueMapFromFile("hero.plist").at("frames"), Value(4));
    EXPECT_TRUE(files->getValueMapFromFile("missing.plist").empty());
    EXPECT_TRUE(files->getValueVectorFromFile("hero.plist").empty()) << "root is not an array";
    const std::string bytes = "<plist><dict><key>k</key><true/></dict></plist>";
    EXPECT_EQ(files->getValueMapFromData(bytes.data(), int(bytes.size())).at("k"), Value(true));
    // Null data gives an empty map even though the length claims ten bytes, so the pointer is
    // checked before the length is used.
    EXPECT_TRUE(files->getValueMapFromData(nullptr, 10).empty());
}

TEST_F(FileUtilsFixture, parses_xml_files_through_the_search_paths)
{
    // The interface needs all three handlers, but counting start tags is enough to show that the
    // document was really parsed.
    class CountingDelegator : public SAXDelegator {
    public:
        void startElement(void*, const char*, const char**) override { ++elements; }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
        int elements = 0;
    } delegator;
    addResource("maps/level.tmx", "<map><layer/></map>");
    files->setSearchPaths({"maps"});
    SAXParser parser;
    parser.setDelegator(&delegator);
    // The bare file name is found through the "maps" search path, so the parser resolves names the
    // same way as the other readers.
    EXPECT_TRUE(parser.parse(std::string("level.tmx")));
    EXPECT_EQ(delegator.elements, 2);
}

// Builds a zip archive with minizip's writer.
void fileUtilsTestWriteZip(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& members)
{
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // ASSERT macros return from the enclosing function, which must therefore return void. A
    // failure here ends this helper but not the test that called it.
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, contents] : members) {
        ASSERT_EQ(zipOpenNewFileInZip(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0,
                                      nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, contents.data(), unsigned(contents.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    // Closing writes the archive's central directory, without which a reader cannot find the
    // members.
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

TEST_F(FileUtilsFixture, reads_members_of_zip_archives)
{
    const std::string path = root("pack.zip");
    // Larger than the 4096 limit set further down, and so repetitive that it compresses to very
    // little.
    const std::string big(5000, 'z');
    fileUtilsTestWriteZip(path, {{"dir/a.txt", "alpha"}, {"big.bin", big}});

    ssize_t size = -1;
    unsigned char* bytes = files->getFileDataFromZip(path, "dir/a.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), std::size_t(size)), "alpha");
    // As with getFileData, the buffer belongs to the caller.
    std::free(bytes);

    EXPECT_EQ(files->getFileDataFromZip(path, "DIR/A.TXT", &size), nullptr) << "case-sensitive";
    EXPECT_EQ(size, 0);
    EXPECT_EQ(files->getFileDataFromZip(path, "missing", &size), nullptr);
    EXPECT_EQ(files->getFileDataFromZip(root("missing.zip"), "dir/a.txt", &size), nullptr);
    EXPECT_EQ(files->getFileDataFromZip("", "dir/a.txt", &size), nullptr);

    // A member larger than the inflate limit is refused before anything is allocated.
    ZipUtils::setInflateLimit(4096);
    EXPECT_EQ(files->getFileDataFromZip(path, "big.bin", &size), nullptr);
    // The limit is static and would carry over to later reads. It also has to be back before the
    // damaged archive is read, or big.bin would be refused for its size and not for its damage.
    ZipUtils::setInflateLimit(ZipUtils::kDefaultInflateLimit);

    // A damaged archive member fails cleanly.
    std::string damaged = readFile(path);
    const auto at = damaged.find("big.bin");
    ASSERT_NE(at, std::string::npos);
    // The first match of the name is in the member's local header, and 7 is the length of the
    // name. The compressed data follows it, so the loop starts 10 bytes into that data and changes
    // 20 bytes. XOR with a non-zero value alters each of them, and the size check keeps the loop
    // inside the file.
    for (std::size_t i = at + 7 + 10; i < at + 7 + 30 && i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    writeFile(root("damaged.zip"), damaged);
    EXPECT_EQ(files->getFileDataFromZip(root("damaged.zip"), "big.bin", &size), nullptr);

    // A stored (not compressed) member whose bytes were changed reads to its full length: only
    // its checksum tells the damage.
    zipFile archive = zipOpen(root("stored.zip").c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zipOpenNewFileInZip(archive, "stored.txt", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(archive, "stored contents", 15), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
    std::string stored = readFile(root("stored.zip"));
    // Stored bytes appear in the archive as they are, so the text can be searched for directly.
    const auto contents = stored.find("stored contents");
    ASSERT_NE(contents, std::string::npos);
    // Changing one letter keeps the length, so the headers still fit and just the CRC-32 no longer
    // matches.
    stored[contents] = 'S';
    writeFile(root("stored.zip"), stored);
    // Reset so that the 0 below must come from this call and not from an earlier failure.
    size = -1;
    EXPECT_EQ(files->getFileDataFromZip(root("stored.zip"), "stored.txt", &size), nullptr);
    EXPECT_EQ(size, 0);
}

// Points HOME and the XDG variables at a temporary directory and restores them afterwards.
class FileUtilsPlatform : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* home = ::getenv("HOME");
        savedHome = home ? home : "";
        ::setenv("HOME", (temp / "home").c_str(), 1);
        // Destroyed after HOME has changed, so the next getInstance builds its paths from the
        // temporary directory.
        FileUtils::destroyInstance();
    }
    void TearDown() override
    {
        FileUtils::destroyInstance();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CACHE_HOME");
        // An empty saved value stands for a HOME that was not set, so the variable is removed
        // instead of being set to nothing.
        if (savedHome.empty()) ::unsetenv("HOME");
        else ::setenv("HOME", savedHome.c_str(), 1);
    }
    TemporaryDirectory temp;
    std::string savedHome;
};

TEST_F(FileUtilsPlatform, writable_and_caches_directories_follow_xdg_and_are_created)
{
    ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (temp / "cache").c_str(), 1);
    FileUtils* files = FileUtils::getInstance();
    EXPECT_EQ(files->getWritablePath(), temp / "data/copper-lark/");
    // Nothing in the test makes this directory, so asking for the writable path has created it,
    // parents included.
    EXPECT_TRUE(files->isDirectoryExist(temp / "data/copper-lark/"));
    EXPECT_EQ(files->getCachesPath(), temp / "cache/copper-lark/");

    // An explicit path takes precedence over the environment, and clearing it brings the XDG path
    // back.
    files->setWritablePath(temp / "mine/");
    EXPECT_EQ(files->getWritablePath(), temp / "mine/");
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), temp / "data/copper-lark/");
}

TEST_F(FileUtilsPlatform, relative_xdg_variables_are_ignored)
{
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    ::setenv("XDG_CACHE_HOME", "", 1);
    FileUtils* files = FileUtils::getInstance();
    // The XDG specification requires absolute paths, so an unusable value falls back to the usual
    // place under HOME, which SetUp has pointed at the temporary directory.
    EXPECT_EQ(files->getWritablePath(), temp / "home/.local/share/copper-lark/");
    EXPECT_EQ(files->getCachesPath(), temp / "home/.cache/copper-lark/");
}

TEST_F(FileUtilsPlatform, resource_root_comes_from_the_environment_variable)
{
    ::setenv(FileUtilsLinux::kResourcesVariable, (temp / "assets").c_str(), 1);
    writeFile(temp / "assets/logo.png", "png");
    // The variable is read when the instance is created. It can be unset right after, and has to
    // be, since TearDown does not clear it and later tests would inherit it.
    FileUtils* files = FileUtils::getInstance();
    ::unsetenv(FileUtilsLinux::kResourcesVariable);
    EXPECT_EQ(files->fullPathForFilename("logo.png"), temp / "assets/logo.png");
}

TEST_F(FileUtilsPlatform, a_relative_resource_root_gives_full_paths_that_read_back)
{
    writeFile(temp / "assets/logo.png", "png");
    char previous[4096];
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the lookup.
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
    ::setenv(FileUtilsLinux::kResourcesVariable, "assets", 1);
    // Has to happen while the working directory is still the temporary one, because the relative
    // "assets" is resolved against it.
    FileUtils* files = FileUtils::getInstance();
    ::unsetenv(FileUtilsLinux::kResourcesVariable);
    ASSERT_EQ(::chdir(previous), 0);

    // The path found is handed on as a full path: read from elsewhere it still names the file.
    const std::string found = files->fullPathForFilename("logo.png");
    // By now the working directory is the old one again, so a path left relative would fail here
    // and in the read below.
    EXPECT_TRUE(files->isAbsolutePath(found)) << found;
    EXPECT_EQ(files->getStringFromFile(found), "png");
}

}  // namespace
}  // namespace engine
