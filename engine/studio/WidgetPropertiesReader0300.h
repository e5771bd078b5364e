#pragma once

#include "studio/WidgetPropertiesReader.h"

namespace engine::studio {

/// The widget-tree walker of the older JSON user-interface files (JSON and binary JSON forms).
/// A walk builds at most `kMaxWidgets` widgets and nests at most JsonReadScope::kMaxDepth
/// levels; what lies beyond is left out with one logged line.
class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    /// Most widgets one file may build.
    static constexpr int kMaxWidgets = 20000;

    /// A new walker, autoreleased; null on allocation failure.
    static WidgetPropertiesReader0300* create();
    bool init() { return true; }

    ui::Widget* createWidgetFromJsonFile(const rapidjson::Value& root, const std::string& filePath,
                                         const std::string& fileName) override;
    ui::Widget* buildWidgetFromJson(const rapidjson::Value& node) override;
    void applyReaderFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                             const rapidjson::Value& options) override;
    /// Calls the handler that GUIReader holds for `classType`, when there is one.
    void applyCustomPropertiesFromJson(const std::string& classType, ui::Widget* widget,
                                       const rapidjson::Value& customOptions) override;
    ui::Widget* createWidgetFromBinaryFile(BinaryJsonLoader* loader, const BinaryJsonNode& rootNode,
                                           const std::string& fileName) override;
    ui::Widget* buildWidgetFromBinary(BinaryJsonLoader* loader, const BinaryJsonNode& node) override;
    void applyReaderFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget, BinaryJsonLoader* loader,
                               BinaryJsonNode& optionsNode) override;
    /// Custom options of the binary form: nothing.
    virtual void applyCustomPropertiesFromBinary(const std::string& classType, ui::Widget* widget,
                                                 BinaryJsonLoader* loader, const BinaryJsonNode& node);

    /// Parses a "customProperty" text (none, or text that does not parse, gives an empty
    /// object) and applies it with applyCustomPropertiesFromJson.
    void applyCustomPropertiesFromText(const std::string& classType, ui::Widget* widget, const char* text);
    /// Applies a widget's JSON options through the reader of its class name, or else through the
    /// reader of its widget type followed by its "customProperty" document. Whether a reader
    /// was found.
    bool applyOptionsFromJson(const std::string& className, ui::Widget* widget, const rapidjson::Value& options);

private:
    /// Whether one more widget may be built one level deeper; false (logged once) past a limit.
    bool enterWidget();
    void leaveWidget() { --_depth; }
    void storeDesignSize(const std::string& fileName, float width, float height);
    void fitRootToDesignSize(ui::Widget* root, float width, float height);

    int _depth = 0;
    int _widgetsBuilt = 0;
    bool _limitLogged = false;
};

}  // namespace engine::studio
