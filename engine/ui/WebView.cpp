/*
 * Joins a web page widget to its platform wrapper: commands go down to the wrapper, while
 * navigation questions, load results and script calls come back through lambdas installed in init.
 * Those lambdas look up the user's callbacks when an event arrives, so a callback can be set or
 * replaced after init. The user's callbacks run through guarded, which delays the effect of a
 * release made inside them. Methods that use the wrapper need a successful init first.
 */
#include "ui/WebView.h"

#include <cmath>

#include "base/Data.h"
#include "storage/FileUtils.h"
#include "ui/UIWebViewWrapper.h"

namespace engine::experimental::ui {

WebView* WebView::create()
{
    return createAutoreleased<WebView>();
}

WebView::WebView() = default;

WebView::~WebView() = default;

bool WebView::init()
{
    if (!Widget::init()) return false;
    _webView = UIWebViewWrapper::webViewWrapper();
    _webView->setShouldStartLoading([this](const std::string& url) {
        // The answer stays true when no callback is set. It is written through a captured
        // reference because guarded takes a function without a result.
        bool start = true;
        if (_onShouldStartLoading) guarded([&] { start = _onShouldStartLoading(this, url); });
        return start;
    });
    _webView->setDidFinishLoading([this](const std::string& url) { notify(_onDidFinishLoading, url); });
    _webView->setDidFailLoading([this](const std::string& url) { notify(_onDidFailLoading, url); });
    _webView->setOnJsCallback([this](const std::string& url) { notify(_onJSCallback, url); });
    return true;
}

void WebView::guarded(const std::function<void()>& call)
{
    // The callbacks come from inside the web engine, which still works with the page after
    // them: a view released by its callback goes when the frame's pool is emptied, not here.
    retain();
    // With a count of 1, retain makes it 2 and a release inside the callback brings it back to 1.
    // The autorelease below then leaves that last reference to the pool.
    call();
    autorelease();
}

void WebView::notify(const UrlCallback& callback, const std::string& url)
{
    if (callback) guarded([&] { callback(this, url); });
}

void WebView::setJavascriptInterfaceScheme(const std::string& scheme)
{
    _webView->setJavascriptInterfaceScheme(scheme);
}

void WebView::loadData(const Data& data, const std::string& mimeType, const std::string& encoding,
                       const std::string& baseUrl)
{
    // The explicit length keeps zero bytes inside the data; building the string from the pointer
    // alone would stop at the first one.
    const std::string bytes(reinterpret_cast<const char*>(data.getBytes()), std::size_t(data.getSize()));
    _webView->loadData(bytes, mimeType, encoding, baseUrl);
    updatePlatformViewVisibility();
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    _webView->loadHTMLString(html, baseUrl);
    updatePlatformViewVisibility();
}

void WebView::loadURL(const std::string& url)
{
    _webView->loadUrl(url);
    updatePlatformViewVisibility();
}

void WebView::loadFile(const std::string& fileName)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    // An unresolved name is passed on unchanged, so the wrapper receives the requested name
    // instead of an empty path.
    _webView->loadFile(fullPath.empty() ? fileName : fullPath);
    updatePlatformViewVisibility();
}

void WebView::stopLoading()
{
    _webView->stopLoading();
}

void WebView::reload()
{
    _webView->reload();
}

bool WebView::canGoBack() const
{
    return _webView->canGoBack();
}

bool WebView::canGoForward() const
{
    return _webView->canGoForward();
}

void WebView::goBack()
{
    _webView->goBack();
}

void WebView::goForward()
{
    _webView->goForward();
}

void WebView::evaluateJS(const std::string& script)
{
    _webView->evaluateJS(script);
}

void WebView::setScalesPageToFit(bool scales)
{
    _webView->setScalesPageToFit(scales);
}

void WebView::setOnShouldStartLoading(const ShouldStartLoadingCallback& callback)
{
    _onShouldStartLoading = callback;
}

void WebView::setOnDidFinishLoading(const UrlCallback& callback)
{
    _onDidFinishLoading = callback;
}

void WebView::setOnDidFailLoading(const UrlCallback& callback)
{
    _onDidFailLoading = callback;
}

void WebView::setOnJSCallback(const UrlCallback& callback)
{
    _onJSCallback = callback;
}

void WebView::setPlatformViewFrame(const Rect& frame)
{
    // Position and size are rounded separately to whole view points, with halves going away from
    // zero: 2.5 becomes 3 and -2.5 becomes -3.
    _webView->setFrame(std::round(frame.origin.x), std::round(frame.origin.y), std::round(frame.size.width),
                       std::round(frame.size.height));
}

void WebView::setPlatformViewVisible(bool visible)
{
    _webView->setVisible(visible);
}

engine::ui::Widget* WebView::createCloneInstance()
{
    return WebView::create();
}

void WebView::copySpecialProperties(engine::ui::Widget* model)
{
    auto* web = dynamic_cast<WebView*>(model);
    // A model of another class leaves this view as it was.
    if (!web) return;
    // The scheme is kept in the wrapper, not in the widget, so it is read from the model's wrapper
    // and set through this view's own.
    setJavascriptInterfaceScheme(web->_webView->jsScheme());
    // The function objects are copied, but the lambdas from init pass their own view, so a shared
    // callback receives the clone as sender for the clone's events. The model's page is not
    // copied; a clone shows nothing until it is given a load.
    _onShouldStartLoading = web->_onShouldStartLoading;
    _onDidFinishLoading = web->_onDidFinishLoading;
    _onDidFailLoading = web->_onDidFailLoading;
    _onJSCallback = web->_onJSCallback;
}

}  // namespace engine::experimental::ui
