// Label's text formatter: line breaking, measuring, alignment, quads and letter sprites.
#include <algorithm>

#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Director.h"
#include "text/FontAtlas.h"
#include "text/Label.h"
#include "text/LabelLetter.h"

namespace engine {

namespace {
namespace label_layout {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';

// The pen moves in pixels, and dividing by this factor gives the points in which letters are
// placed.
float contentScaleFactor() { return Director::getInstance()->getContentScaleFactor(); }

// Characters that form a token by themselves, so that a line can break on either side of them.
bool standsAlone(char16_t c)
{
    return c == kLineFeed || StringUtils::isUnicodeSpace(c) || StringUtils::isCJKUnicode(c);
}

/// Length of the token starting at `start`: one for a space, a CJK character or a line feed,
/// else the run up to the next of those.
int tokenLength(const std::u16string& text, int start)
{
    // The text "ab cd" splits into tokens of 2, 1 and 2. The result is at least 1, which keeps the
    // loop in wrapTextByWord moving.
    if (standsAlone(text[std::size_t(start)])) return 1;
    int end = start + 1;
    while (end < int(text.size()) && !standsAlone(text[std::size_t(end)])) ++end;
    return end - start;
}

}  // namespace label_layout
}  // namespace


/// The pen and the extents of a layout in progress.
struct Label::LineState {
    // Counts from 0; finishLayout adds one for the number of lines.
    int lineIndex = 0;
    float nextX = 0.0f;  // pixels: where the next word (or letter) starts
    float nextY = 0.0f;  // pixels: top of the current line
    // Right edge of the last letter placed on this line, in points like the extents below; newLine
    // stores it as the line's width.
    float letterRight = 0.0f;
    float longestLine = 0.0f;
    // Y runs downward from 0 at the top of the first line, so this exceeds 0 only when a glyph
    // rises above that top.
    float highestY = 0.0f;
    float lowestY = 0.0f;
};

// ---- recording -------------------------------------------------------------------------------------

void Label::recordLetterInfo(const Vec2& point, char16_t character, int letterIndex, int lineIndex)
{
    // Adds one entry at most, so letters have to be recorded in index order. A second layout
    // overwrites the entries in place.
    if (std::size_t(letterIndex) >= _lettersInfo.size()) _lettersInfo.emplace_back();
    LetterInfo& info = _lettersInfo[std::size_t(letterIndex)];
    FontLetterDefinition definition;
    _fontAtlas->getLetterDefinitionForChar(character, definition);
    info.lineIndex = lineIndex;
    info.utf16Char = character;
    info.valid = definition.validDefinition;
    info.positionX = point.x;
    info.positionY = point.y;
}

// Holds the index of a character that draws nothing, so that _lettersInfo stays in step with the
// text. updateQuads skips such entries and getLetter returns null for them.
void Label::recordPlaceholderInfo(int letterIndex, char16_t character)
{
    if (std::size_t(letterIndex) >= _lettersInfo.size()) _lettersInfo.emplace_back();
    LetterInfo& info = _lettersInfo[std::size_t(letterIndex)];
    info.utf16Char = character;
    info.valid = false;
}

// Closes the current line and puts the pen at the left edge of the next. Widths are stored in line
// order, so a line's index also finds its alignment offset later.
void Label::newLine(LineState& state, float& nextY)
{
    _linesWidth.push_back(state.letterRight);
    state.letterRight = 0.0f;
    ++state.lineIndex;
    state.nextX = 0.0f;
    // Line height is in pixels, spacing in points: a height of 40 with spacing 5 at scale 2 lowers
    // the pen by 50.
    nextY -= _lineHeight + _lineSpacing * label_layout::contentScaleFactor();
}

// ---- breaking by character ---------------------------------------------------------------------------

bool Label::wrapTextByChar()
{
    const float scale = label_layout::contentScaleFactor();
    const int length = getStringLength();
    // Line widths are appended as the layout goes on, so _linesWidth must be empty when it starts,
    // or offsets would be matched to the wrong lines.
    LineState state;
    FontLetterDefinition definition;
    for (int i = 0; i < length; ++i) {
        const char16_t c = _utf16Text[std::size_t(i)];
        // 1. A carriage return takes no room.
        if (c == label_layout::kCarriageReturn) {
            recordPlaceholderInfo(i, c);
            continue;
        }
        // 2. A line feed starts a new line.
        if (c == label_layout::kLineFeed) {
            newLine(state, state.nextY);
            recordPlaceholderInfo(i, c);
            continue;
        }
        // 3. A character without a glyph takes no room.
        if (!_fontAtlas->getLetterDefinitionForChar(c, definition)) {
            recordPlaceholderInfo(i, c);
            continue;
        }
        // 4. Wrap when the letter passes the maximum width.
        Vec2 position;
        // Pen and offset are pixels and get divided, while the glyph's width is added undivided.
        // At scale 2, a pen at 90 with offset 2 puts the letter at 46.
        const float letterX = (state.nextX + definition.offsetX) / scale;
        // With a limit of 50, a letter at 46 that is 8 wide would end at 54, so it wraps. The test
        // on nextX leaves an over-wide letter on an empty line, where a further break would gain
        // nothing.
        if (_maxLineWidth > 0 && state.nextX > 0 && letterX + definition.width > _maxLineWidth) {
            newLine(state, state.nextY);
            position.x = definition.offsetX / scale;
        } else {
            position.x = letterX;
        }
        // 5.
        position.y = (state.nextY - definition.offsetY) / scale;
        recordLetterInfo(position, c, i, state.lineIndex);
        // 6. Advance the pen.
        if (!_horizontalKernings.empty() && i < length - 1) state.nextX += float(_horizontalKernings[std::size_t(i + 1)]);
        // The advance is added after placing the letter, so it affects the next one.
        state.nextX += float(definition.xAdvance) + _additionalKerning;
        // 7. Extents.
        state.letterRight = position.x + definition.width;
        state.highestY = std::max(state.highestY, position.y);
        // The recorded y is the glyph's top edge, so its bottom lies one height lower.
        state.lowestY = std::min(state.lowestY, position.y - definition.height);
        state.longestLine = std::max(state.longestLine, state.letterRight);
    }
    finishLayout(state);
    return true;
}

// ---- breaking by word ---------------------------------------------------------------------------------

bool Label::wrapTextByWord()
{
    const int length = getStringLength();
    // Holds the pen between tokens; layoutToken changes it only when a token fits.
    LineState state;
    int index = 0;
    while (index < length) {
        // 1. A line feed starts a new line.
        if (_utf16Text[std::size_t(index)] == label_layout::kLineFeed) {
            newLine(state, state.nextY);
            recordPlaceholderInfo(index, label_layout::kLineFeed);
            ++index;
            continue;
        }
        // 2-4. Lay the token out, on a new line when it does not fit this one.
        const int length = label_layout::tokenLength(_utf16Text, index);
        if (!layoutToken(index, length, state)) {
            // The refused token left state unchanged, so newLine stores the width of the line as
            // it was. The second attempt cannot be refused, because nextX is now 0, which is why
            // its result is ignored; a word wider than the limit simply overruns it.
            newLine(state, state.nextY);
            layoutToken(index, length, state);
        }
        index += length;
    }
    finishLayout(state);
    return true;
}

// Places one token using local copies of the pen and extents, and commits them once all its
// letters fit. It returns false at the first letter past the limit; letters recorded up to then
// are overwritten when the token is laid out again.
bool Label::layoutToken(int start, int length, LineState& state)
{
    const float scale = label_layout::contentScaleFactor();
    // The whole text's length, not the token's: kerning also applies between a token's last letter
    // and the next token.
    const int textLength = int(_utf16Text.size());
    // Advances through the token while state.nextX stays at the token's start. The width test
    // looks at that start, so a long word alone on its line is not split.
    float nextLetterX = state.nextX;
    float tokenRight = state.letterRight;
    float tokenHighestY = state.highestY;
    float tokenLowestY = state.lowestY;
    FontLetterDefinition definition;
    for (int i = start; i < start + length; ++i) {
        const char16_t c = _utf16Text[std::size_t(i)];
        if (c == label_layout::kCarriageReturn || !_fontAtlas->getLetterDefinitionForChar(c, definition)) {
            recordPlaceholderInfo(i, c);
            continue;
        }
        const float letterX = (nextLetterX + definition.offsetX) / scale;
        // A token moves to the next line only when this line already holds something.
        if (_maxLineWidth > 0 && state.nextX > 0 && letterX + definition.width > _maxLineWidth) return false;
        const Vec2 position(letterX, (state.nextY - definition.offsetY) / scale);
        recordLetterInfo(position, c, i, state.lineIndex);
        // Entry i + 1 shifts the following letter; the last character has none, and the bound
        // keeps the index inside the text.
        if (!_horizontalKernings.empty() && i < textLength - 1) nextLetterX += float(_horizontalKernings[std::size_t(i + 1)]);
        nextLetterX += float(definition.xAdvance) + _additionalKerning;
        tokenRight = position.x + definition.width;
        tokenHighestY = std::max(tokenHighestY, position.y);
        tokenLowestY = std::min(tokenLowestY, position.y - definition.height);
    }
    // The token fits: commit it.
    state.nextX = nextLetterX;
    state.letterRight = tokenRight;
    state.highestY = tokenHighestY;
    state.lowestY = tokenLowestY;
    state.longestLine = std::max(state.longestLine, state.letterRight);
    return true;
}

// Turns the finished pen state into line count, sizes and clip limits. Both wrap methods end with
// it, and the alignment and quad steps depend on its results.
void Label::finishLayout(LineState& state)
{
    const float scale = label_layout::contentScaleFactor();
    // 1. The last line.
    _linesWidth.push_back(state.letterRight);
    // An empty text still counts as one line, of width 0.
    _numberOfLines = state.lineIndex + 1;
    // 2. Height of all lines.
    _textDesiredHeight = float(_numberOfLines) * _lineHeight / scale;
    // Spacing lies between lines only: three lines of 40 pixels at scale 2 with spacing 5 give 60
    // + 10 = 70.
    if (_numberOfLines > 1) _textDesiredHeight += float(_numberOfLines - 1) * _lineSpacing;
    // 3. Content size: the box, or the text where the box is 0.
    Size contentSize(_labelWidth, _labelHeight);
    if (_labelWidth <= 0) contentSize.width = state.longestLine;
    if (_labelHeight <= 0) contentSize.height = _textDesiredHeight;
    setContentSize(contentSize);
    // 4. Clip limits.
    _tailoredTopY = contentSize.height;
    // Glyphs rising 3 above the first line raise the limit by 3, so clipping does not shave them.
    if (state.highestY > 0) _tailoredTopY = contentSize.height + state.highestY;
    _tailoredBottomY = 0.0f;
    // With a text height of 70 and a lowest point of -74, the limit becomes -4.
    if (state.lowestY < -_textDesiredHeight) _tailoredBottomY = _textDesiredHeight + state.lowestY;
}

// ---- alignment and quads -------------------------------------------------------------------------------

void Label::computeAlignmentOffset()
{
    // Needs the content size, line widths and text height from finishLayout, and must run before
    // updateQuads, which adds these offsets to the recorded positions.
    _linesOffsetX.clear();
    const float width = Node::getContentSize().width;
    const float height = Node::getContentSize().height;
    switch (_hAlignment) {
    case TextHAlignment::LEFT: _linesOffsetX.assign(std::size_t(_numberOfLines), 0.0f); break;
    case TextHAlignment::CENTER:
        // In a width of 100, a line of 60 starts at 20 when centred and at 40 when right-aligned.
        for (float lineWidth : _linesWidth) _linesOffsetX.push_back((width - lineWidth) / 2.0f);
        break;
    case TextHAlignment::RIGHT:
        for (float lineWidth : _linesWidth) _linesOffsetX.push_back(width - lineWidth);
        break;
    }
    switch (_vAlignment) {
    // Recorded y values run down from 0, so this offset is where the text's top ends up. A box of
    // 100 with text of 40 gives 100, 70 or 40 for top, centre and bottom.
    case TextVAlignment::TOP: _letterOffsetY = height; break;
    case TextVAlignment::CENTER: _letterOffsetY = (height + _textDesiredHeight) / 2.0f; break;
    case TextVAlignment::BOTTOM: _letterOffsetY = _textDesiredHeight; break;
    }
}

// Trims a glyph's texture rectangle to the limits from finishLayout; py is the glyph's top edge
// and is moved along when the top is cut.
void Label::clipToBox(Rect& rect, float& py, const FontLetterDefinition& definition) const
{
    if (py > _tailoredTopY) {
        const float cut = py - _tailoredTopY;
        // The rectangle starts lower and shrinks by the same amount: a top at 105 under a limit of
        // 100 loses 5.
        rect.origin.y += cut;
        rect.size.height -= cut;
        py = _tailoredTopY;
    }
    if (py - definition.height < _tailoredBottomY) {
        // The origin stays, so the lowest rows go: a top at 12, height 20 and limit 0 leave 12. A
        // glyph entirely below the limit gets height 0, and updateQuads then skips it.
        rect.size.height = py < _tailoredBottomY ? 0.0f : py - _tailoredBottomY;
    }
}

// Rebuilds the quads of all pages from _lettersInfo, the line offsets and the vertical offset, so
// wrapping and alignment must both be done.
void Label::updateQuads()
{
    // Emptied first, because the quads below are appended and old ones would remain in front of
    // them.
    for (SpriteBatchNode* batchNode : _batchNodes) batchNode->getTextureAtlas()->removeAllQuads();
    FontLetterDefinition definition;
    for (int i = 0; i < _lengthOfString && std::size_t(i) < _lettersInfo.size(); ++i) {
        LetterInfo& info = _lettersInfo[std::size_t(i)];
        if (!info.valid) continue;
        info.atlasIndex = -1;  // until its quad is inserted: a clipped letter has none
        // 1. The glyph's rectangle on its page.
        _fontAtlas->getLetterDefinitionForChar(info.utf16Char, definition);
        _reusedRect = Rect(definition.U, definition.V, definition.width, definition.height);
        // 2-3. Vertical position, clipped to a fixed box.
        float py = info.positionY + _letterOffsetY;
        if (_labelHeight > 0) clipToBox(_reusedRect, py, definition);
        // 4. The quad, at the end of its page's batch.
        if (_reusedRect.size.width <= 0 || _reusedRect.size.height <= 0) continue;
        // textureID selects the batch, so a glyph whose page has no batch node is left out.
        if (definition.textureID < 0 || definition.textureID >= int(_batchNodes.size())) continue;
        SpriteBatchNode* batchNode = _batchNodes.at(std::size_t(definition.textureID));
        // One sprite serves as the mould for all quads, so its batch, rectangle and position are
        // set anew before each insertion.
        _reusedLetter->setBatchNode(batchNode);
        _reusedLetter->setTextureRect(_reusedRect, false, _reusedRect.size);
        const float lineOffset = std::size_t(info.lineIndex) < _linesOffsetX.size() ? _linesOffsetX[std::size_t(info.lineIndex)] : 0.0f;
        _reusedLetter->setPosition(Vec2(info.positionX + lineOffset, py));
        // Read before the insertion, when the total equals the index the new quad will get.
        // Handed-out letters later use it to address the same quad.
        info.atlasIndex = int(batchNode->getTextureAtlas()->getTotalQuads());
        batchNode->insertQuadFromSprite(_reusedLetter, info.atlasIndex);
    }
}

// ---- letter sprites ---------------------------------------------------------------------------------------

Vec2 Label::letterCentre(const LetterInfo& info, const FontLetterDefinition& definition) const
{
    // The recorded position is the glyph's top left corner, so half the size is added across and
    // subtracted down. With x 10, width 8 and line offset 20, the centre is at 34.
    const float lineOffset = std::size_t(info.lineIndex) < _linesOffsetX.size() ? _linesOffsetX[std::size_t(info.lineIndex)] : 0.0f;
    return Vec2(info.positionX + definition.width / 2 + lineOffset,
                info.positionY - definition.height / 2 + _letterOffsetY);
}

// Ties a letter sprite to its glyph's rectangle, page and quad. Both getLetter and
// updateLabelLetters use it, so new and existing letters are placed alike.
void Label::setupLetterSprite(Sprite* letter, const LetterInfo& info, const FontLetterDefinition& definition)
{
    if (definition.width <= 0 || definition.height <= 0 ||
        definition.textureID >= int(_batchNodes.size())) {
        // A glyph without area, or whose page has no batch, has no quad to address, so the sprite
        // is detached from any atlas.
        letter->setTextureAtlas(nullptr);
    } else {
        letter->setTextureRect(Rect(definition.U, definition.V, definition.width, definition.height), false,
                               Size(definition.width, definition.height));
        letter->setTextureAtlas(_batchNodes.at(std::size_t(definition.textureID))->getTextureAtlas());
        letter->setAtlasIndex(info.atlasIndex);
    }
    letter->setPosition(letterCentre(info, definition));
}

// Makes the sprite for a letter on first request and returns the same one afterwards. The result
// is null for text drawn as one sprite, an index out of range or a character without a glyph.
Sprite* Label::getLetter(int letterIndex)
{
    // 1-2.
    if (_systemFontDirty || _currentLabelType == LabelType::STRING_TEXTURE) return nullptr;
    // Comes before the checks below, since rebuilding can change the length, the letter entries
    // and whether there is a text sprite.
    if (_contentDirty) updateContent();
    // 3.
    if (_textSprite || letterIndex < 0 || letterIndex >= _lengthOfString ||
        std::size_t(letterIndex) >= _lettersInfo.size()) {
        return nullptr;
    }
    const LetterInfo& info = _lettersInfo[std::size_t(letterIndex)];
    if (!info.valid) return nullptr;
    // 4.
    auto found = _letters.find(letterIndex);
    if (found != _letters.end()) return found->second;
    // 5.
    FontLetterDefinition definition;
    _fontAtlas->getLetterDefinitionForChar(info.utf16Char, definition);
    Sprite* letter = nullptr;
    if (definition.width <= 0 || definition.height <= 0) {
        letter = LabelLetter::create();
    } else {
        const Rect rect(definition.U, definition.V, definition.width, definition.height);
        letter = LabelLetter::createWithTexture(_fontAtlas->getTexture(definition.textureID), rect, false);
        if (letter) setupLetterSprite(letter, info, definition);
    }
    if (!letter) return nullptr;
    // The letter's own colour and opacity stay white and opaque; the label's shown colour and
    // opacity reach it as they reach every handed-out letter, so its quad matches the rest.
    letter->updateDisplayedColor(getDisplayedColor());
    letter->updateDisplayedOpacity(getDisplayedOpacity());
    // 6.
    addChild(letter);
    // Remembered so that later layouts, colour changes and draws reach this sprite too.
    _letters[letterIndex] = letter;
    return letter;
}

// Fits the handed-out letters to a new layout, dropping those whose index is gone. It belongs
// after updateQuads, because it passes on the quad indices assigned there.
void Label::updateLabelLetters()
{
    for (auto it = _letters.begin(); it != _letters.end();) {
        const int index = it->first;
        Sprite* letter = it->second;
        if (index >= _lengthOfString || std::size_t(index) >= _lettersInfo.size()) {
            // The iterator moves on before the child is removed, and Node::removeChild is named in
            // full so that no override in Label runs in the middle of this loop.
            it = _letters.erase(it);
            Node::removeChild(letter, true);
            continue;
        }
        const LetterInfo& info = _lettersInfo[std::size_t(index)];
        // Empty for a character without a glyph (the lookup then leaves it untouched).
        FontLetterDefinition definition;
        _fontAtlas->getLetterDefinitionForChar(info.utf16Char, definition);
        // A null page leaves the sprite with the texture it had.
        if (Texture2D* page = _fontAtlas->getTexture(definition.textureID)) letter->setTexture(page);
        setupLetterSprite(letter, info, definition);
        ++it;
    }
}

}  // namespace engine
