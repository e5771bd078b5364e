/*
 * Feeds property list text to the PropertyList readers and checks the Value trees they build, then
 * serializes trees and reads the text back. The typed readers answer with a plain container, so a
 * refused document shows up as an empty one. PropertyList::parse reports success apart from the
 * tree, which the depth test needs. On the writing side an empty text means that the whole tree
 * was refused.
 */
#include "storage/PropertyList.h"
#include "base/SAXParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace engine {
namespace {

std::string plistTestWrap(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

ValueMap plistTestReadMap(const std::string& text)
{
    return PropertyList::parseValueMap(text.data(), text.size(), "test");
}

TEST(PropertyListReading, gives_each_element_kind_its_value_type)
{
    const ValueMap map = plistTestReadMap(plistTestWrap(
        "<dict>"
        "<key>flag</key><true/>"
        "<key>off</key><false/>"
        "<key>count</key><integer>7</integer>"
        "<key>ratio</key><real>2.5</real>"
        "<key>name</key><string>  spaced &amp; &lt;escaped&gt;  </string>"
        "<key>when</key><date>2024-01-01T00:00:00Z</date>"
        "<key>blob</key><data>AAEC</data>"
        "<key>nested</key><dict><key>inner</key><array><integer>1</integer><date>x</date><string>b</string></array></dict>"
        "</dict>"));
    EXPECT_EQ(map.at("flag"), Value(true));
    EXPECT_EQ(map.at("off"), Value(false));
    EXPECT_EQ(map.at("count"), Value(7));
    EXPECT_EQ(map.at("ratio").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(map.at("ratio").asDouble(), 2.5);
    EXPECT_EQ(map.at("name"), Value("  spaced & <escaped>  "));
    EXPECT_EQ(map.count("when"), 0u) << "dates are left out";
    EXPECT_EQ(map.count("blob"), 0u) << "data is left out";
    // The date inside the array is skipped without a placeholder: three elements give two, and "b"
    // moves from index 2 to index 1.
    const ValueVector& inner = map.at("nested").asValueMap().at("inner").asValueVector();
    EXPECT_EQ(inner, (ValueVector{Value(1), Value("b")}));
    EXPECT_EQ(map.size(), 6u);
}

TEST(PropertyListReading, keeps_the_low_32_bits_of_large_integers)
{
    // 4294967297 is 2^32 + 1 and keeps 1; 2147483648 is 2^31, whose lone top bit reads as the
    // smallest int. Blanks around the digits, a plus sign and a hexadecimal prefix are accepted
    // too, so 0x10 gives 16.
    const std::pair<const char*, int> cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"4294967296", 0},           // 2^32
        {"4294967297", 1},
        {"2147483648", std::numeric_limits<int>::min()},
        {"-1", -1},
        {" 12 ", 12},
        {"0x10", 16},
        {"+5", 5},
    };
    for (const auto& [text, expected] : cases) {
        const ValueMap map = plistTestReadMap(plistTestWrap(std::string("<dict><key>n</key><integer>") + text + "</integer></dict>"));
        ASSERT_EQ(map.count("n"), 1u) << text;
        EXPECT_EQ(map.at("n"), Value(expected)) << text;
    }
}

TEST(PropertyListReading, reads_special_reals)
{
    const ValueMap map = plistTestReadMap(plistTestWrap(
        "<dict><key>a</key><real>+infinity</real><key>b</key><real>-infinity</real>"
        "<key>c</key><real>nan</real><key>d</key><real>1e-3</real></dict>"));
    EXPECT_EQ(map.at("a").asDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(map.at("b").asDouble(), -std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so a comparison with EXPECT_EQ could not pass.
    EXPECT_TRUE(std::isnan(map.at("c").asDouble()));
    EXPECT_EQ(map.at("d").asDouble(), 0.001);
}

TEST(PropertyListReading, a_later_equal_key_replaces_an_earlier_one)
{
    const ValueMap map = plistTestReadMap(plistTestWrap(
        "<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"));
    EXPECT_EQ(map.at("k"), Value(2));
}

TEST(PropertyListReading, accepts_a_document_without_the_plist_wrapper)
{
    EXPECT_EQ(plistTestReadMap("<dict><key>k</key><string>v</string></dict>").at("k"), Value("v"));
}

TEST(PropertyListReading, malformed_input_gives_an_empty_result)
{
    // The case cut short already has the complete pair a = 1, and the one with stray text has a =
    // true, so an empty map shows that the whole result is dropped and not just the damaged part.
    const char* cases[] = {
        "",
        "bplist00\x01\x02\x03",
        "not xml at all",
        "<plist><dict><key>a</key><integer>1</integer>",                      // cut short
        "<plist><dict><key>a</key></dict></plist>",                           // key without value
        "<plist><dict><integer>1</integer><key>a</key></dict></plist>",       // value before key
        "<plist><dict><key>a</key><integer>one</integer></dict></plist>",
        "<plist><dict><key>a</key><integer></integer></dict></plist>",
        "<plist><dict><key>a</key><real>1.5x</real></dict></plist>",
        "<plist><dict><key>a</key><widget/></dict></plist>",
        "<plist><dict>stray<key>a</key><true/></dict></plist>",
        "<plist><dict><key>a</key><string>x<b/>y</string></dict></plist>",
        "<plist></plist>",
        "<plist><dict/><dict/></plist>",
        "<plist><array><integer>1</integer></array></plist>",                 // not a dictionary
    };
    for (const char* text : cases) {
        EXPECT_TRUE(plistTestReadMap(text).empty()) << text;
    }
    // An element of more attributes than the XML readers take.
    std::string crowded = "<plist><dict";
    // The bound is inclusive, so the element gets one attribute too many: a limit of 4 would give
    // a0 to a4, five in all. The names differ because XML forbids repeating an attribute, which
    // would refuse the document for another reason.
    for (int i = 0; i <= SAXParser::kMaxAttributes; ++i) crowded += " a" + std::to_string(i) + "=\"\"";
    crowded += "><key>a</key><true/></dict></plist>";
    EXPECT_TRUE(plistTestReadMap(crowded).empty());
}

TEST(PropertyListReading, reads_arrays_and_refuses_dictionaries_as_arrays)
{
    const std::string list = plistTestWrap("<array><integer>1</integer><array/><dict/></array>");
    const ValueVector read = PropertyList::parseValueVector(list.data(), list.size(), "test");
    EXPECT_EQ(read, (ValueVector{Value(1), Value(ValueVector{}), Value(ValueMap{})}));
    const std::string map = plistTestWrap("<dict/>");
    EXPECT_TRUE(PropertyList::parseValueVector(map.data(), map.size(), "test").empty());
}

TEST(PropertyListWriting, round_trips_every_written_kind)
{
    ValueMap nested{{"deep", Value(ValueVector{Value(false), Value(-3), Value("")})}};
    // XML readers turn a raw carriage return, alone or before a line feed, into a line feed, so
    // "text" comes back equal only when the writer escapes it. A float is absent here because it
    // comes back as a double.
    const ValueMap original{
        {"int", Value(-42)},
        {"double", Value(0.1)},
        {"bool", Value(true)},
        {"text", Value("line\r\nnext\r & <tag> \"q\" 'a'\ttab  ")},
        {"unicode", Value("\xe6\x97\xa5\xe6\x9c\xac")},
        {"map", Value(nested)},
        {"empty", Value(ValueMap{})},
    };
    const std::string text = PropertyList::serialize(original);
    EXPECT_EQ(PropertyList::parseValueMap(text.data(), text.size(), "written"), original);
}

TEST(PropertyListWriting, texts_of_white_space_only_read_back_unchanged)
{
    // Blank text between tags is commonly dropped as layout, so these texts must be told apart
    // from it. The last one has blanks just at its ends, which must not be trimmed.
    for (const std::string text : {" ", "  ", "\t", "\n", " \r\n\t ", "  a  "}) {
        const ValueMap original{{text, Value(text)}, {"list", Value(ValueVector{Value(text)})}};
        const std::string written = PropertyList::serialize(original);
        EXPECT_EQ(PropertyList::parseValueMap(written.data(), written.size(), "written"), original)
            << "text of " << text.size() << " characters";
    }
}

// `tree` put inside one more dictionary (or array).
Value plistTestWrapped(Value tree, bool dictionary)
{
    // The tree is moved in at each step. A braced list would copy it, since the elements of an
    // initializer list are const.
    if (dictionary) {
        ValueMap map;
        map.emplace("k", std::move(tree));
        return Value(std::move(map));
    }
    ValueVector list;
    list.push_back(std::move(tree));
    return Value(std::move(list));
}

TEST(PropertyListWriting, refuses_trees_nested_deeper_than_can_be_read_back)
{
    // An empty container is written as one empty tag; a text, even an empty one, goes one level
    // deeper.
    const Value leaves[] = {Value(ValueVector{}), Value(""), Value(7)};
    for (const bool dictionaries : {false, true}) {
        for (const Value& leaf : leaves) {
            const std::string kind = std::string(dictionaries ? "dictionaries" : "arrays") + " around " +
                                     leaf.getDescription();
            // From well below the reader's limit, every depth that is written reads back whole,
            // until deeper trees are refused.
            int depth = 88;
            Value tree = leaf;
            for (int i = 0; i < depth; ++i) tree = plistTestWrapped(std::move(tree), dictionaries);
            // The step raises depth and wraps the tree together, so depth stays equal to the
            // number of containers around the leaf.
            for (;; ++depth, tree = plistTestWrapped(std::move(tree), dictionaries)) {
                ASSERT_LT(depth, 200) << kind << " are never refused";
                const std::string text = dictionaries ? PropertyList::serialize(tree.asValueMap())
                                                      : PropertyList::serialize(tree.asValueVector());
                if (text.empty()) break;
                Value read;
                // parse tells failure from an empty tree by its result, so a text that the writer
                // made but the reader refuses is caught here.
                ASSERT_TRUE(PropertyList::parse(text.data(), text.size(), "written", read))
                    << kind << ", " << depth << " deep, is written but cannot be read back";
                ASSERT_EQ(read, tree) << kind << ", " << depth << " deep";
            }
            // The search starts at 88, so reaching 90 means that depths 88 and 89 were both
            // written and read back.
            EXPECT_GE(depth, 90) << kind;
        }
    }
}

TEST(PropertyListWriting, refuses_texts_holding_characters_xml_cannot_hold)
{
    const std::string zero("a\0b", 3);
    const std::string cases[] = {zero, "bell\x07", "escape\x1b[0m", std::string(1, '\0')};
    for (const std::string& text : cases) {
        // One bad character refuses the whole text, in a key or a value alike, whereas a value of
        // an unsupported kind is merely left out.
        EXPECT_EQ(PropertyList::serialize(ValueMap{{"k", Value(text)}}), "") << "in a value";
        EXPECT_EQ(PropertyList::serialize(ValueMap{{text, Value(1)}}), "") << "in a key";
        EXPECT_EQ(PropertyList::serialize(ValueVector{Value(text)}), "") << "in an array";
    }
}

TEST(PropertyListWriting, floats_become_reals_that_read_back_to_the_same_float)
{
    // A property list has one kind for reals, so the float's type is lost but its value is not:
    // the written digits must round back to the same float. 3.0e38 lies near the top of the float
    // range, about 3.4e38.
    const std::string text = PropertyList::serialize(ValueMap{{"f", Value(0.1f)}, {"big", Value(3.0e38f)}});
    const ValueMap read = PropertyList::parseValueMap(text.data(), text.size(), "written");
    EXPECT_EQ(read.at("f").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(read.at("f").asFloat(), 0.1f);
    EXPECT_EQ(read.at("big").asFloat(), 3.0e38f);
}

TEST(PropertyListWriting, leaves_out_values_without_a_property_list_kind)
{
    ValueMapIntKey intKeys{{1, Value(1)}};
    // Four entries go in and one comes back: an empty value, a byte and a map with integer keys
    // are skipped without refusing the document.
    const ValueMap original{
        {"none", Value()},
        {"byte", Value(static_cast<unsigned char>(3))},
        {"intkeys", Value(intKeys)},
        {"kept", Value(1)},
    };
    const std::string text = PropertyList::serialize(original);
    EXPECT_EQ(PropertyList::parseValueMap(text.data(), text.size(), "written"),
              (ValueMap{{"kept", Value(1)}}));

    // Leaving out an array element shifts the later ones, so 2 moves from index 1 to index 0.
    const std::string list = PropertyList::serialize(ValueVector{Value(), Value(2)});
    EXPECT_EQ(PropertyList::parseValueVector(list.data(), list.size(), "written"), (ValueVector{Value(2)}));
}

TEST(PropertyListWriting, writes_keys_in_sorted_order)
{
    // The entries are listed as b, a, c, so writing them in the order given would put b before a
    // and fail.
    const std::string text = PropertyList::serialize(ValueMap{{"b", Value(1)}, {"a", Value(2)}, {"c", Value(3)}});
    const auto a = text.find("<key>a</key>");
    const auto b = text.find("<key>b</key>");
    const auto c = text.find("<key>c</key>");
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

}  // namespace
}  // namespace engine
