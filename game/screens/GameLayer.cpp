#include "screens/GameLayer.h"

#include "2d/CachedLayer.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "action/MoveBy.h"
#include "math/AffineTransform.h"
#include "action/RotateTo.h"
#include "action/ScaleTo.h"
#include "action/Sequence.h"
#include "action/Spawn.h"
#include "action/RepeatForever.h"
#include "board/BubbleField.h"
#include "board/BubbleMain.h"
#include "board/FloatingWordsLayer.h"
#include "board/LevelEnd.h"
#include "board/SideGoals.h"
#include "event/EventCustom.h"
#include "event/EventDispatcher.h"
#include "event/EventListenerCustom.h"
#include "event/EventListenerTouchOneByOne.h"
#include "pieces/BoosterScreens.h"
#include "pieces/ControllerBoosters.h"
#include "scene/Director.h"
#include "screens/BoosterNode.h"
#include "screens/Dialog.h"
#include "screens/GameInBuyBoosterPanle.h"
#include "screens/GameOverContinueDialog.h"
#include "screens/GameOverDialog.h"
#include "screens/GameTimer.h"
#include "screens/GameWinDialog.h"
#include "screens/HelperUnc.h"
#include "screens/PausePanelDialog.h"
#include "screens/PlatformBridge.h"
#include "screens/ProgressBar.h"
#include "screens/SuperMarketDialog.h"
#include "shell/GGame.h"
#include "shell/GameDispatcher.h"
#include "shell/GameEvents.h"
#include "shell/SafeAudio.h"
#include "ui/Button.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace game {

