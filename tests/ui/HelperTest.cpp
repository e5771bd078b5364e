/*
 * Checks two helpers: one cuts UTF-8 strings by character positions, and the other looks up a
 * widget in a tree by its action tag. The cutting cases include ranges past the end and malformed
 * bytes. The tree repeats its tags on purpose, to fix which widget wins.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/Helper.h"
#include "ui/Widget.h"

namespace engine::test {
namespace {

using ui::Helper;

TEST(Helper, cuts_utf8_strings_by_characters)
{
    // The literal is split because a hex escape would otherwise take in the following "b" as
    // another digit.
    const std::string text = "a\xC3\xB1" "b";  // a, ñ, b
    // A stray byte empties the result even when it lies behind the part asked for, as in "ab\xFF"
    // with length 1.
    const struct {
        std::string input;
        std::size_t start;
        std::size_t length;
        std::string expected;
    } cases[] = {
        {text, 0, 2, "a\xC3\xB1"},
        {text, 1, 1, "\xC3\xB1"},
        {text, 1, 5, "\xC3\xB1" "b"},
        {text, 1, std::string::npos, "\xC3\xB1" "b"},
        {text, 3, 1, ""},
        {text, 0, 0, ""},
        {"", 0, 1, ""},
        {"\x80" "abc", 0, 2, ""},
        {"ab\xFF", 0, 1, ""},
        {"a\xE2\x82", 0, 2, "a\xE2\x82"},  // a character cut short ends the string
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " from " + std::to_string(c.start));
        EXPECT_EQ(Helper::getSubStringOfUTF8String(c.input, c.start, c.length), c.expected);
    }
}

TEST(Helper, finds_widgets_by_action_tag_parents_first)
{
    ui::Widget* root = ui::Widget::create();
    ui::Widget* first = ui::Widget::create();
    ui::Widget* nested = ui::Widget::create();
    ui::Widget* second = ui::Widget::create();
    root->addChild(first);
    first->addChild(nested);
    root->addChild(second);
    root->setActionTag(5);
    nested->setActionTag(7);
    second->setActionTag(7);
    first->setActionTag(5);
    EXPECT_EQ(Helper::seekWidgetByActionTag(root, 5), root);
    // A branch is searched to its bottom before the next sibling, so `nested` comes before
    // `second`.
    EXPECT_EQ(Helper::seekWidgetByActionTag(root, 7), nested);
    EXPECT_EQ(Helper::seekWidgetByActionTag(root, 9), nullptr);
    EXPECT_EQ(Helper::seekWidgetByActionTag(nullptr, 5), nullptr);
}

}  // namespace
}  // namespace engine::test
