/*
 * Fills a rectangle with one colour, drawn as a four-vertex triangle strip. The initialisers lead
 * to the three-argument initWithColor, which sets colour, blending, size and shader. Corner
 * positions stay in local coordinates until draw, which queues a command and transforms them;
 * onDraw then submits positions and colours when the command runs. Resizing writes only positions
 * and updateColor only colours, so neither disturbs the other.
 */
#include "2d/LayerColor.h"

#include <new>

#include "base/Ref.h"

#include "base/StringUtils.h"
#include "math/Vec4.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Director.h"

namespace engine {

LayerColor* LayerColor::create()
{
    return createWithInitializer<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color)
{
    return createWithInitializer<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createWithInitializer<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

LayerColor::LayerColor()
{
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
}

bool LayerColor::init()
{
    const Size& window = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size& window = Director::getInstance()->getWinSize();
    return initWithColor(color, window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) return false;
    // updateColor stores colours not multiplied by alpha, so the constructor's premultiplied blend
    // function is replaced by the one that fits them.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // setContentSize writes only the coordinates that depend on the size; these zeros supply the
    // others, such as the whole of corner 0.
    for (Vec2& corner : _squareVertices) corner = Vec2::ZERO;
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionColorNoMVP));
    return true;
}

// For 200 × 100 the corners are (0, 0), (200, 0), (0, 100) and (200, 100), an order in which a
// strip covers the box with two triangles.
void LayerColor::setContentSize(const Size& size)
{
    _squareVertices[1].x = size.width;
    _squareVertices[2].y = size.height;
    _squareVertices[3] = Vec2(size.width, size.height);
    Layer::setContentSize(size);
}

void LayerColor::updateColor()
{
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f,
                        _displayedColor.b / 255.0f, _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors) corner = color;
}

std::string LayerColor::getDescription() const
{
    return StringUtils::format("<LayerColor | Tag = %d>", _tag);
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    if (!renderer) return;
    _customCommand.init(_globalZOrder, transform, flags);
    // The callback reads the member arrays when it runs, so the layer must still exist then and
    // the loop below must have filled them.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
    for (int i = 0; i < 4; ++i) {
        Vec4 position(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1);
        transform.transformVector(&position);
        // The attribute carries only x, y and z, so the division by w happens here; 1 replaces a
        // zero w.
        const float w = position.w != 0 ? position.w : 1;
        _noMVPVertices[i] = Vec3(position.x / w, position.y / w, position.z / w);
    }
}

void LayerColor::onDraw(const Mat4& transform, std::uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(transform);
    // Attribute pointers into client memory need the default vertex array object.
    GL::bindVAO(0);
    GL::enableVertexAttribs(GL::kAttribFlagPosition | GL::kAttribFlagColor);
    GL::vertexAttribsFromMemory(GLProgram::kAttribPosition, 3, _noMVPVertices);
    GL::vertexAttribsFromMemory(GLProgram::kAttribColor, 4, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::drawTriangleStrip(4);
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

}  // namespace engine