namespace {
namespace hud {

GameLayer* live = nullptr;

constexpr float kGoalIconHeight = 50.0f;
// The widest a goal count is drawn: the two goal slots stand 85 points apart.
constexpr float kGoalCountWidth = 80.0f;
constexpr float kShortScreenBarY = 92.0f;
constexpr float kShortScreenTopShift = 20.0f;
constexpr float kBoardFitSide = 592.0f;
constexpr int kFloatingWordsZOrder = 10;
// The pictures that stay still and may follow the background into the backdrop.
const char* const kStillPictures[] = {"level_pic", "hengtiao_1", "hengtiao_2"};
bool stillsInBackdrop = true;

template <class T>
T* named(engine::Node* parent, const char* name)
{
    return parent != nullptr ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

void fitHeight(engine::Sprite* sprite, float height)
{
    if (sprite == nullptr || sprite->getContentSize().height <= 0.0f) return;
    sprite->setScale(height / sprite->getContentSize().height);
}

// The world box of a node and its visible descendants.
engine::Rect worldBox(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    engine::Rect box = engine::RectApplyTransform(engine::Rect(0.0f, 0.0f, size.width, size.height), node->getNodeToWorldTransform());
    for (engine::Node* child : node->getChildren()) {
        if (child->isVisible()) box = box.unionWithRect(worldBox(child));
    }
    return box;
}

engine::Vec2 worldOf(const engine::Node* node)
{
    if (node == nullptr || node->getParent() == nullptr) return engine::Vec2::ZERO;
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

}  // namespace hud
}  // namespace

GameLayer* GameLayer::create() { return engine::createAutoreleased<GameLayer>(); }

GameLayer* GameLayer::getInstance() { return hud::live; }

void GameLayer::setStillPicturesInBackdrop(bool inBackdrop) { hud::stillsInBackdrop = inBackdrop; }

int GameLayer::backgroundNumber(int levelNumber) { return ((levelNumber - 1) / 10) % 3 + 1; }

GameLayer::GameLayer() { hud::live = this; }

GameLayer::~GameLayer()
{
    if (hud::live == this) hud::live = nullptr;
    if (installed && &BoardScreens::get() == this) BoardScreens::install(nullptr);
    engine::EventDispatcher* bus = getGameDispatcher();
    if (movesListener != nullptr) bus->removeEventListener(movesListener);
    if (scoreListener != nullptr) bus->removeEventListener(scoreListener);
    if (boosterOverlay != nullptr) {
        boosterOverlay->removeFromParent();
        boosterOverlay->release();
    }
}

bool GameLayer::init()
{
    if (!engine::Layer::init()) return false;
    engine::EventDispatcher* bus = getGameDispatcher();
    movesListener = bus->addCustomEventListener(GameEvents::kUpdateMoves, [this](engine::EventCustom*) { updateCounters(); });
    scoreListener = bus->addCustomEventListener(GameEvents::kUpdateScore, [this](engine::EventCustom*) { onScoreChanged(); });
    // Touches reach the display first; outside booster mode it leaves them to the board.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void GameLayer::setupHud()
{
    const GGame* game = GGame::getInstance();
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    // 1. The named nodes.
    level = game->level;
    levelLabel = hud::named<engine::ui::TextAtlas>(this, "levelID_label");
    scoreLabel = hud::named<engine::ui::TextAtlas>(this, "nowScore_label");
    movesLabel = hud::named<engine::ui::TextAtlas>(getChildByName("MovesNode"), "moves_label");
    pauseButton = hud::named<engine::ui::Button>(this, "stopbtn");
    // (A second set-up finds the still pictures in the backdrop.)
    bottomBar = dynamic_cast<engine::Sprite*>(stillChild("hengtiao_1"));
    topBar = dynamic_cast<engine::Sprite*>(stillChild("hengtiao_2"));
    background = dynamic_cast<engine::Sprite*>(stillChild("backbg"));
    if (scoreLabel != nullptr) scoreLabel->setString("0");
    if (pauseButton != nullptr) pauseButton->setEnabled(true);
    // 2. The pause button under the bottom bar; the banner only where there is room for it.
    if (pauseButton != nullptr && bottomBar != nullptr) {
        const float buttonHalf = pauseButton->getContentSize().height / 2;
        const float y = bottomBar->getPositionY() - bottomBar->getContentSize().height / 2 - buttonHalf;
        const float space = y - buttonHalf;
        pauseButton->setPositionY(space < 0.0f ? buttonHalf : y);
        const bool banner = space >= kBannerSpace;
        Dialog::setBannerAllowed(banner);
        if (banner) showBannerAd();
        else hideBannerAd();
    }
    // 3-4. The level number and the board background of the level.
    if (levelLabel != nullptr) levelLabel->setString(std::to_string(level));
    if (background != nullptr) {
        background->setTexture("beijin" + std::to_string(backgroundNumber(level)) + ".jpg");
        const float width = background->getContentSize().width;
        if (width > 0.0f) background->setScale(visible.width / width);
    }
    // 6. Short screens: the bars move apart and the level number makes room.
    if (bottomBar != nullptr && topBar != nullptr && bottomBar->getPositionY() < hud::kShortScreenBarY) {
        bottomBar->setPositionY(hud::kShortScreenBarY);
        topBar->setPositionY(topBar->getPositionY() + hud::kShortScreenTopShift);
        if (levelLabel != nullptr) levelLabel->setVisible(false);
        if (engine::Node* picture = stillChild("level_pic")) picture->setVisible(false);
    }
    buildBackdrop();
    // 8. The board fills the space between the bars, centred.
    const float b = bottomBar != nullptr ? bottomBar->getPositionY() : 0.0f;
    const float t = topBar != nullptr ? topBar->getPositionY() : visible.height;
    const float h = bottomBar != nullptr ? bottomBar->getContentSize().height * bottomBar->getScaleY() : 0.0f;
    // Across, the nine columns fit the width exactly: fitted to 592 points they would stand a
    // point past either edge of the screen.
    scale = std::min((t - b) / hud::kBoardFitSide, visible.width / kBoardSide);
    origin = engine::Vec2((visible.width - kBoardSide * scale) / 2, b + h + ((t - b - h) - kBoardSide * scale) / 2);
    // The tutorial's guide stands on the bottom bar.
    if (bottomBar != nullptr) HelperUnc::setCharacterBaseY(b);
    // 9. The goal slots.
    for (int i = 0; i < 2; ++i) {
        goalSlot[i] = getChildByName(i == 0 ? "targetNode_1" : "targetNode_2");
        if (goalSlot[i] == nullptr) continue;
        goalIcon[i] = engine::Sprite::create();
        goalIcon[i]->setScale(0.8f);
        goalSlot[i]->addChild(goalIcon[i]);
        goalLabel[i] = hud::named<engine::ui::TextBMFont>(goalSlot[i], i == 0 ? "targetAtlas1" : "targetAtlas2");
        if (goalLabel[i] != nullptr) goalLabelScale[i] = goalLabel[i]->getScale();
        goalDone[i] = engine::Sprite::createWithSpriteFrameName(i == 0 ? "iconCond1ok.png" : "iconCond2ok.png");
        if (goalDone[i] != nullptr) {
            // On the icon's upper right corner, clear of the count beneath the icon.
            goalDone[i]->setPosition(engine::Vec2(22.0f, 14.0f));
            goalDone[i]->setVisible(false);
            goalSlot[i]->addChild(goalDone[i]);
        }
    }
    // 10. The score bar with the stars of the first, second and last targets.
    for (std::int32_t n = 1; n <= 3; ++n) {
        if (engine::Sprite* star = scoreStar("star_", n)) {
            starRest[n - 1] = {star->getScale(), star->getRotation(), star->getPosition()};
        }
    }
    if (engine::Node* holder = hud::named<engine::Node>(getChildByName("mubiao_node"), "progressBarParentNode")) {
        scoreBar = ProgressBar::create();
        if (scoreBar != nullptr) {
            scoreBar->setScale(1.0f, 0.95f);
            scoreBar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
            const std::vector<std::int64_t>& targets = game->scoreTargets;
            if (targets.size() >= 2) {
                scoreBar->setStarScores(static_cast<double>(targets[0]), static_cast<double>(targets[1]),
                                        static_cast<double>(targets.back()));
            }
            scoreBar->setStarLitCallback([this](std::int32_t n) { lightStar(n); });
            scoreBar->setStarOutCallback([this](std::int32_t n) { putOutStar(n); });
            holder->addChild(scoreBar);
        }
    }
    // The floating words live with the display; the level timer is the board's.
    floatingWords = FloatingWordsLayer::create();
    if (floatingWords != nullptr) addChild(floatingWords, hud::kFloatingWordsZOrder);
    // The display is the board's screens from now on.
    BoardScreens::install(this);
    installed = true;
    setupBoosterNodes();
}

void GameLayer::onEnter()
{
    engine::Layer::onEnter();
    // The board is built by now: its goals are known.
    setupGoals();
}

void GameLayer::showGoal(int slot, const char* frame, const std::string& text)
{
    if (goalSlot[slot] == nullptr) return;
    goalSlot[slot]->setVisible(true);
    setGoalIcon(slot, frame);
    setGoalText(slot, text);
    if (goalDone[slot] != nullptr) goalDone[slot]->setVisible(false);
}

void GameLayer::buildBackdrop()
{
    if (backdrop != nullptr) {
        backdrop->invalidate();  // set up again: the background may show another picture
        return;
    }
    if (background == nullptr || background->getParent() != this) return;
    backdrop = engine::CachedLayer::create();
    if (backdrop == nullptr) return;
    // The backdrop is drawn first, where the background was. With the background it takes the
    // still pictures drawn right after it (the level picture, the two bars), in their order, so
    // the window gets the same pixels; the first child of any other kind ends the run.
    sortAllChildren();
    std::vector<engine::Node*> still;
    for (engine::Node* child : getChildren()) {
        const bool isStill = child == background || (hud::stillsInBackdrop && std::any_of(std::begin(hud::kStillPictures), std::end(hud::kStillPictures),
                                                                [child](const char* name) { return child->getName() == name; }));
        if (!isStill || (still.empty() && child != background)) break;
        still.push_back(child);
    }
    int lowest = background->getLocalZOrder();
    int firstArrival = background->getOrderOfArrival();
    for (engine::Node* child : getChildren()) {
        lowest = std::min(lowest, child->getLocalZOrder());
        firstArrival = std::min(firstArrival, child->getOrderOfArrival());
    }
    // The booster items too, drawn later but over nothing drawn between (the backdrop sees when
    // one changes). Only at a depth the display's own touch listener is below: it must not come
    // before their buttons.
    if (hud::stillsInBackdrop && lowest >= 0) {
        std::vector<engine::Rect> passed;
        for (engine::Node* child : getChildren()) {
            if (std::find(still.begin(), still.end(), child) != still.end()) continue;
            const engine::Rect box = hud::worldBox(child);
            const bool clear = std::none_of(passed.begin(), passed.end(), [&box](const engine::Rect& r) { return r.intersectsRect(box); });
            if (dynamic_cast<BoosterNode*>(child) != nullptr && clear) {
                still.push_back(child);
            } else {
                passed.push_back(box);
            }
        }
    }
    for (engine::Node* child : still) {
        child->retain();
        child->removeFromParentAndCleanup(false);
        backdrop->addChild(child, child->getLocalZOrder());
        child->release();
    }
    // A layout refresh places the moved pictures against the same size as before.
    backdrop->setContentSize(getContentSize());
    // Drawn before every other child; touched after them, as the children it holds were.
    addChild(backdrop, lowest);
    backdrop->setOrderOfArrival(firstArrival - 1);
    // Where the background covers the window its pixels are opaque, and the picture is shown
    // without blending; elsewhere (a screen taller than the picture) it blends as drawn.
    const engine::Vec2 low = background->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Size size = background->getContentSize();
    const engine::Vec2 high = background->convertToWorldSpace(engine::Vec2(size.width, size.height));
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    backdrop->setOpaque(low.x <= 0.0f && low.y <= 0.0f && high.x >= window.width && high.y >= window.height);
}

BoosterNode* GameLayer::boosterNode(int tag) const
{
    engine::Node* child = getChildByTag(tag);
    if (child == nullptr && backdrop != nullptr) child = backdrop->getChildByTag(tag);
    return dynamic_cast<BoosterNode*>(child);
}

engine::Node* GameLayer::stillChild(const char* name) const
{
    engine::Node* child = getChildByName(name);
    if (child == nullptr && backdrop != nullptr) child = backdrop->getChildByName(name);
    return child;
}

void GameLayer::setupGoals()
{
    const GGame* game = GGame::getInstance();
    const std::string firstTarget = std::to_string(game->scoreTargets.empty() ? 0 : game->scoreTargets.front());
    goalMet = false;
    clearTotal = 0;
    if (goalSlot[1] != nullptr) goalSlot[1]->setVisible(false);
    if (game->type == GGame::kTypeMove) {
        showGoal(0, "xingxing_2.png", firstTarget);
    } else if (game->type == GGame::kTypeClear) {
        const BubbleField* field = BubbleField::getInstance();
        clearTotal = field != nullptr ? field->countClearGoalCells() : 0;
        showGoal(0, "Back1x.png", "0/" + std::to_string(clearTotal));
    } else if (game->type == GGame::kTypePuzzle) {
        showGoal(0, "puzzle_icon.png", "0%");
    } else if (game->type == GGame::kTypeIngredients) {
        showGoal(0, "Ingridient1.png", "0/0");
        showGoal(1, "Ingridient2.png", "0/0");
        updateIngredientGoal();
    } else if (game->type == GGame::kTypeCollect) {
        showGoal(0, nullptr, "0/0");
        showGoal(1, nullptr, "0/0");
        updateCollectGoal(true);
    } else if (goalSlot[0] != nullptr) {
        goalSlot[0]->setVisible(false);
    }
    // The puzzle's share waits for the first turn: its pieces come alive as they are drawn.
    if (game->type != GGame::kTypePuzzle) updateCounters();
}

void GameLayer::setGoalText(int slot, const std::string& text)
{
    engine::ui::TextBMFont* label = goalLabel[slot];
    if (label == nullptr) return;
    label->setString(text);
    // A long count (the points of one move run to thousands) shrinks to its slot's width, clear
    // of the score bar and of the other slot.
    const float width = label->getContentSize().width * goalLabelScale[slot];
    label->setScale(width > hud::kGoalCountWidth ? goalLabelScale[slot] * hud::kGoalCountWidth / width
                                                 : goalLabelScale[slot]);
}

void GameLayer::showCount(int slot, std::int64_t count, std::int64_t target)
{
    if (count + target > 0 && goalDone[slot] != nullptr) goalDone[slot]->setVisible(count >= target);
    setGoalText(slot, std::to_string(count) + "/" + std::to_string(target));
}

void GameLayer::updateCounters()
{
    const GGame* game = GGame::getInstance();
    if (movesLabel != nullptr) {
        std::int32_t left = std::max(game->moveLimit - game->movesUsed, 0);
        if (game->type == GGame::kTypeTime) left = secondsLeft();
        movesLabel->setString(std::to_string(left));
    }
    if (game->type == GGame::kTypeClear) {
        updateClearGoal();
    } else if (game->type == GGame::kTypePuzzle) {
        updatePuzzleGoal();
    } else if (game->type == GGame::kTypeIngredients) {
        updateIngredientGoal();
    } else if (game->type == GGame::kTypeCollect) {
        updateCollectGoal(false);
    }
}

std::int32_t GameLayer::secondsLeft()
{
    // The board's clock: ticks left times the tick's length (a slowed clock ticks every 2 s).
    const GameTimer* clock = GameTimer::getInstance();
    if (clock == nullptr) return GGame::getInstance()->timeLimit;
    return static_cast<std::int32_t>(static_cast<float>(clock->getTicksLeft()) * clock->getInterval());
}

void GameLayer::updateClearGoal()
{
    if (goalLabel[0] == nullptr) return;
    const BubbleField* field = BubbleField::getInstance();
    if (field != nullptr && clearTotal == 0) clearTotal = field->countClearGoalCells();
    const std::int32_t left = field != nullptr ? field->countClearGoalCells() : 0;
    if (goalMet) {
        if (left == 0) return;
        // An undo brought back tiles the goal had cleared: they count again.
        goalMet = false;
        if (goalDone[0] != nullptr) goalDone[0]->setVisible(false);
    }
    setGoalText(0, std::to_string(clearTotal - left) + "/" + std::to_string(clearTotal));
    if (left == 0 && clearTotal > 0) {
        goalMet = true;
        if (goalDone[0] != nullptr) goalDone[0]->setVisible(true);
    }
}

std::string GameLayer::puzzleText(std::int32_t alive, std::int32_t total)
{
    if (total <= 0) return "0%";
    // The share still alive, in whole percent rounded up (in integers: no rounding error).
    const std::int64_t left = (static_cast<std::int64_t>(std::max(alive, 0)) * 100 + total - 1) / total;
    return std::to_string(std::clamp<std::int64_t>(100 - left, 0, 100)) + "%";
}

void GameLayer::updatePuzzleGoal()
{
    const BubbleField* field = BubbleField::getInstance();
    if (field == nullptr) return;
    const std::int32_t alive = field->countLivingBalls();
    const std::int32_t total = GGame::getInstance()->pieceCount;
    setGoalText(0, puzzleText(alive, total));
    if (goalDone[0] != nullptr) goalDone[0]->setVisible(total > 0 && alive == 0);
}

void GameLayer::updateIngredientGoal()
{
    GGame* game = GGame::getInstance();
    for (int i = 0; i < 2; ++i) {
        if (goalSlot[i] != nullptr) goalSlot[i]->setVisible(true);
        if (goalDone[i] != nullptr) goalDone[i]->setVisible(false);
    }
    setGoalIcon(0, "Ingridient1.png");
    setGoalIcon(1, "Ingridient2.png");
    auto target = [game](int kind) {
        const auto found = game->ingredients.find(kind);
        return found != game->ingredients.end() ? found->second.total : 0;
    };
    const bool cherries = target(8) >= 1;
    const bool nuts = target(9) >= 1;
    if (cherries != nuts) {
        // One kind: slot 1 alone, its count held at the target once reached.
        const int kind = nuts ? 9 : 8;
        const IngredientCounter& counter = game->ingredients[kind];
        if (goalSlot[1] != nullptr) goalSlot[1]->setVisible(false);
        setGoalIcon(0, kind == 9 ? "Ingridient2.png" : "Ingridient1.png");
        const std::int32_t shown = std::min(counter.collected, counter.total);
        if (goalDone[0] != nullptr) goalDone[0]->setVisible(counter.collected >= counter.total);
        setGoalText(0, std::to_string(shown) + "/" + std::to_string(counter.total));
    } else if (cherries) {
        for (const int kind : {9, 8}) {
            IngredientCounter& counter = game->ingredients[kind];
            counter.collected = std::min(counter.collected, counter.total);
            showCount(kind == 9 ? 1 : 0, counter.collected, counter.total);
        }
    } else {
        // A level that asks for no ingredient shows one empty counter.
        if (goalSlot[1] != nullptr) goalSlot[1]->setVisible(false);
        showCount(0, 0, 0);
    }
    goalMet = game->areIngredientsCollected();
}

void GameLayer::updateCollectGoal(bool arrival)
{
    // Colour goals count as their balls land on the icon, the others at once; an empty slot has
    // nothing to refresh.
    auto skipped = [arrival](std::int32_t slot) {
        const std::int32_t kind = getSideGoalKind(slot);
        return kind == SideGoalKind::kNone ||
               (!arrival && (kind == SideGoalKind::kColour || kind == SideGoalKind::kSecondColour));
    };
    auto fill = [this](std::int32_t slot) {
        const int i = slot - 1;
        if (goalSlot[i] != nullptr) goalSlot[i]->setVisible(true);
        setGoalText(i, getSideGoalText(slot));
        setGoalIcon(i, getSideGoalIcon(slot).c_str());
        if (goalDone[i] != nullptr) goalDone[i]->setVisible(isSideGoalDone(slot));
    };
    const bool first = !getSideGoalText(1).empty();
    const bool second = !getSideGoalText(2).empty();
    if (first && second) {
        for (std::int32_t slot = 1; slot <= 2; ++slot) {
            if (!skipped(slot)) fill(slot);
        }
    } else if (first && !skipped(1)) {
        fill(1);
        if (goalSlot[1] != nullptr) goalSlot[1]->setVisible(false);
    }
    if (!skipped(1) || !skipped(2)) goalMet = areSideGoalsDone();
}

bool GameLayer::isGoalCompleteShown(std::int32_t slot) const
{
    if (GGame::getInstance()->type != GGame::kTypeCollect || (slot != 1 && slot != 2)) return false;
    // The slot's own check mark: the last balls of a goal still fly while it shows the count
    // before them.
    const engine::Sprite* done = goalDone[slot - 1];
    return done != nullptr && done->isVisible() && goalSlot[slot - 1] != nullptr && goalSlot[slot - 1]->isVisible();
}

void GameLayer::setGoalIcon(int slot, const char* frame)
{
    if (goalIcon[slot] == nullptr || frame == nullptr || *frame == '\0') return;
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame) == nullptr) return;
    goalIcon[slot]->setSpriteFrame(frame);
    hud::fitHeight(goalIcon[slot], hud::kGoalIconHeight);
}

void GameLayer::onScoreChanged()
{
    const auto score = static_cast<std::uint64_t>(GGame::getInstance()->getScore());
    if (scoreLabel != nullptr) scoreLabel->setString(std::to_string(score));
    if (scoreBar != nullptr) {
        if (score < shownScore) scoreBar->takeBackTo(static_cast<double>(score));
        else scoreBar->setScore(static_cast<double>(score));
    }
    shownScore = score;
    const GGame* game = GGame::getInstance();
    if (game->type == GGame::kTypeMove && !game->scoreTargets.empty() && goalDone[0] != nullptr) {
        goalDone[0]->setVisible(static_cast<std::int64_t>(score) >= game->scoreTargets.front());
    }
}

engine::Sprite* GameLayer::scoreStar(const char* prefix, std::int32_t n)
{
    return hud::named<engine::Sprite>(getChildByName("mubiao_node"), (prefix + std::to_string(n)).c_str());
}

void GameLayer::restStar(engine::Sprite* star, std::int32_t n)
{
    star->stopAllActions();
    star->setScale(starRest[n - 1].scale);
    star->setRotation(starRest[n - 1].rotation);
    star->setPosition(starRest[n - 1].at);
}

void GameLayer::lightStar(std::int32_t n)
{
    if (engine::Sprite* star = scoreStar("star_", n)) {
        restStar(star, n);
        const float s = starRest[n - 1].scale;
        const engine::Vec2 at = starRest[n - 1].at;
        star->setScale(0.001f);
        star->setVisible(true);
        star->runAction(engine::Sequence::createWithTwoActions(
            engine::Spawn::create(engine::Vector<engine::FiniteTimeAction*>{
                engine::MoveTo::create(0.4f, at + engine::Vec2(0.0f, 15.0f)), engine::RotateBy::create(0.4f, 360.0f),
                engine::ScaleTo::create(0.4f, 1.5f * s)}),
            engine::Spawn::createWithTwoActions(engine::MoveTo::create(0.4f, at), engine::ScaleTo::create(0.4f, s))));
    }
    if (engine::Sprite* shine = scoreStar("star_shine_", n)) {
        shine->setScale(0.001f);
        shine->setVisible(true);
        shine->runAction(engine::RepeatForever::create(engine::Sequence::create(engine::Vector<engine::FiniteTimeAction*>{
            engine::ScaleTo::create(0.5f, 1.0f), engine::ScaleTo::create(0.5f, 0.5f), engine::ScaleTo::create(0.5f, 1.0f)})));
    }
}

void GameLayer::putOutStar(std::int32_t n)
{
    if (engine::Sprite* star = scoreStar("star_", n)) {
        restStar(star, n);
        star->setVisible(false);
    }
    if (engine::Sprite* shine = scoreStar("star_shine_", n)) {
        shine->stopAllActions();
        shine->setVisible(false);
    }
}

engine::Rect GameLayer::boardArea() const
{
    if (bottomBar == nullptr || topBar == nullptr) return BoardScreens::boardArea();
    const engine::Vec2 low = hud::worldOf(bottomBar);
    const engine::Vec2 high = hud::worldOf(topBar);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float bottom = low.y + bottomBar->getContentSize().height * bottomBar->getScaleY() / 2;
    const float top = high.y - topBar->getContentSize().height * topBar->getScaleY() / 2;
    return engine::Rect(engine::Director::getInstance()->getVisibleOrigin().x, bottom, visible.width, top - bottom);
}

engine::Vec2 GameLayer::movesLabelWorldPosition() const
{
    return movesLabel != nullptr ? hud::worldOf(movesLabel) : BoardScreens::movesLabelWorldPosition();
}

engine::Vec2 GameLayer::goalIconWorldPosition(std::int32_t slot) const
{
    const int index = slot == 2 ? 1 : 0;
    return goalIcon[index] != nullptr ? hud::worldOf(goalIcon[index]) : BoardScreens::goalIconWorldPosition(slot);
}

engine::studio::WidgetTouchCallback GameLayer::findTouchCallback(const std::string& name)
{
    static const PanelCallback<GameLayer> kCallbacks[] = {{"ContinueOrStop", &GameLayer::onPause}};
    return findPanelCallback(this, kCallbacks, name);
}

void GameLayer::onPause(engine::Ref* /*sender*/, TouchType type)
{
    if (type == TouchType::BEGAN) playEffect("onclick");
    if (!isTouchEnd(type) || isTutorialActive()) return;
    // A booster being applied moves the board as a swap does: the pause waits for it too.
    if (getBoosterPhase() == kApplying || getBoosterPhase() == kApplyingSecond) return;
    if (BubbleMain* board = BubbleMain::getInstance()) board->pauseGame();
}

void GameLayer::putBoosterBack()
{
    // A level ended by its clock may end with a booster still in hand: it goes back unused.
    ControllerBoosters* boosters = ControllerBoosters::getInstance();
    if (boosters != nullptr && boosters->getCurrentBooster() != nullptr) boosters->finish(false);
    // So may a booster's purchase dialog (the clock runs on under it), with the shop it opened
    // when the gems fell short: they sell nothing for the level that has ended, and do not stay
    // over the end dialog's way back to the map.
    if (GameInBuyBoosterPanleDialog* purchase = GameInBuyBoosterPanleDialog::getInstance()) purchase->hide();
    if (SuperMarketDialog* shop = SuperMarketDialog::getInstance()) shop->hide();
}

void GameLayer::openWinDialog(const std::function<void()>& onClose)
{
    putBoosterBack();
    GameWinDialog::open(onClose);
}

void GameLayer::openGameOverDialog(const std::function<void()>& onClose)
{
    putBoosterBack();
    // A lost level first offers its continue; declined, the lose dialog follows.
    if (GameOverContinueDialog::open(getLevelEndCode(), [onClose] { GameOverDialog::open(onClose); }) != nullptr) return;
    GameOverDialog::open(onClose);
}

void GameLayer::openPauseDialog() { PausePanelDialog::open(); }

}  // namespace game
