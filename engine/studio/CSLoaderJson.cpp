// The JSON half of the layout loader: node trees of the older JSON layout files, built by node
// loaders keyed by node type; widgets take their options through the legacy widget walker.
#include <rapidjson/document.h>

#include <algorithm>
#include <optional>

#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXTiledMap.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "scene/Node.h"
#include "storage/FileUtils.h"
#include "studio/ActionTimelineCache.h"
#include "studio/ActionTimelineData.h"
#include "studio/CSLoader.h"
#include "studio/ComAudio.h"
#include "studio/DictionaryHelper.h"
#include "studio/GUIReader.h"
#include "studio/JsonReadScope.h"
#include "studio/WidgetPropertiesReader0300.h"
#include "studio/WidgetReaderProtocol.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/Widget.h"

namespace engine::studio {

namespace {
namespace loader_json {

/// The node types built as engine widgets, in the order of the loader table.
constexpr const char* kEngineWidgetNames[] = {
    "LabelAtlas", "LabelBMFont", "Panel",  "Button", "CheckBox",  "ImageView",
    "TextAtlas",  "TextBMFont",  "Text",   "LoadingBar", "TextField", "Slider",
    "Layout",     "ScrollView",  "ListView", "PageView", "Widget",  "Label",
};

// The match is exact and by text: `name` is a std::string, so == compares characters, not
// pointers. "Button" is found; "button" is not and falls to the custom widget test in
// loadJsonWidget.
bool isEngineWidgetName(const std::string& name)
{
    return std::any_of(std::begin(kEngineWidgetNames), std::end(kEngineWidgetNames),
                       [&](const char* engineName) { return name == engineName; });
}

const DictionaryHelper* dict() { return DictionaryHelper::getInstance(); }

// A missing string becomes an empty one, so callers can test empty() and no std::string is built
// from a null pointer. loadJsonSprite asks the helper directly because it treats a missing name as
// a case of its own.
std::string stringOf(const rapidjson::Value& object, const char* key)
{
    const char* text = dict()->getStringValue(object, key, nullptr);
    return text ? text : std::string();
}

float floatOf(const rapidjson::Value& object, const char* key, float fallback)
{
    return dict()->getFloatValue(object, key, fallback);
}

int intOf(const rapidjson::Value& object, const char* key, int fallback)
{
    return dict()->getIntValue(object, key, fallback);
}

/// The four skew keys, each applied when not 0.
void applySkews(Node* node, const rapidjson::Value& options)
{
    // Zero is both the default and the sign to leave the node alone, so a written 0 acts like a
    // missing key. The root of a sub graph thus keeps a skew its own file gave it.
    if (const float v = floatOf(options, "rotationSkewX", 0); v != 0) node->setRotationSkewX(v);
    if (const float v = floatOf(options, "rotationSkewY", 0); v != 0) node->setRotationSkewY(v);
    if (const float v = floatOf(options, "skewX", 0); v != 0) node->setSkewX(v);
    if (const float v = floatOf(options, "skewY", 0); v != 0) node->setSkewY(v);
}

// The tag travels in an ActionTimelineData set as the node's user object, so this replaces a user
// object set earlier. A missing key gives tag 0.
void setActionTag(Node* node, const rapidjson::Value& options)
{
    node->setUserObject(timeline::ActionTimelineData::create(intOf(options, "actionTag", 0)));
}

/// The JSON folder and the widget readers' resource folder while one file is read; the
/// enclosing file's folder comes back afterwards.
class FolderScope {
public:
    // _outer has to copy the path before set() overwrites it through the reference. That holds
    // because members are initialised before the body runs. If a file in "a/" opens one in "b/",
    // the inner scope keeps "a/" in _outer and its destructor puts it back.
    FolderScope(std::string& jsonPath, const std::string& folder) : _jsonPath(jsonPath), _outer(jsonPath)
    {
        set(folder);
    }
    ~FolderScope() { set(_outer); }
    // A copy would run the destructor a second time and could reset the folder while another file
    // is still being read.
    FolderScope(const FolderScope&) = delete;
    FolderScope& operator=(const FolderScope&) = delete;

private:
    void set(const std::string& folder)
    {
        _jsonPath = folder;
        // On the way out the GUI reader gets the loader's outer folder, not a value saved from the
        // reader itself, so the two agree after each change.
        if (GUIReader* guiReader = GUIReader::getInstance()) guiReader->setFilePath(folder);
    }

