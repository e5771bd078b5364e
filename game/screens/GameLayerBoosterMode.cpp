// The head-up display's booster mode: a booster taken in hand from a booster button is aimed
// with taps over the board, previewed on the cells it would hit and applied where the booster
// controller accepts it. The swap booster is aimed twice and plays an animation at each stage.
#include "screens/GameLayer.h"

#include "2d/Animate.h"
#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "action/CallFunc.h"
#include "action/DelayTime.h"
#include "action/RepeatForever.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "event/Touch.h"
#include "board/BubbleBackground.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FieldMechanics.h"
#include "board/FloatingWordsLayer.h"
#include "pieces/BallImage.h"
#include "pieces/BaseBall.h"
#include "pieces/BoosterScreens.h"
#include "pieces/BoosterTargetPreview.h"
#include "pieces/CellBoosters.h"
#include "pieces/ControllerBoosters.h"
#include "screens/BoosterNode.h"
#include "screens/GameDisplayScene.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "shell/Economy.h"
#include "shell/GameConfig.h"
#include "shell/GameEvents.h"
#include "shell/Particle.h"
#include "shell/SafeAudio.h"
#include "shell/StarFallEffect.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game {

namespace {
namespace booster_mode {

int phase = GameLayer::kNoBooster;

constexpr int kOverlayZOrder = 11000;
constexpr int kSwapMarkerZOrder = -1;
constexpr int kLastButtonTag = 14;
constexpr int kSwapBooster = 8;
constexpr float kBoardCentre = 297.0f;
constexpr float kAimPictureScale = 0.9f;
constexpr float kAimPulseSeconds = 0.45f;
constexpr float kStrikeEffectScale = 0.34f;
constexpr float kBallHalf = 33.0f;

ControllerBoosters* controller() { return ControllerBoosters::getInstance(); }

std::int32_t boosterInHand()
{
    const ControllerBoosters* boosters = controller();
    return boosters != nullptr ? boosters->getCurrentBoosterId() : 0;
}

engine::Node* contentNode()
{
    GameDisplayScene* display = GameDisplayScene::getInstance();
    return display != nullptr ? display->getContentNode() : nullptr;
}

/// "booster_choose" with the id text of the booster taken in hand (at most 31 characters).
void postBoosterChosen(const std::string& id)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%s", id.c_str());
    GameDisplayScene::postEvent(GameEvents::kBoosterChoose, text);
}

/// "booster_choose" with 0: no booster in hand any more.
void postBoosterPutDown()
{
    int none = 0;
    GameDisplayScene::postEvent(GameEvents::kBoosterChoose, &none);
}

engine::Vec2 spriteAnchorFor(std::int32_t id)
{
    if (id == 7 || id == kSwapBooster) return engine::Vec2(1.0f / 3.0f, 0.65f);
    if (id == 27) return engine::Vec2(0.27333334f, 0.2f);
    return engine::Vec2(1.0f / 3.0f, 0.5f);
}

/// What the boosters ask of the screens while this display lives.
class HudBoosterScreens : public BoosterScreens {
public:
    explicit HudBoosterScreens(GameLayer* hud) : hud(hud) { BoosterScreens::install(this); }
    ~HudBoosterScreens() override
    {
        clearMarker();
        if (&BoosterScreens::get() == this) BoosterScreens::install(nullptr);
    }

    void endBoosterMode(bool /*used*/) override { hud->endBoosterMode(); }
    void refreshBoosterNodes() override { hud->refreshBoosterNodes(); }
    void onBoosterUsed(const Booster& /*booster*/) override { hud->onBoosterUsed(); }
    bool tutorialHasMask() const override { return hud->tutorialHasMask(); }

    void playStrikeEffect(float x, float y) override
    {
        FloatingWordsLayer* layer = FloatingWordsLayer::getInstance();
        if (layer == nullptr) return;
        StarFallEffect* effect = StarFallEffect::create("AtlasFX1", "FXbombCircle", static_cast<float>(static_cast<int>(x)),
                                                        static_cast<float>(static_cast<int>(y)), layer, false);
        if (effect != nullptr) effect->setScale(kStrikeEffectScale);
    }

