/*
 * Loads panels from an options table, a JSON object or a binary JSON node, and writes the options
 * table from editor XML. The table path hands the background to LayoutBackgroundOptions and then
 * applies the common options and the size. The JSON path reads named keys and fills gaps with
 * defaults that depend on the kind of panel. The binary path walks entries in file order, holding
 * partial colours and rectangles in a local struct until the walk ends. In both JSON forms the
 * shared widget properties are handled through the base reader, with the panel's own settings
 * layered on top.
 */
#include "studio/LayoutReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "studio/LayoutBackgroundOptions.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

namespace engine::studio {

namespace {
namespace label_layout_reader {

/// The JSON background colours a panel gets for absent keys, by the widget's kind.
struct BackgroundColorDefaults {
    Color3B solid;
    Color3B start;
    Color3B end;
};

/// Defaults of a page view, a list view, a scroll view and any other panel, tested in that order.
BackgroundColorDefaults backgroundDefaultsFor(const ui::Layout* layout)
{
    // Each entry lists the solid, start and end colours in that order. The tables are static and
    // are copied out by value.
    static const BackgroundColorDefaults kPageView{{150, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    static const BackgroundColorDefaults kListView{{150, 150, 255}, {255, 255, 255}, {150, 150, 255}};
    static const BackgroundColorDefaults kScrollView{{255, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    static const BackgroundColorDefaults kPanel{{150, 200, 255}, {255, 255, 255}, {150, 200, 255}};
    // The first match wins, so a class must be tested before any class it derives from; otherwise
    // it would get its base's colours.
    if (dynamic_cast<const ui::PageView*>(layout)) return kPageView;
    if (dynamic_cast<const ui::ListView*>(layout)) return kListView;
    if (dynamic_cast<const ui::ScrollView*>(layout)) return kScrollView;
    return kPanel;
}

/// The JSON colour whose components are `prefix` + "R", "G", "B" (low bytes), `fallback`'s
/// components for absent keys.
Color3B jsonColor(const rapidjson::Value& options, const std::string& prefix, const Color3B& fallback)
{
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    auto component = [&](const char* suffix, std::uint8_t def) {
        // The key is built from the prefix, so "bgColor" reads bgColorR, bgColorG and bgColorB.
        // The cast keeps the low byte: 300 becomes 44 and -1 becomes 255.
        return static_cast<std::uint8_t>(d.getIntValue(options, (prefix + suffix).c_str(), def));
    };
    return Color3B(component("R", fallback.r), component("G", fallback.g), component("B", fallback.b));
}

/// What the binary walk holds until its end: background colours, vector, opacity, insets, type.
struct BinaryBackground {
    // Colours start black here, so a component whose key is absent from the binary node ends as 0;
    // the defaults by panel kind belong to the JSON path.
    Color3B solid{0, 0, 0};
    Color3B start{0, 0, 0};
    Color3B end{0, 0, 0};
    Vec2 vector;
    // This zero is replaced by the layout's current colour opacity before the walk begins.
    int opacity = 0;
    Rect capInsets;
    int layoutType = 0;
};

}  // namespace label_layout_reader
}  // namespace

using namespace label_layout_reader;

LayoutReader* LayoutReader::getInstance()
{
    static LayoutReader* instance = new LayoutReader();
    return instance;
}

Ref* LayoutReader::createInstance() { return getInstance(); }

int LayoutReader::getResourceType(const std::string& text) { return CsbReaderSupport::resourceType(text.c_str()); }

flatbuffers::Offset<flatbuffers::Table> LayoutReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The base reader writes the common table and fromXml writes the image reference, both before
    // the layout table is begun, since FlatBuffers tables cannot be built inside one another.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const LayoutBackgroundOptions bg = LayoutBackgroundOptions::fromXml(element, *builder);
    // The colours, vector, insets and size are passed by address and copied into the table, so bg
    // needs to live only until this call returns.
    const auto options = csb::CreateLayoutOptionsTable(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), bg.image, bg.clipEnabled, &bg.single, &bg.first,
        &bg.end, bg.colorType, bg.opacity, &bg.vector, &bg.capInsets, &bg.scale9Size, bg.scale9Enabled);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void LayoutReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* layout = dynamic_cast<ui::Layout*>(node);
    if (layout == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::LayoutOptionsTable>(options);
    // 1-9. Background and the layout's own colour; 10. the common options; 11. the size.
    LayoutBackgroundOptions::apply(layout, o);
    // These come after the background, and the size comes last, so that a nine-slice size replaces
    // the common one. Without nine-slice, the common size is set again unless the layout ignores
    // its size.
    applyWidgetOptions(layout, o.widgetOptions());
    LayoutBackgroundOptions::applySize(layout, o);
}

Node* LayoutReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Layout* layout = ui::Layout::create();
    // A failed creation passes through as null, and null options leave a layout with its initial
    // settings.
    setPropsWithFlatBuffers(layout, options);
    return layout;
}

bool LayoutReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::LayoutOptionsTable>(verifier, options);
}

void LayoutReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* layout = dynamic_cast<ui::Layout*>(widget);
    if (layout == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(layout, options);
    // 2. The size again; 3-4. clipping and the nine-slice switch.
    if (d.getBooleanValue(options, "adaptScreen")) layout->setContentSize(windowSize());
    else layout->setContentSize(Size(d.getFloatValue(options, "width"), d.getFloatValue(options, "height")));
    layout->setClippingEnabled(d.getBooleanValue(options, "clipAble"));
    const bool scale9 = d.getBooleanValue(options, "backGroundScale9Enable");
    // The flag is kept in a local because it is needed again once the image is loaded, to decide
    // whether insets are read.
    layout->setBackGroundImageScale9Enabled(scale9);
    // 5-8. The background colours (defaults by the widget's kind), vector, type and opacity.
    const BackgroundColorDefaults defaults = backgroundDefaultsFor(layout);
    // An absent vectorY gives -0.5, the same vertical component that the editor export uses when
    // there is no vector.
    layout->setBackGroundColorVector(
        Vec2(d.getFloatValue(options, "vectorX"), d.getFloatValue(options, "vectorY", -0.5f)));
    const int colorOpacity = d.getIntValue(options, "bgColorOpacity", 100);
    const int colorType = d.getIntValue(options, "colorType", 1);
    layout->setBackGroundColorType(enumFrom<ui::Layout::BackGroundColorType>(colorType, 2));
    // Defaults fill in single components, not whole colours. For a page view whose only colour key
    // is bgStartColorR with 10, the start colour is (10, 255, 255) and the end colour is (255,
    // 150, 100).
    layout->setBackGroundColorGradient(jsonColor(options, "bgStartColor", defaults.start),
                                       jsonColor(options, "bgEndColor", defaults.end));
    layout->setBackGroundColor(jsonColor(options, "bgColor", defaults.solid));
    // An absent key gives 100; a stored value is cut to its low byte, so 256 would become 0.
    layout->setBackGroundColorOpacity(static_cast<std::uint8_t>(colorOpacity));
    // 9-10. The background image and its insets.
    loadJsonImage(options, "backGroundImageData", "background image",
                  loaderOf(layout, &ui::Layout::setBackGroundImage));
    if (scale9) {
        layout->setBackGroundImageCapInsets(capInsetsFromJson(options, 1.0f));
    }
    // 11. The layout type; 12. the image's colour and opacity; 13. the colour keys.
    if (d.checkObjectExists(options, "layoutType")) {
        // Without the key the layout keeps the type it already has, unlike the binary path, which
        // then sets type 0.
        layout->setLayoutType(enumFrom<ui::Layout::Type>(d.getIntValue(options, "layoutType"), 3));
    }
    // The image is tinted from the keys colorR, colorG and colorB and faded by opacity. When they
    // are absent, it gets white and 255.
    layout->setBackGroundImageColor(jsonColor(options, "color", Color3B(255, 255, 255)));
    layout->setBackGroundImageOpacity(static_cast<std::uint8_t>(d.getIntValue(options, "opacity", 255)));
    setColorPropsFromJson(layout, options);
}

void LayoutReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* layout = dynamic_cast<ui::Layout*>(widget);
    if (layout == nullptr || loader == nullptr || options == nullptr) return;
    // 1. A full pass with the common keys; 2. the held values start.
    WidgetReader::setPropsFromBinary(layout, loader, options);
    // Colour components, vector parts and insets arrive as separate entries in file order, while
    // the setters take whole values, so they wait here until the walk is over.
    BinaryBackground bg;
    // Starting from the present opacity means that a node without bgColorOpacity writes the same
    // value back.
    bg.opacity = layout->getBackGroundColorOpacity();
    // 3. The walk.
    saveBasicProperties(layout);
    // This goes over the same node a second time: the base pass above knows nothing of the panel's
    // own keys, which the handlers below add. The common keys are selected again by the flags, so
    // the stash is filled for the steps after the walk.
    walkBinaryProperties(
        layout, loader, *options, kBasicKeys | kColorKeys | kAdaptScreenKey,
        {{"clipAble", [&](const BinaryJsonNode& e) { layout->setClippingEnabled(valueToBool(e.getValue())); }},
         {"backGroundScale9Enable",
          [&](const BinaryJsonNode& e) { layout->setBackGroundImageScale9Enabled(valueToBool(e.getValue())); }},
         {"bgColorR", storeByte(bg.solid.r)},
         {"bgColorG", storeByte(bg.solid.g)},
         {"bgColorB", storeByte(bg.solid.b)},
         {"bgStartColorR", storeByte(bg.start.r)},
         {"bgStartColorG", storeByte(bg.start.g)},
         {"bgStartColorB", storeByte(bg.start.b)},
         {"bgEndColorR", storeByte(bg.end.r)},
         {"bgEndColorG", storeByte(bg.end.g)},
         {"bgEndColorB", storeByte(bg.end.b)},
         {"vectorX", storeFloat(bg.vector.x)},
         {"vectorY", storeFloat(bg.vector.y)},
         {"bgColorOpacity", storeInt(bg.opacity)},
         {"colorType", [&](const BinaryJsonNode& e) {
              // The type is complete in a single entry and can be set straight away, as can the
              // clipping and nine-slice switches.
              layout->setBackGroundColorType(enumFrom<ui::Layout::BackGroundColorType>(valueToInt(e.getValue()), 2));
          }},
         {"backGroundImageData",
          loadImageEntry(loader, "background image", loaderOf(layout, &ui::Layout::setBackGroundImage))},
         {"capInsetsX", storeFloat(bg.capInsets.origin.x)},
         {"capInsetsY", storeFloat(bg.capInsets.origin.y)},
         {"capInsetsWidth", storeFloat(bg.capInsets.size.width)},
         {"capInsetsHeight", storeFloat(bg.capInsets.size.height)},
         {"layoutType", storeInt(bg.layoutType)}});
    // 4. The held values, then the stash.
    layout->setBackGroundColorGradient(bg.start, bg.end);
    // A lone bgColorR of 200 gives (200, 0, 0) here, whereas the JSON path would give a plain
    // panel (200, 200, 255).
    layout->setBackGroundColor(bg.solid);
    layout->setBackGroundColorVector(bg.vector);
    layout->setBackGroundColorOpacity(static_cast<std::uint8_t>(bg.opacity));
    // The background image takes its tint and opacity from the stash, so this must follow the
    // walk. The stash belongs to the shared reader rather than to this call, so saving, walking
    // and applying for one widget have to finish before the reader starts on another.
    layout->setBackGroundImageColor(_stash.color);
    layout->setBackGroundImageOpacity(static_cast<std::uint8_t>(_stash.opacity));
    // The nine-slice switch may come after the insets in the node, so it is tested once all
    // entries have been seen.
    if (layout->isBackGroundImageScale9Enabled()) layout->setBackGroundImageCapInsets(bg.capInsets);
    // The type is set even when the node has no layoutType entry; the held value is then 0.
    layout->setLayoutType(enumFrom<ui::Layout::Type>(bg.layoutType, 3));
    // The stash is written to the layout last, after the settings held during the walk.
    applyBasicProperties(layout);
}

}  // namespace engine::studio
