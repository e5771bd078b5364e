/*
 * Builds and draws three text labels that share one texture decoded from an embedded PNG. build
 * must succeed before draw shows anything; it may be called again, and then replaces the earlier
 * labels and their cached texture. The labels are held by explicit references rather than by a
 * parent node, so draw visits them itself and releaseLabels gives the references back.
 */
#include "text/StatsLabels.h"

#include <cmath>

#include "base/Log.h"
#include "image/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "text/LabelAtlas.h"
#include "text/StatsDigitSheet.h"

namespace engine {

namespace {
namespace stats_labels {

constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
constexpr char kFirstCharacter = '.';
constexpr float kLineSpacing = 22.0f;

LabelAtlas* makeLabel(const std::string& text, Texture2D* texture, float contentScaleFactor)
{
    LabelAtlas* label = LabelAtlas::create();
    if (!label) return nullptr;
    // This reference keeps the label alive between frames, as nothing here adds it to a parent;
    // releaseLabels drops it.
    label->retain();
    // Set before initialising so that the cell size is taken in pixels. The scale below then
    // converts to points: at a factor of 2, a 12 × 32 cell shows as 6 × 16.
    label->setIgnoreContentScaleFactor(true);
    label->initWithString(text, texture, kCellWidth, kCellHeight, kFirstCharacter);
    label->setScale(1.0f / contentScaleFactor);
    return label;
}

}  // namespace stats_labels
}  // namespace

StatsLabels::~StatsLabels()
{
    releaseLabels();
}

void StatsLabels::releaseLabels()
{
    safeRelease(_frameRateLabel);
    safeRelease(_drawCallLabel);
    safeRelease(_vertexLabel);
}

bool StatsLabels::build(const Vec2& visibleOrigin, float contentScaleFactor, const std::string& frameRateText,
                        const std::string& drawCallText, const std::string& vertexText)
{
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (!cache) return false;
    // On a rebuild the old labels go first, then the texture they used, so that the sheet is added
    // afresh under the same key.
    if (_frameRateLabel) {
        releaseLabels();
        cache->removeTextureForKey(kTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    // The default format is shared by all texture creation, so every return after this point has
    // to put the saved value back.
    const auto savedFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    Texture2D* texture = nullptr;
    auto* image = new (std::nothrow) Image();
    if (image && image->initWithImageData(kStatsDigitSheetPng, std::int64_t(fpsImageDataLength()))) {
        texture = cache->addImage(image, kTextureKey);
    }
    if (image) image->release();
    if (!texture) {
        log("StatsLabels: cannot decode the built-in digit sheet");
        Texture2D::setDefaultAlphaPixelFormat(savedFormat);
        return false;
    }
    const float scale = contentScaleFactor > 0 ? contentScaleFactor : 1.0f;
    _frameRateLabel = stats_labels::makeLabel(frameRateText, texture, scale);
    _drawCallLabel = stats_labels::makeLabel(drawCallText, texture, scale);
    _vertexLabel = stats_labels::makeLabel(vertexText, texture, scale);
    Texture2D::setDefaultAlphaPixelFormat(savedFormat);
    // All or nothing: if one label is missing, the others are released too.
    if (!_frameRateLabel || !_drawCallLabel || !_vertexLabel) {
        releaseLabels();
        return false;
    }
    // Rounded down to whole units: 22 at scale 1, 14 at scale 1.5, 11 at scale 2. The top line
    // sits at twice this.
    const float spacing = std::floor(stats_labels::kLineSpacing / scale);
    _vertexLabel->setPosition(visibleOrigin + Vec2(0, 2 * spacing));
    _drawCallLabel->setPosition(visibleOrigin + Vec2(0, spacing));
    _frameRateLabel->setPosition(visibleOrigin);
    return true;
}

void StatsLabels::draw(Renderer* renderer, const std::string& frameRateText, const std::string& drawCallText,
                       const std::string& vertexText)
{
    // A successful build made all three labels, so this one pointer stands for them all.
    if (!_frameRateLabel) return;
    // Comparing first spares the label from rebuilding its quads in frames where the text is
    // unchanged.
    if (_frameRateLabel->getString() != frameRateText) _frameRateLabel->setString(frameRateText);
    if (_drawCallLabel->getString() != drawCallText) _drawCallLabel->setString(drawCallText);
    if (_vertexLabel->getString() != vertexText) _vertexLabel->setString(vertexText);
    _vertexLabel->visit(renderer, Mat4::IDENTITY, 0);
    _drawCallLabel->visit(renderer, Mat4::IDENTITY, 0);
    _frameRateLabel->visit(renderer, Mat4::IDENTITY, 0);
}

}  // namespace engine
