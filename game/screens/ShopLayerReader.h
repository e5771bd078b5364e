#pragma once

#include "screens/ShopLayer.h"
#include "screens/LayoutPanel.h"

namespace game {

/// Creates `ShopLayer` panels for the layout loader: one instance, made on first request.
class ShopLayerReader : public PanelReader<ShopLayer, ShopLayerReader> {};

}  // namespace game
