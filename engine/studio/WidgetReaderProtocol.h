#pragma once

#include <rapidjson/document.h>

namespace engine::ui {
class Widget;
}

namespace engine::studio {

class BinaryJsonLoader;
class BinaryJsonNode;

/// How the readers of the two older layout forms (JSON and binary JSON) configure a widget that
/// the caller has created. Neither operation reports failure: unknown or missing keys keep
/// their defaults.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;

    /// Applies one widget's JSON options object; nothing for a null widget.
    virtual void setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options) = 0;
    /// Applies one widget's binary JSON options node (its children are the key and value
    /// pairs; `loader` holds the file); nothing for a null widget, loader or node.
    virtual void setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options) = 0;
};

}  // namespace engine::studio
