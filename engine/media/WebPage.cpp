#include "media/WebPage.h"

#include "base/Log.h"
#include "base/SharedLibraries.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wayland-server.h>

#include <algorithm>

namespace engine::media
{

namespace
{
namespace web_page
{

// The WPE back end that exports rendered pages as shared-memory buffers.
constexpr const char* kBackendLibrary = "libWPEBackend-fdo-1.0.so.1";
// Main-context iterations run by one poll at most, so a busy page cannot stall a frame.
constexpr int kMaxIterationsPerPoll = 64;

// The libraries of the web engine, opened on the first page rather than linked (see
// SharedLibraries): the back end (with libwpe and the Wayland server it exports through) and WebKit
// (with GLib).
constexpr const char* kWebKitLibrary = "libWPEWebKit-1.1.so.0";

// Every function of those libraries the page calls.
#define COPPER_WEB_PAGE_FUNCTIONS(X)                                                                         \
    X(wpe_loader_init)                                                                                       \
    X(wpe_fdo_initialize_shm) X(wl_shm_buffer_get_width) X(wl_shm_buffer_get_height) X(                      \
        wl_shm_buffer_get_stride) X(wl_shm_buffer_get_format) X(wl_shm_buffer_begin_access)                  \
        X(wl_shm_buffer_get_data) X(wl_shm_buffer_end_access) X(wpe_fdo_shm_exported_buffer_get_shm_buffer)  \
            X(wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer) X(                       \
                wpe_view_backend_exportable_fdo_dispatch_frame_complete)                                     \
                X(webkit_navigation_policy_decision_get_navigation_action) X(webkit_uri_request_get_uri) X(  \
                    webkit_navigation_action_get_request) X(webkit_policy_decision_ignore)                   \
                    X(g_error_matches) X(webkit_policy_error_quark) X(g_signal_handlers_disconnect_matched)  \
                        X(g_object_unref) X(wpe_view_backend_exportable_fdo_create) X(                       \
                            wpe_view_backend_exportable_fdo_get_view_backend) X(webkit_web_view_backend_new) \
                            X(wpe_view_backend_exportable_fdo_destroy) X(webkit_web_view_new)                \
                                X(g_signal_connect_data) X(wpe_view_backend_add_activity_state)              \
                                    X(wpe_view_backend_dispatch_set_size) X(webkit_web_view_load_html)       \
                                        X(g_bytes_new) X(webkit_web_view_load_bytes) X(g_bytes_unref)        \
                                            X(webkit_web_view_load_uri) X(webkit_web_view_stop_loading)      \
                                                X(webkit_web_view_reload) X(webkit_web_view_can_go_back)     \
                                                    X(webkit_web_view_can_go_forward)                        \
                                                        X(webkit_web_view_go_back)                           \
                                                            X(webkit_web_view_go_forward)                    \
                                                                X(webkit_web_view_run_javascript)            \
                                                                    X(webkit_web_view_get_uri)               \
                                                                        X(g_main_context_iteration)

/// The page's web-engine functions, looked up in the libraries.
struct WebEngineFunctions {
    COPPER_WEB_PAGE_FUNCTIONS(COPPER_SHARED_FUNCTION_FIELD)
};

/// Opens the libraries and finds every function, once; null (logged) when they are missing.
const WebEngineFunctions* loadWebEngine()
{
    return SharedLibraries::loadOnce<WebEngineFunctions>(
        {kBackendLibrary, kWebKitLibrary},
        [](const SharedLibraries& libraries, WebEngineFunctions& functions) {
            return true COPPER_WEB_PAGE_FUNCTIONS(COPPER_SHARED_FUNCTION_BIND);
        });
}

#undef COPPER_WEB_PAGE_FUNCTIONS

/// The functions, once loadWebEngine() has succeeded (no page object exists before).
const WebEngineFunctions& wpe()
{
    return *loadWebEngine();
}

/// Loads the back end and switches it to shared memory, once; whether that worked.
bool startBackend()
{
    static const bool started = [] {
        if (!loadWebEngine()) return false;
        if (!wpe().wpe_loader_init(kBackendLibrary)) return false;
        return wpe().wpe_fdo_initialize_shm();
    }();
    return started;
}

/// Copies a shared-memory ARGB or XRGB picture (bytes B, G, R, A) into RGBA rows.
void copyPicture(wl_shm_buffer* buffer, std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    width = wpe().wl_shm_buffer_get_width(buffer);
    height = wpe().wl_shm_buffer_get_height(buffer);
    const int stride = wpe().wl_shm_buffer_get_stride(buffer);
    const bool opaque = wpe().wl_shm_buffer_get_format(buffer) == WL_SHM_FORMAT_XRGB8888;
    if (width <= 0 || height <= 0 || stride < width * 4) {
        width = height = 0;
        rgba.clear();
        return;
    }
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    wpe().wl_shm_buffer_begin_access(buffer);
    const auto* source = static_cast<const std::uint8_t*>(wpe().wl_shm_buffer_get_data(buffer));
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = source + std::size_t(row) * std::size_t(stride);
        std::uint8_t* out = rgba.data() + std::size_t(row) * std::size_t(width) * 4;
        for (int column = 0; column < width; ++column, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = opaque ? 255 : in[3];
        }
    }
    wpe().wl_shm_buffer_end_access(buffer);
}

}  // namespace web_page
}  // namespace

