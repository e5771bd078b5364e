/*
 * Sends input to a headless 320 x 568 view and checks what arrives at a delegate attached to the
 * IME dispatcher. Characters enter through the window listener interface or straight through the
 * view's text input, and end up in the delegate's recorded text, backspace count and last keyboard
 * notification. The delegate is attached before input is sent and detached before the view ends.
 * Marked text, the keyboard's shown state and the first responder are followed through the text
 * input itself.
 */
#include "platform/IMEDelegate.h"
#include "platform/IMEDispatcher.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ViewTextInput.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

/// Keeps what reaches it through the dispatcher.
class CapturingDelegate : public IMEDelegate {
public:
    std::string typed;
    int backspaces = 0;
    IMEKeyboardNotificationInfo lastShown;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Appends by length, so the bytes need no terminating null.
    void insertText(const char* text, std::size_t length) override { typed.append(text, length); }
    void deleteBackward() override { ++backspaces; }
    // Copied because the info arrives by reference and the tests read it after the notification
    // has returned.
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { lastShown = info; }
};

class ViewTextInputTest : public engine::test::GLTestFixture {
protected:
    void SetUp() override
    {
        engine::test::GLTestFixture::SetUp();
        CCEAGLView::Options options;
        options.frame = Size(320, 568);
        options.headless = true;
        view = GLViewImpl::createWithEAGLView(CCEAGLView::viewWithFrame(options));
        ASSERT_NE(view, nullptr);
        view->retain();
        ASSERT_TRUE(delegate.attachWithIME());
    }
    void TearDown() override
    {
        delegate.detachWithIME();
        if (view) view->end();
        ::testing::Test::TearDown();
    }
    ViewTextInput& input() { return view->getPlatformView()->textInput(); }

    GLViewImpl* view = nullptr;
    CapturingDelegate delegate;
};

TEST_F(ViewTextInputTest, window_keys_reach_the_attached_delegate_only_while_the_keyboard_is_open)
{
    // The window delivers its keys through the listener interface; drive the same entry points.
    GlfwWindow::Listener* platform = view->getPlatformView();
    platform->onCharacter('a');
    EXPECT_EQ(delegate.typed, "") << "the keyboard is closed";
    view->setIMEKeyboardState(true);
    platform->onCharacter('a');
    // U+4E2D must arrive as its three UTF-8 bytes, E4 B8 AD. Return arrives as a line feed, while
    // backspace is a callback of its own and takes nothing off the recorded text.
    platform->onCharacter(0x4E2D);
    platform->onBackspace();
    platform->onReturn();
    EXPECT_EQ(delegate.typed, "a\xE4\xB8\xAD\n");
    EXPECT_EQ(delegate.backspaces, 1);
    view->setIMEKeyboardState(false);
    platform->onCharacter('b');
    EXPECT_EQ(delegate.typed, "a\xE4\xB8\xAD\n");
}

TEST_F(ViewTextInputTest, marked_text_is_dropped_by_typing_and_delivered_when_unmarked)
{
    // Typing x throws the pending text away, so x alone arrives. Unmarking ni afterwards delivers
    // it, which makes xni.
    input().setMarkedText("pending");
    input().insertText("x");
    EXPECT_EQ(delegate.typed, "x");
    EXPECT_FALSE(input().markedText().has_value());
    input().setMarkedText("ni");
    input().unmarkText();
    EXPECT_EQ(delegate.typed, "xni");
}

TEST_F(ViewTextInputTest, keyboard_frames_reach_the_delegates_in_design_points_from_the_bottom)
{
    // The frame starts 352 below the top and is 216 high, so it ends at 352 + 216 = 568, the
    // view's bottom edge. Measured from the bottom its origin is therefore 0, and its height is
    // unchanged.
    input().onKeyboardNotification(ViewTextInput::KeyboardNotification::DID_SHOW, Rect(0, 352, 320, 216),
                                   Rect(0, 352, 320, 216), 0.25);
    EXPECT_FLOAT_EQ(delegate.lastShown.end.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(delegate.lastShown.end.size.height, 216.0f);
    EXPECT_FLOAT_EQ(delegate.lastShown.duration, 0.25f);
    EXPECT_TRUE(input().isKeyboardShown());
    input().onKeyboardNotification(ViewTextInput::KeyboardNotification::DID_HIDE, Rect(), Rect(), 0.25);
    EXPECT_FALSE(input().isKeyboardShown());
    EXPECT_EQ(input().caretRectForPosition(), Rect::ZERO);
}

TEST_F(ViewTextInputTest, first_responder_follows_become_and_resign)
{
    EXPECT_FALSE(input().canBecomeFirstResponder()) << "refused until opened";
    EXPECT_TRUE(input().becomeFirstResponder());
    EXPECT_TRUE(input().canBecomeFirstResponder());
    input().resignFirstResponder();
    EXPECT_FALSE(input().isFirstResponder());
    EXPECT_EQ(input().doAnimationWhenKeyboardMoveWithDuration(0.2f, -5.0f), Rect(0, 0, 320, 568))
        << "a negative distance puts the view back";
}

}  // namespace
}  // namespace engine
