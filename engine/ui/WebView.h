#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/PlatformViewWidget.h"

namespace engine {
class Data;
}

namespace engine::experimental::ui {

class UIWebViewWrapper;

/// A widget showing a web page in its rectangle. The page is drawn by the platform's web view
/// over the scene (above every node), following the widget's place on screen. Callbacks decide
/// navigations and hear about finished and failed loads and about calls from the page's
/// scripts, made by navigating to a URL in the script scheme.
class WebView : public PlatformViewWidget {
public:
    using ShouldStartLoadingCallback = std::function<bool(WebView* sender, const std::string& url)>;
    using UrlCallback = std::function<void(WebView* sender, const std::string& url)>;

    /// An empty web view, autoreleased; null on failure.
    static WebView* create();

    WebView();
    ~WebView() override;
    bool init() override;
    std::string getDescription() const override { return "WebView"; }

    /// URLs in `scheme` ("myapp" for "myapp://...", in any case) are script calls: they go to
    /// the script callback and never load.
    void setJavascriptInterfaceScheme(const std::string& scheme);
    /// Shows `data` as a document of `mimeType` in `encoding`; relative links resolve against
    /// `baseUrl` (a path: one not starting with "/" is taken under the resource directory).
    void loadData(const Data& data, const std::string& mimeType, const std::string& encoding,
                  const std::string& baseUrl);
    /// Shows `html`, relative links resolving against `baseUrl` as for loadData.
    void loadHTMLString(const std::string& html, const std::string& baseUrl = "");
    /// Loads the absolute `url`.
    void loadURL(const std::string& url);
    /// Loads the file `fileName`, resolved through the file search paths.
    void loadFile(const std::string& fileName);
    void stopLoading();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    /// Runs `script` in the page; the result is dropped.
    void evaluateJS(const std::string& script);
    /// Whether the page is scaled to the view's width.
    void setScalesPageToFit(bool scales);

    /// Asked before each navigation; without it every navigation goes ahead.
    void setOnShouldStartLoading(const ShouldStartLoadingCallback& callback);
    /// Receives the URL of each page that finished loading.
    void setOnDidFinishLoading(const UrlCallback& callback);
    /// Receives the URL of each load that failed.
    void setOnDidFailLoading(const UrlCallback& callback);
    /// Receives each script call (the whole URL in the script scheme).
    void setOnJSCallback(const UrlCallback& callback);
    const ShouldStartLoadingCallback& getOnShouldStartLoading() const { return _onShouldStartLoading; }
    const UrlCallback& getOnDidFinishLoading() const { return _onDidFinishLoading; }
    const UrlCallback& getOnDidFailLoading() const { return _onDidFailLoading; }
    const UrlCallback& getOnJSCallback() const { return _onJSCallback; }

protected:
    void setPlatformViewFrame(const Rect& frame) override;
    void setPlatformViewVisible(bool visible) override;
    engine::ui::Widget* createCloneInstance() override;
    void copySpecialProperties(engine::ui::Widget* model) override;

private:
    /// Runs `call` with this view kept alive until the end of the frame, so a callback may
    /// release it.
    void guarded(const std::function<void()>& call);
    /// Hands `url` to `callback` when it is set.
    void notify(const UrlCallback& callback, const std::string& url);

    std::unique_ptr<UIWebViewWrapper> _webView;
    ShouldStartLoadingCallback _onShouldStartLoading;
    UrlCallback _onDidFinishLoading;
    UrlCallback _onDidFailLoading;
    UrlCallback _onJSCallback;
};

}  // namespace engine::experimental::ui