    // Refers to the loader's own member, so the loader must outlive the scope.
    std::string& _jsonPath;
    std::string _outer;
};

}  // namespace loader_json
}  // namespace

using namespace loader_json;

void CSLoader::initJsonLoaders()
{
    _jsonLoaders.max_load_factor(1.0f);
    _componentLoaders.max_load_factor(1.0f);
    // Assigning the list replaces the whole map, so the widget names have to be added after it;
    // the other way round they would be lost.
    _jsonLoaders = {
        {"Node", &CSLoader::loadJsonPlainNode},     {"SubGraph", &CSLoader::loadJsonSubGraph},
        {"Sprite", &CSLoader::loadJsonSprite},      {"Particle", &CSLoader::loadJsonParticle},
        {"TMXTiledMap", &CSLoader::loadJsonTmxMap},
    };
    // These names share one loader, which then picks the class from the "classname" inside the
    // options. An entry of type "Widget" whose options name another class can therefore still give
    // a custom widget.
    for (const char* name : kEngineWidgetNames) _jsonLoaders[name] = &CSLoader::loadJsonWidget;
    _componentLoaders = {{"ComAudio", &CSLoader::loadJsonComAudio}};
}

Node* CSLoader::createNodeFromJsonFile(const std::string& filename)
{
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(filename)) {
        log("Layout file %s is missing", filename.c_str());
        return nullptr;
    }
    const std::string fullPath = files->fullPathForFilename(filename);
    if (!mayOpenFile(fullPath, filename)) return nullptr;
    // The folder is taken from the name as given, not from fullPath. With _recordJsonPath off it
    // is empty, so sprite and sheet names are used as written. The scope lasts until the return,
    // past the whole tree build.
    FolderScope folder(_jsonPath, _recordJsonPath ? GUIReader::folderOf(filename) : std::string());
    // The stack holds the files now being read, innermost last. The push comes after mayOpenFile
    // has judged the file, and loadJsonFile reports failure by null, so the pop below is reached
    // in that case too. An early return between the two would leave a stale entry.
    _openFiles.push_back(fullPath);
    Node* root = loadJsonFile(filename);
    _openFiles.pop_back();
    return root;
}

Node* CSLoader::loadJsonFile(const std::string& filename)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string text = files->getStringFromFile(files->fullPathForFilename(filename));
    // Has to live until the tree is built: buildNodeFromJson asks the current scope about depth,
    // and the node limit message takes the file name from it.
    JsonReadScope scope(filename);
    rapidjson::Document document;
    if (!JsonReadScope::parse(document, text, filename)) return nullptr;
    Node* root = buildTreeFromJson(document);
    // Uses the text already in memory and runs even when the root is null; only a failed parse
    // skips it.
    timeline::ActionTimelineCache::getInstance()->loadJsonTimelineContent(filename, text);
    return root;
}

Node* CSLoader::loadJsonContent(const std::string& text)
{
    std::optional<JsonReadScope> scope;
    // Text loaded while a file is being read joins that file's scope, with its name and depth
    // limit. Text loaded alone gets its own, which the optional keeps until the function returns.
    if (JsonReadScope::current() == nullptr) scope.emplace("(JSON layout text)");
    rapidjson::Document document;
    if (!JsonReadScope::parse(document, text, JsonReadScope::current()->fileName())) return nullptr;
    return buildTreeFromJson(document);
}

Node* CSLoader::buildTreeFromJson(const rapidjson::Value& document)
{
    // 1. The version that decides how widget children are placed.
    _fileVersion = stringOf(document, "engineVersion");
    // 2. Sprite sheets before the first node.
    loadJsonSpriteSheets(document);
    // 3. The tree.
    if (_openFiles.empty()) _nodesBuilt = 0;
    Node* root = buildNodeFromJson(dict()->getSubDictionary(document, "nodeTree"));
    // One node too many rejects the whole tree instead of returning it cut short. With a limit of
    // 3, three nodes are built, the fourth raises the count to 4 and comes back null, and 4 > 3
    // drops the tree here.
    if (_nodesBuilt > _nodeLimit) {
        log("Layout file %s has more than %u nodes", JsonReadScope::current()->fileName().c_str(), _nodeLimit);
        return nullptr;
    }
    return root;
}