/// The WPE objects of one page and the signal handlers that reach back into it. It lives as
/// long as the web view does, which may be longer than the page: the web engine holds on to a
/// view with work in flight (a script still running) after the page has let it go.
struct WebPage::Engine {
    WebPage* page = nullptr;  // null once the page is gone
    wpe_view_backend_exportable_fdo* exportable = nullptr;

    WebKitWebView* view() const { return static_cast<WebKitWebView*>(page->_view); }

    /// Calls `handler` with this engine on the view's `signal`.
    void connect(const char* signal, GCallback handler)
    {
        web_page::wpe().g_signal_connect_data(page->_view, signal, handler, this, nullptr, GConnectFlags(0));
    }

    static void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
    {
        auto* engine = static_cast<Engine*>(data);
        if (!engine->page) {
            web_page::wpe().wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(
                engine->exportable, buffer);
            return;
        }
        WebPage& page = *engine->page;
        web_page::copyPicture(web_page::wpe().wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer),
                              page._picture, page._pictureWidth, page._pictureHeight);
        page._newPicture = !page._picture.empty();
        web_page::wpe().wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(
            engine->exportable, buffer);
        web_page::wpe().wpe_view_backend_exportable_fdo_dispatch_frame_complete(engine->exportable);
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return FALSE;
        }
        WebPage& page = *static_cast<Engine*>(data)->page;
        WebKitNavigationAction* action =
            web_page::wpe().webkit_navigation_policy_decision_get_navigation_action(
                reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
        const gchar* uri = web_page::wpe().webkit_uri_request_get_uri(
            web_page::wpe().webkit_navigation_action_get_request(action));
        if (!page._listener || page._listener->decideNavigation(uri ? uri : "")) return FALSE;
        web_page::wpe().webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        WebPage& page = *static_cast<Engine*>(data)->page;
        if (event == WEBKIT_LOAD_STARTED) page._loadFailed = false;
        if (event == WEBKIT_LOAD_FINISHED && !page._loadFailed && page._listener)
            page._listener->loadFinished();
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error,
                               gpointer data)
    {
        WebPage& page = *static_cast<Engine*>(data)->page;
        page._loadFailed = true;
        // A navigation this page refused is not a failure of the page.
        const bool refused =
            web_page::wpe().g_error_matches(error, web_page::wpe().webkit_policy_error_quark(),
                                            WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        if (!refused && page._listener) page._listener->loadFailed(failingUri ? failingUri : "");
        return TRUE;  // no error page
    }
};

WebPage::WebPage() = default;

WebPage::~WebPage()
{
    if (_view) {
        web_page::wpe().g_signal_handlers_disconnect_matched(_view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                             nullptr, _engine.get());
        // The view's last reference destroys the exportable and the engine through the
        // backend's destroy notify, now or once the web engine lets the view go.
        Engine* engine = _engine.release();
        engine->page = nullptr;
        web_page::wpe().g_object_unref(_view);
    }
}

