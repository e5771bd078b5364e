#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/Data.h"
#include "ui/RenderedWebView.h"
#include "ui/UIWebViewWrapper.h"
#include "ui/UiTestSupport.h"
#include "ui/WebView.h"
#include "ui/WebViewBackend.h"

namespace engine::test {
namespace {

using experimental::ui::UIWebViewWrapper;
using experimental::ui::WebView;
using experimental::ui::WebViewBackend;

/// A platform web view that records what it is asked to do.
class RecordingWebView : public WebViewBackend {
public:
    void setDelegate(Delegate* d) override { delegate = d; }
    bool hasSuperview() const override { return shown; }
    void addToView() override
    {
        shown = true;
        ++addedToView;
    }
    void removeFromView() override { shown = false; }
    void setHidden(bool h) override { hidden = h; }
    Rect frame() const override { return viewFrame; }
    void setFrame(const Rect& f) override
    {
        viewFrame = f;
        ++frameChanges;
    }
    void loadData(const std::string& data, const std::string& mime, const std::string& encoding,
                  const std::string& base) override
    {
        calls.push_back("data " + data + " " + mime + " " + encoding + " " + base);
    }
    void loadHTMLString(const std::string& html, const std::string& base) override
    {
        calls.push_back("html " + html + " " + base);
    }
    void loadRequest(const std::string& url) override { calls.push_back("request " + url); }
    void stopLoading() override { calls.push_back("stop"); }
    void reload() override { calls.push_back("reload"); }
    bool canGoForward() const override { return true; }
    bool canGoBack() const override { return true; }
    void goBack() override { calls.push_back("back"); }
    void goForward() override { calls.push_back("forward"); }
    void evaluateJavaScript(const std::string& script) override { calls.push_back("js " + script); }
    void setScalesPageToFit(bool scales) override { calls.push_back(scales ? "fit" : "no fit"); }
    std::string currentUrl() const override { return current; }

    Delegate* delegate = nullptr;
    bool shown = false;
    int addedToView = 0;
    bool hidden = false;
    Rect viewFrame;
    int frameChanges = 0;
    std::vector<std::string> calls;
    std::string current = "https://example.org/now";
};

/// Makes every platform web view from now on a recording one, the latest kept in `latest`.
void installRecordingWebViews(RecordingWebView*& latest)
{
    WebViewBackend::setFactory([&latest] {
        auto made = std::make_unique<RecordingWebView>();
        latest = made.get();
        return made;
    });
}

/// Installs the recording view as the platform's for the test.
class WebViewWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { installRecordingWebViews(view); }
    void TearDown() override { WebViewBackend::setFactory(nullptr); }

