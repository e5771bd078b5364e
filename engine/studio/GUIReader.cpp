/*
 * Loads user-interface files in text or binary JSON form and hands the parsed data to a
 * WidgetPropertiesReader0300, which builds the widget tree. Both load paths first check and decode
 * the file, then set the resource folder from its name, then build. The single instance carries
 * the state shared between calls: the current folder, the design sizes by file name and the custom
 * handlers. The folder stays set after a load until the next one changes it.
 */
#include "studio/GUIReader.h"

#include <rapidjson/document.h>

#include <new>

#include "base/Data.h"
#include "base/Log.h"
#include "storage/FileUtils.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/JsonReadScope.h"
#include "studio/StudioModule.h"
#include "studio/WidgetPropertiesReader0300.h"
#include "studio/WidgetReader.h"
#include "ui/UiModule.h"
#include "ui/Widget.h"

namespace engine::studio {

namespace {
namespace gui_reader {

GUIReader*& readerInstance()
{
    // Returned by reference so that getInstance and destroyInstance can assign the one shared
    // pointer.
    static GUIReader* instance = nullptr;
    return instance;
}

}  // namespace gui_reader
}  // namespace

using namespace gui_reader;

GUIReader::GUIReader()
{
    _fileDesignSizes.max_load_factor(1.0f);
    // The widget classes and their readers (the first registration of a name is kept).
    installStudioReaders();
    ui::installUiModule();
}

GUIReader* GUIReader::getInstance()
{
    // The nothrow form gives null instead of throwing, so a later call tries again.
    if (readerInstance() == nullptr) readerInstance() = new (std::nothrow) GUIReader();
    return readerInstance();
}

void GUIReader::destroyInstance()
{
    if (readerInstance() != nullptr) readerInstance()->release();
    // Clearing the pointer lets the next getInstance build a new reader, which starts without
    // folder, design sizes or handlers.
    readerInstance() = nullptr;
}

std::string GUIReader::folderOf(const std::string& fileName)
{
    const std::size_t slash = fileName.rfind('/');
    // "ui/menu/main.json" gives "ui/menu/", and "main.json" gives an empty string. Only "/" counts
    // as a separator.
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

void GUIReader::setFilePath(const std::string& filePath)
{
    _filePath = filePath;
    // The widget readers hold their own prefix, so both are changed together here.
    WidgetReader::setJsonResourcePrefix(filePath);
}

void GUIReader::storeFileDesignSize(const std::string& fileName, const Size& size)
{
    _fileDesignSizes[fileName + "width"] = Value(size.width);
    _fileDesignSizes[fileName + "height"] = Value(size.height);
}

Size GUIReader::getFileDesignSize(const std::string& fileName) const
{
    // Uses find because the method is const and a lookup must not add entries. Both halves have to
    // be present.
    const auto width = _fileDesignSizes.find(fileName + "width");
    const auto height = _fileDesignSizes.find(fileName + "height");
    if (width == _fileDesignSizes.end() || height == _fileDesignSizes.end()) return Size::ZERO;
    return Size(width->second.asFloat(), height->second.asFloat());
}

void GUIReader::registerCustomPropertiesHandler(const std::string& classType, CustomPropertiesHandler handler)
{
    _customHandlers[classType] = std::move(handler);
}

const GUIReader::CustomPropertiesHandler* GUIReader::findCustomPropertiesHandler(const std::string& classType) const
{
    const auto found = _customHandlers.find(classType);
    // A handler registered as an empty function counts as none, so a non-null result can be
    // called. The pointer refers to the map's entry, and registering the class again changes what
    // it points to.
    return found == _customHandlers.end() || !found->second ? nullptr : &found->second;
}

ui::Widget* GUIReader::widgetFromJsonFile(const std::string& fileName)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        log("UI file %s is missing", fileName.c_str());
        return nullptr;
    }
    const std::string fullPath = files->fullPathForFilename(fileName);
    JsonReadScope scope(fileName);
    rapidjson::Document document;
    if (!JsonReadScope::parse(document, files->getStringFromFile(fullPath), fileName)) return nullptr;
    // Set only after a successful parse, so a missing or malformed file leaves the previous folder
    // in place, and before the build, which may resolve resource paths.
    setFilePath(folderOf(fileName));
    WidgetPropertiesReader0300* reader = WidgetPropertiesReader0300::create();
    ui::Widget* root = reader ? reader->createWidgetFromJsonFile(document, folderOf(fileName), fileName) : nullptr;
    if (root == nullptr) log("UI file %s has no widget tree", fileName.c_str());
    return root;
}

ui::Widget* GUIReader::widgetFromBinaryFile(const std::string& fileName)
{
    FileUtils* files = FileUtils::getInstance();
    // A missing file becomes empty data, so the size test below handles it together with an empty
    // file.
    const Data data = files->isFileExist(fileName) ? files->getDataFromFile(files->fullPathForFilename(fileName)) : Data();
    BinaryJsonLoader loader;
    if (data.getSize() <= 0 || !loader.readBinaryBuffer(data.getBytes(), static_cast<std::size_t>(data.getSize()))) {
        log("UI file %s is missing or not in the binary form", fileName.c_str());
        return nullptr;
    }
    JsonReadScope scope(fileName);
    setFilePath(folderOf(fileName));
    WidgetPropertiesReader0300* reader = WidgetPropertiesReader0300::create();
    // The reader gets a pointer to the local loader, which lives, like the bytes it read, until
    // this function returns.
    ui::Widget* root = reader ? reader->createWidgetFromBinaryFile(&loader, loader.getRootNode(), fileName) : nullptr;
    if (root == nullptr) log("UI file %s has no widget tree", fileName.c_str());
    return root;
}

}  // namespace engine::studio
