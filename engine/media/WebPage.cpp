#include "media/WebPage.h"

#include "base/Log.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wayland-server.h>

#include <algorithm>

namespace engine::media {

namespace {
namespace web_page {

// The WPE back end that exports rendered pages as shared-memory buffers.
constexpr const char* kBackendLibrary = "libWPEBackend-fdo-1.0.so.1";
// Main-context iterations run by one poll at most, so a busy page cannot stall a frame.
constexpr int kMaxIterationsPerPoll = 64;

/// Loads the back end and switches it to shared memory, once; whether that worked.
bool startBackend()
{
    static const bool started = [] {
        if (!wpe_loader_init(kBackendLibrary)) return false;
        return wpe_fdo_initialize_shm();
    }();
    return started;
}

/// Copies a shared-memory ARGB or XRGB picture (bytes B, G, R, A) into RGBA rows.
void copyPicture(wl_shm_buffer* buffer, std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    width = wl_shm_buffer_get_width(buffer);
    height = wl_shm_buffer_get_height(buffer);
    const int stride = wl_shm_buffer_get_stride(buffer);
    const bool opaque = wl_shm_buffer_get_format(buffer) == WL_SHM_FORMAT_XRGB8888;
    if (width <= 0 || height <= 0 || stride < width * 4) {
        width = height = 0;
        rgba.clear();
        return;
    }
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    wl_shm_buffer_begin_access(buffer);
    const auto* source = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(buffer));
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
    wl_shm_buffer_end_access(buffer);
}

}  // namespace web_page
}  // namespace

/// The WPE objects of one page and the signal handlers that reach back into it.
struct WebPage::Engine {
    WebPage* page = nullptr;
    wpe_view_backend_exportable_fdo* exportable = nullptr;

    WebKitWebView* view() const { return WEBKIT_WEB_VIEW(page->_view); }

    static void exportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer)
    {
        auto* engine = static_cast<Engine*>(data);
        WebPage& page = *engine->page;
        web_page::copyPicture(wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer), page._picture,
                              page._pictureWidth, page._pictureHeight);
        page._newPicture = !page._picture.empty();
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(engine->exportable, buffer);
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(engine->exportable);
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return FALSE;
        }
        WebPage& page = *static_cast<Engine*>(data)->page;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!page._listener || page._listener->decideNavigation(uri ? uri : "")) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        WebPage& page = *static_cast<Engine*>(data)->page;
        if (event == WEBKIT_LOAD_STARTED) page._loadFailed = false;
        if (event == WEBKIT_LOAD_FINISHED && !page._loadFailed && page._listener) page._listener->loadFinished();
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer data)
    {
        WebPage& page = *static_cast<Engine*>(data)->page;
        page._loadFailed = true;
        // A navigation this page refused is not a failure of the page.
        const bool refused = g_error_matches(error, WEBKIT_POLICY_ERROR,
                                             WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
        if (!refused && page._listener) page._listener->loadFailed(failingUri ? failingUri : "");
        return TRUE;  // no error page
    }
};

WebPage::WebPage() = default;

WebPage::~WebPage()
{
    if (_view) {
        g_signal_handlers_disconnect_by_data(_view, _engine.get());
        g_object_unref(_view);  // also destroys the exportable through the backend's destroy notify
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
    _engine->exportable = wpe_view_backend_exportable_fdo_create(&client, _engine.get(), std::uint32_t(std::max(1, width)),
                                                                 std::uint32_t(std::max(1, height)));
    if (!_engine->exportable) {
        log("WebPage: no web view can be made");
        _engine.reset();
        return false;
    }
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable);
    WebKitWebViewBackend* viewBackend = webkit_web_view_backend_new(
        backend,
        [](gpointer exportable) {
            wpe_view_backend_exportable_fdo_destroy(static_cast<wpe_view_backend_exportable_fdo*>(exportable));
        },
        _engine->exportable);
    _view = webkit_web_view_new(viewBackend);
    g_signal_connect(_view, "decide-policy", G_CALLBACK(&Engine::decidePolicy), _engine.get());
    g_signal_connect(_view, "load-changed", G_CALLBACK(&Engine::loadChanged), _engine.get());
    g_signal_connect(_view, "load-failed", G_CALLBACK(&Engine::loadFailed), _engine.get());
    wpe_view_backend_add_activity_state(backend, wpe_view_activity_state_visible | wpe_view_activity_state_in_window);
    return true;
}

void WebPage::resize(int width, int height)
{
    if (!_view) return;
    wpe_view_backend_dispatch_set_size(wpe_view_backend_exportable_fdo_get_view_backend(_engine->exportable),
                                       std::uint32_t(std::max(1, width)), std::uint32_t(std::max(1, height)));
}

void WebPage::loadHTML(const std::string& html, const std::string& baseUri)
{
    if (_view) webkit_web_view_load_html(_engine->view(), html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
}

void WebPage::loadBytes(const std::string& data, const std::string& mimeType, const std::string& encoding,
                        const std::string& baseUri)
{
    if (!_view) return;
    GBytes* bytes = g_bytes_new(data.data(), data.size());
    webkit_web_view_load_bytes(_engine->view(), bytes, mimeType.empty() ? nullptr : mimeType.c_str(),
                               encoding.empty() ? nullptr : encoding.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
    g_bytes_unref(bytes);
}

void WebPage::loadURI(const std::string& uri)
{
    if (_view) webkit_web_view_load_uri(_engine->view(), uri.c_str());
}

void WebPage::stopLoading()
{
    if (_view) webkit_web_view_stop_loading(_engine->view());
}

void WebPage::reload()
{
    if (_view) webkit_web_view_reload(_engine->view());
}

bool WebPage::canGoBack() const
{
    return _view && webkit_web_view_can_go_back(_engine->view());
}

bool WebPage::canGoForward() const
{
    return _view && webkit_web_view_can_go_forward(_engine->view());
}

void WebPage::goBack()
{
    if (_view) webkit_web_view_go_back(_engine->view());
}

void WebPage::goForward()
{
    if (_view) webkit_web_view_go_forward(_engine->view());
}

void WebPage::runJavaScript(const std::string& script)
{
    if (_view) webkit_web_view_run_javascript(_engine->view(), script.c_str(), nullptr, nullptr, nullptr);
}

std::string WebPage::uri() const
{
    const gchar* current = _view ? webkit_web_view_get_uri(_engine->view()) : nullptr;
    return current ? current : "";
}

bool WebPage::poll()
{
    for (int i = 0; i < web_page::kMaxIterationsPerPoll && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    const bool arrived = _newPicture;
    _newPicture = false;
    return arrived;
}

}  // namespace engine::media
