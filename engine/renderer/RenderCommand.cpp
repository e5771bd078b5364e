/*
 * Measures how far a model-view's translation lies in front of the visiting camera, leaving the
 * output untouched when no camera answers.
 */
#include "renderer/RenderCommand.h"

#include "math/Mat4.h"
#include "renderer/RenderHost.h"

namespace engine {

bool RenderCommand::depthInVisitingCamera(const Mat4& modelViewTransform, float* depth)
{
    const RenderHost& host = RenderHost::current();
    Mat4 view;
    if (!host.visitingCameraView || !host.visitingCameraView(&view)) return false;
    // Elements 2, 6, 10 and 14 are the view's z row: under an identity view, a translation of z -5
    // gives depth 5.
    const float* v = view.m;
    const float* t = modelViewTransform.m;
    *depth = -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
    return true;
}

}  // namespace engine
