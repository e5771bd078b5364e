/*
 * Holds one program-wide pointer to the tutorial in use, null at start, which installing replaces
 * without deleting the old.
 */
#include "board/TutorialGate.h"

namespace game {

namespace {
namespace tutorial_gate {
TutorialGate* installed = nullptr;
}  // namespace tutorial_gate
}  // namespace

TutorialGate* TutorialGate::current() { return tutorial_gate::installed; }

void TutorialGate::install(TutorialGate* gate) { tutorial_gate::installed = gate; }

}  // namespace game
