#pragma once

#include "screens/LevelBtnNode.h"
#include "screens/LayoutPanel.h"

namespace game {

/// Creates `LevelBtnNode` panels for the layout loader: one instance, made on first request.
class LevelBtnNodeReader : public PanelReader<LevelBtnNode, LevelBtnNodeReader> {};

}  // namespace game
