// The text field receiving typed input through the IME dispatcher.
#include "TextTestSupport.h"

#include "platform/IMEDispatcher.h"
#include "text/TextFieldTTF.h"

namespace engine::test {
namespace {

/// Refuses what it is told to and records the inserted pieces.
class VetoingDelegate : public TextFieldDelegate {
public:
    // True is the answer that refuses, so the flags can be returned as they are.
    bool refuseInsert = false;
    bool refuseLineFeed = false;
    std::vector<std::string> offered;

    bool onTextFieldInsertText(TextFieldTTF*, const char* text, std::size_t length) override
    {
        // Recorded before the decision, so refused pieces are listed too.
        offered.emplace_back(text, length);
        // A line feed is judged by its own flag alone, whatever refuseInsert says.
        if (std::string(text, length) == "\n") return refuseLineFeed;
        return refuseInsert;
    }
};

class TextFieldTest : public TextSceneTest {
protected:
    void SetUp() override
    {
        // Must come first, because the scene used below comes from the base class.
        TextSceneTest::SetUp();
        field = TextFieldTTF::textFieldWithPlaceHolder("name", "DejaVu Sans", 16);
        ASSERT_NE(field, nullptr);
        scene->addChild(field);
        // Without this the dispatcher has no field to send to, and type() and backspace() would
        // not reach it.
        ASSERT_TRUE(field->attachWithIME());
    }
    void type(const std::string& text) { IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), text.size()); }
    void backspace() { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    /// What the label part shows.
    std::string shown() const { return field->Label::getString(); }

    // Not owned here: the scene holds the field as its child.
    TextFieldTTF* field = nullptr;
};

TEST_F(TextFieldTest, typed_text_replaces_the_placeholder_and_deleting_brings_it_back)
{
    EXPECT_EQ(shown(), "name");
    EXPECT_EQ(field->getTextColor(), field->getColorSpaceHolder());
    type("h\xC3\xA9");  // h, é
    EXPECT_EQ(field->getString(), "h\xC3\xA9");
    // Three bytes but two characters, as é takes two bytes in UTF-8.
    EXPECT_EQ(field->getCharCount(), 2);
    EXPECT_EQ(field->getTextColor(), Color4B(255, 255, 255, 255));
    backspace();
    EXPECT_EQ(field->getString(), "h") << "both bytes of é go";
    backspace();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(shown(), "name");
    backspace();
    EXPECT_EQ(shown(), "name") << "deleting from nothing changes nothing";
    drawFrame();
}

TEST_F(TextFieldTest, a_typed_return_keeps_the_text_before_it_and_ends_the_input)
{
    // The return splits the input: "ab" is kept, the field detaches, and "cd" is dropped.
    type("ab\ncd");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr);
    type("more");
    EXPECT_EQ(field->getString(), "ab") << "detached fields get nothing";
}

TEST_F(TextFieldTest, a_delegate_can_refuse_text_and_the_return_that_would_detach)
{
    VetoingDelegate delegate;
    field->setDelegate(&delegate);
    delegate.refuseInsert = true;
    type("x");
    EXPECT_EQ(field->getString(), "");
    delegate.refuseInsert = false;
    delegate.refuseLineFeed = true;
    type("\n");
    // The line feed was offered on its own, so the delegate could refuse it and keep the field
    // attached.
    EXPECT_EQ(delegate.offered.back(), "\n");
    EXPECT_NE(IMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr) << "still attached";
    // The delegate lives on this function's stack and the field outlives it, so the pointer has to
    // be cleared first.
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, secure_entry_shows_one_bullet_per_byte)
{
    field->setSecureTextEntry(true);
    type("\xC3\xA9");
    // Two bullets of three bytes each for the two bytes of é, although the character count stays
    // 1.
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(field->getCharCount(), 1);
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(), "\xC3\xA9");
}

TEST_F(TextFieldTest, deleting_input_made_only_of_continuation_bytes_stops_at_its_start)
{
    // Every byte is a continuation byte, so the walk back to a lead byte finds none and has to
    // stop at index 0. One backspace therefore removes all three.
    field->setString("\x80\x80\x80");
    backspace();
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(shown(), "name");
}

TEST_F(TextFieldTest, invalid_utf8_input_is_kept_and_drawn_without_harm)
{
    // The literal is split because a hex escape takes in every hex digit after it, and the 'a'
    // would become part of \xFE.
    type("\xFF\xFE" "a\xC3");
    EXPECT_EQ(field->getString(), "\xFF\xFE" "a\xC3");
    drawFrame();
    backspace();
    // The lone lead byte \xC3 goes by itself, without taking the 'a' before it.
    EXPECT_EQ(field->getString(), "\xFF\xFE" "a");
}

TEST_F(TextFieldTest, a_new_placeholder_shows_only_while_the_input_is_empty)
{
    type("x");
    field->setPlaceHolder("other");
    EXPECT_EQ(shown(), "x");
    backspace();
    EXPECT_EQ(shown(), "other");
}

}  // namespace
}  // namespace engine::test
