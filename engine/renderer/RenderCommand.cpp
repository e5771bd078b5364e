#include "renderer/RenderCommand.h"

#include "math/Mat4.h"
#include "scene/Camera.h"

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
    const Camera* camera = Camera::getVisitingCamera();
    if (!camera) return false;
    const Mat4& view = camera->getViewMatrix();
    const float* v = view.m;
    const float* t = modelViewTransform.m;
    *depth = -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
    return true;
}

}  // namespace engine
