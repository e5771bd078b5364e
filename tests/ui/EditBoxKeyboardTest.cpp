// The place holder of a multi-line edit box fading with the text.

#include <gtest/gtest.h>

#include <memory>

#include "ClockedUiSceneTest.h"
#include "platform/IMEDispatcher.h"
#include "text/Label.h"
#include "ui/EditBoxEngineTextInput.h"
#include "ui/EditBoxImpl.h"
#include "ui/EditBoxPlatformView.h"

namespace engine::test {
namespace {

using ui::EditBoxImpl;
using ui::EditBoxPlatformView;

class EditBoxPlaceholderTest : public ClockedUiSceneTest {
protected:
    void run(double seconds)
    {
        // Calls frame() once for each sixtieth of a second asked for, so run(0.1) makes about six
        // calls.
        for (double t = 0; t < seconds; t += 1.0 / 60.0) frame();
    }
    EditBoxImpl editBox;
};

TEST_F(EditBoxPlaceholderTest, a_multi_line_place_holder_fades_out_with_typed_text_and_back_when_emptied)
{
    EditBoxPlatformView view(Rect(4, 20, 120, 60), &editBox);  // multi-line at creation
    // The cast is unchecked and relies on the view using the engine's own text input. Both
    // pointers belong to the multi-line input made here, so they are used only until the mode
    // changes.
    auto* input = static_cast<ui::EditBoxEngineTextInput*>(view.getTextInput());
    Label* placeholder = input->getPlaceholderLabel();
    ASSERT_NE(placeholder, nullptr);
    view.setPlaceHolder("Say something");
    input->addToScreen();
    EXPECT_EQ(placeholder->getOpacity(), 255) << "an empty box shows its place holder at once";
    EXPECT_EQ(placeholder->getString(), "Say something");

    view.openKeyboard();
    const std::string typed = "hi";
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(typed.c_str(), typed.size());
    EXPECT_EQ(input->getLabel()->getString(), "hi");
    // After 0.1 seconds the opacity must lie strictly between 0 and 255. The 0.2 seconds that
    // follow bring the total to 0.3, by which time the fade must have finished.
    run(0.1);
    EXPECT_GT(placeholder->getOpacity(), 0);
    EXPECT_LT(placeholder->getOpacity(), 255) << "fading, not switched";
    run(0.2);
    EXPECT_EQ(placeholder->getOpacity(), 0);

    view.setText("");
    run(0.3);
    EXPECT_EQ(placeholder->getOpacity(), 255);
    view.closeKeyboard();

    view.setInputMode(EditBoxPlatformView::SINGLE_LINE);
    // The input is fetched again because a change of mode can replace it, which would leave the
    // earlier pointer stale.
    EXPECT_EQ(static_cast<ui::EditBoxEngineTextInput*>(view.getTextInput())->getPlaceholderLabel(), nullptr)
        << "a single-line box shows its place holder on its own label";
}

}  // namespace
}  // namespace engine::test
