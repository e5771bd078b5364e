// Label's effects (outline, shadow, glow), shader choice, visit and drawing, colour overrides.
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Camera.h"
#include "scene/Director.h"
#include "text/Label.h"

namespace engine {

namespace {
namespace label_effects {

// Maps 0 to 255 onto 0.0 to 1.0, the form in which the shader uniforms are set; 51 becomes 0.2.
Color4F toFloat(const Color4B& color)
{
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

/// Whether `color` differs from `reference` once the floats are scaled back to bytes.
bool differs(const Color4B& color, const Color4F& reference)
{
    return color.r != std::uint8_t(reference.r * 255) || color.g != std::uint8_t(reference.g * 255) ||
           color.b != std::uint8_t(reference.b * 255) || color.a != std::uint8_t(reference.a * 255);
}

// Colour as stored in a quad's vertices. With opacityModifiesRGB the channels are multiplied by
// the opacity and rounded down, so 100 at opacity 51 becomes 20; alpha stays the opacity itself.
Color4B quadColor(const Color3B& color, std::uint8_t opacity, bool opacityModifiesRGB)
{
    Color4B result(color.r, color.g, color.b, opacity);
    if (opacityModifiesRGB) {
        result.r = std::uint8_t(result.r * opacity / 255);
        result.g = std::uint8_t(result.g * opacity / 255);
        result.b = std::uint8_t(result.b * opacity / 255);
    }
    return result;
}

}  // namespace label_effects
}  // namespace


// ---- effects -------------------------------------------------------------------------------------

void Label::setTextColor(const Color4B& color)
{
    // A STRING_TEXTURE label has to rebuild its content to show a new colour. TTF labels need no
    // rebuild, since onDraw passes _textColorF as a uniform.
    if (_currentLabelType == LabelType::STRING_TEXTURE && !(color == _textColor)) _contentDirty = true;
    _textColor = color;
    _textColorF = label_effects::toFloat(color);
}

// For TTF labels the outline size is part of the font configuration, so a new size goes through
// setTTFConfig, while a new colour is just stored for onDraw to pass on. Other types record the
// outline here and rebuild their content.
void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    // Without a size there is nothing to switch on, and without a shown outline there is nothing
    // to recolour.
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) return;
    if (_currentLabelType == LabelType::TTF) {
        _effectColorF = label_effects::toFloat(outlineColor);
        if (outlineSize >= 1 && outlineSize != _fontConfig.outlineSize) {
            TTFConfig config = _fontConfig;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
        return;
    }
    // An outline switched off keeps its colour and size: asking for the same one again turns it back on.
    // No size (0 or less, only for a shown outline) changes the colour alone.
    const float size = outlineSize > 0 ? float(outlineSize) : _outlineSize;
    // Compared with the stored values so that repeating the same request does not rebuild the
    // content.
    if (_currLabelEffect != LabelEffect::OUTLINE || label_effects::differs(outlineColor, _effectColorF) ||
        size != _outlineSize) {
        _effectColorF = label_effects::toFloat(outlineColor);
        _outlineSize = size;
        _currLabelEffect = LabelEffect::OUTLINE;
        _contentDirty = true;
    }
}

// Stores the shadow's settings, then updates the shadow sprite at once if the label has a text
// sprite that is up to date. While content is still dirty the sprite work is left alone here, as
// the text sprite is about to be replaced or refreshed.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/)
{
    _shadowEnabled = true;
    // Makes the next visit recompute _shadowTransform even if the label itself has not moved.
    _shadowDirty = true;
    _shadowOffset = offset;
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a;
    if (_textSprite && !_systemFontDirty && !_contentDirty) {
        if (_shadowNode) {
            // A new colour needs a new shadow sprite; a new offset only moves the existing one.
            if (label_effects::differs(shadowColor, _shadowColor4F)) {
                safeRelease(_shadowNode);
                createShadowSpriteForSystemFont(getFontDefinition());
            } else {
                _shadowNode->setPosition(Vec2(offset.width, offset.height));
            }
        } else {
            createShadowSpriteForSystemFont(getFontDefinition());
        }
    }
    // Assigned after the comparison above, which needs the previous colour. Moved earlier, it
    // would make the old sprite look current.
    _shadowColor4F = label_effects::toFloat(shadowColor);
    // With a shadow these types leave the quad command and are drawn by onDraw under two
    // transforms, so their program has to apply the model-view matrix itself.
    if (_currentLabelType == LabelType::BMFONT || _currentLabelType == LabelType::CHARMAP) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColor));
    }
}

