/*
 * Instantiates the panel reader template for the `ShopLayer` top bar here.
 */
#include "screens/ShopLayerReader.h"

namespace game {

template class PanelReader<ShopLayer, ShopLayerReader>;

}  // namespace game
