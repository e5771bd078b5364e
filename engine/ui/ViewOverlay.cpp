/*
 * Draws the pictures of a list of unowned contents over the scene. Adding a content hooks the
 * overlay to the director with a per-frame update and an after-visit listener. The listener queues
 * one custom command, and draw runs later, when the renderer reaches that command. The command is
 * a member because the renderer is given its address and uses it after queueDrawing has returned.
 * A director purge clears the remembered director, so the next add hooks up again.
 */
#include "ui/ViewOverlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "platform/GLView.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/ClientArrayDraw.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace engine::ui {

namespace {
namespace view_overlay {

/// Two triangles covering `frame` (view points, y down) with the whole texture, upright.
void quadVertices(const Rect& frame, V2F_C4B_T2F (&vertices)[4])
{
    const float left = frame.origin.x;
    const float top = frame.origin.y;
    const float right = left + frame.size.width;
    const float bottom = top + frame.size.height;
    const Color4B white(255, 255, 255, 255);
    // Strip order: the first three corners make one triangle and the last three the other. A frame
    // at (10, 20) of 100 by 50 gives (10, 20), (10, 70), (110, 20) and (110, 70).
    vertices[0] = {Vec2(left, top), white, Tex2F{0, 0}};
    vertices[1] = {Vec2(left, bottom), white, Tex2F{0, 1}};
    vertices[2] = {Vec2(right, top), white, Tex2F{1, 0}};
    vertices[3] = {Vec2(right, bottom), white, Tex2F{1, 1}};
}

/// The model-view matrix that, under the renderer's current projection, maps view points
/// (origin top-left, y down) of a `frame`-sized view onto the whole viewport.
Mat4 viewPointTransform(const Size& frame)
{
    Mat4 viewPoints;
    // Passing the height as bottom and 0 as top turns the y axis downwards. For an 800 by 600
    // frame, (0, 0) lands at (-1, 1) and (800, 600) at (1, -1) in clip space.
    Mat4::createOrthographicOffCenter(0, frame.width, frame.height, 0, -1, 1, &viewPoints);
    // The projection is applied again on the left when drawing, so its inverse here cancels it and
    // leaves just the view point mapping.
    return RenderHost::currentProjection().getInversed() * viewPoints;
}

}  // namespace view_overlay
}  // namespace

ViewOverlay& ViewOverlay::getInstance()
{
    // The initialiser runs once, which also registers the purge hook once. The overlay is not
    // deleted here, so the pointer held by the hook stays valid.
    static ViewOverlay* overlay = [] {
        auto* created = new ViewOverlay();
        Director::addPurgeHook([created] { created->_attachedTo = nullptr; });
        return created;
    }();
    return *overlay;
}

void ViewOverlay::add(OverlayContent* content)
{
    if (!content) return;
    // Attaching comes before the duplicate test, so adding a content that is still listed after a
    // director reset hooks the overlay up again.
    attach(Director::getInstance());
    if (!contains(content)) _contents.push_back(content);
}

void ViewOverlay::remove(OverlayContent* content)
{
    _contents.erase(std::remove(_contents.begin(), _contents.end(), content), _contents.end());
}

bool ViewOverlay::contains(const OverlayContent* content) const
{
    return std::find(_contents.begin(), _contents.end(), content) != _contents.end();
}

Rect ViewOverlay::viewRectangle(const Mat4& transform, const Size& size)
{
    const GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return Rect::ZERO;
    Vec3 lowerLeft(0, 0, 0);
    Vec3 upperRight(size.width, size.height, 0);
    transform.transformPoint(&lowerLeft);
    transform.transformPoint(&upperRight);
    const Rect& viewport = view->getViewPortRect();
    // Taking the smaller coordinate here, and absolute differences below, keeps the size positive
    // when the transform mirrors the node. The two corners describe the whole box as long as its
    // sides stay parallel to the axes.
    const float left = viewport.origin.x + std::min(lowerLeft.x, upperRight.x) * view->getScaleX();
    const float bottom = viewport.origin.y + std::min(lowerLeft.y, upperRight.y) * view->getScaleY();
    const float width = std::fabs(upperRight.x - lowerLeft.x) * view->getScaleX();
    const float height = std::fabs(upperRight.y - lowerLeft.y) * view->getScaleY();
    // Turns a bottom-up position into a top-down one: with a frame height of 600, a bottom of 100
    // and a height of 50, the top is 450.
    return Rect(left, view->getFrameSize().height - bottom - height, width, height);
}

void ViewOverlay::attach(Director* director)
{
    // Stops a second add from registering the update and the listener twice with the same
    // director.
    if (_attachedTo == director) return;
    _attachedTo = director;
    director->getScheduler()->schedulePerFrame([this](float) { update(); }, this, 0, false);
    director->getEventDispatcher()->addCustomEventListener(
        Director::EVENT_AFTER_VISIT, [this, director](EventCustom*) { queueDrawing(director); });
}

void ViewOverlay::update()
{
    // A content may remove itself (or another) while it updates: walk a copy, skipping the gone.
    const std::vector<OverlayContent*> contents = _contents;
    for (OverlayContent* content : contents) {
        // The test compares addresses without dereferencing them, so a content destroyed after
        // removing itself is passed over. One added during the walk waits for the next update.
        if (contains(content)) content->updateOverlay();
    }
}

void ViewOverlay::queueDrawing(Director* director)
{
    if (_contents.empty() || !director->getOpenGLView()) return;
    // The largest finite float as global order sorts the command behind those with lower values,
    // which puts the pictures on top.
    _command.init(FLT_MAX);
    _command.func = [this, director] { draw(director); };
    director->getRenderer()->addCommand(&_command);
}

void ViewOverlay::draw(Director* director)
{
    GLView* view = director->getOpenGLView();
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(kShaderPositionTextureColor);
    // The command runs later than it was queued, so the view is looked up and tested again.
    if (!view || !program) return;
    const Size frame = view->getFrameSize();

    // The platform views cover the whole frame, whatever part of it the design occupies.
    GLint viewport[4] = {};
    // The current viewport is saved before the full-frame one replaces it, and put back after the
    // loop so that later drawing is not affected.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, GLsizei(frame.width), GLsizei(frame.height));
    // This blend mode expects texture colours already multiplied by their alpha.
    GL::beginClientDraw(program, view_overlay::viewPointTransform(frame), BlendFunc::ALPHA_PREMULTIPLIED);
    for (OverlayContent* content : _contents) {
        Texture2D* texture = content->overlayTexture();
        if (!texture) continue;
        V2F_C4B_T2F vertices[4];
        view_overlay::quadVertices(content->overlayFrame(), vertices);
        GL::bindTexture2D(texture->getName());
        GL::drawClientVertices(GL_TRIANGLE_STRIP, vertices, 0, 4);
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace engine::ui