    void playAbsorbEffect(const BaseBall& ball) override
    {
        FloatingWordsLayer* layer = FloatingWordsLayer::getInstance();
        if (layer == nullptr) return;
        const int x = static_cast<int>(ball.getPositionX() + kBallHalf);
        const int y = static_cast<int>(ball.getPositionY() + kBallHalf);
        Particle::spawn(layer, "Absorption", x, y, true, 0);
        Particle::spawn(layer, "StaticParts", x, y, true, 0);
    }

    void showSwapMarker(const BaseBall* ball) override
    {
        clearMarker();
        engine::Node* overlay = hud->getBoosterOverlay();
        if (ball == nullptr || overlay == nullptr) return;
        marker = BallImage::create();
        if (marker == nullptr) return;
        // The marker looks like the picked ball: its colour and the kind its picture shows.
        const BallImage* picture = ball->getImage();
        marker->setup(ball->getColour(), picture != nullptr ? picture->getFrameKind() : 0, "idle", false, nullptr);
        marker->retain();
        overlay->addChild(marker, kSwapMarkerZOrder);
    }

private:
    void clearMarker()
    {
        if (marker == nullptr) return;
        marker->removeFromParent();
        marker->release();
        marker = nullptr;
    }

    GameLayer* hud;
    BallImage* marker = nullptr;
};

}  // namespace booster_mode
}  // namespace

int GameLayer::getBoosterPhase() { return booster_mode::phase; }

void GameLayer::setupBoosterNodes()
{
    boosterScreens = std::make_unique<booster_mode::HudBoosterScreens>(this);
    booster_mode::phase = kNoBooster;  // a level left in booster mode leaves no phase behind
    for (int tag = 0; tag <= booster_mode::kLastButtonTag; ++tag) {
        if (BoosterNode* button = boosterNode(tag)) button->setup();
    }
}

void GameLayer::refreshBoosterNodes()
{
    for (int tag = 0; tag <= booster_mode::kLastButtonTag; ++tag) {
        if (BoosterNode* button = boosterNode(tag)) button->refresh();
    }
}

void GameLayer::showBoosterStock()
{
    refreshBoosterNodes();
    const std::int32_t inHand = booster_mode::boosterInHand();
    if (inHand == 0) return;
    for (int tag = 0; tag <= booster_mode::kLastButtonTag; ++tag) {
        BoosterNode* button = boosterNode(tag);
        if (button != nullptr && std::atoi(button->getBoosterId().c_str()) == inHand) button->showInHand();
    }
}

bool GameLayer::isBoosterModeActive() const { return booster_mode::phase != kNoBooster; }

bool GameLayer::isBoosterInHand() const { return booster_mode::boosterInHand() != 0; }

bool GameLayer::canUseBooster() const
{
    const BubbleMain* board = BubbleMain::getInstance();
    if (isTutorialActive() || board == nullptr) return false;
    const std::int32_t state = board->pauseState();
    if (state == BubbleMain::kNotStarted || state == BubbleMain::kPaused) return false;
    // Settled: the balls of a swap still on their way leave the board ready but not at rest.
    return FieldMechanics::isBoardAtRest();
}

void GameLayer::startBoosterMode(const std::string& id)
{
    // 1-2. Only on a settled, running board; the choice sound plays then.
    if (!canUseBooster()) return;
    playEffect("booster_user0");
    // 3. The controller takes the booster in hand when none is and the player owns one.
    ControllerBoosters* boosters = booster_mode::controller();
    const Booster* record = BoosterCatalog::getInstance()->getBoosterById(id);
    if (boosters != nullptr && boosters->select(record)) {
        BubbleMain* board = BubbleMain::getInstance();
        board->resetSwapper();
        booster_mode::postBoosterChosen(id);
        // The overlay starts over the board's centre.
        BubbleField* field = BubbleField::getInstance();
        const engine::Vec2 centre(booster_mode::kBoardCentre, booster_mode::kBoardCentre);
        showBoosterOverlay(field != nullptr ? field->convertToWorldSpace(centre) : centre);
        board->setEdgeEffectsVisible(true);
        booster_mode::phase = kNoBooster;
        runBoosterPhase(kEntering);
    }
    // 4. A tutorial step that waits for the booster moves on.
    if (tutorialHasMask()) GameDisplayScene::postEvent(GameEvents::kUpdateMoves);
}

