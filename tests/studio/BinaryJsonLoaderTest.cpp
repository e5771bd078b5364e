/*
 * Checks the loader against files that BinaryJsonWriter builds in memory, so no data file is
 * needed. sampleDocument supplies one small tree, which is read both stored and zlib-compressed,
 * kept through a second read, and damaged one header field at a time. After a read, the loader's
 * root node is the way in: its children give the names, kinds and values to compare, or it is
 * invalid when the file was refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BinaryJsonWriter.h"
#include "studio/BinaryJsonLoader.h"

namespace engine::studio::test {
namespace {

/// {"name": "null" (string), "flag": "0" (bool), "on": "true" (bool), "count": "null" (number)}
BinaryJsonWriter sampleDocument()
{
    BinaryJsonWriter w;
    w.attribute('S', "name");
    w.attribute('O', "flag");
    w.attribute('P', "on");
    w.attribute('T', "count");
    const std::uint32_t empty = w.text("");
    // A node takes 16 bytes: two 16-bit indices, a count byte, three padding bytes and two 32-bit
    // offsets, so the second node starts at 16. Attribute -1 makes the root take its name from the
    // object kind instead of an attribute.
    w.node(0, -1, 4, empty, 16);  // the root object, children from the second node
    w.node(0, 0, 0, w.text("null"), 0);
    w.node(0, 1, 0, w.text("0"), 0);
    w.node(0, 2, 0, w.text("true"), 0);
    w.node(0, 3, 0, w.text("null"), 0);
    return w;
}

TEST(BinaryJsonLoaderTest, reads_kinds_names_and_values_stored_or_compressed)
{
    for (bool compress : {false, true}) {
        const auto file = sampleDocument().file(compress);
        BinaryJsonLoader loader;
        ASSERT_TRUE(loader.readBinaryBuffer(file.data(), file.size())) << compress;
        const BinaryJsonNode root = loader.getRootNode();
        EXPECT_EQ(root.getType(), BinaryJsonNode::Object);
        EXPECT_STREQ(root.getName(), "root");
        ASSERT_EQ(root.getChildCount(), 4);
        struct Expect {
            const char* name;
            int kind;
            const char* value;
        };
        // The letters S, O, P and T arrive as String, False, True and Number. The text "null"
        // reads back empty for the String, while the Number keeps it.
        const Expect expected[] = {{"name", BinaryJsonNode::String, ""},
                                   {"flag", BinaryJsonNode::False, "0"},
                                   {"on", BinaryJsonNode::True, "true"},
                                   {"count", BinaryJsonNode::Number, "null"}};
        for (int i = 0; i < 4; ++i) {
            const BinaryJsonNode child = root.getChild(i);
            EXPECT_STREQ(child.getName(), expected[i].name);
            EXPECT_EQ(child.getType(), expected[i].kind) << expected[i].name;
            EXPECT_STREQ(child.getValue(), expected[i].value) << expected[i].name;
        }
        EXPECT_FALSE(root.getChild(4).isValid());
        EXPECT_FALSE(root.getChild(-1).isValid());
    }
}

TEST(BinaryJsonLoaderTest, a_second_read_keeps_the_first_body)
{
    const auto file = sampleDocument().file(false);
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBinaryBuffer(file.data(), file.size()));
    const std::vector<std::uint8_t> junk(10, 0xff);
    // Ten bytes are too short for a header, yet the call returns true because a body is already
    // loaded and the new bytes are ignored.
    EXPECT_TRUE(loader.readBinaryBuffer(junk.data(), junk.size()));
    EXPECT_STREQ(loader.getRootNode().getName(), "root");
}

TEST(BinaryJsonLoaderTest, malformed_files_are_refused_and_bad_offsets_read_as_empty)
{
    const auto good = sampleDocument().file(false);
    // Overwrites one 32-bit header field, low byte first as the writer stores it. After 64 leading
    // bytes come the body size at 64, compressed size at 68, node area at 80 and string area at
    // 84; the body starts at 88.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        auto copy = good;
        for (int i = 0; i < 4; ++i) copy[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return copy;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    };
    // A nonzero compressed size marks the body as zlib data, so writing 8 there makes the loader
    // try to inflate plain bytes.
    const Case refused[] = {
        {"shorter than the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"body larger than the file", patched(64, 100000)},
        {"body beyond the limit", patched(64, 0xffffffffu)},
        {"compressed size beyond the file", patched(68, 5000)},
        {"not zlib data", patched(68, 8)},
        {"node area outside", patched(80, 0x7fffffff)},
        {"string area outside", patched(84, 0x7fffffff)},
    };
    for (const Case& c : refused) {
        BinaryJsonLoader loader;
        EXPECT_FALSE(loader.readBinaryBuffer(c.file.data(), c.file.size())) << c.what;
        EXPECT_FALSE(loader.getRootNode().isValid()) << c.what;
    }
    // A node whose offsets point outside the body reads as empty, never outside.
    BinaryJsonWriter w;
    w.attribute('S', "name");
    // The header is sound here, so the read succeeds; only this node's value and children offsets
    // are out of range, and its count of 3 promises children that cannot be reached.
    w.node(0, -1, 3, 0x7ffffff0, 0x7ffffff0);
    const auto file = w.file(false);
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBinaryBuffer(file.data(), file.size()));
    const BinaryJsonNode root = loader.getRootNode();
    EXPECT_STREQ(root.getValue(), "");
    EXPECT_FALSE(root.getChild(0).isValid());
    EXPECT_EQ(root.getChild(0).getType(), BinaryJsonNode::Null);
}

}  // namespace
}  // namespace engine::studio::test
