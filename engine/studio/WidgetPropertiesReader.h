#pragma once

#include <string>

#include <rapidjson/fwd.h>

#include "base/Ref.h"

namespace engine::ui {
class Widget;
}

namespace engine::studio {

class BinaryJsonLoader;
class BinaryJsonNode;
class WidgetReaderProtocol;

/// Walks the widget tree of an older JSON user-interface file (or its binary JSON form) and
/// hands each widget's options to the widget reader of its class. The class helpers are shared
/// with the layout loader's JSON path.
class WidgetPropertiesReader : public Ref {
public:
    ~WidgetPropertiesReader() override = default;

    /// Reads a whole JSON file's document: sprite sheets, design size, widget tree and
    /// animations. The root widget, or null.
    virtual ui::Widget* createWidgetFromJsonFile(const rapidjson::Value& root, const std::string& filePath,
                                                 const std::string& fileName) = 0;
    /// One widget node ("classname", "options", "children") and its subtree, or null.
    virtual ui::Widget* buildWidgetFromJson(const rapidjson::Value& node) = 0;
    /// Hands a widget's JSON options to its reader.
    virtual void applyReaderFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                                     const rapidjson::Value& options) = 0;
    /// Applies the custom options of a widget class that has a registered handler.
    virtual void applyCustomPropertiesFromJson(const std::string& classType, ui::Widget* widget,
                                               const rapidjson::Value& customOptions) = 0;
    /// Reads a whole binary JSON file from its root node. The root widget, or null.
    virtual ui::Widget* createWidgetFromBinaryFile(BinaryJsonLoader* loader, const BinaryJsonNode& rootNode,
                                                   const std::string& fileName) = 0;
    /// One binary widget node and its subtree, or null.
    virtual ui::Widget* buildWidgetFromBinary(BinaryJsonLoader* loader, const BinaryJsonNode& node) = 0;
    /// Hands a widget's binary options node to its reader.
    virtual void applyReaderFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, BinaryJsonLoader* loader,
                                       BinaryJsonNode& optionsNode) = 0;

    /// "Panel" -> "Layout", "TextArea"/"Label" -> "Text", "TextButton" -> "Button",
    /// "LabelAtlas" -> "TextAtlas", "LabelBMFont" -> "TextBMFont"; any other name unchanged.
    static std::string mapLegacyClassName(const std::string& name);
    /// The mapped name followed by "Reader".
    static std::string getReaderClassName(const std::string& name);
    /// A new widget of the mapped class from the class registry (autoreleased); null when the
    /// name is unknown or not a widget.
    static ui::Widget* createWidgetByClassName(const std::string& name);
    /// The registered reader of that name when it reads JSON widget options; otherwise null.
    static WidgetReaderProtocol* createReaderByClassName(const std::string& name);
    /// The reader name for a widget by its class ("ButtonReader", ..., "LayoutReader", else
    /// "WidgetReader"); empty for null.
    static std::string getReaderClassNameForWidget(ui::Widget* widget);
    /// Adds `child` to `parent` the way both JSON forms do: a page of a page view (layouts
    /// only), an item of a list view, otherwise a child; with `shiftByAnchor` a child of a
    /// widget that is no layout is first moved by the parent's anchor point. Whether it was
    /// attached.
    static bool attachChild(ui::Widget* parent, ui::Widget* child, bool shiftByAnchor);

protected:
    std::string _filePath;
};

}  // namespace engine::studio
