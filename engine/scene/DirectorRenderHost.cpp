/*
 * Fills a `RenderHost` with functions through which the renderer layer reaches the scene layer
 * without including it. Control runs one way: the renderer calls a function, which looks the
 * director up at that moment, so a director created after `destroyInstance` answers without a new
 * install. `listen` alone hands back something to keep, the function that ends the listening.
 */
#include "scene/DirectorRenderHost.h"

#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "platform/Device.h"
#include "renderer/RenderHost.h"
#include "renderer/TextureCache.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace engine {

namespace {
namespace director_render_host {

bool visitingCameraView(Mat4* view)
{
    const Camera* camera = Camera::getVisitingCamera();
    // On false `*view` stays untouched, so the caller may read it only after true.
    if (!camera) return false;
    *view = camera->getViewMatrix();
    return true;
}

void scheduleAsyncDelivery(TextureCache* cache, bool on)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (on) {
        scheduler->schedule(scheduleSelector(&TextureCache::addImageAsyncCallBack), cache, 0.0f, false);
    } else {
        scheduler->unschedule(scheduleSelector(&TextureCache::addImageAsyncCallBack), cache);
    }
}

// The listener and the dispatcher stay retained until the returned function removes it.
std::function<void()> listen(const std::string& name, int priority, std::function<void()> handler)
{
    EventListenerCustom* listener =
        EventListenerCustom::create(name, [handler = std::move(handler)](EventCustom*) { handler(); });
    // An empty function means nothing was registered; calling it would throw
    // `std::bad_function_call`, so it must be tested before the call.
    if (!listener) return {};
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!dispatcher) return {};
    listener->retain();
    dispatcher->retain();
    dispatcher->addEventListenerWithFixedPriority(listener, priority);
    // Removes the listener from the dispatcher it was added to, even if the director has another
    // by then. Each call releases both references, so it must run once at most.
    return [listener, dispatcher] {
        dispatcher->removeEventListener(listener);
        listener->release();
        dispatcher->release();
    };
}

Data renderText(const char* text, const FontDefinition& definition, std::uint8_t align, int& width, int& height,
                bool& premultipliedAlpha)
{
    return Device::getTextureDataForText(text, definition, static_cast<Device::TextAlign>(align), width, height,
                                         premultipliedAlpha);
}

}  // namespace director_render_host
}  // namespace

void installDirectorRenderHost()
{
    namespace hooks = director_render_host;
    RenderHost host;
    host.renderer = [] { return Director::getInstance()->getRenderer(); };
    host.textureCache = [] { return Director::getInstance()->getTextureCache(); };
    host.modelView = [] { return Director::getInstance()->getMatrix(MatrixStackType::MODELVIEW); };
    host.projection = [] { return Director::getInstance()->getMatrix(MatrixStackType::PROJECTION); };
    host.contentScaleFactor = [] { return Director::getInstance()->getContentScaleFactor(); };
    host.frameTime = [] {
        // Frames drawn times the nominal interval, not measured time: 120 frames at 1/60 s give 2
        // s. A new interval rescales the past frames too.
        const Director* director = Director::getInstance();
        return static_cast<float>(director->getTotalFrames()) * director->getAnimationInterval();
    };
    host.visitingCameraView = &hooks::visitingCameraView;
    host.scheduleAsyncDelivery = &hooks::scheduleAsyncDelivery;
    host.listen = &hooks::listen;
    host.renderText = &hooks::renderText;
    RenderHost::install(std::move(host));
}

}  // namespace engine
