/*
 * Renders a web page into a picture and shows it as a texture through the view overlay. Loads go
 * straight to the page; updateOverlay() then polls it and uploads a new picture, which
 * overlayTexture() hands out unless the view is hidden. The page's reports come back through the
 * listener methods and go on to the delegate, if there is one.
 */
#include "ui/RenderedWebView.h"

#include <cmath>

#include "base/Ref.h"
#include "renderer/Texture2D.h"

namespace engine::experimental::ui {

std::unique_ptr<RenderedWebView> RenderedWebView::create()
{
    std::unique_ptr<RenderedWebView> view(new RenderedWebView());
    if (!view->_page.open(1, 1)) return nullptr;
    view->_page.setListener(view.get());
    return view;
}

RenderedWebView::~RenderedWebView()
{
    // The listener goes first, so that the page cannot report to a view being destroyed, and the
    // overlay lets go of the view before its texture is released.
    _page.setListener(nullptr);
    removeFromView();
    safeRelease(_texture);
}

bool RenderedWebView::hasSuperview() const
{
    return engine::ui::ViewOverlay::getInstance().contains(this);
}

void RenderedWebView::addToView()
{
    engine::ui::ViewOverlay::getInstance().add(this);
}

void RenderedWebView::removeFromView()
{
    engine::ui::ViewOverlay::getInstance().remove(this);
}

void RenderedWebView::setFrame(const Rect& frame)
{
    const bool resized = !frame.size.equals(_frame.size);
    _frame = frame;
    // A pure move skips the resize. Sizes round to whole numbers, 319.5 to 320.
    if (resized) _page.resize(int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
}

void RenderedWebView::loadData(const std::string& data, const std::string& mimeType, const std::string& encoding,
                               const std::string& baseUrl)
{
    _page.loadBytes(data, mimeType, encoding, baseUri(baseUrl));
}

void RenderedWebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    _page.loadHTML(html, baseUri(baseUrl));
}

void RenderedWebView::updateOverlay()
{
    if (_page.poll()) uploadPicture();  // false too when a report has released this view
}

Texture2D* RenderedWebView::overlayTexture() const
{
    return _hidden ? nullptr : _texture;
}

bool RenderedWebView::decideNavigation(const std::string& url)
{
    // Without a delegate every navigation is allowed.
    return !_delegate || _delegate->shouldStartLoad(url);
}

void RenderedWebView::loadFinished()
{
    if (_delegate) _delegate->didFinishLoad();
}

void RenderedWebView::loadFailed(const std::string& failingUrl)
{
    if (_delegate) _delegate->didFailLoad(failingUrl);
}

void RenderedWebView::uploadPicture()
{
    const std::vector<std::uint8_t>& picture = _page.picture();
    const int width = _page.pictureWidth();
    const int height = _page.pictureHeight();
    if (picture.empty()) return;
    // A picture of unchanged size overwrites the existing texture; only the first picture or a new
    // size needs another one.
    if (_texture && _texture->getPixelsWide() == width && _texture->getPixelsHigh() == height) {
        _texture->updateWithData(picture.data(), 0, 0, width, height);
        return;
    }
    safeRelease(_texture);
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    if (!texture->initWithData(picture.data(), std::int64_t(picture.size()), Texture2D::PixelFormat::RGBA8888, width,
                               height, Size(float(width), float(height)))) {
        texture->release();
        return;
    }
    _texture = texture;
}

std::string RenderedWebView::baseUri(const std::string& baseUrl)
{
    return !baseUrl.empty() && baseUrl[0] == '/' ? "file://" + baseUrl : baseUrl;
}

}  // namespace engine::experimental::ui
