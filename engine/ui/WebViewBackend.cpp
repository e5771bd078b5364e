#include "ui/WebViewBackend.h"

#include "base/Log.h"
#include "ui/RenderedWebView.h"

namespace engine::experimental::ui {

namespace {
namespace web_view_backend {

WebViewBackend::Factory& installedFactory()
{
    static WebViewBackend::Factory factory;
    return factory;
}

}  // namespace web_view_backend
}  // namespace

std::unique_ptr<WebViewBackend> WebViewBackend::create()
{
    if (const Factory& factory = web_view_backend::installedFactory()) return factory();
    if (std::unique_ptr<WebViewBackend> rendered = RenderedWebView::create()) return rendered;
    return std::make_unique<UnavailableWebView>();
}

void WebViewBackend::setFactory(Factory factory)
{
    web_view_backend::installedFactory() = std::move(factory);
}

void UnavailableWebView::loadData(const std::string&, const std::string&, const std::string&,
                                  const std::string& baseUrl)
{
    fail(baseUrl);
}

void UnavailableWebView::loadHTMLString(const std::string& /*html*/, const std::string& baseUrl)
{
    fail(baseUrl);
}

void UnavailableWebView::loadRequest(const std::string& url)
{
    fail(url);
}

void UnavailableWebView::fail(const std::string& url)
{
    log("WebView: no web engine can run here; '%s' is not loaded", url.c_str());
    // The delegate hears of the failure before the load call returns, so it has to be set before
    // loading.
    if (_delegate) _delegate->didFailLoad(url);
}

}  // namespace engine::experimental::ui
