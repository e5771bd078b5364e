/*
 * Writes program binaries to a temporary file and reads them back, checking that a matching key
 * and entry count restore the entries and that a foreign or damaged file is refused and leaves
 * nothing cached. The fixture supplies the path and raw access to the file, with which one test
 * turns a well-formed file into broken variants. The directory is only named in SetUp, so write()
 * has to create it.
 */
#include "renderer/ProgramBinaryCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

class ProgramBinaryCacheFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's files;
        // tests in one process share the path, which is why TearDown removes the directory.
        directory = std::filesystem::temp_directory_path() /
                    ("program-binaries-" + std::to_string(::getpid()));
        path = (directory / "programs.bin").string();
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    static ProgramBinaryCache::Entry entry(unsigned int format, std::vector<unsigned char> bytes)
    {
        ProgramBinaryCache::Entry made;
        made.format = format;
        made.bytes = std::move(bytes);
        return made;
    }

    std::string fileBytes() const
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void writeFileBytes(const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path directory;
    std::string path;
};

TEST_F(ProgramBinaryCacheFile, reads_back_what_it_wrote_for_the_same_key_only)
{
    const std::uint64_t key = ProgramBinaryCache::makeKey("driver", {"a", "b"});
    ProgramBinaryCache written(key, 3);
    written.set(0, entry(7, {1, 2, 3}));
    written.set(2, entry(9, {4}));
    ASSERT_TRUE(written.write(path)) << "creates the directory as well";

    ProgramBinaryCache read(key, 3);
    ASSERT_TRUE(read.read(path));
    ASSERT_NE(read.find(0), nullptr);
    EXPECT_EQ(read.find(0)->format, 7u);
    EXPECT_EQ(read.find(0)->bytes, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(read.find(1), nullptr) << "an empty entry is not cached";
    EXPECT_EQ(read.find(2)->bytes, (std::vector<unsigned char>{4}));
    EXPECT_EQ(read.find(3), nullptr);

    // Both lists join to "ab", so the key has to take in where one source ends and the next
    // begins.
    ProgramBinaryCache otherSources(ProgramBinaryCache::makeKey("driver", {"ab", ""}), 3);
    EXPECT_FALSE(otherSources.read(path)) << "sources that run together differently";
    EXPECT_EQ(otherSources.find(0), nullptr);
    ProgramBinaryCache otherCount(key, 2);
    EXPECT_FALSE(otherCount.read(path));
}

TEST_F(ProgramBinaryCacheFile, a_missing_or_damaged_file_leaves_the_cache_empty)
{
    const std::uint64_t key = ProgramBinaryCache::makeKey("driver", {"a"});
    ProgramBinaryCache written(key, 1);
    written.set(0, entry(7, {1, 2, 3, 4}));
    ASSERT_TRUE(written.write(path));
    const std::string good = fileBytes();

    // The offsets follow the file layout: eight bytes of magic, and a byte count at offset 24 that
    // becomes ff ff ff 00, far more than the four bytes stored. The explicit length 4 keeps the
    // final zero byte, at which a plain C string would end.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", "XXPROGB1" + good.substr(8)},
        {"cut inside the binary", good.substr(0, good.size() - 2)},
        {"cut inside the header", good.substr(0, 12)},
        {"trailing bytes", good + "!"},
        {"byte count past the end", good.substr(0, 24) + std::string("\xff\xff\xff\x00", 4) + good.substr(28)},
    };
    for (const auto& c : cases) {
        writeFileBytes(c.bytes);
        ProgramBinaryCache read(key, 1);
        EXPECT_FALSE(read.read(path)) << c.name;
        EXPECT_EQ(read.find(0), nullptr) << c.name;
    }
    std::filesystem::remove(path);
    ProgramBinaryCache missing(key, 1);
    EXPECT_FALSE(missing.read(path));
}

}  // namespace
}  // namespace engine
