#pragma once

#include "screens/LevelLayer.h"
#include "screens/LayoutPanel.h"

namespace game {

/// Creates `LevelLayer` panels for the layout loader: one instance, made on first request.
class LevelLayerReader : public PanelReader<LevelLayer, LevelLayerReader> {};

}  // namespace game
