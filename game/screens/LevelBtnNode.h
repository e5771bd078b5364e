#pragma once

#include "scene/Node.h"
#include "studio/WidgetCallBackHandlerProtocol.h"

#include <string>

namespace game {

class LevelBtnNode : public engine::Node, public engine::studio::WidgetCallBackHandlerProtocol {
public:
    /// A new panel, autoreleased; null on failure.
    static LevelBtnNode* create();

    /// The handler of a widget callback name; empty when the name is not this panel's.
    engine::studio::WidgetTouchCallback findTouchCallback(const std::string& name) override;
};

}  // namespace game
