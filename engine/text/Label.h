#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Vector.h"
#include "math/Mat4.h"
#include "math/Size.h"
#include "platform/FontDefinition.h"
#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"
#include "scene/Node.h"
#include "text/FontFreeType.h"
#include "text/LabelProtocol.h"

namespace engine {

class EventListenerCustom;
class FontAtlas;
class GLProgram;
class Sprite;
class SpriteBatchNode;
class Texture2D;

/// Where a label's glyphs come from.
enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

/// Label effects; the shadow combines with any of the others. `ALL` only for disableEffect.
enum class LabelEffect { NORMAL = 0, OUTLINE = 1, SHADOW = 2, GLOW = 3, ALL = 4 };

/// A TrueType font at a size, with an optional distance field or outline.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;  ///< UTF-8, read only with CUSTOM
    bool distanceFieldEnabled = false;
    int outlineSize = 0;                 ///< pixels before content scaling

    TTFConfig(const std::string& path = "", float size = 12.0f, GlyphCollection collection = GlyphCollection::DYNAMIC,
              const char* custom = nullptr, bool distanceField = false, int outline = 0)
        : fontFilePath(path), fontSize(size), glyphs(collection), customGlyphs(custom),
          distanceFieldEnabled(distanceField), outlineSize(outline)
    {
    }
};

/// One character of a laid-out label.
struct LetterInfo {
    char16_t utf16Char = 0;
    bool valid = false;        ///< the character has a drawable quad
    float positionX = 0.0f;    ///< top-left of the glyph quad, points, from the first line's start
    float positionY = 0.0f;    ///< y grows upwards: lines below the first are negative
    int atlasIndex = -1;       ///< quad index in its page's batch atlas
    int lineIndex = 0;
};

/// The engine's text node: a UTF-8 string drawn from a TrueType font (through a shared glyph
/// atlas), a bitmap font, a character map, or the system font (rendered into one texture).
/// Atlas labels lay the text out letter by letter and draw one batch of quads per atlas page;
/// changes only set flags and the work happens at the next visit, size query or letter request.
class Label : public Node, public LabelProtocol {
public:
    /// A label with alignments LEFT and TOP and no font (a system-font label); autoreleased.
    static Label* create();
    /// A TrueType label; null when the file is missing or the font cannot be used (logged).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// A TrueType label from a configuration; null when the font cannot be used.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    /// A system-font label (drawn by the platform's text renderer); null only without memory.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    /// A bitmap-font label; null when the .fnt or its image cannot be used.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    /// A char-map label over an image file; null when it cannot be loaded.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    /// A char-map label over a texture; null for a null texture.
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    /// A char-map label from a property list; null when it cannot be used.
    static Label* createWithCharMap(const std::string& plistFile);

    explicit Label(TextHAlignment hAlignment = TextHAlignment::LEFT, TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;
    bool init() override;

    // ----- fonts ------------------------------------------------------------------------------
    /// Uses a TrueType font; on failure the label is reset and false returned.
    virtual bool setTTFConfig(const TTFConfig& config);
    virtual const TTFConfig& getTTFConfig() const { return _fontConfig; }
    /// Uses a bitmap font; on failure the label is reset and false returned.
    virtual bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    /// Uses a char map over an image file; on failure the label is reset and false returned.
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    /// Uses a char map over a texture; on failure the label is reset and false returned.
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    /// Uses a char map property list; on failure the label is reset and false returned.
    virtual bool setCharMap(const std::string& plistFile);
    /// Makes the label a system-font label at the next update.
    virtual void setSystemFontName(const std::string& name);
    virtual const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float size);
    virtual float getSystemFontSize() const { return _systemFontSize; }
    /// Renders the system-font text again at the next update.
    virtual void requestSystemFontRefresh() { _systemFontDirty = true; }

    // ----- text and layout ---------------------------------------------------------------------
    /// Replaces the text (invalid UTF-8 keeps the previous layout).
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _utf8Text; }
    /// Fixed box size; 0 on an axis fits the text. The width is also the wrapping width.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    /// Wrap at any character instead of at word boundaries.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    /// Rebuilds what the label draws (run lazily by visit, size queries and getLetter).
    virtual void updateContent();
    /// The sprite of letter `index`, which may be moved and recoloured; null for system-font
    /// labels, out-of-range indices and characters without a quad.
    virtual Sprite* getLetter(int letterIndex);
    /// Number of 16-bit characters laid out.
    int getStringLength();
    /// Number of lines of the last layout.
    int getStringNumLines();
    LabelType getLabelType() const { return _currentLabelType; }
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    float getLineHeight() const { return _lineHeight; }
    /// The last layout's records, one per character.
    const std::vector<LetterInfo>& getLettersInfo() const { return _lettersInfo; }
    /// Widths of the lines of the last layout, points.
    const std::vector<float>& getLinesWidth() const { return _linesWidth; }
    const std::vector<float>& getLinesOffsetX() const { return _linesOffsetX; }
    /// Atlas pages' batch nodes.
    const Vector<SpriteBatchNode*>& getBatchNodes() const { return _batchNodes; }

    // ----- effects -----------------------------------------------------------------------------
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    virtual void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);
    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4F& getEffectColor() const { return _effectColorF; }
    virtual const BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendFunc(const BlendFunc& blendFunc);
    /// Copies a system-font description into the label (font, alignment, box, colours, effects).
    virtual void setFontDefinition(const FontDefinition& definition);
    /// The system-font description the label renders with.
    FontDefinition getFontDefinition() const;
    /// Uses `atlas` (whose reference the label takes over).
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    /// Chooses the shader program for the effect.
    virtual void updateShaderProgram();

    // ----- node overrides ------------------------------------------------------------------------
    std::string getDescription() const override;
    void setGlobalZOrder(float globalZOrder) override;
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    using Node::addChild;
    using Node::draw;
    using Node::visit;

    /// Listener ids of the two atlas events.
    static const char* const EVENT_PURGE_FONT_ATLAS;  // "__cc_PURGE_FONTATLAS"
    static const char* const EVENT_RESET_FONT_ATLAS;  // "__cc_RESET_FONTATLAS"