void CSLoader::loadJsonSpriteSheets(const rapidjson::Value& document)
{
    // Sheets and images are paired by index, and the length of "textures" sets the count. With
    // three sheets and two images the third pair is skipped; surplus images are ignored.
    const int count = dict()->getArrayCount(document, "textures", 0);
    for (int i = 0; i < count; ++i) {
        const char* sheet = dict()->getStringValueFromArray(document, "textures", i, nullptr);
        const char* image = dict()->getStringValueFromArray(document, "texturesPng", i, nullptr);
        if (sheet == nullptr || image == nullptr) continue;
        // Has to happen before nodes are built, because loadJsonSprite looks its name up among
        // these frames first.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_jsonPath + sheet, _jsonPath + image);
    }
}

// Builds one node and, through addJsonChildren, everything below it. A null result drops the entry
// with its whole subtree, while its siblings are still built.
Node* CSLoader::buildNodeFromJson(const rapidjson::Value& value)
{
    // 1. The loader of the node's type (and room for one more node at this depth).
    const auto loader = _jsonLoaders.find(stringOf(value, "classname"));
    if (loader == _jsonLoaders.end()) return nullptr;
    JsonReadScope* scope = JsonReadScope::current();
    // The depth test comes first, and || stops there, so a node that is too deep is not counted.
    // Entries of unknown type have already returned and are not counted either.
    if ((scope != nullptr && !scope->allowsDepth(_jsonDepth)) || ++_nodesBuilt > _nodeLimit) return nullptr;
    // 2. The node from its options.
    const rapidjson::Value& options = dict()->getSubDictionary(value, "options");
    // The table holds member function pointers, hence the call through `this`. The loader sees
    // only the options; "children" stays in `value` for the last step.
    Node* node = (this->*(loader->second))(options);
    if (node == nullptr) return nullptr;
    // 3. Its components.
    const int components = dict()->getArrayCount(options, "components", 0);
    for (int i = 0; i < components; ++i) {
        if (Component* component = buildComponentFromJson(dict()->getDictionaryFromArray(options, "components", i))) {
            node->addComponent(component);
        }
    }
    // 4. Its children.
    ++_jsonDepth;
    // The depth is raised only around the children, so it is back at this node's level on return.
    // An early return added between the two changes would shift the limit for all later nodes.
    addJsonChildren(node, value);
    --_jsonDepth;
    return node;
}

void CSLoader::addJsonChildren(Node* node, const rapidjson::Value& value)
{
    const int count = dict()->getArrayCount(value, "children", 0);
    for (int i = 0; i < count; ++i) {
        if (Node* child = buildNodeFromJson(dict()->getDictionaryFromArray(value, "children", i))) {
            attachJsonChild(node, child);
        }
    }
}

// Chooses how a child joins its parent by the run-time types of both, since the two may come from
// different loaders.
void CSLoader::attachJsonChild(Node* node, Node* child)
{
    auto* parentWidget = dynamic_cast<ui::Widget*>(node);
    auto* childWidget = dynamic_cast<ui::Widget*>(child);
    if (parentWidget != nullptr && childWidget != nullptr) {
        // The flag is true for every engineVersion text other than exactly "3.x", including a
        // missing one.
        WidgetPropertiesReader::attachChild(parentWidget, childWidget, _fileVersion != "3.x");
        return;
    }
    // Page and list views take only pages and items.
    if (dynamic_cast<ui::PageView*>(node) != nullptr || dynamic_cast<ui::ListView*>(node) != nullptr) return;
    // Reached by plain pairs and mixed ones, such as a sprite under a panel. A page or list view
    // gets this far only with a child that is no widget, and that child is left out.
    node->addChild(child);
}

