/*
 * Drives edit boxes through typing, length limits, secure entry, mode switches and the end of
 * editing, and checks both the stored text and the order of events. One fixture feeds the shared
 * IME dispatcher directly, while the other builds a headless window and sends key events through
 * its listener. Typed text reaches a box only between openKeyboard and the end of its editing.
 * Several tests destroy the view, or open another one, from inside the callbacks that end an edit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClockedUiSceneTest.h"
#include "platform/IMEDispatcher.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "text/Label.h"
#include "ui/EditBoxEngineTextInput.h"
#include "ui/EditBoxImpl.h"
#include "ui/EditBoxPlatformView.h"

namespace engine::test {
namespace {

using ui::EditBoxImpl;
using ui::EditBoxPlatformView;
using ui::EditBoxTextInput;

/// Writes down every event of the edit box, with the text where there is one.
class RecordingDelegate : public ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBoxImpl*) override { events.push_back("began"); }
    void editBoxTextChanged(EditBoxImpl*, const std::string& text) override { events.push_back("changed " + text); }
    void editBoxEditingDidEnd(EditBoxImpl* box) override
    {
        // The text is read from the box at the moment of the event, so the entry also shows that
        // the box already holds the final text.
        events.push_back("ended " + box->getText());
        // Runs last because the reaction may destroy the view that is ending its edit. The event
        // is in the list by then, and nothing after this line needs the view.
        if (whenEnded) whenEnded();
    }
    void editBoxReturn(EditBoxImpl* box) override { events.push_back("return " + box->getText()); }
    std::vector<std::string> events;
    std::function<void()> whenEnded;  // the game's own reaction, after the event is written down
};

class EditBoxTest : public ClockedUiSceneTest {
protected:
    void SetUp() override
    {
        ClockedUiSceneTest::SetUp();
        editBox.setDelegate(&recorder);
        // The hook writes into the delegate's list, so a single comparison covers the order
        // between the two kinds of callback.
        editBox.setEndEditingHook([this](const std::string& text) { recorder.events.push_back("hook " + text); });
        view = std::make_unique<EditBoxPlatformView>(Rect(4, 20, 56, 24), &editBox);
    }

    void TearDown() override
    {
        // The view was given a pointer to editBox, so it goes while editBox still exists and
        // before the base class takes its scene down. After a test that has already closed the box
        // this does nothing.
        view.reset();
        ClockedUiSceneTest::TearDown();
    }

    static void type(const std::string& text)
    {
        // The length is in bytes, not characters: "h\xc3\xa9" is passed as three bytes for two
        // characters.
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
    }
    static void backspace() { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

    // Looked up on every call, because a change of input mode can replace the text input together
    // with its label. It must not be called once a test has reset the view.
    Label* label() const { return static_cast<ui::EditBoxEngineTextInput*>(view->getTextInput())->getLabel(); }

    EditBoxImpl editBox;
    RecordingDelegate recorder;
    // Becomes null in the tests whose callbacks close the box, so those tests check the pointer
    // itself before anything else.
    std::unique_ptr<EditBoxPlatformView> view;
};

TEST_F(EditBoxTest, typed_text_reaches_a_single_line_box_and_return_ends_editing_with_events_in_order)
{
    view->setInputMode(EditBoxPlatformView::SINGLE_LINE);
    view->openKeyboard();
    EXPECT_TRUE(view->isEditState());
    EXPECT_EQ(label()->getParent(), scene);
    // Both characters arrive in one insertion and give one change event. The backspace then
    // removes the two bytes of the second character together, leaving "h".
    type("h\xc3\xa9");
    backspace();
    // In a single-line box the line break ends the edit. The "i" before it is taken, and what
    // follows in the same insertion is dropped.
    type("i\nignored");
    EXPECT_FALSE(view->isEditState());
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getCurrentDelegate(), nullptr);
    const std::vector<std::string> expected = {"began",   "changed h\xc3\xa9", "changed h", "changed hi",
                                               "ended hi", "return hi",         "hook hi"};
    EXPECT_EQ(recorder.events, expected);
    frame();
    EXPECT_EQ(label()->getString(), "hi");
    EXPECT_GT(label()->getContentSize().width, 0.0f);

    type("lost");  // nothing is attached any more
    EXPECT_EQ(view->text(), "hi");
}

TEST_F(EditBoxTest, the_maximum_length_refuses_changes_that_do_not_fit_and_cuts_on_whole_characters)
{
    // The limit counts characters. The text "ab\xc3\xa7" takes four bytes but only three
    // characters, so it just fits.
    editBox.setMaxLength(3);
    view->setInputMode(EditBoxPlatformView::SINGLE_LINE);
    view->openKeyboard();
    // The steps share one box, so each row starts from the text the row before it left behind.
    const struct {
        std::string typed;
        std::string text;
    } steps[] = {
        {"ab", "ab"},
        {"cd", "ab"},  // two more would make four: refused whole
        {"\xc3\xa7", "ab\xc3\xa7"},
        {"x", "ab\xc3\xa7"},
    };
    for (const auto& step : steps) {
        type(step.typed);
        EXPECT_EQ(view->text(), step.text) << step.typed;
    }
    editBox.setMaxLength(2);
    // Three characters of two bytes each are set against a limit of two. textInputDidChange cuts
    // them to the first two characters, which is four bytes, and the shorter text reaches the box
    // as well.
    view->setText("\xc3\xb1\xc3\xa9\xc3\xbc");
    view->textInputDidChange();
    EXPECT_EQ(view->text(), "\xc3\xb1\xc3\xa9");
    EXPECT_EQ(editBox.getText(), "\xc3\xb1\xc3\xa9");
    // The text now has two characters, so position 2 is its end and one more character is not
    // there to replace. The change is refused although an empty replacement could not break the
    // limit.
    EXPECT_FALSE(view->textInputShouldChange(2, 1, ""));  // a range past the end
}

TEST_F(EditBoxTest, secure_entry_shows_one_bullet_per_character)
{
    view->setInputMode(EditBoxPlatformView::SINGLE_LINE);
    view->setInputFlag(EditBoxPlatformView::PASSWORD);
    view->openKeyboard();
    // The three characters take one, two and four bytes. The view keeps those seven bytes as
    // typed, while the label shows three bullets, so the count follows characters and not bytes.
    type("p\xc3\xa4\xf0\x9f\x98\x80");
    EXPECT_EQ(view->text(), "p\xc3\xa4\xf0\x9f\x98\x80");
    EXPECT_EQ(label()->getString(), "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2");
    // One backspace takes away all four bytes of the last character and exactly one bullet.
    backspace();
    EXPECT_EQ(view->text(), "p\xc3\xa4");
    EXPECT_EQ(label()->getString(), "\xe2\x80\xa2\xe2\x80\xa2");
}

TEST_F(EditBoxTest, input_modes_switch_the_view_kind_and_carry_its_settings_over)
{
    EXPECT_EQ(view->getTextInput()->kind(), EditBoxTextInput::Kind::MULTI_LINE);
    EXPECT_FLOAT_EQ(view->getTextInput()->fontSize(), 16.0f);  // two thirds of the frame's height
    view->setPlaceHolder("name");
    view->setTextColor(Color4B(1, 2, 3, 255));
    view->setReturnType(EditBoxPlatformView::SEARCH);
    view->openKeyboard();
    // The same line break that ends the edit of a single-line box is stored as text here, and the
    // edit stays open for the switches below.
    type("a\nb");  // a line break in a multi-line view
    EXPECT_EQ(view->text(), "a\nb");

    const struct {
        int mode;
        EditBoxTextInput::Kind kind;
        int keyboard;
    } modes[] = {
        {EditBoxPlatformView::EMAIL_ADDRESS, EditBoxTextInput::Kind::SINGLE_LINE, 7},
        {EditBoxPlatformView::PHONE_NUMBER, EditBoxTextInput::Kind::SINGLE_LINE, 5},
        {EditBoxPlatformView::DECIMAL, EditBoxTextInput::Kind::SINGLE_LINE, 8},
        {9, EditBoxTextInput::Kind::SINGLE_LINE, 0},
        {EditBoxPlatformView::ANY, EditBoxTextInput::Kind::MULTI_LINE, 0},
    };
    // The rows run on one view in turn, so the text and settings must survive five changes of
    // mode, the last one back to multi-line. The stored line break is kept even while the input is
    // single-line.
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        view->setInputMode(m.mode);
        // Fetched after each change, since a pointer from the previous round may belong to an
        // input that has been replaced.
        EditBoxTextInput* input = view->getTextInput();
        EXPECT_EQ(input->kind(), m.kind);
        EXPECT_EQ(input->keyboardType(), m.keyboard);
        EXPECT_EQ(input->text(), "a\nb");
        EXPECT_EQ(input->placeholder(), "name");
        EXPECT_EQ(input->textColor(), Color4B(1, 2, 3, 255));
        EXPECT_EQ(input->returnKeyType(), 6);
    }
    // Replacing the view while editing ended the edit on the old one.
    const std::vector<std::string> expected = {"began", "changed a\nb", "ended a\nb", "return a\nb", "hook a\nb"};
    // There is just one set of closing events, because only the first switch found an edit open.
    // Carrying the text over to a new input also reports no change.
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(EditBoxTest, a_box_closed_by_its_own_end_of_editing_is_left_alone_afterwards)
{
    // The game closes the form once editing ends: by Return, by a tap on another box, or by its
    // own button that closes the keyboard.
    enum class End { RETURN, OTHER_BOX, CLOSE_KEYBOARD };
    for (const End end : {End::RETURN, End::OTHER_BOX, End::CLOSE_KEYBOARD}) {
        SCOPED_TRACE(int(end));
        // The previous round's hook destroyed its view, so each round needs a new one. The box is
        // kept, and its text is overwritten by what this round types.
        view = std::make_unique<EditBoxPlatformView>(Rect(4, 20, 56, 24), &editBox);
        view->setInputMode(EditBoxPlatformView::SINGLE_LINE);
        // The hook runs from inside a call on this very view, so whatever comes after the hook in
        // that call must not touch the view any more.
        editBox.setEndEditingHook([this](const std::string&) { view.reset(); });
        EditBoxImpl otherBox;
        EditBoxPlatformView other(Rect(4, 50, 56, 24), &otherBox);
        other.setInputMode(EditBoxPlatformView::SINGLE_LINE);
        view->openKeyboard();
        type("ok");
        switch (end) {
        case End::RETURN: type("\n"); break;
        // Opening the other keyboard ends the edit on the first box, whose hook destroys its view
        // in the middle of the handover. The other box must still become first responder.
        case End::OTHER_BOX: other.openKeyboard(); break;
        case End::CLOSE_KEYBOARD: view->closeKeyboard(); break;
        }
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(editBox.getText(), "ok");
        // Only this way of ending leaves a box attached. After Return or closeKeyboard the word
        // "next" must reach nobody, so the other box stays empty.
        const bool handedOn = end == End::OTHER_BOX;
        EXPECT_EQ(other.getTextInput()->isFirstResponder(), handedOn);
        type("next");
        EXPECT_EQ(other.text(), handedOn ? "next" : "");
    }
}

TEST_F(EditBoxTest, a_box_its_delegate_closes_when_editing_ends_still_hands_the_final_text_to_the_end_hook)
{
    // The view goes already at the "ended" event, one step earlier than in the test before. The
    // return event and the hook still have to follow with "done", so the final text cannot depend
    // on the view being alive.
    recorder.whenEnded = [this] { view.reset(); };
    view->setInputMode(EditBoxPlatformView::SINGLE_LINE);
    view->openKeyboard();
    type("done\n");
    EXPECT_EQ(view, nullptr);
    const std::vector<std::string> expected = {"began", "changed done", "ended done", "return done", "hook done"};
    EXPECT_EQ(recorder.events, expected);
}


// The whole path of a key press: the window's characters, backspace and Return arrive at the
// platform view, which hands them to the IME dispatcher while the keyboard is open.
class EditBoxWindowTest : public GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        CCEAGLView::Options options;
        options.frame = Size(64, 64);
        options.headless = true;
        view = GLViewImpl::createWithEAGLView(CCEAGLView::viewWithFrame(options));
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setOpenGLView(view);
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->mainLoop();
    }

    void TearDown() override
    {
        Director::destroyInstance();
        // No further pass of the main loop follows, so the pool is emptied by hand, after the
        // director is gone.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    GLViewImpl* view = nullptr;
};

TEST_F(EditBoxWindowTest, window_keys_edit_an_open_edit_box_and_return_closes_it)
{
    EditBoxImpl editBox;
    // The limit is in characters here too: the first four keys fill it although they take eight
    // bytes in UTF-8.
    editBox.setMaxLength(4);
    RecordingDelegate recorder;
    editBox.setDelegate(&recorder);
    EditBoxPlatformView platformView(Rect(0, 20, 64, 24), &editBox);
    platformView.setInputMode(EditBoxPlatformView::SINGLE_LINE);
    GlfwWindow::Listener* window = view->getPlatformView();

    window->onCharacter('x');  // no keyboard yet: nothing reaches the box
    EXPECT_EQ(platformView.text(), "");
    platformView.openKeyboard();
    // The window delivers whole code points, while the box stores UTF-8: 0xF1 becomes two bytes
    // and 0x1F600 becomes four.
    for (unsigned key : {unsigned('o'), 0xF1u, unsigned('o'), 0x1F600u, unsigned('!')}) {
        window->onCharacter(key);
    }
    // The refused "!" never entered the text, so this removes the four-byte character before it.
    window->onBackspace();
    window->onReturn();
    window->onCharacter('z');  // closed again
    const std::vector<std::string> expected = {
        "began",
        "changed o",
        "changed o\xc3\xb1",
        "changed o\xc3\xb1o",
        "changed o\xc3\xb1o\xf0\x9f\x98\x80",  // "!" would be the fifth character: refused
        "changed o\xc3\xb1o",
        "ended o\xc3\xb1o",
        "return o\xc3\xb1o",
    };
    // Neither 'x' nor 'z' leaves an event, which shows that keys outside the open edit are
    // dropped. No end hook is set, so the list stops at the return event.
    EXPECT_EQ(recorder.events, expected);
    EXPECT_FALSE(platformView.isEditState());
}

TEST_F(EditBoxWindowTest, return_in_one_box_can_hand_the_keyboard_to_the_next)
{
    EditBoxImpl first;
    EditBoxImpl second;
    RecordingDelegate firstEvents;
    RecordingDelegate secondEvents;
    first.setDelegate(&firstEvents);
    second.setDelegate(&secondEvents);
    EditBoxPlatformView firstView(Rect(0, 40, 64, 20), &first);
    EditBoxPlatformView secondView(Rect(0, 10, 64, 20), &second);
    firstView.setInputMode(EditBoxPlatformView::SINGLE_LINE);
    secondView.setInputMode(EditBoxPlatformView::SINGLE_LINE);
    // The second keyboard opens while the first box is still handling its Return. What remains of
    // closing the first edit must therefore not detach the second box.
    first.setEndEditingHook([&](const std::string&) { secondView.openKeyboard(); });
    GlfwWindow::Listener* window = view->getPlatformView();

    firstView.openKeyboard();
    window->onCharacter('a');
    window->onReturn();
    window->onCharacter('b');
    EXPECT_EQ(firstView.text(), "a");
    EXPECT_EQ(secondView.text(), "b") << "the keyboard stays open for the next box";
    EXPECT_FALSE(firstView.isEditState());
    EXPECT_TRUE(secondView.isEditState());
    EXPECT_EQ(firstEvents.events, (std::vector<std::string>{"began", "changed a", "ended a", "return a"}));
    // No "ended" is expected, because the second box is still being edited when the lists are
    // compared.
    EXPECT_EQ(secondEvents.events, (std::vector<std::string>{"began", "changed b"}));
}

TEST_F(EditBoxWindowTest, an_edit_box_moves_the_screen_for_the_keyboard_and_replays_its_arrival)
{
    EditBoxImpl editBox;
    EditBoxPlatformView box(Rect(0, 20, 200, 30), &editBox);
    EXPECT_FALSE(box.animationSelector()) << "no keyboard has shown yet";

    ViewTextInput& screen = view->getPlatformView()->textInput();
    // A copy of the frame, so it keeps the old value while `screen` refers to the object that
    // moves.
    const Rect before = screen.frame();
    box.doAnimationWhenKeyboardMove(0.2f, 100.0f);
    EXPECT_NE(screen.frame(), before);
    box.doAnimationWhenKeyboardMove(0.2f, -5.0f);
    EXPECT_EQ(screen.frame(), before) << "a negative distance puts the screen back";

    // The box itself is not called here: the notification given to the screen is enough to change
    // its answer. The rectangles put a keyboard 30 high first at y 64, just past the 64 high
    // window, and then at y 34, where it ends flush with the edge.
    screen.onKeyboardNotification(ViewTextInput::KeyboardNotification::WILL_SHOW, Rect(0, 64, 64, 30),
                                  Rect(0, 34, 64, 30), 0.25);
    EXPECT_TRUE(box.animationSelector());
}

}  // namespace
}  // namespace engine::test
