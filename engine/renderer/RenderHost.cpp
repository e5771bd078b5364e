/*
 * Keeps one process-wide set of hooks and answers queries through it, so renderer code can ask for
 * frame data without depending on the layer above. Each current… query tests its hook before
 * calling it, because calling an empty std::function throws.
 */
#include "renderer/RenderHost.h"

#include <utility>

namespace engine {

namespace {
namespace render_host {

// A function-local static is built on first use, so static initialisers elsewhere can install or
// query hooks in whatever order they run.
RenderHost& installed()
{
    static RenderHost host;
    return host;
}

}  // namespace render_host
}  // namespace

// Replaces the whole set rather than merging: a hook left empty in the new host drops the one
// installed before.
void RenderHost::install(RenderHost host) { render_host::installed() = std::move(host); }

const RenderHost& RenderHost::current() { return render_host::installed(); }

Renderer* RenderHost::currentRenderer()
{
    const RenderHost& host = current();
    return host.renderer ? host.renderer() : nullptr;
}

TextureCache* RenderHost::currentTextureCache()
{
    const RenderHost& host = current();
    return host.textureCache ? host.textureCache() : nullptr;
}

Mat4 RenderHost::currentModelView()
{
    const RenderHost& host = current();
    return host.modelView ? host.modelView() : Mat4::IDENTITY;
}

Mat4 RenderHost::currentProjection()
{
    const RenderHost& host = current();
    return host.projection ? host.projection() : Mat4::IDENTITY;
}

float RenderHost::currentContentScaleFactor()
{
    const RenderHost& host = current();
    return host.contentScaleFactor ? host.contentScaleFactor() : 1.0f;
}

float RenderHost::currentFrameTime()
{
    const RenderHost& host = current();
    return host.frameTime ? host.frameTime() : 0.0f;
}

}  // namespace engine
