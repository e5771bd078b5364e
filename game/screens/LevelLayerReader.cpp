/*
 * Instantiates the level map's panel reader explicitly, so the template's members are compiled
 * here.
 */
#include "screens/LevelLayerReader.h"

namespace game {

template class PanelReader<LevelLayer, LevelLayerReader>;

}  // namespace game
