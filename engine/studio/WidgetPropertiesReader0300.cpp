/*
 * Builds a widget tree from a user-interface document, given either as rapidjson values or as
 * binary JSON nodes. Both file entry points load sprite sheets, store the design size, build the
 * tree recursively, size an empty root and finally set up the animations. For each node the
 * builder makes the widget by class name, applies its options through a reader, then builds and
 * attaches its children. enterWidget and leaveWidget bracket that work and must stay paired,
 * because their counters live in the object across the recursion.
 */
#include "studio/WidgetPropertiesReader0300.h"

#include <rapidjson/document.h>

#include <cstring>

#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "base/Utils.h"
#include "scene/Director.h"
#include "studio/ActionManagerEx.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"
#include "studio/GUIReader.h"
#include "studio/JsonReadScope.h"
#include "studio/WidgetReaderProtocol.h"
#include "ui/Widget.h"

namespace engine::studio {

namespace {
namespace legacy_widgets {

/// The child of a binary node named `name`, as an index; -1 when there is none.
int childIndexNamed(const BinaryJsonNode& node, const char* name)
{
    // The first match wins when a name occurs twice.
    for (int i = 0; i < node.getChildCount(); ++i) {
        if (std::strcmp(node.getChild(i).getName(), name) == 0) return i;
    }
    return -1;
}

}  // namespace legacy_widgets
}  // namespace

using namespace legacy_widgets;

WidgetPropertiesReader0300* WidgetPropertiesReader0300::create()
{
    return createAutoreleased<WidgetPropertiesReader0300>();
}

// Each true result needs one leaveWidget; a false one has already taken its depth step back, so
// callers just return. Starting from depth 0, the root enters at 1, so level kMaxDepth still
// passes and the next is refused.
bool WidgetPropertiesReader0300::enterWidget()
{
    ++_depth;
    const bool tooDeep = _depth > JsonReadScope::kMaxDepth;
    // Counts refused calls too and is not lowered by leaveWidget, so it is a running total, not
    // the number of open widgets. Call 20000 passes, since 20000 > 20000 is false; call 20001 is
    // refused.
    const bool tooMany = ++_widgetsBuilt > kMaxWidgets;
    if (!tooDeep && !tooMany) return true;
    if (!_limitLogged) {
        _limitLogged = true;
        const char* file = JsonReadScope::current() ? JsonReadScope::current()->fileName().c_str() : "(memory)";
        log("UI file %s: %s; the rest is left out", file,
            tooDeep ? "widgets nest too deeply" : "too many widgets");
    }
    // Undoes the increment above, so that later siblings of a refused widget are measured at their
    // true depth.
    --_depth;
    return false;
}

void WidgetPropertiesReader0300::applyReaderFromJson(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                     const rapidjson::Value& options)
{
    if (reader != nullptr) reader->setPropsFromJson(widget, options);
}

void WidgetPropertiesReader0300::applyReaderFromBinary(WidgetReaderProtocol* reader, ui::Widget* widget,
                                                       BinaryJsonLoader* loader, BinaryJsonNode& optionsNode)
{
    if (reader != nullptr) reader->setPropsFromBinary(widget, loader, &optionsNode);
}

void WidgetPropertiesReader0300::applyCustomPropertiesFromJson(const std::string& classType, ui::Widget* widget,
                                                               const rapidjson::Value& customOptions)
{
    GUIReader* guiReader = GUIReader::getInstance();
    if (guiReader == nullptr) return;
    if (const GUIReader::CustomPropertiesHandler* handler = guiReader->findCustomPropertiesHandler(classType)) {
        (*handler)(classType, widget, customOptions);
    }
}

// Does nothing: buildWidgetFromBinary passes custom options as JSON text to
// applyCustomPropertiesFromText, so both forms reach the same handler.
void WidgetPropertiesReader0300::applyCustomPropertiesFromBinary(const std::string&, ui::Widget*,
                                                                 BinaryJsonLoader*, const BinaryJsonNode&)
{
}

void WidgetPropertiesReader0300::applyCustomPropertiesFromText(const std::string& classType, ui::Widget* widget,
                                                               const char* text)
{
    rapidjson::Document custom;
    const std::string file = JsonReadScope::current() ? JsonReadScope::current()->fileName() : "(memory)";
    // The tests run left to right, so a null text is not read and an empty one is not parsed.
    // SetObject also replaces whatever a failed parse left behind, so the handler gets an object
    // even when there is no custom text.
    if (text == nullptr || text[0] == '\0' || !JsonReadScope::parse(custom, text, file + " (customProperty)")) {
        custom.SetObject();
    }
    applyCustomPropertiesFromJson(classType, widget, custom);
}

bool WidgetPropertiesReader0300::applyOptionsFromJson(const std::string& className, ui::Widget* widget,
                                                      const rapidjson::Value& options)
{
    // 1. The reader named after the class.
    if (WidgetReaderProtocol* reader = createReaderByClassName(getReaderClassName(className))) {
        // A class with its own reader ends here without a look at "customProperty". For example,
        // "Label" maps to "Text" and gives "TextReader".
        applyReaderFromJson(reader, widget, options);
        return true;
    }
    // 2. The reader of the widget's type, then the custom options.
    WidgetReaderProtocol* reader = createReaderByClassName(getReaderClassNameForWidget(widget));
    if (reader == nullptr) return false;
    applyReaderFromJson(reader, widget, options);
    // Comes after the reader, so a handler can override properties the reader has set. The handler
    // is looked up by the class name as the file spells it, not by the mapped name.
    applyCustomPropertiesFromText(className, widget,
                                  DictionaryHelper::getInstance()->getStringValue(options, "customProperty", nullptr));
    return true;
}

ui::Widget* WidgetPropertiesReader0300::buildWidgetFromJson(const rapidjson::Value& node)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    // 1. The widget of the class.
    const char* className = dict->getStringValue(node, "classname", nullptr);
    // A node without a class name is not counted, but one with an unknown class is, and so needs
    // the leaveWidget below to balance the depth.
    if (className == nullptr || !enterWidget()) return nullptr;
    ui::Widget* widget = createWidgetByClassName(className);
    if (widget == nullptr) {
        leaveWidget();
        return nullptr;
    }
    // 2-3. Its options.
    applyOptionsFromJson(className, widget, dict->getSubDictionary(node, "options"));
    // 4. Its children.
    const int count = dict->getArrayCount(node, "children", 0);
    // The parent's options must be applied by now, because attachChild shifts by the parent's
    // anchor point. A null child is skipped with its subtree, and its siblings go on.
    for (int i = 0; i < count; ++i) {
        ui::Widget* child = buildWidgetFromJson(dict->getDictionaryFromArray(node, "children", i));
        if (child != nullptr) attachChild(widget, child, true);
    }
    leaveWidget();
    return widget;
}

