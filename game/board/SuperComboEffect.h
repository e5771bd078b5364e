#pragma once

#include <functional>

namespace game {

class BaseBall;

/// The effect of two colour cubes swapped together: the two balls meet, the lead flies to the
/// board's centre and grows, a flash turns over it and it bursts; then `completion` runs (the
/// resolver queues the board's clearing with it), 1.3 s after the start. The balls stay in their
/// cells. A new effect replaces the completion of one still playing.
void playSuperComboEffect(BaseBall* lead, BaseBall* partner, std::function<void()> completion);
/// Drops a completion still waiting (the board is going away).
void resetSuperComboEffect();
/// True while an effect plays and its completion has not run.
bool isSuperComboEffectPlaying();

}  // namespace game
