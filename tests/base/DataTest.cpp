/*
 * Tests a byte buffer that owns its storage: copying duplicates the bytes, moving passes the
 * pointer on, and a raw malloc buffer can be taken in or handed out. Two helpers build a buffer
 * from text and read it back. An empty buffer is one with a null pointer and size 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/Data.h"

namespace engine {
namespace {

Data dataTestMake(const char* text)
{
    Data data;
    // The terminating zero is not copied, so readers must go by the size.
    data.copy(reinterpret_cast<const unsigned char*>(text), static_cast<std::int64_t>(std::strlen(text)));
    return data;
}

std::string dataTestText(const Data& data)
{
    const auto* bytes = reinterpret_cast<const char*>(data.getBytes());
    return std::string(bytes, static_cast<std::size_t>(data.getSize()));
}

TEST(DataTest, copy_of_zero_or_negative_size_leaves_the_buffer_empty)
{
    for (std::int64_t size : {std::int64_t{0}, std::int64_t{-5}}) {
        // Starts with old bytes to show that an empty copy discards them instead of keeping them.
        Data data = dataTestMake("old");
        data.copy(reinterpret_cast<const unsigned char*>("abc"), size);
        EXPECT_TRUE(data.isNull());
        EXPECT_EQ(data.getBytes(), nullptr);
        EXPECT_EQ(data.getSize(), 0);
    }
}

TEST(DataTest, copy_of_a_part_of_its_own_bytes_keeps_that_part)
{
    struct Case {
        std::int64_t offset;
        std::int64_t size;
        const char* kept;
    };
    for (const Case& c : {Case{6, 4, "body"}, Case{0, 6, "header"}, Case{0, 10, "headerbody"}, Case{3, 5, "derbo"}}) {
        Data data = dataTestMake("headerbody");
        // The source lies inside the buffer being replaced, so the old storage has to stay alive
        // until the bytes are copied. With offset 3 and size 5, "headerbody" keeps "derbo".
        data.copy(data.getBytes() + c.offset, c.size);
        EXPECT_EQ(dataTestText(data), c.kept);
        EXPECT_EQ(data.getSize(), c.size);
    }
}

TEST(DataTest, copies_are_deep_and_moves_leave_the_source_empty)
{
    Data original = dataTestMake("bytes");
    Data copied(original);
    EXPECT_NE(copied.getBytes(), original.getBytes());
    EXPECT_EQ(dataTestText(copied), "bytes");

    unsigned char* before = original.getBytes();
    Data moved(std::move(original));
    // The same address shows that the move transferred the buffer without copying it.
    EXPECT_EQ(moved.getBytes(), before);
    EXPECT_TRUE(original.isNull());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(original.getSize(), 0);

    Data assigned = dataTestMake("x");
    // The target already owns "x", which the assignment replaces.
    assigned = std::move(moved);
    EXPECT_EQ(dataTestText(assigned), "bytes");
    EXPECT_TRUE(moved.isNull());  // NOLINT(bugprone-use-after-move)

    Data copyAssigned;
    copyAssigned = assigned;
    EXPECT_EQ(dataTestText(copyAssigned), "bytes");
    EXPECT_NE(copyAssigned.getBytes(), assigned.getBytes());
}

TEST(DataTest, adopts_a_malloced_buffer_and_hands_it_back)
{
    auto* bytes = static_cast<unsigned char*>(std::malloc(3));
    std::memcpy(bytes, "xyz", 3);
    Data data;
    // Ownership passes to data here, so the test must not free bytes while data holds it.
    data.fastSet(bytes, 3);
    EXPECT_EQ(dataTestText(data), "xyz");

    std::int64_t size = 0;
    // Ownership comes back: data is left empty and will not free the buffer, so the free below is
    // the only one.
    unsigned char* taken = data.takeBuffer(&size);
    EXPECT_EQ(taken, bytes);
    EXPECT_EQ(size, 3);
    EXPECT_TRUE(data.isNull());
    std::free(taken);
}

TEST(DataTest, shared_null_is_empty)
{
    EXPECT_TRUE(Data::Null.isNull());
}

}  // namespace
}  // namespace engine
