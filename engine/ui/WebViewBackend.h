#pragma once

#include <functional>
#include <memory>
#include <string>

#include "math/Rect.h"

namespace engine::experimental::ui {

/// The platform's web view under the web view's platform half: what the half asks of it and
/// the three reports it sends back. On Linux the page is drawn by WPE WebKit over the scene
/// (RenderedWebView); where no web engine can start, a view that loads nothing stands in and
/// reports every load as failed. Tests install their own through setFactory.
class WebViewBackend {
public:
    /// The receiver of the view's reports.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        /// Asked before each navigation to `url` (absolute); false refuses it.
        virtual bool shouldStartLoad(const std::string& url) = 0;
        /// A page finished loading.
        virtual void didFinishLoad() = 0;
        /// A load failed; `failingUrl` is empty when the failure names no URL.
        virtual void didFailLoad(const std::string& failingUrl) = 0;
    };

    using Factory = std::function<std::unique_ptr<WebViewBackend>()>;

    virtual ~WebViewBackend() = default;

    /// A new view from the installed factory (WPE WebKit when it can start, else the view that
    /// loads nothing); null when none can be made.
    static std::unique_ptr<WebViewBackend> create();
    /// Replaces the factory; an empty one restores the default.
    static void setFactory(Factory factory);

    /// The receiver of the reports (not owned); null for none.
    virtual void setDelegate(Delegate* delegate) = 0;
    /// Whether the view is shown over the GL view.
    virtual bool hasSuperview() const = 0;
    /// Shows the view over the GL view.
    virtual void addToView() = 0;
    /// Takes the view away from over the GL view.
    virtual void removeFromView() = 0;
    virtual void setHidden(bool hidden) = 0;
    /// The view's rectangle in view points from the top-left corner.
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame) = 0;
    /// Shows `data` as a document of `mimeType` in `encoding`, relative to `baseUrl`.
    virtual void loadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                          const std::string& baseUrl) = 0;
    /// Shows `html` relative to `baseUrl`.
    virtual void loadHTMLString(const std::string& html, const std::string& baseUrl) = 0;
    /// Loads `url` (absolute, file URLs included).
    virtual void loadRequest(const std::string& url) = 0;
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    virtual bool canGoForward() const = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    /// Runs `script` in the page; the result is dropped.
    virtual void evaluateJavaScript(const std::string& script) = 0;
    virtual void setScalesPageToFit(bool scales) = 0;
    /// The absolute URL of the current page; empty before the first load.
    virtual std::string currentUrl() const = 0;
};

/// The stand-in where no web engine can start: it shows nothing and refuses every load,
/// reporting it as failed on the spot.
class UnavailableWebView : public WebViewBackend {
public:
    void setDelegate(Delegate* delegate) override { _delegate = delegate; }
    bool hasSuperview() const override { return _shown; }
    void addToView() override { _shown = true; }
    void removeFromView() override { _shown = false; }
    void setHidden(bool /*hidden*/) override {}
    Rect frame() const override { return _frame; }
    void setFrame(const Rect& frame) override { _frame = frame; }
    void loadData(const std::string&, const std::string&, const std::string&, const std::string& baseUrl) override;
    void loadHTMLString(const std::string& html, const std::string& baseUrl) override;
    void loadRequest(const std::string& url) override;
    void stopLoading() override {}
    void reload() override {}
    bool canGoForward() const override { return false; }
    bool canGoBack() const override { return false; }
    void goBack() override {}
    void goForward() override {}
    void evaluateJavaScript(const std::string& /*script*/) override {}
    void setScalesPageToFit(bool /*scales*/) override {}
    std::string currentUrl() const override { return ""; }

private:
    void fail(const std::string& url);

    Delegate* _delegate = nullptr;
    bool _shown = false;
    Rect _frame;
};

}  // namespace engine::experimental::ui
