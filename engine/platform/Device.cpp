#include "platform/Device.h"

#include "platform/FontDefinition.h"
#include "platform/GLView.h"
#include "platform/linux/AccelerometerSource.h"
#include "platform/linux/SystemFontRenderer.h"
#include "scene/Director.h"

namespace engine {

// Read from the current view on every call: a value kept from a call made before the view
// existed (or from an earlier view) would report the wrong density for the rest of the run.
int Device::getDPI()
{
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float scale = view ? view->getContentScaleFactor() : 1.0f;
    return static_cast<int>(scale * 160.0f);
}

void Device::setAccelerometerEnabled(bool isEnabled) { AccelerometerSource::getInstance()->setEnabled(isEnabled); }

void Device::setAccelerometerInterval(float interval) { AccelerometerSource::getInstance()->setInterval(interval); }

Data Device::getTextureDataForText(const char* text, const FontDefinition& definition, TextAlign align, int& width,
                                   int& height, bool& hasPremultipliedAlpha)
{
    if (!text || !*text) return Data();
    SystemFontRenderer::Bitmap bitmap =
        SystemFontRenderer::getInstance()->render(text, definition, static_cast<std::uint8_t>(align));
    if (bitmap.pixels.isNull()) return Data();
    width = bitmap.width;
    height = bitmap.height;
    hasPremultipliedAlpha = true;
    return std::move(bitmap.pixels);
}

}  // namespace engine
