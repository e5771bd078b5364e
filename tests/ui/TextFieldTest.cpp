/*
 * Drives a text field through the input method dispatcher and through taps, then compares its real
 * text, the text its label shows and the events it reports. Typed text goes to the dispatcher, not
 * to a field, so a field has to be attached, by attachWithIME or a tap, before type() can reach
 * it. Events are held back until the next frame(), which is why tests draw one before looking at
 * the events list and clear the list between steps. The last test needs no scene and checks the
 * character counting and cutting on plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClockedUiSceneTest.h"
#include "platform/IMEDispatcher.h"
#include "text/Label.h"
#include "ui/TextField.h"
#include "ui/UICCTextField.h"

namespace engine::test {
namespace {

using ui::TextField;
using ui::UICCTextField;

// "añbçdéfg": eight characters, eleven bytes.
const std::string kEightCharacters = "a\xc3\xb1" "b\xc3\xa7" "d\xc3\xa9" "fg";

class TextFieldTest : public ClockedUiSceneTest {
protected:
    TextField* addField()
    {
        TextField* field = TextField::create();
        // Keeps the size at 40 × 20 whatever the text is, so even an empty field covers x 12 to 52
        // and y 22 to 42 and can be tapped.
        field->ignoreContentAdaptWithSize(false);
        field->setContentSize(Size(40, 20));
        field->addEventListener([this](Ref*, TextField::EventType type) { events.push_back(int(type)); });
        return place(field, Vec2(32, 32));
    }

    static void type(const std::string& text)
    {
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    }

    /// What the field's label shows (the mask in password mode).
    static std::string shown(TextField* field) { return field->getTextFieldRenderer()->Label::getString(); }

    // Event types as numbers, in the order received: 0 attach, 1 detach, 2 insert, 3 delete.
    std::vector<int> events;
};

// The limit counts characters, not bytes: five characters of the long sample take seven bytes.
// What doesn't fit is dropped whole, from typed text and from setString alike. The literals are
// split before letters such as b because a hex escape would swallow them as further digits.
TEST_F(TextFieldTest, the_maximum_length_cuts_on_whole_characters)
{
    TextField* field = addField();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    const struct {
        const char* name;
        std::string before;
        std::string typed;
        std::string after;
    } cases[] = {
        {"eight characters into an empty field", "", kEightCharacters, "a\xc3\xb1" "b\xc3\xa7" "d"},
        {"two into a field with four", "a\xc3\xb1" "b\xc3\xa7", "\xc3\xa9\xc3\xa9", "a\xc3\xb1" "b\xc3\xa7\xc3\xa9"},
        {"a four-byte character into a full field", "abcde", "\xf0\x9f\x98\x80", "abcde"},
        {"a four-byte character as the last one", "abcd", "\xf0\x9f\x98\x80!", "abcd\xf0\x9f\x98\x80"},
    };
    field->attachWithIME();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setString(c.before);
        type(c.typed);
        EXPECT_EQ(field->getString(), c.after);
    }
    field->setString(kEightCharacters);
    EXPECT_EQ(field->getString(), "a\xc3\xb1" "b\xc3\xa7" "d");
    // Lowering the limit cuts the text already there: two characters, three bytes.
    field->setMaxLength(2);
    EXPECT_EQ(field->getString(), "a\xc3\xb1");
}

TEST_F(TextFieldTest, password_mode_masks_each_character_once_and_keeps_the_real_text)
{
    TextField* field = addField();
    field->setPasswordEnabled(true);
    field->setString("p\xc3\xa4ssw\xc3\xb6");  // six characters, eight bytes
    EXPECT_EQ(field->getString(), "p\xc3\xa4ssw\xc3\xb6");
    // shown() names Label::getString explicitly, which bypasses an override in the renderer and so
    // gives the mask rather than the real text.
    EXPECT_EQ(shown(field), "******");

    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    EXPECT_EQ(field->getString(), "p\xc3\xa4s");
    EXPECT_EQ(shown(field), "***");

    // A mask must be one visible single-byte character. The last candidate is one character but
    // two bytes, so it is refused too, and the old mask stays.
    for (const std::string refused : {"##", " ", "", "\xc3\xa9"}) {
        field->setPasswordStyleText(refused);
        EXPECT_EQ(shown(field), "***") << refused;
    }
    field->setPasswordStyleText("#");
    EXPECT_EQ(shown(field), "###");

    field->attachWithIME();
    // Deleting works on the real text and removes whole characters: the second call takes away
    // both bytes of the umlaut.
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "p\xc3\xa4");
    EXPECT_EQ(shown(field), "##");
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "p");
    EXPECT_EQ(shown(field), "#");
}

TEST_F(TextFieldTest, typed_input_becomes_one_event_per_kind_on_the_next_frame_in_fixed_order)
{
    TextField* field = addField();
    touchBegin(32, 32);  // a tap on the field attaches the keyboard
    touchEnd(32, 32);
    type("\xc3\xa9t\xc3\xa9");
    type("!");
    IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
    EXPECT_TRUE(events.empty());
    frame();
    // Two inserts make one event, and the delete is reported before them although it happened
    // last. Over all the tests the order within a frame is detach, attach, delete, insert.
    EXPECT_EQ(events, (std::vector<int>{0, 3, 2}));  // attach, delete, insert
    EXPECT_EQ(field->getString(), "\xc3\xa9t\xc3\xa9");

    events.clear();
    type("\n");  // Return detaches the keyboard
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr);
    frame();
    EXPECT_EQ(events, (std::vector<int>{1}));

    events.clear();
    touchBegin(32, 32);
    touchEnd(32, 32);
    touchBegin(2, 2);  // a tap elsewhere detaches it again
    touchEnd(2, 2);
    frame();
    // The detach happened after the attach but is still reported first.
    EXPECT_EQ(events, (std::vector<int>{1, 0}));
}

TEST_F(TextFieldTest, an_event_callback_may_remove_the_field_and_the_later_events_of_the_frame_still_come)
{
    TextField* field = addField();
    // Takes the place of the listener set by addField; otherwise each event would be recorded
    // twice.
    field->addEventListener([this](Ref* sender, TextField::EventType type) {
        events.push_back(int(type));
        if (type == TextField::EventType::DETACH_WITH_IME) {
            static_cast<TextField*>(sender)->removeFromParent();  // Return sends the form away
        }
    });
    const std::size_t before = scene->getChildrenCount();
    field->attachWithIME();
    type("ok");
    field->detachWithIME();
    frame();
    // Detach is delivered first, so the field leaves the scene during the first of three events
    // and has to stay alive until the other two are out.
    EXPECT_EQ(events, (std::vector<int>{1, 0, 2}));  // detach, attach, insert
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    frame();
}

TEST_F(TextFieldTest, setting_text_reports_an_insert_only_in_password_mode_and_a_full_field_drops_input_silently)
{
    TextField* field = addField();
    field->setString("plain");
    frame();
    EXPECT_TRUE(events.empty());
    field->setPasswordEnabled(true);
    field->setString("secret");
    frame();
    EXPECT_EQ(events, (std::vector<int>{2}));

    events.clear();
    field->setMaxLengthEnabled(true);
    field->setMaxLength(6);
    field->attachWithIME();
    // Lets the attach event out so that clearing the list removes it; after that an empty list
    // proves that the refused letter reported nothing.
    frame();
    events.clear();
    type("x");
    frame();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(field->getString(), "secret");
}

TEST_F(TextFieldTest, a_clone_shows_the_models_place_holder_text_limits_and_mask)
{
    TextField* model = addField();
    model->setPlaceHolder("name");
    model->setMaxLengthEnabled(true);
    model->setMaxLength(4);
    model->setPasswordEnabled(true);
    model->setPasswordStyleText("?");
    // Six characters against a limit of four: the model keeps abcd, and the clone must show four
    // mask characters.
    model->setString("abcdef");
    auto* copy = dynamic_cast<TextField*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPlaceHolder(), "name");
    EXPECT_EQ(copy->getString(), "abcd");
    EXPECT_EQ(copy->getMaxLength(), 4);
    EXPECT_EQ(shown(copy), "????");
    EXPECT_EQ(copy->getFontName(), model->getFontName());
}


// The expected counts equal the number of bytes outside the continuation range 0x80 to 0xBF. A
// lone lead byte at the end therefore counts as a character, and a cut falls just before the next
// byte that starts one. Asking for more characters than there are returns the whole text.
TEST(TextFieldCharacters, counting_and_cutting_never_split_a_character_even_in_malformed_text)
{
    const struct {
        std::string text;
        int count;
        int keep;
        std::string kept;
    } cases[] = {
        {"", 0, 3, ""},
        {"a\xc3\xb1" "b", 3, 2, "a\xc3\xb1"},
        {"\xf0\x9f\x98\x80" "x", 2, 1, "\xf0\x9f\x98\x80"},
        {"\x80\x80" "a\xc3\xb1", 2, 1, "\x80\x80" "a"},  // stray continuation bytes stay with what follows them
        {"ab\xc3", 3, 5, "ab\xc3"},
        {"abc", 3, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UICCTextField::characterCount(c.text), c.count);
        EXPECT_EQ(UICCTextField::firstCharacters(c.text, c.keep), c.kept);
    }
}

}  // namespace
}  // namespace engine::test