void GameLayer::showBoosterOverlay(const engine::Vec2& worldPoint)
{
    engine::Node* parent = booster_mode::contentNode();
    if (boosterOverlay != nullptr) {
        boosterOverlay->removeFromParent();
        boosterOverlay->release();
        boosterOverlay = nullptr;
        boosterAimPicture = nullptr;
        boosterSprite = nullptr;
    }
    if (parent == nullptr) return;
    boosterOverlay = engine::Node::create();
    if (boosterOverlay == nullptr) return;
    boosterOverlay->retain();
    boosterOverlay->setPosition(parent->convertToNodeSpace(worldPoint));
    if (BubbleMain* board = BubbleMain::getInstance(); board != nullptr && board->getBackground() != nullptr) {
        board->getBackground()->playWaveAnimation();
    }
    parent->addChild(boosterOverlay, booster_mode::kOverlayZOrder);
}

void GameLayer::removeBoosterSprite()
{
    if (boosterSprite == nullptr) return;
    boosterSprite->removeFromParent();
    boosterSprite = nullptr;
}

void GameLayer::showAimPicture(bool shown)
{
    if (boosterAimPicture != nullptr) {
        boosterAimPicture->removeFromParent();
        boosterAimPicture = nullptr;
    }
    const BoosterOffer* offer = GameInBuyBoosterPanle::findOffer(std::to_string(booster_mode::boosterInHand()));
    if (!shown || boosterOverlay == nullptr || offer == nullptr ||
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(offer->picture) == nullptr) {
        return;
    }
    // The booster's picture marks where it would land while it is aimed.
    boosterAimPicture = engine::Sprite::createWithSpriteFrameName(offer->picture);
    if (boosterAimPicture == nullptr) return;
    boosterAimPicture->setScale(booster_mode::kAimPictureScale);
    boosterAimPicture->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
        engine::ScaleTo::create(booster_mode::kAimPulseSeconds, booster_mode::kAimPictureScale * 1.1f),
        engine::ScaleTo::create(booster_mode::kAimPulseSeconds, booster_mode::kAimPictureScale))));
    boosterOverlay->addChild(boosterAimPicture);
}

void GameLayer::runBoosterPhase(int next)
{
    // 1-2. Only with a booster in hand; the previous phase's sprite goes.
    if (booster_mode::controller() == nullptr || booster_mode::controller()->getCurrentBooster() == nullptr) return;
    removeBoosterSprite();
    booster_mode::phase = next;
    const bool swap = booster_mode::boosterInHand() == booster_mode::kSwapBooster;
    showAimPicture(next == kAiming);
    // 3. By phase.
    switch (next) {
    case kEntering:
        runBoosterPhase(kAiming);
        break;
    case kAiming:
        updateTargetPreview();
        break;
    case kApplying:
        if (swap) playBoosterAnimation(kApplying, [this] { finishBoosterUse(); }, false);
        else finishBoosterUse();
        break;
    case kAimingSecond:
        if (swap) playBoosterAnimation(kAimingSecond, nullptr, true);
        break;
    case kApplyingSecond:
        if (swap) {
            playBoosterAnimation(kApplyingSecond, [this] { finishBoosterUse(); }, false);
            playEffect("booster8_03");
        }
        break;
    default:
        break;
    }
}

void GameLayer::playBoosterAnimation(int animationPhase, std::function<void()> then, bool loop)
{
    removeBoosterSprite();
    if (boosterOverlay == nullptr) return;
    const std::int32_t id = booster_mode::boosterInHand();
    boosterSprite = engine::Sprite::create();
    if (boosterSprite == nullptr) return;
    boosterOverlay->addChild(boosterSprite);
    char name[32];
    std::snprintf(name, sizeof name, "Booster_%02d_anim%d", static_cast<int>(id), animationPhase);
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    float seconds = 0.0f;
    if (animation != nullptr) {
        engine::ActionInterval* play = engine::Animate::create(animation);
        if (loop) boosterSprite->runAction(engine::RepeatForever::create(play));
        else boosterSprite->runAction(play);
        seconds = animation->getDuration();
    }
    if (then) {
        runAction(engine::Sequence::createWithTwoActions(engine::DelayTime::create(seconds),
                                                         engine::CallFunc::create(std::move(then))));
    }
    boosterSprite->setScale(2.0f * boosterSpriteScale);
    boosterSprite->setAnchorPoint(booster_mode::spriteAnchorFor(id));
}