    RecordingWebView* view = nullptr;
};

TEST_F(WebViewWrapperTest, decides_navigations_by_script_scheme_then_callback)
{
    const struct {
        const char* name;
        const char* scheme;
        const char* url;
        int callbackAnswer;  // -1 no callback, 0 refuses, 1 allows
        bool started;
        bool scriptCall;
    } cases[] = {
        {"no callback allows", "game", "https://example.org/", -1, true, false},
        {"callback refuses", "game", "https://example.org/", 0, false, false},
        {"callback allows", "game", "https://example.org/", 1, true, false},
        {"script call", "game", "game://jump?to=4", 1, false, true},
        {"script call without receiver is refused", "game", "game:jump", -1, false, false},
        {"other scheme sharing a prefix", "game", "games://x", 0, false, false},
        {"no script scheme set", "", "game://jump", -1, true, false},
        // Schemes ignore case: the web engine writes them in lower case whatever the page wrote.
        {"script scheme set in mixed case", "copperLark", "copperlark://jump?to=4", -1, false, true},
        {"script call in upper case", "game", "GAME://jump", -1, false, true},
        {"empty URL is allowed without asking", "game", "", 0, true, false},
    };
    for (const auto& c : cases) {
        UIWebViewWrapper wrapper;
        wrapper.setJavascriptInterfaceScheme(c.scheme);
        std::vector<std::string> scriptCalls;
        if (c.scriptCall) wrapper.setOnJsCallback([&](const std::string& url) { scriptCalls.push_back(url); });
        if (c.callbackAnswer >= 0) wrapper.setShouldStartLoading([&](const std::string&) { return c.callbackAnswer == 1; });
        EXPECT_EQ(wrapper.shouldStartLoad(c.url), c.started) << c.name;
        EXPECT_EQ(scriptCalls, c.scriptCall ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.name;
    }
}

TEST_F(WebViewWrapperTest, reports_finished_loads_with_the_current_url_and_failures_with_theirs)
{
    UIWebViewWrapper wrapper;
    std::vector<std::string> finished;
    std::vector<std::string> failed;
    wrapper.didFinishLoad();  // no view, no callback: nothing
    wrapper.setDidFinishLoading([&](const std::string& url) { finished.push_back(url); });
    wrapper.setDidFailLoading([&](const std::string& url) { failed.push_back(url); });
    wrapper.loadUrl("https://example.org/start");
    view->delegate->didFinishLoad();
    view->delegate->didFailLoad("https://example.org/broken");
    view->delegate->didFailLoad("");  // names no URL: not reported
    EXPECT_EQ(finished, std::vector<std::string>{"https://example.org/now"});
    EXPECT_EQ(failed, std::vector<std::string>{"https://example.org/broken"});
}

TEST_F(WebViewWrapperTest, passes_loads_to_a_view_made_on_first_need_and_shown_once)
{
    UIWebViewWrapper wrapper;
    EXPECT_FALSE(wrapper.canGoBack());
    wrapper.goBack();  // no view yet: nothing, and none made
    EXPECT_EQ(view, nullptr);

    wrapper.loadData("<p>hi</p>", "text/html", "utf-8", "/base");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->delegate, &wrapper);
    wrapper.loadHTMLString("<b>x</b>", "/base dir");
    wrapper.loadUrl("https://example.org/");
    wrapper.loadFile("/pages/a b#1.html");
    wrapper.loadFile("pages/c.html");  // from the current directory
    wrapper.evaluateJS("go()");
    wrapper.setScalesPageToFit(true);
    wrapper.stopLoading();
    wrapper.reload();
    wrapper.goBack();
    wrapper.goForward();
    EXPECT_TRUE(wrapper.canGoBack());
    EXPECT_TRUE(wrapper.canGoForward());
    EXPECT_EQ(view->calls, (std::vector<std::string>{"data <p>hi</p> text/html utf-8 /base/", "html <b>x</b> /base%20dir/",
                                                     "request https://example.org/",
                                                     "request file:///pages/a%20b%231.html",
                                                     "request file://" + std::filesystem::current_path().string() +
                                                         "/pages/c.html",
                                                     "js go()", "fit", "stop",
                                                     "reload", "back", "forward"}));
    EXPECT_EQ(view->addedToView, 1);

    wrapper.setFrame(1, 2, 3, 4);
    wrapper.setFrame(1, 2, 3, 4);
    EXPECT_EQ(view->viewFrame, Rect(1, 2, 3, 4));
    EXPECT_EQ(view->frameChanges, 1);
    wrapper.setVisible(false);
    EXPECT_TRUE(view->hidden);
}

TEST(WebViewWithoutEngine, the_stand_in_reports_every_load_as_failed)
{
    WebViewBackend::setFactory([] { return std::make_unique<experimental::ui::UnavailableWebView>(); });
    UIWebViewWrapper wrapper;
    std::vector<std::string> failed;
    wrapper.setDidFailLoading([&](const std::string& url) { failed.push_back(url); });
    wrapper.loadUrl("https://example.org/");
    EXPECT_EQ(failed, std::vector<std::string>{"https://example.org/"});
    EXPECT_FALSE(wrapper.canGoBack());
    WebViewBackend::setFactory(nullptr);
}

/// The widget in a 64 × 64 scene over the recording view.
class WebViewWidgetTest : public UiSceneTest {
protected:
    void SetUp() override
    {
        installRecordingWebViews(view);
        UiSceneTest::SetUp();
        web = WebView::create();
        web->setContentSize(Size(40, 20));
        web->setAnchorPoint(Vec2::ZERO);
        web->setPosition(Vec2(10, 30));
        scene->addChild(web);
    }
    void TearDown() override
    {
        UiSceneTest::TearDown();
        WebViewBackend::setFactory(nullptr);
    }

