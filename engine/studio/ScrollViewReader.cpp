/*
 * Converts scroll views: an editor XML element becomes a FlatBuffers table, and a table, a JSON
 * object or a binary JSON node becomes properties of a live ui::ScrollView.
 * createNodeWithFlatBuffers makes the view and hands it to setPropsWithFlatBuffers. The JSON and
 * binary paths let LayoutReader apply the panel part first and then add the scroll settings.
 * Directions from those two paths pass through directionFrom, while the table path does its own
 * range check.
 */
#include "studio/ScrollViewReader.h"

#include <tinyxml2.h>

#include <cstring>

#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"
#include "studio/LayoutBackgroundOptions.h"
#include "ui/ScrollView.h"

namespace engine::studio {

namespace {
namespace label_scroll_view_reader {

/// The editor's scroll direction text: "Vertical" 1, "Horizontal" 2, "Vertical_Horizontal" 3,
/// anything else (or none) 0.
int scrollDirectionOf(const char* text)
{
    // The position in this array plus one is the number written to the table, so the order is part
    // of the stored format: "Horizontal" at index 1 is written as 2.
    static const char* const kNames[] = {"Vertical", "Horizontal", "Vertical_Horizontal"};
    // A null text ends the loop before strcmp could read it and falls through to 0.
    for (int i = 0; text != nullptr && i < 3; ++i) {
        if (std::strcmp(text, kNames[i]) == 0) return i + 1;
    }
    return 0;
}

}  // namespace label_scroll_view_reader
}  // namespace

using namespace label_scroll_view_reader;

ScrollViewReader* ScrollViewReader::getInstance()
{
    static ScrollViewReader* instance = new ScrollViewReader();
    return instance;
}

Ref* ScrollViewReader::createInstance() { return getInstance(); }

csb::FloatSize ScrollViewReader::innerSizeOf(const tinyxml2::XMLElement* element, const csb::FloatSize& fallback)
{
    const tinyxml2::XMLElement* inner = element->FirstChildElement("InnerNodeSize");
    // The fallback serves only a missing child. If the child is there but lacks "Width" or
    // "Height", FloatAttribute gives 0 for that side.
    return inner ? csb::FloatSize(inner->FloatAttribute("Width"), inner->FloatAttribute("Height")) : fallback;
}

flatbuffers::Offset<flatbuffers::Table> ScrollViewReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // FlatBuffers cannot build one table inside another, so the common options and the background
    // are written before the scroll view table that refers to them.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const LayoutBackgroundOptions bg = LayoutBackgroundOptions::fromXml(element, *builder);
    const csb::FloatSize inner = innerSizeOf(element, csb::FloatSize(0, 0));
    const auto options = csb::CreateScrollViewOptionsTable(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), bg.image, bg.clipEnabled, &bg.single, &bg.first,
        &bg.end, bg.colorType, bg.opacity, &bg.vector, &bg.capInsets, &bg.scale9Size, bg.scale9Enabled, &inner,
        scrollDirectionOf(element->Attribute("ScrollDirectionType")), CsbReaderSupport::flag(element, "IsBounceEnabled"));
    // The interface returns untyped table offsets, so only the raw position is carried over;
    // whoever reads it must know the real table type.
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ScrollViewReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* view = dynamic_cast<ui::ScrollView*>(node);
    // The cast gives null for a null node as well as for a node of another class, so this one test
    // covers both.
    if (view == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::ScrollViewOptionsTable>(options);
    LayoutBackgroundOptions::apply(view, o);
    // The inner container (kept at least the view's size), direction and bouncing, then the
    // common options and the size.
    if (o.innerSize()) view->setInnerContainerSize(Size(o.innerSize()->width(), o.innerSize()->height()));
    // A number outside 0 to 3 would become an enum value with no meaning, so 4 or -1 is turned
    // into 0 before the cast.
    const int direction = o.direction() >= 0 && o.direction() <= 3 ? o.direction() : 0;
    view->setDirection(static_cast<ui::ScrollView::Direction>(direction));
    view->setBounceEnabled(o.bounceEnabled());
    applyWidgetOptions(view, o.widgetOptions());
    LayoutBackgroundOptions::applySize(view, o);
}

Node* ScrollViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::ScrollView* view = ui::ScrollView::create();
    // If creation failed, the null view is ignored by setPropsWithFlatBuffers and returned to the
    // caller as null.
    setPropsWithFlatBuffers(view, options);
    return view;
}

bool ScrollViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::ScrollViewOptionsTable>(verifier, options);
}

void ScrollViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* view = dynamic_cast<ui::ScrollView*>(widget);
    if (view == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    // The qualified name calls the base version directly. A plain call would dispatch back to this
    // override and recurse without end.
    LayoutReader::setPropsFromJson(view, options);
    view->setInnerContainerSize(
        Size(d.getFloatValue(options, "innerWidth", 200.0f), d.getFloatValue(options, "innerHeight", 200.0f)));
    view->setDirection(directionFrom(d.getFloatValue(options, "direction", 1.0f)));
    view->setBounceEnabled(d.getBooleanValue(options, "bounceEnable"));
    setColorPropsFromJson(view, options);
}

void ScrollViewReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* view = dynamic_cast<ui::ScrollView*>(widget);
    if (view == nullptr || loader == nullptr || options == nullptr) return;
    LayoutReader::setPropsFromBinary(view, loader, options);
    // Width and height arrive as separate entries, so the walk gathers them here and they are set
    // together afterwards; direction and bouncing need one entry each and are set on the spot.
    Size inner;
    walkBinaryProperties(
        view, loader, *options, kNoCommonKeys,
        {{"innerWidth", storeFloat(inner.width)},
         {"innerHeight", storeFloat(inner.height)},
         {"direction", [&](const BinaryJsonNode& e) { view->setDirection(directionFrom(valueToInt(e.getValue()))); }},
         {"bounceEnable", [&](const BinaryJsonNode& e) { view->setBounceEnabled(valueToBool(e.getValue())); }}});
    view->setInnerContainerSize(inner);
}

// The range test comes before the cast because converting a float that does not fit an int is
// undefined. So 3.9 gives 3 and -0.5 gives 0, while 4.0, -1.0 and NaN fail the test and are
// replaced by 0.
ui::ScrollView::Direction ScrollViewReader::directionFrom(float value)
{
    // Cut toward zero; a value outside the four directions scrolls nowhere.
    return enumFrom<ui::ScrollView::Direction>(value > -1.0f && value < 4.0f ? static_cast<int>(value) : 0, 3);
}

}  // namespace engine::studio