void WidgetPropertiesReader0300::storeDesignSize(const std::string& fileName, float width, float height)
{
    GUIReader* guiReader = GUIReader::getInstance();
    if (guiReader == nullptr) return;
    // One missing side discards both: width 960 with height 0 stores the window size, not 960 by
    // 0.
    const Size size = width <= 0 || height <= 0 ? Director::getInstance()->getWinSize() : Size(width, height);
    guiReader->storeFileDesignSize(fileName, size);
}

void WidgetPropertiesReader0300::fitRootToDesignSize(ui::Widget* root, float width, float height)
{
    // Uses the raw values, without the window-size fallback of storeDesignSize, so a file with no
    // design size leaves an empty root at zero.
    if (root != nullptr && root->getContentSize().equals(Size::ZERO)) root->setContentSize(Size(width, height));
}

ui::Widget* WidgetPropertiesReader0300::createWidgetFromJsonFile(const rapidjson::Value& root,
                                                                 const std::string& filePath,
                                                                 const std::string& fileName)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    // 1. The folder that the file's names are relative to.
    _filePath = filePath;
    // 2. Its sprite sheets.
    const int sheets = dict->getArrayCount(root, "textures", 0);
    // Sheets come before the tree because widget options can name their frames. The path is joined
    // without a separator: "ui/" and "a.plist" give "ui/a.plist", while "ui" would give
    // "uia.plist".
    for (int i = 0; i < sheets; ++i) {
        if (const char* sheet = dict->getStringValueFromArray(root, "textures", i, nullptr)) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(filePath + sheet);
        }
    }
    // 3. Its design size.
    const float width = dict->getFloatValue(root, "designWidth", 0.0f);
    const float height = dict->getFloatValue(root, "designHeight", 0.0f);
    storeDesignSize(fileName, width, height);
    // 4. The widget tree, a root without size taking the design size.
    ui::Widget* widget = buildWidgetFromJson(dict->getSubDictionary(root, "widgetTree"));
    fitRootToDesignSize(widget, width, height);
    // 5. The animations of its widgets.
    if (ActionManagerEx* actions = ActionManagerEx::getInstance()) {
        // Needs the finished tree, and is called with a null widget when none was built.
        actions->initWithDictionary(fileName, dict->getSubDictionary(root, "animation"), widget);
    }
    return widget;
}

