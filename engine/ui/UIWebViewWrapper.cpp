/*
 * Puts a platform web view behind a small interface that creates it on demand. Loads, frame
 * changes, scripts and scaling go through setupWebView, whereas navigation and visibility act only
 * on a view that already exists. Paths and base URLs are rewritten on the way down. On the way up,
 * the delegate methods route page requests, either to the script callback or to the should-start
 * callback, and report finished and failed loads.
 */
#include "ui/UIWebViewWrapper.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "storage/FileUtils.h"

namespace engine::experimental::ui {

namespace {
namespace web_view_wrapper {

/// The resource directory, ending in "/"; empty when no resource root is known.
std::string resourceDirectory()
{
    // Looking up "." yields the root with a dot at the end: "/app/res/." loses its last character
    // and becomes "/app/res/". A result without "/." at the end means no root was found.
    const std::string here = FileUtils::getInstance()->fullPathForFilename(".");
    if (here.size() >= 2 && here.compare(here.size() - 2, 2, "/.") == 0) return here.substr(0, here.size() - 1);
    return "";
}

std::string replaceSpaces(const std::string& text)
{
    // Only spaces are rewritten, so escapes already present, such as "%41", pass through
    // unchanged.
    std::string result;
    for (const char c : text) {
        if (c == ' ') {
            result += "%20";
        } else {
            result += c;
        }
    }
    return result;
}

bool unreservedInPath(unsigned char c)
{
    // The slash is let through so that path separators survive encoding. The parameter is unsigned
    // because std::isalnum is undefined for negative char values.
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

/// Whether two URL schemes are the same: schemes ignore case.
bool sameScheme(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace web_view_wrapper
}  // namespace

std::unique_ptr<UIWebViewWrapper> UIWebViewWrapper::webViewWrapper()
{
    return std::make_unique<UIWebViewWrapper>();
}

UIWebViewWrapper::~UIWebViewWrapper()
{
    if (!_uiWebView) return;
    // The delegate link is cut before the view is removed, so nothing the removal triggers can
    // call into an object that is being destroyed.
    _uiWebView->setDelegate(nullptr);
    _uiWebView->removeFromView();
    _uiWebView.reset();
}

void UIWebViewWrapper::setupWebView()
{
    // Creation can fail, so callers test _uiWebView again afterwards; a later call simply tries
    // once more. The delegate is set once per view, while attaching is repeated whenever the view
    // has no parent.
    if (!_uiWebView) {
        _uiWebView = WebViewBackend::create();
        if (!_uiWebView) return;
        _uiWebView->setDelegate(this);
    }
    if (!_uiWebView->hasSuperview()) _uiWebView->addToView();
}

void UIWebViewWrapper::setVisible(bool visible)
{
    // Has no effect until a load, frame, script or scaling call has created the view.
    if (_uiWebView) _uiWebView->setHidden(!visible);
}

void UIWebViewWrapper::setFrame(float x, float y, float width, float height)
{
    setupWebView();
    if (!_uiWebView) return;
    const Rect frame(x, y, width, height);
    // An unchanged rectangle is not sent again, so calling this every frame does not disturb the
    // view.
    if (!_uiWebView->frame().equals(frame)) _uiWebView->setFrame(frame);
}

void UIWebViewWrapper::loadData(const std::string& data, const std::string& mimeType,
                                const std::string& encoding, const std::string& baseUrl)
{
    // Set up first like every other load: data given before any other call is shown too.
    setupWebView();
    if (_uiWebView) _uiWebView->loadData(data, mimeType, encoding, fixBaseUrl(baseUrl));
}

void UIWebViewWrapper::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    setupWebView();
    if (_uiWebView) _uiWebView->loadHTMLString(html, fixBaseUrl(baseUrl));
}

void UIWebViewWrapper::loadUrl(const std::string& url)
{
    setupWebView();
    if (_uiWebView) _uiWebView->loadRequest(url);
}

void UIWebViewWrapper::loadFile(const std::string& path)
{
    setupWebView();
    if (_uiWebView) _uiWebView->loadRequest(fileUrlForPath(path));
}

void UIWebViewWrapper::stopLoading()
{
    if (_uiWebView) _uiWebView->stopLoading();
}

void UIWebViewWrapper::reload()
{
    if (_uiWebView) _uiWebView->reload();
}

bool UIWebViewWrapper::canGoForward() const
{
    return _uiWebView && _uiWebView->canGoForward();
}

bool UIWebViewWrapper::canGoBack() const
{
    return _uiWebView && _uiWebView->canGoBack();
}

void UIWebViewWrapper::goBack()
{
    if (_uiWebView) _uiWebView->goBack();
}

void UIWebViewWrapper::goForward()
{
    if (_uiWebView) _uiWebView->goForward();
}

void UIWebViewWrapper::evaluateJS(const std::string& script)
{
    setupWebView();
    if (_uiWebView) _uiWebView->evaluateJavaScript(script);
}

void UIWebViewWrapper::setScalesPageToFit(bool scales)
{
    setupWebView();
    if (_uiWebView) _uiWebView->setScalesPageToFit(scales);
}

std::string UIWebViewWrapper::fixBaseUrl(const std::string& baseUrl)
{
    std::string fixed = baseUrl;
    // A relative base is placed under the resource directory: with "/app/res/", the base "my
    // pages" becomes "/app/res/my%20pages/", and an empty base becomes the directory itself.
    if (fixed.empty() || fixed[0] != '/') fixed = web_view_wrapper::resourceDirectory() + fixed;
    fixed = web_view_wrapper::replaceSpaces(fixed);
    // Relative links resolve against everything up to the last slash, so without this one the
    // final folder of the base would be lost. If no directory is known and the base is empty, the
    // result is "/".
    if (fixed.empty() || fixed.back() != '/') fixed += '/';
    return fixed;
}

std::string UIWebViewWrapper::fileUrlForPath(const std::string& path)
{
    static const char* const kHex = "0123456789ABCDEF";
    // A relative path is taken from the current directory: after "file://" it would name a host.
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        // The error_code overload does not throw; on failure the directory is empty and the path
        // is simply taken from "/".
        const std::string current = std::filesystem::current_path(error).string();
        // The separator is left out when the current directory already ends in a slash, as "/"
        // does, to avoid doubling it.
        absolute = current + (current.empty() || current.back() != '/' ? "/" : "") + path;
    }
    std::string url = "file://";
    for (const char c : absolute) {
        const auto byte = static_cast<unsigned char>(c);
        if (web_view_wrapper::unreservedInPath(byte)) {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0f];
        }
    }
    return url;
}

std::string UIWebViewWrapper::schemeOf(const std::string& url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    for (std::size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
    }
    return url.substr(0, colon);
}

bool UIWebViewWrapper::shouldStartLoad(const std::string& url)
{
    // The empty check is needed because schemeOf returns "" for a URL without a scheme, which
    // would otherwise match an unset _jsScheme and block the load.
    if (!_jsScheme.empty() && web_view_wrapper::sameScheme(schemeOf(url), _jsScheme)) {
        // A call from the page's scripts: handed over, never loaded (also without a receiver).
        if (_onJsCallback) _onJsCallback(url);
        return false;
    }
    // Without a callback, or with an empty URL, the load is allowed.
    if (_shouldStartLoading && !url.empty()) return _shouldStartLoading(url);
    return true;
}

void UIWebViewWrapper::didFinishLoad()
{
    // The address is read from the view, so both the callback and the view have to exist.
    if (_didFinishLoading && _uiWebView) _didFinishLoading(_uiWebView->currentUrl());
}

void UIWebViewWrapper::didFailLoad(const std::string& failingUrl)
{
    // A failure that carries no URL is not passed on.
    if (_didFailLoading && !failingUrl.empty()) _didFailLoading(failingUrl);
}

}  // namespace engine::experimental::ui