// Glow needs a distance-field font, so one is configured first if necessary, with the outline size
// cleared. The effect is set before updateShaderProgram, which picks the program from it.
void Label::enableGlow(const Color4B& glowColor)
{
    if (_currentLabelType != LabelType::TTF) return;
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        _contentDirty = true;
    }
    _currLabelEffect = LabelEffect::GLOW;
    _effectColorF = label_effects::toFloat(glowColor);
    updateShaderProgram();
}

// Glow and outline share _currLabelEffect, so at most one of those two calls does anything; the
// shadow has its own flag and can accompany either.
void Label::disableEffect()
{
    disableEffect(LabelEffect::GLOW);
    disableEffect(LabelEffect::OUTLINE);
    disableEffect(LabelEffect::SHADOW);
}

// Switching off an effect that is not on returns early or changes nothing, so callers need not
// check first.
void Label::disableEffect(LabelEffect effect)
{
    switch (effect) {
    case LabelEffect::OUTLINE:
        if (_currLabelEffect != LabelEffect::OUTLINE) return;
        if (_currentLabelType == LabelType::TTF) {
            // Clearing the size also matters for later: enableOutline compares against it, and
            // asking for the old size again would otherwise be taken as no change.
            _fontConfig.outlineSize = 0;
            setTTFConfig(_fontConfig);
        }
        _currLabelEffect = LabelEffect::NORMAL;
        _contentDirty = true;
        break;
    case LabelEffect::SHADOW:
        if (!_shadowEnabled) return;
        _shadowEnabled = false;
        safeRelease(_shadowNode);
        // Bitmap-font and char-map labels go back to the quad command, whose vertices arrive
        // already transformed: they need the program without model-view again, whatever effect
        // they were given (they draw no outline, so an outline's program would draw nothing).
        if (_currentLabelType == LabelType::BMFONT || _currentLabelType == LabelType::CHARMAP) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP));
        }
        break;
    case LabelEffect::GLOW:
        if (_currLabelEffect != LabelEffect::GLOW) return;
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
        break;
    case LabelEffect::ALL:
        disableEffect(LabelEffect::SHADOW);
        disableEffect(LabelEffect::GLOW);
        disableEffect(LabelEffect::OUTLINE);
        break;
    case LabelEffect::NORMAL:
        break;
    }
}

// Chooses the program from the current effect and the kind of glyph texture, then looks up the
// uniform locations onDraw writes to. It has to run again after a change of effect, because
// locations belong to one linked program.
void Label::updateShaderProgram()
{
    const char* program = nullptr;
    bool effectUniform = false;
    switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
        if (_useDistanceField) {
            program = kShaderLabelDFNormal;
        } else if (_useA8Shader) {
            program = kShaderLabelNormal;
        } else if (_shadowEnabled) {
            // A shadowed label is drawn with both the shadow's and its own transform, so the
            // matrix must be applied in the shader.
            program = kShaderPositionTextureColor;
        } else {
            program = kShaderPositionTextureColorNoMVP;
        }
        break;
    case LabelEffect::OUTLINE:
        program = kShaderLabelOutline;
        effectUniform = true;
        break;
    case LabelEffect::GLOW:
        // Without a distance field no program is chosen: the current one stays and just its text
        // colour location is read again.
        if (_useDistanceField) {
            program = kShaderLabelDFGlow;
            effectUniform = true;
        }
        break;
    default:
        return;
    }
    if (program) setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(program));
    GLProgram* glProgram = getGLProgram();
    if (!glProgram) return;
    if (effectUniform) _uniformEffectColor = glProgram->getUniformLocation("u_effectColor");
    _uniformTextColor = glProgram->getUniformLocation("u_textColor");
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    // Also passed to the sprites below, which draw themselves and would otherwise keep their old
    // blending.
    _blendFunc = blendFunc;
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode) _shadowNode->setBlendFunc(blendFunc);
    }
}

// ---- visiting and drawing ------------------------------------------------------------------------------

