#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/WebViewBackend.h"

namespace engine::experimental::ui {

/// The web view's platform half: owns the platform web view (made on first need), places it
/// over the GL view, decides each navigation (script calls in the script scheme go to the
/// script callback and never load) and passes finished and failed loads on to its callbacks.
class UIWebViewWrapper : public WebViewBackend::Delegate {
public:
    using ShouldStartLoading = std::function<bool(const std::string& url)>;
    using UrlCallback = std::function<void(const std::string& url)>;

    /// A wrapper without a web view; every callback empty.
    static std::unique_ptr<UIWebViewWrapper> webViewWrapper();
    UIWebViewWrapper() = default;
    /// Takes the web view away from over the GL view and drops it.
    ~UIWebViewWrapper() override;
    UIWebViewWrapper(const UIWebViewWrapper&) = delete;
    UIWebViewWrapper& operator=(const UIWebViewWrapper&) = delete;

    /// Makes the web view when there is none and shows it over the GL view when it is not.
    void setupWebView();
    /// Shows or hides the web view (when it exists).
    void setVisible(bool visible);
    /// Sets the web view up and moves it to the rectangle (view points) when it differs.
    void setFrame(float x, float y, float width, float height);
    void setJavascriptInterfaceScheme(const std::string& scheme) { _jsScheme = scheme; }
    const std::string& jsScheme() const { return _jsScheme; }
    /// Shows the bytes of `data` as `mimeType` in `encoding` relative to the fixed `baseUrl`.
    void loadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                  const std::string& baseUrl);
    /// Shows `html` relative to the fixed `baseUrl`.
    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    /// Loads the absolute `url`.
    void loadUrl(const std::string& url);
    /// Loads the local file at `path`.
    void loadFile(const std::string& path);
    void stopLoading();
    void reload();
    /// False without a web view.
    bool canGoForward() const;
    bool canGoBack() const;
    void goBack();
    void goForward();
    /// Runs `script` in the page; the result is dropped.
    void evaluateJS(const std::string& script);
    void setScalesPageToFit(bool scales);

    void setShouldStartLoading(ShouldStartLoading callback) { _shouldStartLoading = std::move(callback); }
    void setDidFinishLoading(UrlCallback callback) { _didFinishLoading = std::move(callback); }
    void setDidFailLoading(UrlCallback callback) { _didFailLoading = std::move(callback); }
    void setOnJsCallback(UrlCallback callback) { _onJsCallback = std::move(callback); }
    const ShouldStartLoading& shouldStartLoading() const { return _shouldStartLoading; }
    const UrlCallback& didFinishLoading() const { return _didFinishLoading; }
    const UrlCallback& didFailLoading() const { return _didFailLoading; }
    const UrlCallback& onJsCallback() const { return _onJsCallback; }
    /// The web view, or null before the first need.
    WebViewBackend* uiWebView() const { return _uiWebView.get(); }

    /// A base URL as loads use it: one beginning with "/" unchanged, any other under the
    /// resource directory; spaces as "%20" and a final "/".
    static std::string fixBaseUrl(const std::string& baseUrl);
    /// The URL of the local file at `path` ("file://" and the path with unsafe characters
    /// percent-encoded); a relative path is taken from the current directory.
    static std::string fileUrlForPath(const std::string& path);
    /// The scheme of `url` (the letters before the first ":"), empty when it has none.
    static std::string schemeOf(const std::string& url);

    bool shouldStartLoad(const std::string& url) override;
    void didFinishLoad() override;
    void didFailLoad(const std::string& failingUrl) override;

private:
    std::unique_ptr<WebViewBackend> _uiWebView;
    std::string _jsScheme;
    ShouldStartLoading _shouldStartLoading;
    UrlCallback _didFinishLoading;
    UrlCallback _didFailLoading;
    UrlCallback _onJsCallback;
};

}  // namespace engine::experimental::ui