Component* CSLoader::buildComponentFromJson(const rapidjson::Value& value)
{
    // A missing or unknown "componentType" gives null, which the caller skips, so the node is
    // still built.
    const auto loader = _componentLoaders.find(stringOf(value, "componentType"));
    if (loader == _componentLoaders.end()) return nullptr;
    return (this->*(loader->second))(value);
}

void CSLoader::applyJsonNodeProperties(Node* node, const rapidjson::Value& options)
{
    const float x = floatOf(options, "x", 0), y = floatOf(options, "y", 0);
    // Most values are set only when they differ from the default, so a sub graph's root keeps what
    // its own file set. Position is set as a pair: x 10 with no y moves the node to (10, 0).
    if (x != 0 || y != 0) node->setPosition(Vec2(x, y));
    if (const float v = floatOf(options, "scaleX", 1); v != 1) node->setScaleX(v);
    if (const float v = floatOf(options, "scaleY", 1); v != 1) node->setScaleY(v);
    if (const float v = floatOf(options, "rotation", 0); v != 0) node->setRotation(v);
    applySkews(node, options);
    const float anchorX = floatOf(options, "anchorPointX", 0.5f), anchorY = floatOf(options, "anchorPointY", 0.5f);
    if (anchorX != 0.5f || anchorY != 0.5f) node->setAnchorPoint(Vec2(anchorX, anchorY));
    const float width = floatOf(options, "width", 0), height = floatOf(options, "height", 0);
    if (width != 0 || height != 0) node->setContentSize(Size(width, height));
    if (const int z = intOf(options, "ZOrder", 0); z != 0) node->setLocalZOrder(z);
    // Unlike the other keys, a missing "visible" has an effect: it reads as false and hides the
    // node. A true value changes nothing.
    if (!dict()->getBooleanValue(options, "visible", false)) node->setVisible(false);
    if (const int opacity = intOf(options, "opacity", 255); opacity != 255) {
        // The cast keeps the low eight bits, so 128 stays 128 and 300 arrives as 44.
        node->setOpacity(static_cast<std::uint8_t>(opacity));
    }
    const int r = intOf(options, "colorR", 255), g = intOf(options, "colorG", 255), b = intOf(options, "colorB", 255);
    if (r != 255 || g != 255 || b != 255) {
        node->setColor(Color3B(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)));
    }
    // The tag and the action tag are written without comparing, so missing keys set both to 0,
    // also on the root of a loaded sub graph.
    node->setTag(intOf(options, "tag", 0));
    setActionTag(node, options);
}

bool CSLoader::isWidget(const std::string& className)
{
    // Answers by creating an object of the class and casting it; null or another type gives false.
    // Each question costs one creation, and loadJsonWidget then creates the object it keeps.
    return dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(className)) != nullptr;
}

std::string CSLoader::getWidgetReaderClassName(ui::Widget* widget)
{
    return WidgetPropertiesReader::getReaderClassNameForWidget(widget);
}

Node* CSLoader::loadJsonPlainNode(const rapidjson::Value& options)
{
    Node* node = Node::create();
    if (node != nullptr) applyJsonNodeProperties(node, options);
    return node;
}

Node* CSLoader::loadJsonSubGraph(const rapidjson::Value& options)
{
    const std::string fileName = stringOf(options, "fileName");
    // The name is passed on as written, without _jsonPath. An empty name gives a plain node that
    // can still hold children; a failed load gives null and drops the entry.
    Node* node = fileName.empty() ? Node::create() : CSLoader::createNode(fileName);
    // The options of the entry go on after the file is loaded, so they win over the values its
    // root already has.
    if (node != nullptr) applyJsonNodeProperties(node, options);
    return node;
}

Node* CSLoader::loadJsonSprite(const rapidjson::Value& options)
{
    const char* fileName = dict()->getStringValue(options, "fileName", nullptr);
    Sprite* sprite = nullptr;
    if (fileName != nullptr) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(fileName);
        // A frame from a loaded sheet wins over an image file of the same name; only the file gets
        // the folder prefix.
        sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create(_jsonPath + fileName);
    }
    // A missing name or an unreadable image still gives an empty sprite, so its children and
    // settings are not lost.
    if (sprite == nullptr) sprite = Sprite::create();
    if (sprite == nullptr) return nullptr;
    applyJsonNodeProperties(sprite, options);
    if (dict()->getBooleanValue(options, "flipX", false)) sprite->setFlippedX(true);
    if (dict()->getBooleanValue(options, "flipY", false)) sprite->setFlippedY(true);
    return sprite;
}