bool WebPage::open(int width, int height)
{
    if (_view) return true;
    if (!web_page::startBackend()) {
        log("WebPage: the WPE back end '%s' cannot start", web_page::kBackendLibrary);
        return false;
    }
    static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, &Engine::exportShmBuffer,
                                                                  nullptr, nullptr};
    _engine = std::make_unique<Engine>();
    _engine->page = this;
    _engine->exportable = web_page::wpe().wpe_view_backend_exportable_fdo_create(
        &client, _engine.get(), std::uint32_t(std::max(1, width)), std::uint32_t(std::max(1, height)));
    if (!_engine->exportable) {
        log("WebPage: no web view can be made");
        _engine.reset();
        return false;
    }
    wpe_view_backend* backend =
        web_page::wpe().wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable);
    WebKitWebViewBackend* viewBackend = web_page::wpe().webkit_web_view_backend_new(
        backend,
        [](gpointer data) {
            auto* engine = static_cast<Engine*>(data);
            web_page::wpe().wpe_view_backend_exportable_fdo_destroy(engine->exportable);
            delete engine;
        },
        _engine.get());
    _view = web_page::wpe().webkit_web_view_new(viewBackend);
    _engine->connect("decide-policy", G_CALLBACK(&Engine::decidePolicy));
    _engine->connect("load-changed", G_CALLBACK(&Engine::loadChanged));
    _engine->connect("load-failed", G_CALLBACK(&Engine::loadFailed));
    web_page::wpe().wpe_view_backend_add_activity_state(
        backend, wpe_view_activity_state_visible | wpe_view_activity_state_in_window);
    return true;
}

void WebPage::resize(int width, int height)
{
    if (!_view) return;
    web_page::wpe().wpe_view_backend_dispatch_set_size(
        web_page::wpe().wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable),
        std::uint32_t(std::max(1, width)), std::uint32_t(std::max(1, height)));
}

void WebPage::loadHTML(const std::string& html, const std::string& baseUri)
{
    if (_view)
        web_page::wpe().webkit_web_view_load_html(_engine->view(), html.c_str(),
                                                  baseUri.empty() ? nullptr : baseUri.c_str());
}

void WebPage::loadBytes(const std::string& data, const std::string& mimeType, const std::string& encoding,
                        const std::string& baseUri)
{
    if (!_view) return;
    GBytes* bytes = web_page::wpe().g_bytes_new(data.data(), data.size());
    web_page::wpe().webkit_web_view_load_bytes(
        _engine->view(), bytes, mimeType.empty() ? nullptr : mimeType.c_str(),
        encoding.empty() ? nullptr : encoding.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
    web_page::wpe().g_bytes_unref(bytes);
}

void WebPage::loadURI(const std::string& uri)
{
    if (_view) web_page::wpe().webkit_web_view_load_uri(_engine->view(), uri.c_str());
}

void WebPage::stopLoading()
{
    if (_view) web_page::wpe().webkit_web_view_stop_loading(_engine->view());
}

void WebPage::reload()
{
    if (_view) web_page::wpe().webkit_web_view_reload(_engine->view());
}

bool WebPage::canGoBack() const
{
    return _view && web_page::wpe().webkit_web_view_can_go_back(_engine->view());
}

bool WebPage::canGoForward() const
{
    return _view && web_page::wpe().webkit_web_view_can_go_forward(_engine->view());
}

void WebPage::goBack()
{
    if (_view) web_page::wpe().webkit_web_view_go_back(_engine->view());
}

void WebPage::goForward()
{
    if (_view) web_page::wpe().webkit_web_view_go_forward(_engine->view());
}

void WebPage::runJavaScript(const std::string& script)
{
    if (_view)
        web_page::wpe().webkit_web_view_run_javascript(_engine->view(), script.c_str(), nullptr, nullptr,
                                                       nullptr);
}

std::string WebPage::uri() const
{
    const gchar* current = _view ? web_page::wpe().webkit_web_view_get_uri(_engine->view()) : nullptr;
    return current ? current : "";
}

bool WebPage::poll()
{
    // The work is every page's: another page's report may release this one.
    const std::weak_ptr<bool> alive = _alive;
    for (int i = 0;
         i < web_page::kMaxIterationsPerPoll && web_page::wpe().g_main_context_iteration(nullptr, FALSE);
         ++i) {
    }
    if (alive.expired()) return false;
    const bool arrived = _newPicture;
    _newPicture = false;
    return arrived;
}

}  // namespace engine
