#include "platform/Device.h"

#include "renderer/FontDefinition.h"
#include "platform/GLView.h"
#include "platform/PlatformBackend.h"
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

void Device::setAccelerometerEnabled(bool isEnabled) { platform_backend::setAccelerometerEnabled(isEnabled); }

void Device::setAccelerometerInterval(float interval) { platform_backend::setAccelerometerInterval(interval); }

Data Device::getTextureDataForText(const char* text, const FontDefinition& definition, TextAlign align, int& width,
                                   int& height, bool& hasPremultipliedAlpha)
{
    if (!text || !*text) return Data();
    Data pixels = platform_backend::renderText(text, definition, static_cast<std::uint8_t>(align), width, height);
    if (!pixels.isNull()) hasPremultipliedAlpha = true;
    return pixels;
}

}  // namespace engine
