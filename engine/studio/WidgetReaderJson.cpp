// WidgetReader: the older JSON and binary JSON forms of the common widget options.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/Utils.h"
#include "scene/Director.h"
#include "storage/FileUtils.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"
#include "studio/WidgetReader.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

namespace engine::studio {

namespace {
namespace label_widget_reader_json {

DictionaryHelper& dictionary() { return *DictionaryHelper::getInstance(); }

// Holds one string for the whole program, created on the first call. The setter writes through the
// returned reference, and resourceName and fontNameOrFile read the same object. No separator is
// added when it is joined to a path: "ui/" with "a.png" gives "ui/a.png", while "ui" would give
// "uia.png".
std::string& resourcePrefix()
{
    static std::string prefix;
    return prefix;
}

/// A JSON text member as a string; "" when absent or not a text.
std::string textOf(const rapidjson::Value& options, const char* key)
{
    const char* text = dictionary().getStringValue(options, key);
    // The null test has to come first, because building a std::string from a null pointer is
    // undefined.
    return text != nullptr ? text : std::string();
}

/// The name of a resource whose path text is `text`: type 0 a file behind the JSON resource
/// prefix, type 1 a sprite frame's name; "" for an empty text or another type.
std::string resourceName(const std::string& text, int resourceType)
{
    // Testing for an empty path before the switch keeps type 0 from returning the bare prefix as
    // if it named a file.
    if (text.empty()) return std::string();
    switch (resourceType) {
    case 0:
        return resourcePrefix() + text;
    case 1:
        return text;
    default:
        return std::string();
    }
}

// Reads the four margin members in the order left, top, right, down; "marginDown" is the bottom
// margin, as in the binary form.
ui::Margin jsonMargin(const rapidjson::Value& p)
{
    const DictionaryHelper& d = dictionary();
    return ui::Margin(d.getFloatValue(p, "marginLeft"), d.getFloatValue(p, "marginTop"),
                      d.getFloatValue(p, "marginRight"), d.getFloatValue(p, "marginDown"));
}

/// Step 13: "type" 1 a linear parameter with its gravity, 2 a relative one with its names and
/// alignment (an absent name reads as empty); both carry the margin; any other type sets none.
void applyJsonLayoutParameter(ui::Widget* widget, const rapidjson::Value& p)
{
    const DictionaryHelper& d = dictionary();
    ui::LayoutParameter* parameter = nullptr;
    switch (d.getIntValue(p, "type")) {
    case 1: {
        auto* linear = ui::LinearLayoutParameter::create();
        linear->setGravity(d.getIntValue(p, "gravity"));
        parameter = linear;
        break;
    }
    case 2: {
        auto* relative = ui::RelativeLayoutParameter::create();
        relative->setRelativeName(textOf(p, "relativeName"));
        relative->setRelativeToWidgetName(textOf(p, "relativeToName"));
        relative->setAlign(d.getIntValue(p, "align"));
        parameter = relative;
        break;
    }
    default:
        // Leaving here means setLayoutParameter is not called, so whatever parameter the widget
        // already had stays in place.
        return;
    }
    // Reached only from cases 1 and 2, so the pointer has been set by then.
    parameter->setMargin(jsonMargin(p));
    widget->setLayoutParameter(parameter);
}

/// The binary "layoutParameter" node: both kinds are filled, the margin goes to both, and
/// "type" (-1 when absent) picks the one set on the widget.
void applyBinaryLayoutParameter(ui::Widget* widget, const BinaryJsonNode& node)
{
    // The keys are taken in file order and "type" may come after "gravity" or "align", so both
    // kinds exist before the loop and each key can be stored as it arrives.
    auto* linear = ui::LinearLayoutParameter::create();
    auto* relative = ui::RelativeLayoutParameter::create();
    int type = -1;
    // The margin is collected side by side with the other keys and handed over after the loop,
    // since its four sides come as separate entries.
    ui::Margin margin;
    for (int i = 0; i < node.getChildCount(); ++i) {
        const BinaryJsonNode entry = node.getChild(i);
        const std::string key = entry.getName();
        const char* value = entry.getValue();
        if (key == "type") type = WidgetReader::valueToInt(value);
        else if (key == "gravity") linear->setGravity(WidgetReader::valueToInt(value));
        else if (key == "relativeName") relative->setRelativeName(value);
        else if (key == "relativeToName") relative->setRelativeToWidgetName(value);
        else if (key == "align") relative->setAlign(WidgetReader::valueToInt(value));
        else if (key == "marginLeft") margin.left = WidgetReader::valueToFloat(value);
        else if (key == "marginTop") margin.top = WidgetReader::valueToFloat(value);
        else if (key == "marginRight") margin.right = WidgetReader::valueToFloat(value);
        else if (key == "marginDown") margin.bottom = WidgetReader::valueToFloat(value);
    }
    linear->setMargin(margin);
    relative->setMargin(margin);
    // With -1 or any other unlisted type neither branch runs, and the widget keeps its current
    // layout parameter.
    if (type == 1) widget->setLayoutParameter(linear);
    else if (type == 2) widget->setLayoutParameter(relative);
}

}  // namespace label_widget_reader_json
}  // namespace

using namespace label_widget_reader_json;

// ---- where JSON resource files live ------------------------------------------------------------

void WidgetReader::setJsonResourcePrefix(const std::string& prefix) { resourcePrefix() = prefix; }

// Returns the shared string itself, so a reference kept by a caller shows later changes of the
// prefix; copy it to hold on to the old value.
const std::string& WidgetReader::getJsonResourcePrefix() { return resourcePrefix(); }

// ---- the older JSON form -----------------------------------------------------------------------

void WidgetReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    if (widget == nullptr) return;
    const DictionaryHelper& d = dictionary();
    // 1-4. Size mode, size and position types and percents.
    if (d.checkObjectExists(options, "ignoreSize")) {
        // Applied only when the key is present, so an options object without it leaves the
        // widget's current size mode alone.
        widget->ignoreContentAdaptWithSize(d.getBooleanValue(options, "ignoreSize"));
    }
    widget->setSizeType(enumFrom<ui::Widget::SizeType>(d.getIntValue(options, "sizeType"), 1));
    widget->setPositionType(enumFrom<ui::Widget::PositionType>(d.getIntValue(options, "positionType"), 1));
    widget->setSizePercent(Vec2(d.getFloatValue(options, "sizePercentX"), d.getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(
        Vec2(d.getFloatValue(options, "positionPercentX"), d.getFloatValue(options, "positionPercentY")));
    // 5. Content size: the window's when adapting to the screen.
    if (d.getBooleanValue(options, "adaptScreen")) widget->setContentSize(windowSize());
    else widget->setContentSize(Size(d.getFloatValue(options, "width"), d.getFloatValue(options, "height")));
    // 6-8. Tags, touch and name.
    widget->setTag(d.getIntValue(options, "tag"));
    widget->setActionTag(d.getIntValue(options, "actiontag"));
    widget->setTouchEnabled(d.getBooleanValue(options, "touchAble"));
    // An absent name becomes "default"; the binary form does the same for an empty value.
    widget->setName(d.getStringValue(options, "name", "default"));
    // 9-12. Position, scale, rotation, visibility and z-order.
    widget->setPosition(Vec2(d.getFloatValue(options, "x"), d.getFloatValue(options, "y")));
    // A missing scale reads as 1 on its axis, which is full size, and replaces any scale the
    // widget had before.
    widget->setScaleX(d.getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(d.getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(d.getFloatValue(options, "rotation"));
    // Guarded like "ignoreSize": without the key the widget stays as visible or hidden as it was.
    if (d.checkObjectExists(options, "visible")) widget->setVisible(d.getBooleanValue(options, "visible"));
    widget->setLocalZOrder(d.getIntValue(options, "ZOrder"));
    // 13. The layout parameter.
    const rapidjson::Value& parameter = d.getSubDictionary(options, "layoutParameter");
    // The type test covers both an absent "layoutParameter" and one that is not an object.
    if (parameter.IsObject()) applyJsonLayoutParameter(widget, parameter);
}

// Treats missing keys in two ways. Opacity is left alone when absent, but the colour is written on
// each call with 255 for a missing component, so options without colour keys turn the widget
// white. With only "colorR" at 0 the result is (0, 255, 255).
void WidgetReader::setColorPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    if (widget == nullptr) return;
    const DictionaryHelper& d = dictionary();
    if (d.checkObjectExists(options, "opacity")) {
        // The cast keeps the low eight bits, so the value should lie in 0 to 255.
        widget->setOpacity(static_cast<std::uint8_t>(d.getIntValue(options, "opacity")));
    }
    auto component = [&](const char* key) { return static_cast<std::uint8_t>(d.getIntValue(options, key, 255)); };
    widget->setColor(Color3B(component("colorR"), component("colorG"), component("colorB")));
    applyAnchorPointFromJson(widget, options);
    widget->setFlippedX(d.getBooleanValue(options, "flipX"));
    widget->setFlippedY(d.getBooleanValue(options, "flipY"));
}

// Lets one axis be given without the other: with a current anchor of (0.5, 0.5) and only
// "anchorPointX" at 0, the result is (0, 0.5). The widget is not tested for null here, so the
// caller must have done that.
void WidgetReader::applyAnchorPointFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    const DictionaryHelper& d = dictionary();
    const bool hasX = d.checkObjectExists(options, "anchorPointX");
    const bool hasY = d.checkObjectExists(options, "anchorPointY");
    // With neither key present the setter is not called at all.
    if (!hasX && !hasY) return;
    const Vec2 current = widget->getAnchorPoint();
    widget->setAnchorPoint(Vec2(d.getFloatValue(options, "anchorPointX", current.x),
                                d.getFloatValue(options, "anchorPointY", current.y)));
}

// The caller picks sizeDefault, which stands in for a missing width and a missing height alike;
// the origin takes no such value from the caller.
Rect WidgetReader::capInsetsFromJson(const rapidjson::Value& options, float sizeDefault)
{
    const DictionaryHelper& d = dictionary();
    return Rect(d.getFloatValue(options, "capInsetsX"), d.getFloatValue(options, "capInsetsY"),
                d.getFloatValue(options, "capInsetsWidth", sizeDefault),
                d.getFloatValue(options, "capInsetsHeight", sizeDefault));
}

// The type decides how the text is used: with the prefix "ui/", a member "a.png" becomes
// "ui/a.png" for type 0 and stays "a.png" for type 1. A missing member gives an empty string.
std::string WidgetReader::resolveResourcePath(const rapidjson::Value& options, const char* key, int resourceType)
{
    return resourceName(textOf(options, key), resourceType);
}

// Looks up the image's own object under the key and reads its type and path from there, not from
// the outer options. A missing or non-object member returns false without the loader being
// involved.
bool WidgetReader::loadJsonImage(const rapidjson::Value& options, const char* key, const char* what,
                                 const CsbReaderSupport::ResourceLoader& load)
{
    const rapidjson::Value& image = dictionary().getSubDictionary(options, key);
    if (!image.IsObject()) return false;
    const int type = dictionary().getIntValue(image, "resourceType");
    // The type is used twice: first to build the name, then passed on so that the loader can tell
    // a file from a sprite frame.
    return CsbReaderSupport::loadNamedImage(resolveResourcePath(image, "path", type), type, what, load);
}

// Decides whether a font name means a file: with the prefix "ui/", "a.ttf" becomes "ui/a.ttf" if
// that file exists and otherwise comes back unchanged as a plain font name. The empty test runs
// first, so the prefix alone is not looked up.
std::string WidgetReader::fontNameOrFile(const std::string& name)
{
    const std::string file = getJsonResourcePrefix() + name;
    return !name.empty() && FileUtils::getInstance()->isFileExist(file) ? file : name;
}

Size WidgetReader::windowSize() { return Director::getInstance()->getWinSize(); }

// ---- the binary JSON form ----------------------------------------------------------------------

int WidgetReader::valueToInt(const char* text)
{
    // Null reads as 0. Parsing stops at the first character that is not part of a decimal number,
    // so "12px" gives 12 and "abc" gives 0.
    if (text == nullptr) return 0;
    // Parsed in a wider type so that values outside int can still be compared and clamped:
    // "3000000000" becomes INT_MAX instead of wrapping to a negative number.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Only the number 1 counts as true; "2" is false, and so is the word "true", because it parses as
// 0.
bool WidgetReader::valueToBool(const char* text) { return valueToInt(text) == 1; }

float WidgetReader::valueToFloat(const char* text) { return static_cast<float>(utils::atof(text)); }

// Works in three steps that must keep this order: seed the stash from the widget, let the walk
// overwrite what the file names, then write the stash back. Values that belong together, such as x
// and y, arrive as separate entries and so are set on the widget in one go at the end.
void WidgetReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    if (widget == nullptr || loader == nullptr || options == nullptr) return;
    saveBasicProperties(widget);
    walkBinaryProperties(widget, loader, *options, kBasicKeys);
    applyBasicProperties(widget);
}

// The stash belongs to the reader and outlives a single widget. Reloading position, opacity and
// anchor point here makes keys absent from the file fall back to this widget's own values, not to
// those of the widget read before it.
void WidgetReader::saveBasicProperties(ui::Widget* widget)
{
    _stash.position = widget->getPosition();
    // Colour is the exception: it starts from white, on the widget as well, so a component missing
    // from the file counts as 255.
    _stash.color = Color3B(255, 255, 255);
    widget->setColor(_stash.color);
    _stash.opacity = widget->getOpacity();
    _stash.anchorPoint = widget->getAnchorPoint();
}

void WidgetReader::applyBasicProperties(ui::Widget* widget)
{
    // 1. Percents; 2. the window's size when adapting to the screen.
    widget->setPositionPercent(_stash.positionPercent);
    widget->setSizePercent(_stash.sizePercent);
    // Overwrites the stashed width and height, so the size step below needs no case of its own for
    // the screen.
    if (_stash.adaptScreen) {
        _stash.width = windowSize().width;
        _stash.height = windowSize().height;
    }
    // 3. Colour and opacity; 4. size; 5. position and anchor point.
    widget->setColor(_stash.color);
    widget->setOpacity(static_cast<std::uint8_t>(_stash.opacity));
    // The walk has already applied "ignoreSize" to the widget, so this sees the file's choice; a
    // widget that takes its size from its content must not have that size replaced.
    if (!widget->isIgnoreContentAdaptWithSize()) widget->setContentSize(Size(_stash.width, _stash.height));
    widget->setPosition(_stash.position);
    widget->setAnchorPoint(_stash.anchorPoint);
}

// The path is the value of the image node's first child. A text under three characters counts as
// no path: "ab" gives an empty string, while "a.p" goes on to resourceName.
std::string WidgetReader::resolveResourcePathFromBinary(BinaryJsonLoader*, const BinaryJsonNode& node,
                                                        int resourceType)
{
    const std::string text = node.getChild(0).getValue();
    return text.size() < 3 ? std::string() : resourceName(text, resourceType);
}

// The type is found by position, as the third child of the image node, and not by its key name.
int WidgetReader::binaryResourceType(const BinaryJsonNode& image) { return valueToInt(image.getChild(2).getValue()); }

bool WidgetReader::loadBinaryImage(BinaryJsonLoader* loader, const BinaryJsonNode& image, const char* what,
                                   const CsbReaderSupport::ResourceLoader& load)
{
    const int type = binaryResourceType(image);
    return CsbReaderSupport::loadNamedImage(resolveResourcePathFromBinary(loader, image, type), type, what, load);
}

// The returned action keeps a reference to the target, which must therefore outlive the walk that
// runs it. If the key is absent the action does not run and the target keeps the value the caller
// gave it.
WidgetReader::BinaryKeyAction WidgetReader::storeFloat(float& target)
{
    return [&target](const BinaryJsonNode& entry) { target = valueToFloat(entry.getValue()); };
}

// The same lifetime rule holds for this target; numbers beyond the int range arrive clamped.
WidgetReader::BinaryKeyAction WidgetReader::storeInt(int& target)
{
    return [&target](const BinaryJsonNode& entry) { target = valueToInt(entry.getValue()); };
}

// Narrows after parsing and keeps the low eight bits: "255" is stored as 255, but "256" as 0.
WidgetReader::BinaryKeyAction WidgetReader::storeByte(std::uint8_t& target)
{
    return [&target](const BinaryJsonNode& entry) { target = static_cast<std::uint8_t>(valueToInt(entry.getValue())); };
}

// The loader and the text behind `what` are captured as pointers and must stay alive until the
// walk is over, while `load` is copied. The result of loadBinaryImage is dropped, so a failed
// image does not stop the remaining keys.
WidgetReader::BinaryKeyAction WidgetReader::loadImageEntry(BinaryJsonLoader* loader, const char* what,
                                                           CsbReaderSupport::ResourceLoader load)
{
    return [loader, what, load](const BinaryJsonNode& entry) { loadBinaryImage(loader, entry, what, load); };
}

// Offers each entry first to the groups the caller selected by bit and then to the caller's own
// keys. A key claimed by a group does not reach ownKeys, so an own action for "width" would not
// run together with kBasicKeys. Keys nobody claims are skipped, and for a repeated key the last
// entry wins where actions simply store a value.
void WidgetReader::walkBinaryProperties(ui::Widget* widget, BinaryJsonLoader*, const BinaryJsonNode& options,
                                        unsigned groups, std::initializer_list<BinaryKey> ownKeys)
{
    for (int i = 0; i < options.getChildCount(); ++i) {
        const BinaryJsonNode entry = options.getChild(i);
        if ((groups & kBasicKeys) && readBasicKey(widget, entry)) continue;
        if ((groups & kColorKeys) && readColorKey(widget, entry)) continue;
        const char* key = entry.getName();
        // readBasicKey does not handle this key, so a reader that supports it has to ask for it
        // through its own bit; otherwise the entry goes on to ownKeys.
        if ((groups & kAdaptScreenKey) && std::strcmp(key, "adaptScreen") == 0) {
            _stash.adaptScreen = valueToBool(entry.getValue());
            continue;
        }
        for (const BinaryKey& own : ownKeys) {
            if (std::strcmp(key, own.key) == 0) {
                own.apply(entry);
                // The first match ends the search, so a second own entry with the same key would
                // not run.
                break;
            }
        }
    }
}

// Returns true when the key belongs to the basic group, which ends the walk's handling of that
// entry. Independent values go straight to the widget; position, size and the percents wait in the
// stash until applyBasicProperties.
bool WidgetReader::readBasicKey(ui::Widget* widget, const BinaryJsonNode& entry)
{
    const std::string key = entry.getName();
    const char* value = entry.getValue();
    if (key == "ignoreSize") widget->ignoreContentAdaptWithSize(valueToBool(value));
    else if (key == "sizeType") widget->setSizeType(enumFrom<ui::Widget::SizeType>(valueToInt(value), 1));
    else if (key == "positionType") widget->setPositionType(enumFrom<ui::Widget::PositionType>(valueToInt(value), 1));
    else if (key == "sizePercentX") _stash.sizePercent.x = valueToFloat(value);
    else if (key == "sizePercentY") _stash.sizePercent.y = valueToFloat(value);
    else if (key == "positionPercentX") _stash.positionPercent.x = valueToFloat(value);
    else if (key == "positionPercentY") _stash.positionPercent.y = valueToFloat(value);
    else if (key == "width") _stash.width = valueToFloat(value);
    else if (key == "height") _stash.height = valueToFloat(value);
    else if (key == "tag") widget->setTag(valueToInt(value));
    else if (key == "actiontag") widget->setActionTag(valueToInt(value));
    else if (key == "touchAble") widget->setTouchEnabled(valueToBool(value));
    else if (key == "name") widget->setName(value[0] != '\0' ? value : "default");
    else if (key == "x") _stash.position.x = valueToFloat(value);
    else if (key == "y") _stash.position.y = valueToFloat(value);
    else if (key == "scaleX") widget->setScaleX(valueToFloat(value));
    else if (key == "scaleY") widget->setScaleY(valueToFloat(value));
    else if (key == "rotation") widget->setRotation(valueToFloat(value));
    else if (key == "visible") widget->setVisible(valueToBool(value));
    else if (key == "ZOrder") widget->setLocalZOrder(valueToInt(value));
    else if (key == "layoutParameter") applyBinaryLayoutParameter(widget, entry);
    else return false;
    return true;
}

// Follows the same contract as readBasicKey. Flips take effect at once, but colour, opacity and
// anchor point only reach the widget through applyBasicProperties, so that call must come after a
// walk with this group.
bool WidgetReader::readColorKey(ui::Widget* widget, const BinaryJsonNode& entry)
{
    const std::string key = entry.getName();
    const char* value = entry.getValue();
    auto byte = [&] { return static_cast<std::uint8_t>(valueToInt(value)); };
    if (key == "opacity") _stash.opacity = valueToInt(value);
    else if (key == "colorR") _stash.color.r = byte();
    else if (key == "colorG") _stash.color.g = byte();
    else if (key == "colorB") _stash.color.b = byte();
    else if (key == "flipX") widget->setFlippedX(valueToBool(value));
    else if (key == "flipY") widget->setFlippedY(valueToBool(value));
    else if (key == "anchorPointX") _stash.anchorPoint.x = valueToFloat(value);
    else if (key == "anchorPointY") _stash.anchorPoint.y = valueToFloat(value);
    else return false;
    return true;
}

}  // namespace engine::studio