void Label::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags)
{
    // 1.
    if (!_visible || (_utf8Text.empty() && _children.empty())) return;
    // 2.
    if (_systemFontDirty || _contentDirty) updateContent();
    // 3.
    const std::uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // 4. The shadow's transform follows the node's.
    if (!_utf8Text.empty() && _shadowEnabled && (_shadowDirty || (flags & FLAGS_DIRTY_MASK))) {
        // Shifts the position for a moment so that transform() yields the label's matrix moved by
        // the shadow offset, in the parent's space.
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        // Marks the cached matrices stale, or the shifted position might not be picked up.
        _transformDirty = _inverseDirty = true;
        _shadowTransform = transform(parentTransform);
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        // The cached matrix now belongs to the shifted position, so it is marked stale again for
        // whoever reads it next.
        _transformDirty = _inverseDirty = true;
        _shadowDirty = false;
    }
    // 5.
    const bool visibleByCamera = isVisitableByVisitingCamera();
    // Children and a text sprite have visits of their own, so the camera test ends the visit just
    // for a label with neither.
    if (_children.empty() && !_textSprite && !visibleByCamera) return;
    // 6.
    _director->pushMatrix(MatrixStackType::MODELVIEW);
    // Nothing returns between the push and the pop below, which keeps the matrix stack balanced.
    _director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    if (!_children.empty()) {
        // The split below relies on this order: with z-orders -1, 0 and 2, the first child is
        // visited, then the label draws, then the other two. The index carries over, so no child
        // is visited twice.
        sortAllChildren();
        std::size_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            if (child->getLocalZOrder() >= 0) break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        drawSelf(visibleByCamera, renderer, flags);
        for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else {
        drawSelf(visibleByCamera, renderer, flags);
    }
    _director->popMatrix(MatrixStackType::MODELVIEW);
}

// A text sprite replaces the label's own batches: the shadow sprite is visited first to lie
// beneath it, and draw() is not used. Otherwise the camera decides whether draw() runs.
void Label::drawSelf(bool visibleByCamera, Renderer* renderer, std::uint32_t flags)
{
    if (_textSprite) {
        if (_shadowNode) _shadowNode->visit(renderer, _modelViewTransform, flags);
        _textSprite->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera && !_utf8Text.empty()) {
        draw(renderer, _modelViewTransform, flags);
    }
}

// Queues the text for rendering. Plain bitmap-font and char-map labels hand over their quads
// directly; the rest queue a callback to onDraw, because they need uniforms or more than one pass.
void Label::draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags)
{
    // 1.
    if (_batchNodes.empty() || _lengthOfString <= 0) return;
    // 2. Culling, redone only when something moved.
    Camera* camera = Camera::getVisitingCamera();
    // The stored _insideBounds is reused when the default camera is visiting, its view-projection
    // is unchanged and this label has not moved.
    if (camera != Camera::getDefaultCamera() || (flags & FLAGS_TRANSFORM_DIRTY) ||
        (camera && camera->isViewProjectionUpdated())) {
        _insideBounds = renderer->checkVisibility(transform, Node::getContentSize());
    }
    if (!_insideBounds) return;
    // 3. Bitmap-font and char-map labels without shadow: one batchable quad command.
    if ((_currentLabelType == LabelType::BMFONT || _currentLabelType == LabelType::CHARMAP) && !_shadowEnabled) {
        // Handed-out letters may have been moved by their users, so they are updated before the
        // atlas's quads are passed on.
        updateLetterTransforms();
        TextureAtlas* atlas = _batchNodes.at(0)->getTextureAtlas();
        // The command is a member because the renderer receives its address, so it must outlive
        // this call.
        _quadCommand.init(_globalZOrder, atlas->getTexture()->getName(), getGLProgramState(), _blendFunc,
                          atlas->getQuads(), atlas->getTotalQuads(), transform, flags);
        renderer->addCommand(&_quadCommand);
        return;
    }
    // 4. Everything else draws itself at render time.
    _customCommand.init(_globalZOrder, transform, flags);
    const bool transformUpdated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
    // The matrix is captured by value: the callback runs later, when the referenced one may have
    // changed.
    _customCommand.func = [this, transform, transformUpdated]() { onDraw(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);
}

// Covers the sprites handed out by getLetter; the other letters exist just as quads and have
// nothing to update.
void Label::updateLetterTransforms()
{
    for (auto& letter : _letters) letter.second->updateTransform();
}

void Label::drawAllBatches()
{
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->drawQuads();
}

// Runs at render time. The shadow pass comes first so the text covers it, and since that pass
// leaves its own matrix and colours in the program, the label's are set after it.
void Label::onDraw(const Mat4& transform, bool /*transformUpdated*/)
{
    GLProgram* program = getGLProgram();
    if (!program) return;
    // 1.
    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // 2.
    if (_shadowEnabled) onDrawShadow(program);
    // 3.
    program->setUniformsForBuiltins(transform);
    updateLetterTransforms();
    // 4. Effect uniforms; an outline is drawn first, then the fill over it.
    if (_currentLabelType == LabelType::TTF) {
        // Only TTF programs are given colours as uniforms; the other types carry theirs in the
        // vertices.
        switch (_currLabelEffect) {
        case LabelEffect::OUTLINE:
            program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
            program->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b,
                                              _effectColorF.a);
            drawAllBatches();
            // Alpha 0 in the effect colour marks the fill pass. This sets the uniform only; the
            // shared drawAllBatches after the switch draws the fill.
            program->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b, 0.0f);
            break;
        case LabelEffect::GLOW:
            program->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b,
                                              _effectColorF.a);
            program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
            break;
        default:
            program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
            break;
        }
    }
    // 5.
    drawAllBatches();
}

