/*
 * Shows text in one of two ways: laid out from a font atlas with one batch node per page, or
 * rendered whole into a texture with a system font. The text and box setters store values and mark
 * the content dirty; updateContent does the work once a size or line count is asked for. The font
 * setters get an atlas reference from FontAtlasCache, and setFontAtlas and dropFontAtlas keep
 * those references balanced. Letters handed out to the game refer to the batches, so dropFontAtlas
 * detaches them before the batches and the atlas go. A font that cannot be loaded resets the whole
 * label.
 */
#include "text/Label.h"

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/StringUtils.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"

namespace engine {

namespace {
namespace label_content {

constexpr std::int64_t kBatchNodeCapacity = 29;

}  // namespace label_content
}  // namespace


// Both events carry the atlas concerned as their user data, which is how a label tells whether it
// is meant.
const char* const Label::EVENT_PURGE_FONT_ATLAS = "__cc_PURGE_FONTATLAS";
const char* const Label::EVENT_RESET_FONT_ATLAS = "__cc_RESET_FONTATLAS";

// ---- creation --------------------------------------------------------------------------------------

Label* Label::create()
{
    return createAutoreleased<Label>();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // Checked up front, so that a missing file is logged by name and no label is built for it.
    if (!FileUtils::getInstance()->isFileExist(fontFile)) {
        log("Label: the font file \"%s\" does not exist", fontFile.c_str());
        return nullptr;
    }
    return createWithInitializer<Label>([&](Label* label) {
        if (!label->init()) return false;
        label->setAlignment(hAlignment, vAlignment);
        if (!label->setTTFConfig(TTFConfig(fontFile, fontSize))) return false;
        label->setDimensions(dimensions.width, dimensions.height);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth)
{
    return createWithInitializer<Label>([&](Label* label) {
        if (!label->init()) return false;
        label->setAlignment(hAlignment, TextVAlignment::TOP);
        if (!label->setTTFConfig(config)) return false;
        // The width doubles as the wrap width; with 0, alignText does not wrap by word.
        label->setDimensions(float(maxLineWidth), 0);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return createWithInitializer<Label>([&](Label* label) {
        if (!label->init()) return false;
        label->setAlignment(hAlignment, vAlignment);
        // No atlas is ever requested here, so updateContent takes the system-font path for this
        // label.
        label->setSystemFontName(fontName);
        label->setSystemFontSize(fontSize);
        label->setDimensions(dimensions.width, dimensions.height);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset)
{
    return createWithInitializer<Label>([&](Label* label) {
        if (!label->init()) return false;
        label->setAlignment(hAlignment, TextVAlignment::TOP);
        if (!label->setBMFontFilePath(fntFile, imageOffset)) return false;
        label->setDimensions(float(maxLineWidth), 0);
        label->setString(text);
        return true;
    });
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    // The short circuit keeps setCharMap from running on a label whose init failed.
    return createWithInitializer<Label>(
        [&](Label* label) { return label->init() && label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return createWithInitializer<Label>(
        [&](Label* label) { return label->init() && label->setCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    return createWithInitializer<Label>([&](Label* label) { return label->init() && label->setCharMap(plistFile); });
}

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // reset sets left and top alignment, so the arguments must be stored after it.
    reset();
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
}

bool Label::init()
{
    if (!Node::init()) return false;
    // The second condition keeps a repeated init from registering the listeners twice.
    if (_eventDispatcher && !_purgeTextureListener) {
        _purgeTextureListener = EventListenerCustom::create(EVENT_PURGE_FONT_ATLAS, [this](EventCustom* event) {
            if (_fontAtlas && _currentLabelType == LabelType::TTF && event->getUserData() == _fontAtlas) onPurgeAtlas();
        });
        _resetTextureListener = EventListenerCustom::create(EVENT_RESET_FONT_ATLAS, [this](EventCustom* event) {
            if (_fontAtlas && _currentLabelType == LabelType::TTF && event->getUserData() == _fontAtlas) onResetAtlas();
        });
        // Both callbacks capture this label, so it keeps its own references and can remove the
        // listeners in the destructor.
        _purgeTextureListener->retain();
        _resetTextureListener->retain();
        _eventDispatcher->addEventListenerWithFixedPriority(_purgeTextureListener, 1);
        _eventDispatcher->addEventListenerWithFixedPriority(_resetTextureListener, 2);
    }
    return true;
}

Label::~Label()
{
    if (_fontAtlas) {
        dropFontAtlas();  // first, so that letters the game still holds forget the batches
        Node::removeAllChildrenWithCleanup(true);
        safeRelease(_reusedLetter);
    }
    for (EventListenerCustom* listener : {_purgeTextureListener, _resetTextureListener}) {
        if (!listener) continue;
        if (_eventDispatcher) _eventDispatcher->removeEventListener(listener);
        listener->release();
    }
    safeRelease(_textSprite);
    safeRelease(_shadowNode);
    safeRelease(_reusedLetter);
}

// Lets go of the batches and returns the atlas reference to the cache. _fontAtlas keeps its value,
// because the reset listener compares it with the atlas in its event to recognise the label.
void Label::onPurgeAtlas()
{
    for (auto& letter : _letters) letter.second->setTexture(static_cast<Texture2D*>(nullptr));
    _batchNodes.clear();
    FontAtlasCache::releaseFontAtlas(_fontAtlas);
}

void Label::onResetAtlas()
{
    // onPurgeAtlas has already returned this reference, so the pointer is cleared before
    // setFontAtlas could return it a second time.
    _fontAtlas = nullptr;
    setTTFConfig(_fontConfig);
    // The indices are collected first, so that the loop over getLetter does not depend on the map
    // staying unchanged. If the font could not be loaded, reset has emptied the map and nothing is
    // fetched.
    std::vector<int> indices;
    for (auto& letter : _letters) indices.push_back(letter.first);
    for (int index : indices) getLetter(index);
}

// Returns the label's single reference and forgets the atlas, so a second call does nothing.
void Label::releaseCachedAtlas()
{
    if (_fontAtlas) FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = nullptr;
}

// Turns the label back into an empty system-font label. It serves the constructor and also the
// font setters after a failure, so a failed font change loses the text, the box and the colours as
// well.
void Label::reset()
{
    safeRelease(_textSprite);
    safeRelease(_shadowNode);
    dropFontAtlas();  // before the letters leave: one the game still holds must forget the batches
    Node::removeAllChildrenWithCleanup(true);
    safeRelease(_reusedLetter);
    // The letters were among the children just removed, so the map must not keep pointers to them.
    _letters.clear();
    _lettersInfo.clear();

    _currentLabelType = LabelType::STRING_TEXTURE;
    _currLabelEffect = LabelEffect::NORMAL;
    _contentDirty = false;
    _systemFontDirty = false;
    _numberOfLines = 0;
    _lengthOfString = 0;
    _utf16Text.clear();
    _utf8Text.clear();
    _fontConfig = TTFConfig();
    _outlineSize = 0.0f;
    _bmFontPath.clear();
    _systemFont = "Helvetica";
    _systemFontSize = 12.0f;
    _horizontalKernings.clear();
    _lineHeight = 0.0f;
    _maxLineWidth = 0.0f;
    _labelDimensions = Size::ZERO;
    _labelWidth = 0.0f;
    _labelHeight = 0.0f;
    _lineBreakWithoutSpaces = false;
    _hAlignment = TextHAlignment::LEFT;
    _vAlignment = TextVAlignment::TOP;
    _effectColorF = Color4F(0, 0, 0, 1);
    _textColor = Color4B(255, 255, 255, 255);
    _textColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B::WHITE);
    _shadowDirty = false;
    _shadowEnabled = false;
    _useDistanceField = false;
    _useA8Shader = false;
    _blendFuncDirty = false;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _insideBounds = true;
    _isOpacityModifyRGB = false;
}

// ---- fonts -----------------------------------------------------------------------------------------

bool Label::setTTFConfig(const TTFConfig& config)
{
    // The cache hands over one reference, which setFontAtlas either keeps or gives back.
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(config);
    if (!atlas) {
        reset();
        return false;
    }
    // Left set, this flag would make updateContent drop the new atlas again in favour of the
    // system font.
    _systemFontDirty = false;
    // Set before setFontAtlas, which leaves the effect and the shader alone only for this type.
    _currentLabelType = LabelType::TTF;
    setFontAtlas(atlas, config.distanceFieldEnabled, true);
    // onResetAtlas uses this copy to request the same font again after a purge.
    _fontConfig = config;
    if (_fontConfig.outlineSize > 0) {
        // An outlined glyph has two bytes per pixel, outline and fill, so the one-channel modes
        // that setFontAtlas may have switched on are turned off again.
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
    } else {
        _currLabelEffect = LabelEffect::NORMAL;
    }
    // Runs last, when the effect and both shader flags are final.
    updateShaderProgram();
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(fntFile, imageOffset);
    if (!atlas) {
        reset();
        return false;
    }
    _bmFontPath = fntFile;
    // Set before setFontAtlas, which for this type also resets the effect and updates the shader.
    _currentLabelType = LabelType::BMFONT;
    setFontAtlas(atlas, false, false);
    return true;
}

// The three setCharMap forms differ only in how the cache finds the atlas; each then sets the type
// and passes the reference on with both shader flags off.
bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setCharMap(const std::string& plistFile)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(plistFile);
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

// Takes over the reference that the caller got from the cache. If it is the atlas already held,
// the extra reference goes back and the current layout stays valid; otherwise the old atlas is
// dropped first.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    if (atlas == _fontAtlas) {
        // The cache handed out one more reference of the atlas already held.
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas) dropFontAtlas();
    _fontAtlas = atlas;
    // This helper sprite is kept across atlas changes and made again only after a reset. alignText
    // ties it to the first batch node.
    if (!_reusedLetter) {
        _reusedLetter = Sprite::create();
        if (_reusedLetter) {
            _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
            _reusedLetter->retain();
            _reusedLetter->setAnchorPoint(Vec2(0, 1));
        }
    }
    if (_fontAtlas) {
        _lineHeight = _fontAtlas->getLineHeight();
        // Another atlas means other glyphs and line heights, so the text must be laid out again.
        _contentDirty = true;
    }
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // A TTF label gets its effect in setTTFConfig, which knows the outline size. The other types
    // have no such step, so they are finished here.
    if (_currentLabelType != LabelType::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

// Detaches the letters while the batches still exist, then clears the batches, and gives up the
// atlas reference last.
void Label::dropFontAtlas()
{
    // Handed-out letters write their quads into the batches; those go with the atlas.
    for (auto& letter : _letters) letter.second->setTextureAtlas(nullptr);
    _batchNodes.clear();
    releaseCachedAtlas();
}

// On a label with an atlas, a new name does more than change a setting: the dirty flag makes the
// next update drop the atlas and switch to the system font. An unchanged name is therefore
// ignored.
void Label::setSystemFontName(const std::string& name)
{
    if (name == _systemFont) return;
    _systemFont = name;
    _systemFontDirty = true;
}

// As with the name, a changed size moves an atlas label over to the system font at the next
// update.
void Label::setSystemFontSize(float size)
{
    if (size == _systemFontSize) return;
    _systemFontSize = size;
    _systemFontDirty = true;
}

// ---- text and box ---------------------------------------------------------------------------------

void Label::setString(const std::string& text)
{
    // Setting the same text again, for example once per frame, costs only this comparison and no
    // new layout.
    if (text == _utf8Text) return;
    _utf8Text = text;
    _contentDirty = true;
    std::u16string utf16;
    // Converted into a local first, so a failed conversion leaves the earlier UTF-16 text in
    // place.
    if (StringUtils::UTF8ToUTF16(_utf8Text, utf16)) _utf16Text = std::move(utf16);
}

void Label::setDimensions(float width, float height)
{
    if (width == _labelWidth && height == _labelHeight) return;
    _labelWidth = width;
    _labelHeight = height;
    _labelDimensions = Size(width, height);
    // The wrap width follows the box: a width of 200 wraps at 200, and a width of 0 turns word
    // wrapping off.
    _maxLineWidth = width;
    _contentDirty = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    if (breakWithoutSpace == _lineBreakWithoutSpaces) return;
    _lineBreakWithoutSpaces = breakWithoutSpace;
    _contentDirty = true;
}

// Counts UTF-16 units, so a character outside the basic plane counts as 2. It reads the text
// itself and needs no layout.
int Label::getStringLength()
{
    _lengthOfString = int(_utf16Text.size());
    return _lengthOfString;
}

int Label::getStringNumLines()
{
    // The stored count belongs to the last update, so pending changes are applied first.
    if (_contentDirty || _systemFontDirty) updateContent();
    return _numberOfLines;
}

// ---- content ---------------------------------------------------------------------------------------

void Label::updateContent()
{
    // 1. A system font replaces any atlas.
    if (_systemFontDirty) {
        // With the atlas gone, the test further down chooses the system-font path.
        if (_fontAtlas) dropFontAtlas();
        _systemFontDirty = false;
    }
    // 2. The old system-font sprites go.
    safeRelease(_textSprite);
    // An atlas label leaves both sprites empty. A system-font label makes them anew, because the
    // text is part of their texture.
    safeRelease(_shadowNode);
    if (_fontAtlas) {
        // 3. Atlas labels lay the text out.
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(_utf8Text, utf16)) _utf16Text = std::move(utf16);
        // Computed from the very text that is laid out next, since the kernings are indexed by its
        // UTF-16 positions.
        computeHorizontalKernings(_utf16Text);
        alignText();
    } else {
        // 4. System-font labels render the whole text.
        const FontDefinition definition = getFontDefinition();
        createSpriteForSystemFont(definition);
        // Comes after the text sprite, whose texture the shadow may share.
        if (_shadowEnabled) createShadowSpriteForSystemFont(definition);
    }
    // 5.
    _contentDirty = false;
}

// Replaces the kernings with those of the given text. It needs _fontAtlas to be set, as it is in
// the atlas branch of updateContent. letterCount only satisfies the call.
void Label::computeHorizontalKernings(const std::u16string& text)
{
    int letterCount = 0;
    _horizontalKernings = _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(text, letterCount);
}

void Label::alignText()
{
    // 1. Nothing to lay out.
    if (!_fontAtlas || _utf16Text.empty()) {
        // Without this, the size of the previous text would remain.
        setContentSize(Size::ZERO);
        return;
    }
    // 2. Glyphs for every character.
    _fontAtlas->prepareLetterDefinitions(_utf16Text);
    // 3. One batch node per page.
    appendBatchNodes();
    // 4.
    if (_batchNodes.empty() || !_reusedLetter) return;
    // 5.
    _reusedLetter->setBatchNode(_batchNodes.at(0));
    // Clears the values of the previous layout before the text is broken into lines again.
    _lengthOfString = 0;
    _textDesiredHeight = 0.0f;
    _linesWidth.clear();
    // 6. Break, align, build the quads.
    if (_maxLineWidth > 0 && !_lineBreakWithoutSpaces) {
        // Word wrapping needs a width above 0 and line breaks tied to spaces; in all other cases
        // the text is taken character by character.
        wrapTextByWord();
    } else {
        wrapTextByChar();
    }
    // Alignment needs the finished lines, so it follows the wrapping; the quads, the letters and
    // the colour come after it.
    computeAlignmentOffset();
    updateQuads();
    updateLabelLetters();
    updateColor();
}

// Starts at the number of nodes already there, so a repeated call adds only the pages that the
// atlas has gained: with 1 node and 3 pages it makes nodes 1 and 2. Stopping at the first failure
// keeps each node's index equal to its page number.
void Label::appendBatchNodes()
{
    for (int page = int(_batchNodes.size()); page < _fontAtlas->getTextureCount(); ++page) {
        Texture2D* texture = _fontAtlas->getTexture(page);
        SpriteBatchNode* batchNode = texture ? SpriteBatchNode::createWithTexture(texture, label_content::kBatchNodeCapacity) : nullptr;
        if (!batchNode) break;
        _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
        // A blend function the game chose stays; otherwise the page's own is used.
        if (!_blendFuncDirty) _blendFunc = batchNode->getBlendFunc();
        batchNode->setAnchorPoint(Vec2(0, 1));
        batchNode->setPosition(Vec2::ZERO);
        _batchNodes.pushBack(batchNode);
    }
}

// ---- system font ---------------------------------------------------------------------------------

FontDefinition Label::getFontDefinition() const
{
    FontDefinition definition;
    definition.fontName = _systemFont;
    // The size is cut to a whole number: 12.7 becomes 12.
    definition.fontSize = int(_systemFontSize);
    definition.alignment = _hAlignment;
    definition.vertAlignment = _vAlignment;
    definition.dimensions = Size(_labelWidth, _labelHeight);
    definition.fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    definition.fontAlpha = _textColor.a;
    // The shadow is a sprite of its own and must not be drawn into the texture of the text.
    definition.shadow.shadowEnabled = false;
    if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
        definition.stroke.strokeEnabled = true;
        definition.stroke.strokeSize = _outlineSize;
        // The effect colour is held as fractions of 1 and becomes bytes here: 0.5 gives 127.
        definition.stroke.strokeColor = Color3B(std::uint8_t(_effectColorF.r * 255), std::uint8_t(_effectColorF.g * 255),
                                                std::uint8_t(_effectColorF.b * 255));
        definition.stroke.strokeAlpha = std::uint8_t(_effectColorF.a * 255);
    }
    return definition;
}

// Renders the whole text into a new texture and wraps it in a sprite. The sprite comes back
// retained, so the caller owns it and must release it. It is not added as a child, so the camera
// mask, draw order, colour and opacity are copied from the label by hand.
Sprite* Label::makeSystemFontSprite(const FontDefinition& definition)
{
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->initWithString(_utf8Text.c_str(), definition);
    Sprite* sprite = Sprite::createWithTexture(texture);
    // Drops the reference that came from new. The sprite keeps the texture alive from here on; if
    // no sprite was made, the texture is freed.
    texture->release();
    if (!sprite) return nullptr;
    sprite->setCameraMask(getCameraMask(), true);
    sprite->setGlobalZOrder(getGlobalZOrder());
    sprite->setAnchorPoint(Vec2::ZERO);
    // Only a blend function that the game chose is passed on; otherwise the sprite keeps its own.
    if (_blendFuncDirty) sprite->setBlendFunc(_blendFunc);
    sprite->retain();
    sprite->updateDisplayedColor(getDisplayedColor());
    sprite->updateDisplayedOpacity(getDisplayedOpacity());
    return sprite;
}

void Label::createSpriteForSystemFont(const FontDefinition& definition)
{
    // The label may have had an atlas before, so its type is set back here.
    _currentLabelType = LabelType::STRING_TEXTURE;
    _textSprite = makeSystemFontSprite(definition);
    // The rendered sprite determines the label's size; without a sprite the previous size stays.
    if (_textSprite) setContentSize(_textSprite->getContentSize());
}

void Label::createShadowSpriteForSystemFont(const FontDefinition& definition)
{
    if (!_textSprite) return;
    // A shadow that looks exactly like the text, with the same fill and alpha and no stroke, can
    // show the same texture. Any difference means rendering the text a second time in the shadow's
    // colour.
    const bool sameAsText = !definition.stroke.strokeEnabled && definition.fontFillColor == _shadowColor3B &&
                            definition.fontAlpha == _shadowOpacity;
    if (sameAsText) {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
        if (!_shadowNode) return;
        _shadowNode->retain();
        _shadowNode->setCameraMask(getCameraMask(), true);
        _shadowNode->setGlobalZOrder(getGlobalZOrder());
        _shadowNode->setAnchorPoint(Vec2::ZERO);
        if (_blendFuncDirty) _shadowNode->setBlendFunc(_blendFunc);
        _shadowNode->updateDisplayedColor(getDisplayedColor());
        _shadowNode->updateDisplayedOpacity(getDisplayedOpacity());
    } else {
        FontDefinition shadowDefinition = definition;
        shadowDefinition.fontFillColor = _shadowColor3B;
        shadowDefinition.fontAlpha = _shadowOpacity;
        // The stroke keeps its size and only changes colour, so the shadow has the same outlined
        // shape as the text.
        shadowDefinition.stroke.strokeColor = _shadowColor3B;
        shadowDefinition.stroke.strokeAlpha = _shadowOpacity;
        _shadowNode = makeSystemFontSprite(shadowDefinition);
    }
    if (_shadowNode) _shadowNode->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
}

// Hands the definition to the ordinary setters one by one, so their own comparisons decide whether
// a value counts as a change.
void Label::setFontDefinition(const FontDefinition& definition)
{
    setSystemFontName(definition.fontName);
    setSystemFontSize(float(definition.fontSize));
    setAlignment(definition.alignment, definition.vertAlignment);
    setDimensions(definition.dimensions.width, definition.dimensions.height);
    const Color3B& fill = definition.fontFillColor;
    setTextColor(Color4B(fill.r, fill.g, fill.b, definition.fontAlpha));
    if (definition.stroke.strokeEnabled && definition.stroke.strokeSize > 0) {
        const Color3B& stroke = definition.stroke.strokeColor;
        enableOutline(Color4B(stroke.r, stroke.g, stroke.b, definition.stroke.strokeAlpha),
                      int(definition.stroke.strokeSize));
    }
    if (definition.shadow.shadowEnabled) {
        // The shadow is black, and its opacity becomes the alpha byte: 0.5 gives 127.
        enableShadow(Color4B(0, 0, 0, std::uint8_t(255 * definition.shadow.shadowOpacity)),
                     definition.shadow.shadowOffset, int(definition.shadow.shadowBlur));
    }
}

// ---- node overrides -----------------------------------------------------------------------------------

std::string Label::getDescription() const
{
    // The text is appended after formatting, so a percent sign in it is not read as a format
    // specifier.
    return StringUtils::format("<Label | Tag = %d, Label = >", getTag()) + _utf8Text;
}

const Size& Label::getContentSize() const
{
    // Layout waits until a size is asked for, so a run of setter calls costs one update. The cast
    // is needed because this const getter may have to rebuild the content.
    if (_systemFontDirty || _contentDirty) const_cast<Label*>(this)->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const
{
    // Called for its effect and not its result: pending changes must reach the stored size before
    // Node computes the box from it.
    getContentSize();
    return Node::getBoundingBox();
}

void Label::removeChild(Node* child, bool cleanup)
{
    Node::removeChild(child, cleanup);
    for (auto it = _letters.begin(); it != _letters.end(); ++it) {
        // The child may already have been destroyed by the call above, so its pointer is only
        // compared and not used.
        if (it->second == child) {
            _letters.erase(it);
            break;
        }
    }
}

void Label::removeAllChildrenWithCleanup(bool cleanup)
{
    Node::removeAllChildrenWithCleanup(cleanup);
    // Letters are children too, so the map would otherwise keep pointers to sprites that were just
    // removed.
    _letters.clear();
}

void Label::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    // The system-font sprites are not children of the label, so they have to be told separately. A
    // shadow is made only when there is a text sprite, which is why its test is nested.
    if (_textSprite) {
        _textSprite->setGlobalZOrder(globalZOrder);
        if (_shadowNode) _shadowNode->setGlobalZOrder(globalZOrder);
    }
}

void Label::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    // Forwarded by hand for the same reason as the draw order.
    if (_textSprite) {
        _textSprite->setCameraMask(mask, applyChildren);
        if (_shadowNode) _shadowNode->setCameraMask(mask, applyChildren);
    }
}

}  // namespace engine
