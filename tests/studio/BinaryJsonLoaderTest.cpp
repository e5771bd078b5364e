#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "studio/BinaryJsonLoader.h"

namespace engine::studio::test {
namespace {

/// Writes binary JSON files: one object kind "root" with attributes, nodes and strings.
class BinaryJsonWriter {
public:
    std::uint32_t text(const std::string& s)
    {
        const auto offset = static_cast<std::uint32_t>(strings.size());
        strings.insert(strings.end(), s.begin(), s.end());
        strings.push_back('\0');
        return offset;
    }
    void attribute(char letter, const std::string& name)
    {
        const std::uint32_t nameOffset = text(name);
        attributes.push_back(static_cast<std::uint8_t>(letter));
        attributes.insert(attributes.end(), 3, 0);
        put32(attributes, nameOffset);
    }
    void node(std::int16_t object, std::int16_t attribute, std::uint8_t count, std::uint32_t value,
              std::uint32_t children)
    {
        put16(nodes, static_cast<std::uint16_t>(object));
        put16(nodes, static_cast<std::uint16_t>(attribute));
        nodes.push_back(count);
        nodes.insert(nodes.end(), 3, 0);
        put32(nodes, value);
        put32(nodes, children);
    }
    std::vector<std::uint8_t> file(bool compress)
    {
        std::vector<std::uint8_t> body;
        put32(body, 0);
        put32(body, text("root"));
        put32(body, 0);  // the kind's attributes start the attribute area
        const auto attributeArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), attributes.begin(), attributes.end());
        const auto nodeArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), nodes.begin(), nodes.end());
        const auto stringArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), strings.begin(), strings.end());
        std::vector<std::uint8_t> stored = body;
        std::uint32_t compressedSize = 0;
        if (compress) {
            uLongf length = compressBound(body.size());
            stored.resize(length);
            compress2(stored.data(), &length, body.data(), body.size(), 9);
            stored.resize(length);
            compressedSize = static_cast<std::uint32_t>(length);
        }
        std::vector<std::uint8_t> out(64, 0);
        put32(out, static_cast<std::uint32_t>(body.size()));
        put32(out, compressedSize);
        put32(out, 0);
        put32(out, attributeArea);
        put32(out, nodeArea);
        put32(out, stringArea);
        out.insert(out.end(), stored.begin(), stored.end());
        return out;
    }

    std::vector<std::uint8_t> attributes, nodes;
    std::vector<char> strings;

private:
    static void put16(std::vector<std::uint8_t>& v, std::uint16_t x)
    {
        v.push_back(x & 0xff);
        v.push_back(x >> 8);
    }
    static void put32(std::vector<std::uint8_t>& v, std::uint32_t x)
    {
        for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xff);
    }
};

/// {"name": "null" (string), "flag": "0" (bool), "on": "true" (bool), "count": "null" (number)}
BinaryJsonWriter sampleDocument()
{
    BinaryJsonWriter w;
    w.attribute('S', "name");
    w.attribute('O', "flag");
    w.attribute('P', "on");
    w.attribute('T', "count");
    const std::uint32_t empty = w.text("");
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
    EXPECT_TRUE(loader.readBinaryBuffer(junk.data(), junk.size()));
    EXPECT_STREQ(loader.getRootNode().getName(), "root");
}

TEST(BinaryJsonLoaderTest, malformed_files_are_refused_and_bad_offsets_read_as_empty)
{
    const auto good = sampleDocument().file(false);
    auto patched = [&](std::size_t at, std::uint32_t value) {
        auto copy = good;
        for (int i = 0; i < 4; ++i) copy[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return copy;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    };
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