    RecordingWebView* view = nullptr;
    WebView* web = nullptr;
};

TEST_F(WebViewWidgetTest, places_the_platform_view_over_its_rectangle_and_follows_visibility)
{
    web->loadURL("https://example.org/");
    ASSERT_NE(view, nullptr);
    director->mainLoop();
    EXPECT_EQ(view->viewFrame, Rect(10, 64 - 50, 40, 20));  // view points from the top
    EXPECT_FALSE(view->hidden);
    web->setVisible(false);
    EXPECT_TRUE(view->hidden);
    web->setVisible(true);
    web->retain();
    web->removeFromParent();
    EXPECT_TRUE(view->hidden);
    web->release();
}

// A hidden panel takes what it holds off the screen, the page over the scene included; shown
// again, the page comes back where the widget now stands.
TEST_F(WebViewWidgetTest, a_hidden_ancestor_hides_the_platform_view_until_it_is_shown_again)
{
    auto* panel = Node::create();
    auto* box = Node::create();
    scene->addChild(panel);
    panel->addChild(box);
    web->retain();
    web->removeFromParent();
    box->addChild(web);
    web->release();
    web->loadURL("https://example.org/");
    ASSERT_NE(view, nullptr);
    director->mainLoop();
    ASSERT_FALSE(view->hidden);
    for (Node* ancestor : {panel, box}) {
        ancestor->setVisible(false);
        director->mainLoop();
        EXPECT_TRUE(view->hidden) << (ancestor == panel ? "panel" : "box");
        panel->setPosition(panel->getPosition() + Vec2(3, -4));
        ancestor->setVisible(true);
        director->mainLoop();
        EXPECT_FALSE(view->hidden) << (ancestor == panel ? "panel" : "box");
        EXPECT_EQ(view->viewFrame, Rect(panel->getPosition().x + 10, 64 - 50 - panel->getPosition().y, 40, 20));
    }
}

TEST_F(WebViewWidgetTest, hands_the_views_reports_to_its_callbacks_with_itself)
{
    std::vector<std::string> seen;
    web->setJavascriptInterfaceScheme("game");
    web->setOnShouldStartLoading([&](WebView* sender, const std::string& url) {
        EXPECT_EQ(sender, web);
        seen.push_back("start " + url);
        return url.find("blocked") == std::string::npos;
    });
    web->setOnDidFinishLoading([&](WebView*, const std::string& url) { seen.push_back("finish " + url); });
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { seen.push_back("fail " + url); });
    web->setOnJSCallback([&](WebView*, const std::string& url) { seen.push_back("script " + url); });
    web->loadHTMLString("<p>x</p>");
    ASSERT_NE(view, nullptr);

    EXPECT_TRUE(view->delegate->shouldStartLoad("https://example.org/a"));
    EXPECT_FALSE(view->delegate->shouldStartLoad("https://example.org/blocked"));
    EXPECT_FALSE(view->delegate->shouldStartLoad("game://score/12"));
    view->delegate->didFinishLoad();
    view->delegate->didFailLoad("https://example.org/b");
    EXPECT_EQ(seen, (std::vector<std::string>{"start https://example.org/a", "start https://example.org/blocked",
                                              "script game://score/12", "finish https://example.org/now",
                                              "fail https://example.org/b"}));

    WebView* copy = static_cast<WebView*>(web->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(bool(copy->getOnJSCallback()));
}

TEST_F(WebViewWidgetTest, without_callbacks_navigations_go_ahead)
{
    const std::string page = "<html></html>";
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(page.data()), std::int64_t(page.size()));
    web->loadData(data, "text/html", "utf-8", "/x");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->delegate->shouldStartLoad("https://example.org/"));
    view->delegate->didFinishLoad();
    view->delegate->didFailLoad("https://example.org/");
}

TEST_F(WebViewWidgetTest, fixes_base_urls_against_the_resource_directory)
{
    const std::string directory = root;  // the fixture's resource root, ending in "/"
    const struct {
        const char* base;
        std::string fixed;
    } cases[] = {
        {"/srv/pages", "/srv/pages/"},
        {"/srv/my pages/", "/srv/my%20pages/"},
        {"help", directory + "help/"},
        {"", directory},
    };
    for (const auto& c : cases) EXPECT_EQ(UIWebViewWrapper::fixBaseUrl(c.base), c.fixed) << c.base;
}

/// The widget over the real web engine (WPE WebKit), drawing into the 64 × 64 surface. The web
/// engine works in its own processes, so these tests draw frames until what they wait for
/// happens, for a few seconds at most.
class RenderedWebViewTest : public UiSceneTest {
protected:
    void SetUp() override
    {
        UiSceneTest::SetUp();
        if (!experimental::ui::RenderedWebView::create()) GTEST_SKIP() << "no web engine can run here";
        web = WebView::create();
        web->setContentSize(Size(32, 32));
        web->setPosition(Vec2(32, 32));
        scene->addChild(web);
    }

    /// Draws frames until `done` holds; false when it does not within the time limit.
    bool drawUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            director->mainLoop();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    WebView* web = nullptr;
};

TEST_F(RenderedWebViewTest, draws_the_page_over_the_scene_at_its_rectangle)
{
    bool finished = false;
    web->setOnDidFinishLoading([&](WebView*, const std::string&) { finished = true; });
    web->loadHTMLString("<html><body style='margin:0;background:#0000ff'></body></html>", "/");
    const Rgba blue{0, 0, 255, 255};
    EXPECT_TRUE(drawUntil([&] { return finished && readPixel(32, 32) == blue; })) << readPixel(32, 32);
    EXPECT_EQ(readPixel(4, 4), kClear) << "outside the view";
    EXPECT_EQ(readPixel(17, 47), blue) << "inside the top-left corner";
    web->setVisible(false);
    director->mainLoop();
    EXPECT_EQ(readPixel(32, 32), kClear);
    web->setVisible(true);
    director->mainLoop();
    ASSERT_EQ(readPixel(32, 32), blue);
    scene->setVisible(false);
    director->mainLoop();
    EXPECT_EQ(readPixel(32, 32), kClear) << "under a hidden parent";
}

