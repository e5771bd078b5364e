#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Data.h"
#include "math/Mat4.h"

namespace engine {

class Renderer;
class TextureCache;
struct FontDefinition;

/// What the renderer layer asks of the layer that drives the frames (the director, its
/// cameras, scheduler and event dispatcher), which sits above it. The director installs its
/// hooks when it is created and removes them when it goes. A hook left empty gives the neutral
/// answer written beside it.
struct RenderHost {
    /// The running director's renderer (null).
    std::function<Renderer*()> renderer;
    /// The running director's texture cache (null).
    std::function<TextureCache*()> textureCache;
    /// Top of the model-view stack (identity).
    std::function<Mat4()> modelView;
    /// Top of the projection stack (identity).
    std::function<Mat4()> projection;
    /// Points-to-pixels factor of the view (1).
    std::function<float()> contentScaleFactor;
    /// Frame time in seconds: frames drawn times the frame interval (0).
    std::function<float()> frameTime;
    /// The view matrix of the camera now drawing; false when no camera is drawing.
    std::function<bool(Mat4* view)> visitingCameraView;
    /// Starts (on) or stops (off) calling `cache->addImageAsyncCallBack` once per scheduler
    /// pass (nothing).
    std::function<void(TextureCache* cache, bool on)> scheduleAsyncDelivery;
    /// Calls `handler` whenever the custom event `name` is dispatched, as a listener of fixed
    /// `priority`; returns the function that stops it (an empty function: nothing listens).
    std::function<std::function<void()>(const std::string& name, int priority, std::function<void()> handler)>
        listen;
    /// Draws text with a system font into RGBA8888 pixels, setting width, height and whether
    /// the alpha is premultiplied; `align` holds the vertical (high) and horizontal (low)
    /// nibbles of the device's text alignment. Empty data when it cannot (empty data).
    std::function<Data(const char* text, const FontDefinition& definition, std::uint8_t align, int& width,
                       int& height, bool& premultipliedAlpha)>
        renderText;

    /// Installs `host` for the whole renderer layer (an empty RenderHost removes it).
    static void install(RenderHost host);
    /// The installed hooks.
    static const RenderHost& current();

    /// The installed hooks' answers, neutral when a hook is missing.
    static Renderer* currentRenderer();
    static TextureCache* currentTextureCache();
    static Mat4 currentModelView();
    static Mat4 currentProjection();
    static float currentContentScaleFactor();
    static float currentFrameTime();
};

}  // namespace engine
