/*
 * Builds a platform view from the program options and the context attributes, then forwards
 * presenting, events, text input and scale queries to it. The pixel and depth formats live in one
 * process-wide record, which is refreshed before each view is made from a rectangle. The two views
 * point at each other: this one owns the platform view, which holds a plain pointer back. After
 * the view is ended, most forwarding calls do nothing or return a default.
 */
#include "platform/linux/GLViewImpl.h"

#include "base/Log.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/ProgramOptions.h"

#include <new>

namespace engine {

namespace {
namespace gl_view_impl {

struct Formats {
    std::string pixelFormat = kEAGLColorFormatRGB565;
    std::uint32_t depthFormat = kDepthFormatComponent16;
};

// Built on first use and shared by all views, so a format converted for one view stays in force
// for the next.
Formats& viewImplFormats()
{
    static Formats formats;
    return formats;
}

}  // namespace gl_view_impl
}  // namespace

GLViewImpl::GLViewImpl() = default;

GLViewImpl::~GLViewImpl()
{
    // The platform view is destroyed only after this body, as a member, so its back pointer is
    // cleared first and cannot reach a half-destroyed object.
    if (_eaglView) _eaglView->setGLView(nullptr);
}

GLViewImpl* GLViewImpl::createWithEAGLView(std::unique_ptr<CCEAGLView> view)
{
    if (!view) return nullptr;
    return createAutoreleased<GLViewImpl>(std::move(view));
}

GLViewImpl* GLViewImpl::create(const std::string& viewName)
{
    GLViewImpl* view = new (std::nothrow) GLViewImpl();
    if (view && view->initWithFullScreen(viewName)) {
        view->autorelease();
        return view;
    }
    // The view has not been autoreleased on this path, so it is deleted directly; deleting null
    // does nothing when the allocation failed.
    delete view;
    return nullptr;
}

bool GLViewImpl::init(std::unique_ptr<CCEAGLView> view)
{
    if (!view) return false;
    _eaglView = std::move(view);
    _eaglView->setGLView(this);
    // Uses the size the platform view really got, which may differ from the one requested.
    setFrameSize(float(_eaglView->getWidth()), float(_eaglView->getHeight()));
    return true;
}

bool GLViewImpl::initWithFullScreen(const std::string& viewName)
{
    const ProgramOptions& options = ProgramOptions::current();
    return initWithRect(viewName, Rect(0.0f, 0.0f, float(options.width), float(options.height)));
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect)
{
    // Must come before the two format getters below, which only read the stored result.
    convertAttrs();
    CCEAGLView::Options options;
    if (!viewName.empty()) options.title = viewName;
    options.frame = rect.size;
    options.pixelFormat = getPixelFormat();
    options.depthFormat = getDepthFormat();
    const ProgramOptions& program = ProgramOptions::current();
    options.headless = program.isHeadless();
    // A size given on the command line is kept exactly; only a default size may be fitted to the
    // screen.
    options.fitToScreen = !program.sizeGiven;
    std::unique_ptr<CCEAGLView> view = CCEAGLView::viewWithFrame(options);
    // A display that is named but cannot be opened is no display: unless a window was asked
    // for explicitly, the run goes on offscreen.
    if (!view && !options.headless &&
        program.displayMode == ProgramOptions::DisplayMode::AUTOMATIC) {
        log("GLViewImpl: no window could be opened; drawing offscreen instead");
        options.headless = true;
        // The same options are tried a second time with only the headless flag changed, so size
        // and formats carry over.
        view = CCEAGLView::viewWithFrame(options);
    }
    if (!view) return false;
    view->setMultipleTouchEnabled(true);
    return init(std::move(view));
}

void GLViewImpl::convertAttrs()
{
    const GLContextAttrs attrs = getGLContextAttrs();
    gl_view_impl::Formats& formats = gl_view_impl::viewImplFormats();
    const auto colour = [&](int r, int g, int b, int a) {
        return attrs.redBits == r && attrs.greenBits == g && attrs.blueBits == b &&
               attrs.alphaBits == a;
    };
    if (colour(8, 8, 8, 8)) {
        formats.pixelFormat = kEAGLColorFormatRGBA8;
    } else if (colour(5, 6, 5, 0)) {
        formats.pixelFormat = kEAGLColorFormatRGB565;
    }
    // Both values must match a pair: depth 24 with stencil 0, or depth 16 with stencil 0, matches
    // neither branch and keeps the earlier format.
    if (attrs.depthBits == 24 && attrs.stencilBits == 8) {
        formats.depthFormat = kDepthFormat24Stencil8;
    } else if (attrs.depthBits == 0 && attrs.stencilBits == 0) {
        formats.depthFormat = kDepthFormatNone;
    }
}

const std::string& GLViewImpl::getPixelFormat()
{
    return gl_view_impl::viewImplFormats().pixelFormat;
}

std::uint32_t GLViewImpl::getDepthFormat()
{
    return gl_view_impl::viewImplFormats().depthFormat;
}

void GLViewImpl::end()
{
    CCDirectorCaller::destroy();
    _eaglView.reset();
    // This may drop the last reference and delete the object, so it has to stay the last
    // statement.
    release();
}

bool GLViewImpl::isOpenGLReady()
{
    return _eaglView != nullptr;
}

void GLViewImpl::swapBuffers()
{
    if (_eaglView) _eaglView->swapBuffers();
}

void GLViewImpl::setIMEKeyboardState(bool open)
{
    if (!_eaglView) return;
    if (open) {
        _eaglView->textInput().becomeFirstResponder();
    } else {
        _eaglView->textInput().resignFirstResponder();
    }
}

void GLViewImpl::pollEvents()
{
    if (_eaglView) _eaglView->pollEvents();
}

bool GLViewImpl::windowShouldClose()
{
    return _eaglView && _eaglView->shouldClose();
}

bool GLViewImpl::setContentScaleFactor(float factor)
{
    // These scales are not what getContentScaleFactor returns: that value comes from the platform
    // view, so setting 2 here does not by itself make isRetinaDisplay true.
    _scaleX = factor;
    _scaleY = factor;
    if (_eaglView) _eaglView->layoutSubviews();
    return true;
}

float GLViewImpl::getContentScaleFactor() const
{
    return _eaglView ? _eaglView->contentScaleFactor() : 1.0f;
}

bool GLViewImpl::isRetinaDisplay() const
{
    return getContentScaleFactor() == 2.0f;
}

void* GLViewImpl::getEAGLView() const
{
    return _eaglView.get();
}

}  // namespace engine
