/*
 * Implements the platform backend for Linux as free functions that keep no state here and forward
 * to the objects that do the work. The keyboard functions share one lookup, made anew on each
 * call, so they follow the Director's current view.
 */
#include "platform/PlatformBackend.h"

#include "platform/linux/AccelerometerSource.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/ViewTextInput.h"
#include "scene/Director.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/SystemFontRenderer.h"
#include "platform/linux/UrlOpener.h"

namespace engine::platform_backend {

void runMainLoop()
{
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    CCDirectorCaller::runLoop();
}

void setAnimationInterval(double seconds) { CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(seconds); }

bool openUrl(const std::string& url) { return UrlOpener::open(url); }

void setAccelerometerEnabled(bool enabled) { AccelerometerSource::getInstance()->setEnabled(enabled); }

void setAccelerometerInterval(float seconds) { AccelerometerSource::getInstance()->setInterval(seconds); }

Data renderText(const char* text, const FontDefinition& definition, std::uint8_t align, int& width, int& height)
{
    SystemFontRenderer::Bitmap bitmap = SystemFontRenderer::getInstance()->render(text, definition, align);
    // On this path width and height keep the caller's values, so test the returned Data before
    // using them.
    if (bitmap.pixels.isNull()) return Data();
    width = bitmap.width;
    height = bitmap.height;
    // A member of a local is not moved implicitly on return, hence the explicit std::move.
    return std::move(bitmap.pixels);
}

namespace {

/// The text input of the running platform view, or null.
ViewTextInput* viewTextInput()
{
    // The cast yields null both for no view and for a view of another type, so one test covers
    // both.
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    CCEAGLView* platformView = view != nullptr ? view->getPlatformView() : nullptr;
    return platformView != nullptr ? &platformView->textInput() : nullptr;
}

}  // namespace

bool isKeyboardShown()
{
    const ViewTextInput* input = viewTextInput();
    return input != nullptr && input->isKeyboardShown();
}

void moveViewForKeyboard(float duration, float distance)
{
    // Without a text input the move is dropped, not kept for later.
    if (ViewTextInput* input = viewTextInput()) input->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

bool replayKeyboardShow()
{
    // False can also mean that there is no text input.
    ViewTextInput* input = viewTextInput();
    return input != nullptr && input->doAnimationWhenAnotherEditBeClicked();
}

}  // namespace engine::platform_backend
