/*
 * Checks a variant value that holds nothing, a scalar, a text or one of three containers: its
 * conversions, its type selection, its printed form, and copying, moving and clearing. The
 * conversions run as a parameterized suite over one table, in which a row gives a value and what
 * it becomes as each scalar kind. The other tests cover the ownership rules: copies are
 * independent, a moved-from value holds nothing, and a value may be assigned to or from its own
 * parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#include "base/Value.h"

namespace engine {
namespace {

// One row of the conversion table. There is no field for float, because the expected float is
// asDouble narrowed.
struct ValueConversionCase {
    const char* label;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const ValueConversionCase& c, std::ostream* os) { *os << c.label; }

class ValueConversionTest : public ::testing::TestWithParam<ValueConversionCase> {};

TEST_P(ValueConversionTest, converts_every_kind_as_documented)
{
    const ValueConversionCase& c = GetParam();
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_FLOAT_EQ(c.value.asFloat(), static_cast<float>(c.asDouble));
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
}

// Text is parsed with seven decimals kept, so 1.123456789 is read as 1.1234567. Parsing the
// expected number from text as well gives the same double.
const double kValueTestCut = std::atof("1.1234567");

// The rows show the rules side by side. A float is written with 7 decimals and a double with 16;
// conversion to int drops the fraction toward zero, so -2.9 gives -2. Of the texts, exactly "0"
// and "false" are false, while "False" and empty text are true. A byte is written as the one
// character it encodes, even when that is the zero byte. Containers convert to zero, false and
// empty text even when they hold elements.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ValueConversionTest,
    ::testing::Values(
        ValueConversionCase{"none", Value(), 0, 0.0, false, ""},
        ValueConversionCase{"byte", Value(static_cast<unsigned char>(65)), 65, 65.0, true, "A"},
        ValueConversionCase{"byte zero", Value(static_cast<unsigned char>(0)), 0, 0.0, false,
                            std::string(1, '\0')},
        ValueConversionCase{"byte top", Value(static_cast<unsigned char>(255)), 255, 255.0, true,
                            std::string(1, '\xff')},
        ValueConversionCase{"negative integer", Value(-42), -42, -42.0, true, "-42"},
        ValueConversionCase{"zero integer", Value(0), 0, 0.0, false, "0"},
        ValueConversionCase{"float", Value(1.5f), 1, 1.5, true, "1.5000000"},
        ValueConversionCase{"negative float", Value(-2.9f), -2, static_cast<double>(-2.9f), true,
                            "-2.9000001"},
        ValueConversionCase{"zero float", Value(0.0f), 0, 0.0, false, "0.0000000"},
        ValueConversionCase{"double", Value(1.5), 1, 1.5, true, "1.5000000000000000"},
        ValueConversionCase{"negative double", Value(-7.75), -7, -7.75, true,
                            "-7.7500000000000000"},
        ValueConversionCase{"true", Value(true), 1, 1.0, true, "true"},
        ValueConversionCase{"false", Value(false), 0, 0.0, false, "false"},
        ValueConversionCase{"number text", Value("42"), 42, 42.0, true, "42"},
        ValueConversionCase{"number then letters", Value("12abc"), 12, 12.0, true, "12abc"},
        ValueConversionCase{"letters", Value("abc"), 0, 0.0, true, "abc"},
        ValueConversionCase{"spaces and sign", Value("  -17x"), -17, -17.0, true, "  -17x"},
        ValueConversionCase{"decimal text", Value("2.5"), 2, 2.5, true, "2.5"},
        ValueConversionCase{"long fraction", Value("1.123456789"), 1, kValueTestCut, true,
                            "1.123456789"},
        ValueConversionCase{"zero text", Value("0"), 0, 0.0, false, "0"},
        ValueConversionCase{"false text", Value("false"), 0, 0.0, false, "false"},
        ValueConversionCase{"capital False", Value("False"), 0, 0.0, true, "False"},
        ValueConversionCase{"empty text", Value(""), 0, 0.0, true, ""},
        ValueConversionCase{"null text", Value(static_cast<const char*>(nullptr)), 0, 0.0, true, ""},
        ValueConversionCase{"vector", Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
        ValueConversionCase{"map", Value(ValueMap{{"a", Value(1)}}), 0, 0.0, false, ""},
        ValueConversionCase{"int key map", Value(ValueMapIntKey{{3, Value(1)}}), 0, 0.0, false,
                            ""}),
    [](const ::testing::TestParamInfo<ValueConversionCase>& info) {
        // A test name may hold only letters, digits and underscores, so spaces are replaced: "byte
        // zero" becomes "byte_zero". Labels must stay distinct after this, since GoogleTest
        // refuses duplicate names.
        std::string name = info.param.label;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST(ValueTest, constructors_pick_the_documented_types)
{
    EXPECT_EQ(Value().getType(), Value::Type::NONE);
    EXPECT_TRUE(Value().isNull());
    EXPECT_EQ(Value(static_cast<unsigned char>(1)).getType(), Value::Type::BYTE);
    EXPECT_EQ(Value(1).getType(), Value::Type::INTEGER);
    EXPECT_EQ(Value(1.0f).getType(), Value::Type::FLOAT);
    EXPECT_EQ(Value(1.0).getType(), Value::Type::DOUBLE);
    EXPECT_EQ(Value(true).getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(Value("x").getType(), Value::Type::STRING);
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).getType(), Value::Type::STRING);
    EXPECT_EQ(Value(std::string("x")).getType(), Value::Type::STRING);
    EXPECT_EQ(Value(ValueVector{}).getType(), Value::Type::VECTOR);
    EXPECT_EQ(Value(ValueMap{}).getType(), Value::Type::MAP);
    EXPECT_EQ(Value(ValueMapIntKey{}).getType(), Value::Type::INT_KEY_MAP);
    // Pins the number behind the last kind, so that inserting or reordering kinds before it is
    // noticed.
    EXPECT_EQ(static_cast<int>(Value::Type::INT_KEY_MAP), 9);

    char buffer[] = "mutable";
    EXPECT_EQ(Value(static_cast<char*>(buffer)).asString(), "mutable");
    // A pointer converts implicitly to bool in C++, so without a guard these would compile and
    // store true. The check runs at compile time.
    static_assert(!std::is_constructible<Value, int*>::value, "pointers must not become flags");
    static_assert(!std::is_constructible<Value, const Value*>::value, "pointers must not become flags");
}

TEST(ValueTest, numbers_out_of_the_integer_range_are_clamped_not_wrapped)
{
    EXPECT_EQ(Value(1e20).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e20f).asInt(), std::numeric_limits<int>::min());
    // Not-a-number has no place in the integer range and gives 0, where numbers that are too large
    // or too small give the nearest limit.
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value("99999999999").asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value("-99999999999").asInt(), std::numeric_limits<int>::min());
    // Not-a-number compares unequal to zero, so it counts as true even though its integer form is
    // 0.
    EXPECT_TRUE(Value(std::nanf("")).asBool());
    // 1e300 is far above the largest float, so narrowing it gives infinity and not a clamped
    // number.
    EXPECT_TRUE(std::isinf(Value(1e300).asFloat()));
    EXPECT_TRUE(std::isinf(Value("1e300").asFloat()));
}

TEST(ValueTest, huge_doubles_are_written_in_full)
{
    std::string text = Value(1e300).asString();
    EXPECT_EQ(text.substr(0, 2), "10");
    // 1e300 has 301 digits before the point, then come the point itself and 16 decimals: 318
    // characters with no exponent and no cut.
    EXPECT_EQ(text.size(), 301u + 1u + 16u);
}

TEST(ValueTest, description_of_scalars_is_a_newline_then_the_text_line)
{
    // An empty value has empty text, so just the two newlines around it remain.
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(7).getDescription(), "\n7\n");
    EXPECT_EQ(Value("x").getDescription(), "\nx\n");
}

TEST(ValueTest, description_indents_nested_containers_with_tabs)
{
    EXPECT_EQ(Value(ValueVector{Value(1), Value(2)}).getDescription(), "\n[\n\t0: 1\n\t1: 2\n]\n");

    // The maps here have a single entry, so the expected text does not depend on the order in
    // which a hash map lists its keys.
    ValueMap map{{"a", Value(ValueVector{Value(1), Value("x")})}};
    // A container inside a container starts on a line of its own after the key, one tab deeper
    // than that key, and its elements one tab deeper again.
    EXPECT_EQ(Value(map).getDescription(), "\n{\n\ta: \n\t[\n\t\t0: 1\n\t\t1: x\n\t]\n}\n");

    ValueMapIntKey intKeys{{5, Value(true)}};
    EXPECT_EQ(Value(intKeys).getDescription(), "\n{\n\t5: true\n}\n");
    EXPECT_EQ(Value(ValueVector{}).getDescription(), "\n[\n]\n");
}

TEST(ValueTest, copies_are_deep_and_equal)
{
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}});
    Value copy(original);
    EXPECT_EQ(copy, original);

    // Changes a list two levels down in the copy; if the copy shared any level with the original,
    // the original's list would grow to 3.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_NE(copy, original);

    // The target holds an integer first, so the assignment also has to change its kind.
    Value assigned(5);
    assigned = original;
    EXPECT_EQ(assigned, original);
}

TEST(ValueTest, copying_a_map_keeps_its_maximum_load_factor)
{
    ValueMap halfFull;
    // Differs from the default of 1.0, so a map rebuilt from its entries alone would show here.
    halfFull.max_load_factor(0.5f);
    halfFull["k"] = Value(1);

    Value fromMap(halfFull);
    EXPECT_FLOAT_EQ(fromMap.asValueMap().max_load_factor(), 0.5f);
    Value copied(fromMap);
    EXPECT_FLOAT_EQ(copied.asValueMap().max_load_factor(), 0.5f);
    // Starts as text, so the map has to be made anew during the assignment and still take over the
    // factor.
    Value assigned("text");
    assigned = fromMap;
    EXPECT_FLOAT_EQ(assigned.asValueMap().max_load_factor(), 0.5f);
    EXPECT_FLOAT_EQ(Value(ValueMap{}).asValueMap().max_load_factor(), 1.0f);
}

TEST(ValueTest, moving_leaves_the_source_none)
{
    Value source(ValueVector{Value(1), Value(2)});
    Value target(std::move(source));
    // Reading the source after the move is intended: the class promises that it holds nothing,
    // which is more than the language asks of a moved-from object.
    EXPECT_TRUE(source.isNull());
    EXPECT_EQ(target.asValueVector().size(), 2u);

    Value other("text");
    other = std::move(target);
    EXPECT_TRUE(target.isNull());
    EXPECT_EQ(other.getType(), Value::Type::VECTOR);
}

TEST(ValueTest, self_assignment_changes_nothing)
{
    Value value(ValueMap{{"a", Value(1)}});
    Value& alias = value;
    value = alias;
    EXPECT_EQ(value.asValueMap().at("a").asInt(), 1);
    // Moving a value into itself must not empty it, although a move normally leaves its source
    // holding nothing.
    value = std::move(alias);
    EXPECT_EQ(value.asValueMap().at("a").asInt(), 1);
}

TEST(ValueTest, assigning_a_part_of_the_value_to_itself_is_safe)
{
    Value list(ValueVector{Value(ValueVector{Value(1), Value(2)}), Value(3)});
    // The right side lives inside the vector that the assignment replaces, so it has to be taken
    // out before the old content is destroyed.
    list = list.asValueVector()[0];
    EXPECT_EQ(list, Value(ValueVector{Value(1), Value(2)}));

    // The same with a move: the source element 2 belongs to the container that is given up.
    list = std::move(list.asValueVector()[1]);
    EXPECT_EQ(list, Value(2));

    Value map(ValueMap{{"inner", Value(ValueMap{{"x", Value("y")}})}});
    // Here the right side is a bare map and not a value, so the assignment from a container has to
    // stand the same overlap.
    map = map.asValueMap()["inner"].asValueMap();
    EXPECT_EQ(map.asValueMap().at("x").asString(), "y");
}

TEST(ValueTest, assigning_the_value_to_a_part_of_itself_stores_it_as_it_was)
{
    Value list(ValueVector{Value(1), Value("two")});
    // Copied before the change, as the expected content: the first slot must receive the list as
    // it was, giving [[1, "two"], "two"].
    const Value listBefore = list;
    list.asValueVector()[0] = list;
    EXPECT_EQ(list, Value(ValueVector{listBefore, Value("two")}));

    Value state(ValueMap{{"score", Value(5)}});
    // The subscript creates the entry at once, so the snapshot taken next already contains an
    // empty "previous", and the stored copy must contain it too.
    Value& previous = state.asValueMap()["previous"];
    const Value stateBefore = state;
    previous = state;
    EXPECT_EQ(state.asValueMap().at("previous"), stateBefore);
    EXPECT_EQ(state.asValueMap().at("score"), Value(5));

    Value byLevel(ValueMapIntKey{{1, Value(3)}});
    Value& second = byLevel.asIntKeyMap()[2];
    const Value byLevelBefore = byLevel;
    // The integer-keyed map follows the same rule; entry 2 exists, still empty, when the snapshot
    // is taken.
    second = byLevel;
    EXPECT_EQ(byLevel.asIntKeyMap().at(2), byLevelBefore);
}

TEST(ValueTest, asking_for_a_container_the_value_does_not_hold)
{
    // Being const selects the read-only accessors, which return a shared empty container, as the
    // compared addresses show.
    const Value number(3);
    EXPECT_EQ(&number.asValueVector(), &ValueVectorNull);
    EXPECT_EQ(&number.asValueMap(), &ValueMapNull);
    EXPECT_EQ(&number.asIntKeyMap(), &ValueMapIntKeyNull);

    Value building;
    // On a non-const value that holds nothing, the accessor turns the value into an empty map that
    // can be filled. The shared empty map must not receive the entry.
    building.asValueMap()["k"] = Value(1);
    EXPECT_EQ(building.getType(), Value::Type::MAP);
    EXPECT_TRUE(ValueMapNull.empty());
}

TEST(ValueTest, clear_and_reset)
{
    Value value("keep");
    // Resetting to the kind already held keeps the content; resetting to another kind starts that
    // kind empty.
    value.reset(Value::Type::STRING);
    EXPECT_EQ(value.asString(), "keep");
    value.reset(Value::Type::VECTOR);
    EXPECT_TRUE(value.asValueVector().empty());
    value.clear();
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(Value::Null.isNull());
}

}  // namespace
}  // namespace engine