ui::Widget* WidgetPropertiesReader0300::buildWidgetFromBinary(BinaryJsonLoader* loader, const BinaryJsonNode& node)
{
    // The node's class, options and children, by name.
    ui::Widget* widget = nullptr;
    std::string className;
    int optionsIndex = -1;
    int childrenIndex = -1;
    // Only the positions of options and children are recorded here, so their order relative to the
    // class name does not matter. The first class name that yields a widget wins; for repeated
    // options or children the last one counts.
    for (int i = 0; i < node.getChildCount(); ++i) {
        const BinaryJsonNode child = node.getChild(i);
        const char* key = child.getName();
        if (std::strcmp(key, "classname") == 0 && child.getValue()[0] != '\0' && widget == nullptr) {
            className = child.getValue();
            widget = createWidgetByClassName(className);
        } else if (std::strcmp(key, "options") == 0) {
            optionsIndex = i;
        } else if (std::strcmp(key, "children") == 0) {
            childrenIndex = i;
        }
    }
    // Here the widget is made before the limits are asked, so an unknown class is not counted. A
    // refused widget is autoreleased and needs no cleanup.
    if (widget == nullptr || !enterWidget()) return nullptr;
    // Its options, through the reader of its class or of its type.
    BinaryJsonNode options = node.getChild(optionsIndex);
    if (WidgetReaderProtocol* reader = createReaderByClassName(getReaderClassName(className))) {
        applyReaderFromBinary(reader, widget, loader, options);
    } else if (WidgetReaderProtocol* fallback = createReaderByClassName(getReaderClassNameForWidget(widget))) {
        applyReaderFromBinary(fallback, widget, loader, options);
        const int customIndex = childIndexNamed(options, "customProperty");
        applyCustomPropertiesFromText(className, widget,
                                      customIndex < 0 ? nullptr : options.getChild(customIndex).getValue());
    }
    // Its children.
    const BinaryJsonNode children = node.getChild(childrenIndex);
    if (children.getType() == BinaryJsonNode::Array) {
        for (int i = 0; i < children.getChildCount(); ++i) {
            const BinaryJsonNode element = children.getChild(i);
            if (element.getType() != BinaryJsonNode::Object) continue;
            if (ui::Widget* child = buildWidgetFromBinary(loader, element)) attachChild(widget, child, true);
        }
    }
    leaveWidget();
    return widget;
}

ui::Widget* WidgetPropertiesReader0300::createWidgetFromBinaryFile(BinaryJsonLoader* loader,
                                                                   const BinaryJsonNode& rootNode,
                                                                   const std::string& fileName)
{
    ui::Widget* widget = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    // Keys take effect in file order, so sheets and design size must precede "widgetTree" to count
    // for it. With designWidth 960, widgetTree, designHeight 640, the height is still 0 at the
    // tree and the window size is stored.
    for (int i = 0; i < rootNode.getChildCount(); ++i) {
        const BinaryJsonNode child = rootNode.getChild(i);
        const char* key = child.getName();
        if (std::strcmp(key, "textures") == 0) {
            for (int k = 0; k < child.getChildCount(); ++k) {
                // The name is used as the file holds it, with no folder in front, unlike the JSON
                // form.
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(child.getChild(k).getValue());
            }
        } else if (std::strcmp(key, "designWidth") == 0) {
            width = static_cast<float>(utils::atof(child.getValue()));
        } else if (std::strcmp(key, "designHeight") == 0) {
            height = static_cast<float>(utils::atof(child.getValue()));
        } else if (std::strcmp(key, "widgetTree") == 0) {
            // The design size counts as read so far.
            storeDesignSize(fileName, width, height);
            if (child.getType() == BinaryJsonNode::Object && widget == nullptr) {
                widget = buildWidgetFromBinary(loader, child);
                fitRootToDesignSize(widget, width, height);
            }
        }
    }
    // Looked up after the loop, so the animations get the built widget wherever their key stands.
    const int animationIndex = childIndexNamed(rootNode, "animation");
    if (animationIndex >= 0 && ActionManagerEx::getInstance() != nullptr) {
        ActionManagerEx::getInstance()->initWithBinary(fileName, widget, loader, rootNode.getChild(animationIndex));
    }
    return widget;
}

}  // namespace engine::studio