protected:
    void updateColor() override;
    /// Lays the text out and builds the quads.
    virtual void alignText();
    void reset();
    void computeHorizontalKernings(const std::u16string& text);

    // Layout (LabelLayout.cpp).
    bool wrapTextByWord();
    bool wrapTextByChar();
    void recordLetterInfo(const Vec2& point, char16_t character, int letterIndex, int lineIndex);
    void recordPlaceholderInfo(int letterIndex, char16_t character);
    void computeAlignmentOffset();
    void updateQuads();
    void updateLabelLetters();

    // Drawing (LabelEffects.cpp).
    void drawSelf(bool visibleByCamera, Renderer* renderer, std::uint32_t flags);
    void onDraw(const Mat4& transform, bool transformUpdated);
    void onDrawShadow(GLProgram* program);
    void drawAllBatches();
    void updateLetterTransforms();

    // System font (Label.cpp).
    void createSpriteForSystemFont(const FontDefinition& definition);
    void createShadowSpriteForSystemFont(const FontDefinition& definition);
    Sprite* makeSystemFontSprite(const FontDefinition& definition);

private:
    struct LineState;
    void dropFontAtlas();
    void releaseCachedAtlas();
    void appendBatchNodes();
    void newLine(LineState& state, float& nextY);
    void finishLayout(LineState& state);
    bool layoutToken(int start, int length, LineState& state);
    void clipToBox(Rect& rect, float& py, const FontLetterDefinition& definition) const;
    Vec2 letterCentre(const LetterInfo& info, const FontLetterDefinition& definition) const;
    void setupLetterSprite(Sprite* letter, const LetterInfo& info, const FontLetterDefinition& definition);
    void onPurgeAtlas();
    void onResetAtlas();

    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    bool _contentDirty = false;
    std::u16string _utf16Text;
    std::string _utf8Text;
    int _numberOfLines = 0;
    std::string _bmFontPath;
    TTFConfig _fontConfig;
    float _outlineSize = 0.0f;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    Sprite* _textSprite = nullptr;
    Sprite* _shadowNode = nullptr;
    FontAtlas* _fontAtlas = nullptr;
    Vector<SpriteBatchNode*> _batchNodes;
    std::vector<LetterInfo> _lettersInfo;
    Sprite* _reusedLetter = nullptr;
    Rect _reusedRect;
    int _lengthOfString = 0;
    float _lineHeight = 0.0f;
    float _lineSpacing = 0.0f;
    float _additionalKerning = 0.0f;
    std::vector<int> _horizontalKernings;
    bool _lineBreakWithoutSpaces = false;
    float _maxLineWidth = 0.0f;
    Size _labelDimensions;
    float _labelWidth = 0.0f;
    float _labelHeight = 0.0f;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _textDesiredHeight = 0.0f;
    std::vector<float> _linesWidth;
    std::vector<float> _linesOffsetX;
    float _letterOffsetY = 0.0f;
    float _tailoredTopY = 0.0f;
    float _tailoredBottomY = 0.0f;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4F _effectColorF = Color4F(0, 0, 0, 1);
    Color4B _textColor = Color4B(255, 255, 255, 255);
    Color4F _textColorF = Color4F(1, 1, 1, 1);
    QuadCommand _quadCommand;
    CustomCommand _customCommand;
    Mat4 _shadowTransform;
    int _uniformEffectColor = -1;
    int _uniformTextColor = -1;
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    Color4F _shadowColor4F = Color4F(0, 0, 0, 0);
    Color3B _shadowColor3B = Color3B(0, 0, 0);
    std::uint8_t _shadowOpacity = 0;
    bool _blendFuncDirty = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _insideBounds = true;
    bool _isOpacityModifyRGB = false;
    std::unordered_map<int, Sprite*> _letters;  // children of the label
    EventListenerCustom* _purgeTextureListener = nullptr;
    EventListenerCustom* _resetTextureListener = nullptr;
};

}  // namespace engine