TEST_F(RenderedWebViewTest, script_calls_reach_the_callback_and_failed_loads_are_reported)
{
    std::vector<std::string> scriptCalls;
    std::vector<std::string> failures;
    web->setJavascriptInterfaceScheme("game");
    web->setOnJSCallback([&](WebView*, const std::string& url) { scriptCalls.push_back(url); });
    web->setOnDidFailLoading([&](WebView*, const std::string& url) { failures.push_back(url); });
    bool finished = false;
    web->setOnDidFinishLoading([&](WebView*, const std::string&) { finished = true; });
    web->loadHTMLString("<html><body><script>location.href = 'game://loaded';</script></body></html>", "/");
    ASSERT_TRUE(drawUntil([&] { return finished && !scriptCalls.empty(); }));
    web->evaluateJS("location.href = 'game://evaluated?x=1'");
    ASSERT_TRUE(drawUntil([&] { return scriptCalls.size() >= 2; }));
    EXPECT_EQ(scriptCalls, (std::vector<std::string>{"game://loaded", "game://evaluated?x=1"}));
    EXPECT_TRUE(failures.empty()) << "a refused script call is no failure";

    web->loadURL("file:///nonexistent-directory/page.html");
    ASSERT_TRUE(drawUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), "file:///nonexistent-directory/page.html");

    // A file found on no search path is looked for in the current directory, where it is
    // missing too: a failed load, not a page from elsewhere on the disk.
    finished = false;
    web->loadFile("missing-page.html");
    ASSERT_TRUE(drawUntil([&] { return failures.size() == 2 || finished; }));
    EXPECT_FALSE(finished);
    EXPECT_EQ(failures.back(), "file://" + std::filesystem::current_path().string() + "/missing-page.html");
}

// The usual way a page closes itself: its script calls the game, which removes the view. The
// view is released inside the web engine's report, which goes on working with the page.
TEST_F(RenderedWebViewTest, a_view_removed_from_its_script_callback_goes_away_cleanly)
{
    bool closed = false;
    web->setJavascriptInterfaceScheme("game");
    web->setOnJSCallback([&](WebView* view, const std::string&) {
        view->removeFromParent();
        closed = true;
    });
    web->loadHTMLString("<html><body><script>location.href = 'game://close';</script></body></html>", "/");
    ASSERT_TRUE(drawUntil([&] { return closed; }));
    director->mainLoop();
    EXPECT_EQ(readPixel(32, 32), kClear);
}

// The game may drop a view whose page is still busy (a script it asked for still running): the
// web engine holds on to that page until it is done, and its pictures must not reach the view
// that is gone while the game's other views go on working.
TEST_F(RenderedWebViewTest, a_view_released_while_its_script_runs_leaves_the_other_views_working)
{
    WebView* other = WebView::create();  // its frames run the web engine's work for both
    other->setContentSize(Size(16, 16));
    scene->addChild(other);
    bool finished = false;
    web->setOnDidFinishLoading([&](WebView*, const std::string&) { finished = true; });
    web->loadHTMLString("<html><body style='margin:0'><div style='height:32px;background:red;"
                        "animation:blink 0.05s infinite alternate'></div>"
                        "<style>@keyframes blink{to{opacity:0}}</style></body></html>",
                        "/");
    ASSERT_TRUE(drawUntil([&] { return finished; }));
    // The page draws its next picture meanwhile, which waits for the view to take it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    web->evaluateJS("const start = Date.now(); while (Date.now() - start < 100) {}");
    web->removeFromParent();
    for (int frame = 0; frame < 3; ++frame) director->mainLoop();
    EXPECT_EQ(readPixel(32, 32), kClear) << "where the released view stood";
}

// The web engine's work for every view runs in the frame of whichever view comes first, so a
// view's report may arrive while another view is being brought up to date, and may close it.
TEST_F(RenderedWebViewTest, a_view_closed_from_another_views_callback_goes_away_cleanly)
{
    web->loadHTMLString("<html><body style='background:#ff0000'></body></html>", "/");
    WebView* other = WebView::create();
    other->setContentSize(Size(16, 16));
    scene->addChild(other);
    bool closed = false;
    other->setOnDidFinishLoading([&](WebView*, const std::string&) {
        web->removeFromParent();
        closed = true;
    });
    other->loadHTMLString("<html><body></body></html>", "/");
    ASSERT_TRUE(drawUntil([&] { return closed; }));
    director->mainLoop();
    EXPECT_EQ(readPixel(32, 32), kClear) << "where the closed view stood";
}

}  // namespace
}  // namespace engine::test
