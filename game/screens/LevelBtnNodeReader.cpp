/*
 * Instantiates the level button's panel reader template in this one place.
 */
#include "screens/LevelBtnNodeReader.h"

namespace game {

template class PanelReader<LevelBtnNode, LevelBtnNodeReader>;

}  // namespace game
