#pragma once

#include <memory>

#include "media/WebPage.h"
#include "ui/ViewOverlay.h"
#include "ui/WebViewBackend.h"

namespace engine {
class Texture2D;
}

namespace engine::experimental::ui {

/// The Linux web view: a page rendered off screen by WPE WebKit (media::WebPage) at the view's
/// size in pixels and shown through the view overlay, over the scene at the view's rectangle.
/// The page's work and pictures advance in the scheduler's update.
class RenderedWebView : public WebViewBackend,
                        public engine::ui::OverlayContent,
                        private media::WebPage::Listener {
public:
    /// A view whose page has started; null (logged) when no web engine can run here.
    static std::unique_ptr<RenderedWebView> create();
    ~RenderedWebView() override;

    void setDelegate(Delegate* delegate) override { _delegate = delegate; }
    bool hasSuperview() const override;
    void addToView() override;
    void removeFromView() override;
    void setHidden(bool hidden) override { _hidden = hidden; }
    Rect frame() const override { return _frame; }
    void setFrame(const Rect& frame) override;
    void loadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                  const std::string& baseUrl) override;
    void loadHTMLString(const std::string& html, const std::string& baseUrl) override;
    void loadRequest(const std::string& url) override { _page.loadURI(url); }
    void stopLoading() override { _page.stopLoading(); }
    void reload() override { _page.reload(); }
    bool canGoForward() const override { return _page.canGoForward(); }
    bool canGoBack() const override { return _page.canGoBack(); }
    void goBack() override { _page.goBack(); }
    void goForward() override { _page.goForward(); }
    void evaluateJavaScript(const std::string& script) override { _page.runJavaScript(script); }
    /// Kept for the record: the page is always laid out at the view's width.
    void setScalesPageToFit(bool scales) override { _scalesPageToFit = scales; }
    std::string currentUrl() const override { return _page.uri(); }

    void updateOverlay() override;
    Texture2D* overlayTexture() const override;
    Rect overlayFrame() const override { return _frame; }

private:
    RenderedWebView() = default;
    bool decideNavigation(const std::string& url) override;
    void loadFinished() override;
    void loadFailed(const std::string& failingUrl) override;
    /// Uploads the page's latest picture into the texture.
    void uploadPicture();
    /// A base URL as the web engine takes it: a path becomes a file URL.
    static std::string baseUri(const std::string& baseUrl);

    media::WebPage _page;
    Delegate* _delegate = nullptr;
    Texture2D* _texture = nullptr;  // retained
    Rect _frame;
    bool _hidden = false;
    bool _scalesPageToFit = false;
};

}  // namespace engine::experimental::ui