// Draws the same quads once more under _shadowTransform. TTF labels are tinted through uniforms;
// others have the colour in their quads, so the label is recoloured for the pass and then
// restored.
void Label::onDrawShadow(GLProgram* program)
{
    if (_currentLabelType == LabelType::TTF) {
        program->setUniformLocationWith4f(_uniformTextColor, _shadowColor4F.r, _shadowColor4F.g, _shadowColor4F.b,
                                          _shadowColor4F.a);
        // The outline or glow takes the shadow's colour too, so the whole silhouette is one
        // colour.
        if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW) {
            program->setUniformLocationWith4f(_uniformEffectColor, _shadowColor4F.r, _shadowColor4F.g,
                                              _shadowColor4F.b, _shadowColor4F.a);
        }
        program->setUniformsForBuiltins(_shadowTransform);
        updateLetterTransforms();
        drawAllBatches();
        return;
    }
    // The label's own colour, not the displayed one: setColor expects the former, and restoring
    // the latter would fold a parent's tint into it.
    const Color3B savedColor = _realColor;
    const std::uint8_t savedOpacity = _displayedOpacity;
    // The shadow fades with the label, as the text does.
    _displayedOpacity = std::uint8_t(_shadowOpacity * savedOpacity / 255);
    // Follows the opacity change, so that colours written from here on carry the faded alpha. A
    // shadow opacity of 128 on a label at 128 gives 64.
    setColor(_shadowColor3B);
    program->setUniformsForBuiltins(_shadowTransform);
    updateLetterTransforms();
    drawAllBatches();
    // Opacity goes back before the colour, so the restored colour is not combined with the
    // shadow's alpha.
    _displayedOpacity = savedOpacity;
    setColor(savedColor);
}

// ---- colour -----------------------------------------------------------------------------------------

void Label::updateColor()
{
    // Gives all quads of all pages one colour, overwriting whatever single letters had in them.
    if (_batchNodes.empty()) return;
    const Color4B color = label_effects::quadColor(_displayedColor, _displayedOpacity, _isOpacityModifyRGB);
    for (SpriteBatchNode* batchNode : _batchNodes) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (std::int64_t i = 0; i < atlas->getTotalQuads(); ++i) {
            V3F_C4B_T2F_Quad quad = quads[i];
            quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
            // Written back through the atlas rather than in place, so the atlas can take note of
            // the change.
            atlas->updateQuad(quad, i);
        }
    }
}

// The base call comes first, as it works out the _displayedColor handed on below. The sprites and
// letters then take it as their parent's colour.
void Label::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    if (_textSprite) {
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowNode) _shadowNode->updateDisplayedColor(_displayedColor);
    }
    for (auto& letter : _letters) letter.second->updateDisplayedColor(_displayedColor);
}

// Same order as for the colour: _displayedOpacity has to be current before it is handed on.
void Label::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    if (_textSprite) {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowNode) _shadowNode->updateDisplayedOpacity(_displayedOpacity);
    }
    for (auto& letter : _letters) letter.second->updateDisplayedOpacity(_displayedOpacity);
}

void Label::setOpacityModifyRGB(bool modify)
{
    if (modify == _isOpacityModifyRGB) return;
    _isOpacityModifyRGB = modify;
    // The flag changes how quadColor mixes opacity in, so existing quads must be recoloured.
    updateColor();
}

}  // namespace engine
