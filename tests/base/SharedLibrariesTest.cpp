/*
 * Checks opening a group of shared libraries, looking up and binding functions in it, and loading
 * a table of functions once per process. The tests open real system libraries by soname, so the
 * math, zlib and C libraries must be installed where they run. The failure tests pair a call with
 * LoggedLines, which listens to the log, so that both the result and the number of lines written
 * are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/SharedLibraries.h"

namespace engine::test {
namespace {

using engine::SharedLibraries;

// Collects the lines logged while it lives.
class LoggedLines {
public:
    LoggedLines()
    {
        setLogListener([this](const std::string& line) { lines.push_back(line); });
    }
    // The listener holds a pointer to this object, so it is taken off before the vector it writes
    // to is destroyed.
    ~LoggedLines() { setLogListener(nullptr); }
    std::vector<std::string> lines;
};

TEST(SharedLibraries, finds_functions_in_every_library_opened_and_in_their_dependencies)
{
    SharedLibraries libraries;
    ASSERT_TRUE(libraries.open({"libm.so.6", "libz.so.1"}));
    EXPECT_TRUE(libraries.isOpen());
    using Cosine = double(double);
    Cosine* cosine = nullptr;
    ASSERT_TRUE(libraries.bind(cosine, "cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_NE(libraries.find("zlibVersion"), nullptr);  // the second library
    EXPECT_NE(libraries.find("malloc"), nullptr);       // libc, a dependency of both
}

TEST(SharedLibraries, a_missing_library_leaves_the_group_closed_with_one_line_naming_it)
{
    LoggedLines logged;
    SharedLibraries libraries;
    EXPECT_FALSE(libraries.open({"libm.so.6", "libcopper-no-such-library.so.0"}));
    EXPECT_FALSE(libraries.isOpen());
    EXPECT_EQ(libraries.find("cos"), nullptr);  // nothing half-open is searched
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("libcopper-no-such-library.so.0"), std::string::npos);
}

TEST(SharedLibraries, a_missing_function_is_null_and_named_in_one_line)
{
    SharedLibraries libraries;
    ASSERT_TRUE(libraries.open({"libm.so.6"}));
    // Starts after open, so the single line counted below comes from bind.
    LoggedLines logged;
    // Begins as a non-null pointer, so the null check below shows that a failed bind overwrites
    // it.
    void (*function)() = [] {};
    EXPECT_FALSE(libraries.bind(function, "copper_no_such_function"));
    EXPECT_EQ(function, nullptr);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].find("copper_no_such_function"), std::string::npos);
}

// Tables of functions the loadOnce tests fill; each kind of table is loaded once per process.
#define COPPER_TEST_TEXT_FUNCTIONS(X) X(strlen) X(atoi)
struct TextTable {
    COPPER_TEST_TEXT_FUNCTIONS(COPPER_SHARED_FUNCTION_FIELD)
};
struct MissingTable {
    void (*function)() = nullptr;
};

TEST(SharedLibraries, a_table_is_loaded_once_and_its_outcome_kept)
{
    int binds = 0;
    auto load = [&binds] {
        return SharedLibraries::loadOnce<TextTable>(
            {"libc.so.6"}, [&binds](const SharedLibraries& libraries, TextTable& functions) {
                ++binds;
                // The list macro expands its argument once for strlen and once for atoi, and both
                // expansions continue the expression that begins with true.
                return true COPPER_TEST_TEXT_FUNCTIONS(COPPER_SHARED_FUNCTION_BIND);
            });
    };
    const TextTable* first = load();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->strlen("lark"), 4u);
    EXPECT_EQ(first->atoi("42"), 42);
    EXPECT_EQ(load(), first);
    // Both calls to load pass through the same lambda, so a count of 1 shows that the second call
    // returned the kept table without binding again.
    EXPECT_EQ(binds, 1);

    LoggedLines logged;
    auto loadMissing = [] {
        return SharedLibraries::loadOnce<MissingTable>(
            {"libcopper-no-such-library.so.0"},
            [](const SharedLibraries& libraries, MissingTable& table) {
                return libraries.bind(table.function, "f");
            });
    };
    EXPECT_EQ(loadMissing(), nullptr);
    EXPECT_EQ(loadMissing(), nullptr);
    EXPECT_EQ(logged.lines.size(), 1u);  // the failure is reported once, not at every use
}

}  // namespace
}  // namespace engine::test
