/*
 * Gives the booster code one place to report to, whether or not a screen is installed. The default
 * methods do nothing, except that the tutorial mask and highlight questions are passed on to
 * BoardScreens.
 */
#include "pieces/BoosterScreens.h"

#include "board/BoardScreens.h"

namespace game {
namespace {
namespace booster_screens {
BoosterScreens silent;
BoosterScreens* installed = nullptr;
}  // namespace booster_screens
}  // namespace

void BoosterScreens::endBoosterMode(bool) {}
void BoosterScreens::refreshBoosterNodes() {}
void BoosterScreens::onBoosterUsed(const Booster&) {}
bool BoosterScreens::tutorialHasMask() const { return BoardScreens::get().tutorialHasMask(); }
bool BoosterScreens::isOutsideHighlight(const engine::Vec2& world) const
{
    return BoardScreens::get().isOutsideHighlight(world);
}
void BoosterScreens::playStrikeEffect(float, float) {}
void BoosterScreens::playAbsorbEffect(const BaseBall&) {}
void BoosterScreens::showSwapMarker(const BaseBall*) {}

// Keeps just the pointer, so the object must stay alive while installed; passing null brings the
// silent default back.
void BoosterScreens::install(BoosterScreens* screens) { booster_screens::installed = screens; }

BoosterScreens& BoosterScreens::get()
{
    return booster_screens::installed != nullptr ? *booster_screens::installed : booster_screens::silent;
}

}  // namespace game