engine::Vec2 GameLayer::overlayInField() const
{
    const BubbleField* field = BubbleField::getInstance();
    if (field == nullptr || boosterOverlay == nullptr || boosterOverlay->getParent() == nullptr) {
        return engine::Vec2(-1.0e6f, -1.0e6f);
    }
    return field->convertToNodeSpace(boosterOverlay->getParent()->convertToWorldSpace(boosterOverlay->getPosition()));
}

void GameLayer::updateTargetPreview() { updateBoosterTargetPreview(overlayInField()); }

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    // 1. Outside booster mode the board takes the touch.
    if (boosterOverlay == nullptr) return false;
    // 2. The overlay follows the touch unless a booster is being applied.
    if (booster_mode::phase != kApplying && booster_mode::phase != kApplyingSecond &&
        boosterOverlay->getParent() != nullptr) {
        boosterOverlay->setPosition(boosterOverlay->getParent()->convertToNodeSpace(touch->getLocation()));
    }
    updateTargetPreview();
    applyBoosterAtTouch();
    return true;
}

void GameLayer::applyBoosterAtTouch()
{
    // 1. Only with a booster in hand on a board that takes it.
    ControllerBoosters* boosters = booster_mode::controller();
    if (!canUseBooster() || boosters == nullptr || boosters->getCurrentBooster() == nullptr) return;
    // 2. Aiming leads to applying.
    int next = kNoBooster;
    if (booster_mode::phase == kAiming) next = kApplying;
    else if (booster_mode::phase == kAimingSecond) next = kApplyingSecond;
    else return;
    // 3. The cell under the overlay, when the booster accepts it. A cell it refuses puts the
    // booster back (the controller ends booster mode).
    const BubbleField* field = BubbleField::getInstance();
    BubbleCell* cell = field != nullptr ? findBoosterTargetCell(field->getCells(), overlayInField()) : nullptr;
    if ((cell != nullptr || !tutorialHasMask()) && boosters->applyToCell(cell, true)) runBoosterPhase(next);
}

void GameLayer::finishBoosterUse()
{
    ControllerBoosters* boosters = booster_mode::controller();
    if (boosters == nullptr) return;
    // 1. The booster acts on the cell under the overlay.
    const BubbleField* field = BubbleField::getInstance();
    BubbleCell* cell = field != nullptr ? findBoosterTargetCell(field->getCells(), overlayInField()) : nullptr;
    if (!isTutorialActive()) boosters->applyToCell(cell, false);
    // 2. The swap booster's first pick waits for the second ball.
    if (booster_mode::boosterInHand() == booster_mode::kSwapBooster && boosters->swapFirst != nullptr &&
        SwapStage == 1) {
        runBoosterPhase(kAimingSecond);
    }
}

void GameLayer::endBoosterMode()
{
    // 1. The edge glow goes.
    if (BubbleMain* board = BubbleMain::getInstance()) board->setEdgeEffectsVisible(false);
    // 2. The overlay and its sprites go.
    removeBoosterSprite();
    boosterAimPicture = nullptr;
    if (boosterOverlay != nullptr) {
        boosterOverlay->removeFromParent();
        boosterOverlay->release();
        boosterOverlay = nullptr;
    }
    // 3-4. No booster in hand, no target.
    booster_mode::postBoosterPutDown();
    booster_mode::phase = kNoBooster;
    setPreviewCell(nullptr);
    redrawTargetFrames();
}

void GameLayer::onBoosterUsed()
{
    // The piece used leaves the stock; the buttons leave their in-hand look.
    if (const std::int32_t id = booster_mode::boosterInHand(); id != 0) useUserBooster(id, nullptr);
    refreshBoosterNodes();
}

}  // namespace game
