/*
 * Fills list views from JSON, binary JSON or flatbuffers tables, and writes those tables from
 * editor XML. The JSON and binary paths run ScrollViewReader first and then add direction, gravity
 * and item margin on top. The table path does not go through ScrollViewReader: it applies
 * background, scroll settings, common options and size itself. Direction and gravity are numbers
 * in the JSON forms but texts in the table, so each form has its own mapping.
 */
#include "studio/ListViewReader.h"

#include <tinyxml2.h>

#include <string>

#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"
#include "studio/LayoutBackgroundOptions.h"
#include "ui/ListView.h"

namespace engine::studio {

namespace {
namespace label_list_view_reader {

using Gravity = ui::ListView::Gravity;
// Upper bound given to enumFrom for gravity numbers in both JSON forms. It is tied to the
// enumerator, so a gravity added after this one needs the bound moved.
constexpr int kLastGravity = static_cast<int>(Gravity::CENTER_VERTICAL);

/// One alignment text of the editor and the gravity it selects.
struct GravityName {
    const char* text;
    Gravity gravity;
};

// The empty text is an entry of its own, so a list without an alignment text is set to the top
// instead of keeping its former gravity.
constexpr GravityName kHorizontalListGravities[] = {
    {"", Gravity::TOP}, {"Align_Bottom", Gravity::BOTTOM}, {"Align_VerticalCenter", Gravity::CENTER_VERTICAL}};
// Counterpart for vertical lists, where an empty text means left.
constexpr GravityName kVerticalListGravities[] = {
    {"", Gravity::LEFT}, {"Align_Right", Gravity::RIGHT}, {"Align_HorizontalCenter", Gravity::CENTER_HORIZONTAL}};

/// Sets the gravity that `text` names in `names`; an unknown text leaves the gravity.
template <std::size_t N>
void applyGravity(ui::ListView* list, const std::string& text, const GravityName (&names)[N])
{
    // The texts in a table are distinct, so at most one entry matches and no early exit is needed.
    for (const GravityName& name : names) {
        if (text == name.text) list->setGravity(name.gravity);
    }
}

/// Step 9: an empty direction text is a horizontal list aligned by its vertical type, "Vertical"
/// a vertical list aligned by its horizontal type; any other text changes neither.
void applyDirection(ui::ListView* list, const csb::ListViewOptions& o)
{
    // Only the alignment across the scrolling direction is read. With "Vertical", a horizontal
    // type "Align_Right" gives RIGHT and the vertical type is ignored; with an empty direction, a
    // vertical type "Align_Bottom" gives BOTTOM.
    const std::string direction = CsbReaderSupport::str(o.directionType());
    if (direction.empty()) {
        list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        applyGravity(list, CsbReaderSupport::str(o.verticalType()), kHorizontalListGravities);
    } else if (direction == "Vertical") {
        list->setDirection(ui::ScrollView::Direction::VERTICAL);
        applyGravity(list, CsbReaderSupport::str(o.horizontalType()), kVerticalListGravities);
    }
}

}  // namespace label_list_view_reader
}  // namespace

using namespace label_list_view_reader;

ListViewReader* ListViewReader::getInstance()
{
    static ListViewReader* instance = new ListViewReader();
    return instance;
}

Ref* ListViewReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ListViewReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    // Calls the WidgetReader version by name, not the direct base class, because the list view
    // table nests a plain WidgetOptions table and the offset is cast to that type below.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    // Takes the builder because the image is written into the buffer here, before the list view
    // table that refers to it is started.
    const LayoutBackgroundOptions bg = LayoutBackgroundOptions::fromXml(element, *builder);
    const csb::FloatSize inner = innerSizeOf(element, csb::FloatSize(200, 300));
    // Kept as named strings so that the c_str() pointers stay valid until the Direct call has
    // copied the texts into the buffer.
    const std::string direction = S::text(element, "DirectionType"), horizontal = S::text(element, "HorizontalType"),
                      vertical = S::text(element, "VerticalType");
    const auto options = csb::CreateListViewOptionsDirect(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), bg.image, bg.clipEnabled, &bg.single, &bg.first,
        &bg.end, bg.colorType, bg.opacity, &bg.vector, &bg.capInsets, &bg.scale9Size, bg.scale9Enabled, &inner, 0,
        S::flag(element, "IsBounceEnabled"), element->IntAttribute("ItemMargin"), direction.c_str(),
        horizontal.c_str(), vertical.c_str());
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ListViewReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* list = dynamic_cast<ui::ListView*>(node);
    if (list == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::ListViewOptions>(options);
    // 1-6. Background; 7-10. inner size, bouncing, direction and gravity, item margin;
    // 11. the common options; 12. the size.
    LayoutBackgroundOptions::apply(list, o);
    // The inner size is an optional struct whose accessor returns null when it was not stored; the
    // container then keeps its present size.
    if (o.innerSize()) list->setInnerContainerSize(Size(o.innerSize()->width(), o.innerSize()->height()));
    list->setBounceEnabled(o.bounceEnabled());
    applyDirection(list, o);
    list->setItemsMargin(static_cast<float>(o.itemMargin()));
    applyWidgetOptions(list, o.widgetOptions());
    // Runs after the common options so that the size it sets has the last word.
    LayoutBackgroundOptions::applySize(list, o);
}

Node* ListViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::ListView* list = ui::ListView::create();
    // A failed create() needs no test here: the cast of a null pointer gives null, the call
    // returns at once and null is handed back.
    setPropsWithFlatBuffers(list, options);
    return list;
}

bool ListViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::ListViewOptions>(verifier, options);
}

void ListViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* list = dynamic_cast<ui::ListView*>(widget);
    if (list == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    ScrollViewReader::setPropsFromJson(list, options);
    // A missing key is not skipped but replaced by its default, here 2 for horizontal, so these
    // lines override whatever the scroll view's keys left behind.
    list->setDirection(directionFrom(d.getFloatValue(options, "direction", 2.0f)));
    list->setGravity(enumFrom<Gravity>(d.getIntValue(options, "gravity", 3), kLastGravity));
    list->setItemsMargin(d.getFloatValue(options, "itemMargin"));
}

void ListViewReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* list = dynamic_cast<ui::ListView*>(widget);
    if (list == nullptr || loader == nullptr || options == nullptr) return;
    ScrollViewReader::setPropsFromBinary(list, loader, options);
    // A second walk over the same node for the list's own keys. The common keys are switched off
    // because the scroll view's passes have dealt with them. Unlike the JSON version there are no
    // defaults, so an absent key leaves the list's value alone.
    walkBinaryProperties(
        list, loader, *options, kNoCommonKeys,
        {{"direction", [&](const BinaryJsonNode& e) { list->setDirection(directionFrom(valueToInt(e.getValue()))); }},
         {"gravity",
          [&](const BinaryJsonNode& e) { list->setGravity(enumFrom<Gravity>(valueToInt(e.getValue()), kLastGravity)); }},
         {"itemMargin", [&](const BinaryJsonNode& e) { list->setItemsMargin(valueToFloat(e.getValue())); }}});
}

}  // namespace engine::studio
