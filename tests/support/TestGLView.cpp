/*
 * Supplies a director whose view draws into the shared test context. The context is made current
 * first, then a view is reused or created, and the design resolution is set last on either one.
 */
#include "support/TestGLView.h"

#include "scene/Director.h"
#include "support/GLTestContext.h"

namespace engine {
namespace test {

TestGLView* TestGLView::create(int width, int height)
{
    return createAutoreleased<TestGLView>(width, height);
}

bool TestGLView::init(int width, int height)
{
    if (width <= 0 || height <= 0) return false;
    setFrameSize(float(width), float(height));
    return true;
}

Director* ensureDirectorWithView(int width, int height, float designWidth, float designHeight,
                                 ResolutionPolicy policy)
{
    if (!ensureGLContext(width, height)) return nullptr;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // The cast also gives null when the director has no view, which stops the test before the
    // frame size is read.
    const bool reusable = dynamic_cast<TestGLView*>(view) &&
                          view->getFrameSize() == Size(float(width), float(height));
    if (!reusable) {
        view = TestGLView::create(width, height);
        if (!view) return nullptr;
        director->setOpenGLView(view);
    }
    view->setDesignResolutionSize(designWidth, designHeight, policy);
    return director;
}

}  // namespace test
}  // namespace engine