Node* CSLoader::loadJsonParticle(const rapidjson::Value& options)
{
    ParticleSystemQuad* particles = ParticleSystemQuad::create(stringOf(options, "plistFile"));
    if (particles == nullptr) return nullptr;
    // A file's count is held to what a particle list may ask for.
    const int count = std::clamp(intOf(options, "particleNum", 0), 0, ParticleSystem::kMaxParticleCount);
    // Set after create, so it replaces the count from the particle file. A missing or negative
    // "particleNum" ends as 0.
    particles->setTotalParticles(count);
    applyJsonNodeProperties(particles, options);
    return particles;
}

Node* CSLoader::loadJsonTmxMap(const rapidjson::Value& options)
{
    const std::string tmxFile = stringOf(options, "tmxFile");
    // The file wins when both forms are given. The common node options are not applied in this
    // loader.
    if (!tmxFile.empty()) return TMXTiledMap::create(tmxFile);
    const std::string tmxString = stringOf(options, "tmxString");
    const std::string resourcePath = stringOf(options, "resourcePath");
    // Map text needs its resource path as well; without either one the entry and its children are
    // dropped.
    if (tmxString.empty() || resourcePath.empty()) return nullptr;
    return TMXTiledMap::createWithXML(tmxString, resourcePath);
}

Node* CSLoader::loadJsonWidget(const rapidjson::Value& options)
{
    // 1. The class, read by a legacy walker for this one call.
    const std::string className = stringOf(options, "classname");
    WidgetPropertiesReader0300* walker = WidgetPropertiesReader0300::create();
    // This "classname" is the one inside the options, not the one that selected this loader, so it
    // can be missing even here.
    if (className.empty() || walker == nullptr) return nullptr;
    ui::Widget* widget = nullptr;
    if (isEngineWidgetName(className)) {
        // 2. An engine widget and the reader of its (mapped) class.
        const std::string mapped = mapLegacyClassName(className);
        widget = WidgetPropertiesReader::createWidgetByClassName(mapped);
        WidgetReaderProtocol* reader = WidgetPropertiesReader::createReaderByClassName(mapped + "Reader");
        // The reader's name is the mapped class plus "Reader", so "Button" leads to
        // "ButtonReader". Without a reader the widget is still returned, with none of its options
        // read.
        if (widget != nullptr && reader != nullptr) walker->applyReaderFromJson(reader, widget, options);
    } else if (isWidget(className)) {
        // 3. A custom widget, read by the reader of its type, then its custom properties.
        widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(className));
        WidgetReaderProtocol* reader = WidgetPropertiesReader::createReaderByClassName(getWidgetReaderClassName(widget));
        if (widget != nullptr && reader != nullptr) {
            walker->applyReaderFromJson(reader, widget, options);
            // Runs after the reader, so custom properties can change what the common options set.
            walker->applyCustomPropertiesFromText(className, widget,
                                                  dict()->getStringValue(options, "customProperty", nullptr));
        }
    }
    // 4. Nothing else is a widget.
    if (widget == nullptr) return nullptr;
    // 5. Skews and the action tag.
    applySkews(widget, options);
    setActionTag(widget, options);
    return widget;
}

// Here `options` is the component entry itself, as buildComponentFromJson passes it on, not an
// "options" object inside it.
Component* CSLoader::loadJsonComAudio(const rapidjson::Value& options)
{
    ComAudio* audio = ComAudio::create();
    if (audio == nullptr) return nullptr;
    audio->setName(stringOf(options, "componentName"));
    // A missing "componentEnabled" leaves the component disabled.
    audio->setEnabled(dict()->getBooleanValue(options, "componentEnabled", false));
    audio->setFile(stringOf(options, "comAudioFilePath"));
    audio->setLoop(dict()->getBooleanValue(options, "comAudioloop", false));
    return audio;
}

}  // namespace engine::studio
