#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Value.h"
#include "math/Size.h"

namespace engine::ui {
class Widget;
}

namespace engine::studio {

/// Reads the older JSON user-interface files into widget trees and keeps what their widget
/// readers need while one is read: the folder that resource paths are relative to, the design
/// size of each file read, and handlers for custom widget classes.
class GUIReader : public Ref {
public:
    /// Applies the custom options of one widget class (class name, widget, options document).
    using CustomPropertiesHandler =
        std::function<void(const std::string& classType, ui::Widget* widget, const rapidjson::Value& options)>;

    /// The single reader, created on first use (registering the widget classes and readers);
    /// null when memory runs out.
    static GUIReader* getInstance();
    /// Deletes the reader.
    static void destroyInstance();

    /// The folder of a file name: up to and including its last "/"; empty without one.
    static std::string folderOf(const std::string& fileName);

    /// The folder put before the path of a file resource in the JSON form.
    const std::string& getFilePath() const { return _filePath; }
    /// Sets that folder (also for the widget readers' JSON resources).
    void setFilePath(const std::string& filePath);

    /// Records a file's design size under its name + "width" and + "height".
    void storeFileDesignSize(const std::string& fileName, const Size& size);
    /// The recorded design size of a file; (0, 0) when none was recorded.
    Size getFileDesignSize(const std::string& fileName) const;

    /// Registers the handler for the custom options of a widget class (replacing any earlier).
    void registerCustomPropertiesHandler(const std::string& classType, CustomPropertiesHandler handler);
    /// The handler of a class, or null.
    const CustomPropertiesHandler* findCustomPropertiesHandler(const std::string& classType) const;

    /// Builds the widget tree of a JSON user-interface file, with its sprite sheets, design
    /// size and animations (ActionManagerEx, under the file's name). The root widget
    /// (autoreleased), or null with one logged line when the file is missing, does not parse
    /// or has no widget tree.
    ui::Widget* widgetFromJsonFile(const std::string& fileName);
    /// The same for the binary JSON form of such a file.
    ui::Widget* widgetFromBinaryFile(const std::string& fileName);

private:
    GUIReader();

    std::string _filePath;
    ValueMap _fileDesignSizes;
    std::unordered_map<std::string, CustomPropertiesHandler> _customHandlers;
};

}  // namespace engine::studio
