#include "renderer/RenderCommand.h"

#include "math/Mat4.h"
#include "renderer/RenderHost.h"

namespace engine {

void RenderCommand::init(float globalZOrder, const Mat4& modelViewTransform, std::uint32_t flags)
{
    _globalOrder = globalZOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        _is3D = true;
        depthInVisitingCamera(modelViewTransform, &_depth);  // keeps the old depth without a camera
    } else {
        _is3D = false;
        _depth = 0.0f;
    }
}

bool RenderCommand::depthInVisitingCamera(const Mat4& modelViewTransform, float* depth)
{
    const RenderHost& host = RenderHost::current();
    Mat4 view;
    if (!host.visitingCameraView || !host.visitingCameraView(&view)) return false;
    const float* v = view.m;
    const float* t = modelViewTransform.m;
    *depth = -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
    return true;
}

}  // namespace engine
