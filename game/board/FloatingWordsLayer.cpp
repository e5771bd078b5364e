#include "board/FloatingWordsLayer.h"

#include "board/BoardScreens.h"
#include "board/FloatingItem.h"
#include "board/SideGoals.h"
#include "shell/ArtLookup.h"
#include "shell/Localization.h"
#include "shell/Tools.h"

#include "2d/Sprite.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/Sequence.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "text/Label.h"

#include <algorithm>
#include <new>
#include <string>

namespace game {

namespace {
namespace floating_words {

FloatingWordsLayer* liveLayer = nullptr;
std::int32_t lastColour = 0;

struct ComboWord {
    std::int32_t level;
    const char* image;  // null: no word
    const char* sound;  // null: silent
};

constexpr ComboWord kComboWords[] = {
    {3, "good.png", "effect_combo_good"},
    {4, "great.png", "effect_combo_great"},
    {5, "Amazing.png", "effect_combo_amazing"},
    {6, "Perfect.png", "effect_combo_perfect"},
    {7, nullptr, nullptr},
    {8, "Fantastic.png", "fantastic"},
    {9, "Unbelievable.png", "effect_combo_unbelievable"},
    {13, "Unbelievable.png", "effect_combo_unbelievable"},
    {FloatingWordsLayer::kBonusLevel, "bonus.png", "bonustime"},
};

const ComboWord* comboWord(std::int32_t level)
{
    for (const ComboWord& word : kComboWords) {
        if (word.level == level) return &word;
    }
    return nullptr;
}

constexpr float kWordX = 297.0f;
constexpr float kWordY = 356.0f;
constexpr float kBonusWordY = 449.0f;
constexpr float kWordScale = 1.5f;
constexpr int kWordRise = 100;
constexpr float kWordSeconds = 1.3f;

constexpr int kDigitWidth = 24;
constexpr int kDigitHeight = 29;
// The digits pictures start at the minus sign of a loss ("-./0123456789").
constexpr char kFirstDigitCharacter = '-';
constexpr float kScoreScale = 1.8f;
constexpr int kScoreRise = 45;
constexpr float kScoreSeconds = 0.8f;
constexpr float kCellCentre = 33.0f;

// The centre x of a number `halfWidth` wide on either side, as near `x` as keeps it inside the
// visible screen (in the coordinates of `layer`).
float keepOnScreen(const engine::Node& layer, float x, float halfWidth)
{
    const engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float left = layer.convertToNodeSpace(origin).x;
    const float right = layer.convertToNodeSpace(origin + engine::Vec2(director->getVisibleSize().width, 0.0f)).x;
    if (right - left < 2.0f * halfWidth) return x;
    return std::clamp(x, left + halfWidth, right - halfWidth);
}

}  // namespace floating_words
}  // namespace

FloatingWordsLayer* FloatingWordsLayer::create()
{
    auto* layer = new (std::nothrow) FloatingWordsLayer();
    if (layer != nullptr && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

FloatingWordsLayer* FloatingWordsLayer::getInstance() { return floating_words::liveLayer; }

FloatingWordsLayer::FloatingWordsLayer() { floating_words::liveLayer = this; }

FloatingWordsLayer::~FloatingWordsLayer()
{
    if (floating_words::liveLayer == this) floating_words::liveLayer = nullptr;
    if (currentWord != nullptr) currentWord->release();
}

std::int32_t FloatingWordsLayer::lastScoreColour() { return floating_words::lastColour; }

void FloatingWordsLayer::replaceCurrentWord(FloatingItem* word)
{
    if (currentWord != nullptr) {
        currentWord->removeFromParent();
        currentWord->release();
    }
    currentWord = word;
    if (currentWord != nullptr) currentWord->retain();
}

void FloatingWordsLayer::showComboWord(std::int32_t level, bool showImage)
{
    using namespace floating_words;
    BoardScreens& screens = BoardScreens::get();
    if (level > 2 && !screens.isFinalPhase()) screens.setFinalPhase(false);
    const ComboWord* word = comboWord(level);
    if (word == nullptr) return;
    if (level == kBonusLevel) screens.setFinalPhase(true);
    if (showImage && hasLocalizedString("combo" + std::to_string(level))) {
        replaceCurrentWord(nullptr);
        if (word->image == nullptr) return;
        engine::Sprite* sprite = ArtLookup::frameSprite(word->image);
        if (sprite == nullptr) return;  // a missing picture: no word and no sound
        sprite->setScale(kWordScale);
        const bool bonus = level == kBonusLevel;
        FloatingItem* item = FloatingItem::create(sprite, kWordX, bonus ? kBonusWordY : kWordY, kWordRise, !bonus,
                                                  kWordSeconds);
        replaceCurrentWord(item);
        if (item != nullptr) item->setLocalZOrder(kWordZ);
    }
    if (word->sound != nullptr) screens.playSound(word->sound);
}

void FloatingWordsLayer::showScoreDelayed(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y,
                                          std::int32_t delay)
{
    if (delay < -2) return;
    showScoreAfter(score, colour, x, y, static_cast<float>(delay + 3) * 0.07f);
}

void FloatingWordsLayer::showScoreStaggered(std::int64_t score, std::int32_t colour, std::int32_t x,
                                            std::int32_t y, std::int32_t index)
{
    showScoreAfter(score, colour, x, y, 0.2f + static_cast<float>(index) * 0.01f);
}

void FloatingWordsLayer::showScoreAfter(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y,
                                        float seconds)
{
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(seconds),
        engine::CallFunc::create([this, score, colour, x, y] { showScore(score, colour, x, y); })));
}

void FloatingWordsLayer::showScore(std::int64_t score, std::int32_t colour, std::int32_t x, std::int32_t y)
{
    using namespace floating_words;
    // 1. Nothing to show.
    if (score == 0) return;
    // 2. The colour: the last one, or a random one when out of range.
    if (colour == -1) colour = lastColour;
    if (colour < 1 || colour > 6) colour = 1 + static_cast<std::int32_t>(6.0f * Tools::random());
    if (colour > 6) colour = 6;
    lastColour = colour;
    // 3.-4. The number, rising from the cell's centre.
    const std::string digits = "score_" + std::to_string(colour) + ".png";
    // Looked for first, as the board's other pictures are: a missing one is reported once.
    engine::Label* label = engine::FileUtils::getInstance()->isFileExist(digits)
                               ? engine::Label::createWithCharMap(digits, kDigitWidth, kDigitHeight, kFirstDigitCharacter)
                               : nullptr;
    if (label != nullptr) {
        label->setString(std::to_string(score));
        label->setScale(kScoreScale);
        // Over a column at the edge of the screen a wide number moves in, so that none of its
        // digits (nor the sign) is cut off once it has popped up.
        const float halfWidth = label->getContentSize().width * kScoreScale * FloatingItem::kPoppedScale / 2.0f;
        const float centreX = keepOnScreen(*this, static_cast<float>(x) + kCellCentre, halfWidth);
        FloatingItem* item = FloatingItem::create(label, centreX, static_cast<float>(y) + kCellCentre, kScoreRise,
                                                  true, kScoreSeconds);
        if (item != nullptr) item->setLocalZOrder(kScoreZ);
    } else {
        ArtLookup::reportMissing("digits", digits);
    }
    // 5. The points shown count for the turn-score side goal.
    addTurnScore(score);
}

}  // namespace game
