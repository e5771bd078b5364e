#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::media {

/// A web page rendered off screen by WPE WebKit into RGBA pictures (its shared-memory export:
/// no display and no GPU needed). The web engine runs in its own processes; its work reaches
/// this object only through poll(), on the thread that opened the page.
class WebPage {
public:
    /// The receiver of the page's reports.
    class Listener {
    public:
        virtual ~Listener() = default;
        /// Asked before each navigation to `url`; false refuses it.
        virtual bool decideNavigation(const std::string& url) = 0;
        /// The page finished loading.
        virtual void loadFinished() = 0;
        /// A load failed (refused navigations are not failures); `failingUrl` may be empty.
        virtual void loadFailed(const std::string& failingUrl) = 0;
    };

    WebPage();
    ~WebPage();
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    /// Starts a page of `width` × `height` pixels (at least 1 × 1). False (one logged line) when
    /// no web engine can run here.
    bool open(int width, int height);
    bool isOpen() const { return _view != nullptr; }
    /// The receiver of the reports (not owned); null for none.
    void setListener(Listener* listener) { _listener = listener; }
    /// Gives the page a new size in pixels (at least 1 × 1).
    void resize(int width, int height);

    /// Shows `html`, relative links resolving against `baseUri`.
    void loadHTML(const std::string& html, const std::string& baseUri);
    /// Shows `data` as a document of `mimeType` in `encoding`, relative to `baseUri`.
    void loadBytes(const std::string& data, const std::string& mimeType, const std::string& encoding,
                   const std::string& baseUri);
    void loadURI(const std::string& uri);
    void stopLoading();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    /// Runs `script` in the page; the result is dropped.
    void runJavaScript(const std::string& script);
    /// The current page's URI; empty before the first load.
    std::string uri() const;

    /// Runs the web engine's pending work (every page's) without waiting; true when a new
    /// picture arrived. False when a report it ran has destroyed this page: the caller may be
    /// gone too and must not go on with it.
    bool poll();
    /// The latest picture: premultiplied RGBA, rows from the top; empty before the first.
    const std::vector<std::uint8_t>& picture() const { return _picture; }
    int pictureWidth() const { return _pictureWidth; }
    int pictureHeight() const { return _pictureHeight; }

private:
    struct Engine;
    friend struct Engine;

    Listener* _listener = nullptr;
    std::unique_ptr<Engine> _engine;
    void* _view = nullptr;  // the web view (a GObject), null until open
    std::vector<std::uint8_t> _picture;
    int _pictureWidth = 0;
    int _pictureHeight = 0;
    bool _newPicture = false;
    bool _loadFailed = false;  // the current load has failed: its finish is not reported
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // expires with the page
};

}  // namespace engine::media
