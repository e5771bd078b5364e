/*
 * Moves a plain node's options from the editor's XML to a WidgetOptions table, and from such a
 * table onto a live node. On the writing path, attributes and child elements are first gathered in
 * an EditorNodeValues, because the table's parts have to be known before it is built. On the
 * reading path, setPropsWithFlatBuffers sets the node's own properties and then passes the same
 * table on for the layout component. The shared reader keeps no data between calls, so everything
 * a call needs comes through its arguments.
 */
#include "studio/NodeReader.h"

#include <tinyxml2.h>

#include <cstring>
#include <string>

#include "scene/Node.h"
#include "studio/ComExtensionData.h"
#include "studio/CsbFile_generated.h"
#include "ui/LayoutComponent.h"

namespace engine::studio {

namespace {
namespace label_node_reader {

// Unchecked cast: the table has to be a WidgetOptions, which verifyOptions can establish
// beforehand. Null stays null, so callers test the pointer before reading fields.
const csb::WidgetOptions* asWidgetOptions(const flatbuffers::Table* options)
{
    return reinterpret_cast<const csb::WidgetOptions*>(options);
}

// The match is exact and case-sensitive, so "true", "1", an empty text and null all read as false.
bool isTrueText(const char* text) { return text != nullptr && std::strcmp(text, "True") == 0; }

/// The editor's node element read into plain values before the table is written.
struct EditorNodeValues {
    // Strings start empty, so an attribute the element lacks is written as an empty string. The
    // two callback strings are the exception, since writeNodeOptions can leave them out.
    std::string name, frameEvent, userData, horizontalEdge, verticalEdge, callBackType, callBackName;
    int actionTag = 0, zOrder = 0, alpha = 255, tag = 0;
    bool visible = true, flipX = false, flipY = false, touchEnabled = false;
    float rotationSkewX = 0, rotationSkewY = 0;
    // These starting values reach the table when the element has no such child. The anchor
    // therefore becomes (0, 0) for an element without AnchorPoint, while the reading side falls
    // back to (0.5, 0.5) when the table itself holds no anchor.
    csb::FloatPair position{0, 0}, scale{1, 1}, anchorPoint{0, 0};
    csb::ByteColor color{255, 255, 255, 255};
    csb::FloatSize size{0, 0};
    bool percentXEnabled = false, percentYEnabled = false;
    bool percentWidthEnabled = false, percentHeightEnabled = false;
    bool stretchWidth = false, stretchHeight = false;
    float prePositionX = 0, prePositionY = 0, preSizeX = 0, preSizeY = 0;
    float leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
};

// Copies one attribute into its field and ignores names it does not know, so the order of
// attributes does not matter. Number conversion yields 0 for text that is not a number:
// Alpha="abc" stores 0, not the starting 255.
void readAttribute(EditorNodeValues& v, const tinyxml2::XMLAttribute* attribute)
{
    const std::string name = attribute->Name();
    const char* text = attribute->Value();
    if (name == "Name") v.name = text;
    else if (name == "ActionTag") v.actionTag = attribute->IntValue();
    else if (name == "RotationSkewX") v.rotationSkewX = attribute->FloatValue();
    else if (name == "RotationSkewY") v.rotationSkewY = attribute->FloatValue();
    else if (name == "FlipX") v.flipX = isTrueText(text);
    else if (name == "FlipY") v.flipY = isTrueText(text);
    else if (name == "VisibleForFrame") v.visible = isTrueText(text);
    else if (name == "TouchEnable") v.touchEnabled = isTrueText(text);
    else if (name == "ZOrder") v.zOrder = attribute->IntValue();
    else if (name == "Alpha") v.alpha = attribute->IntValue();
    else if (name == "Tag") v.tag = attribute->IntValue();
    else if (name == "UserData") v.userData = text;
    else if (name == "FrameEvent") v.frameEvent = text;
    else if (name == "CallBackType") v.callBackType = text;
    else if (name == "CallBackName") v.callBackName = text;
    else if (name == "PositionPercentXEnabled") v.percentXEnabled = isTrueText(text);
    else if (name == "PositionPercentYEnabled") v.percentYEnabled = isTrueText(text);
    else if (name == "PercentWidthEnabled") v.percentWidthEnabled = isTrueText(text);
    else if (name == "PercentHeightEnabled") v.percentHeightEnabled = isTrueText(text);
    else if (name == "StretchWidthEnable") v.stretchWidth = isTrueText(text);
    else if (name == "StretchHeightEnable") v.stretchHeight = isTrueText(text);
    else if (name == "HorizontalEdge") v.horizontalEdge = text;
    else if (name == "VerticalEdge") v.verticalEdge = text;
    else if (name == "LeftMargin") v.leftMargin = attribute->FloatValue();
    else if (name == "RightMargin") v.rightMargin = attribute->FloatValue();
    else if (name == "TopMargin") v.topMargin = attribute->FloatValue();
    else if (name == "BottomMargin") v.bottomMargin = attribute->FloatValue();
}

// An absent attribute reads as 0, not as the field's starting value: a Scale child holding just
// ScaleX="2" gives (2, 0), whereas an element with no Scale child keeps (1, 1).
csb::FloatPair readPair(const tinyxml2::XMLElement* child, const char* xName, const char* yName)
{
    return csb::FloatPair(child->FloatAttribute(xName), child->FloatAttribute(yName));
}

// Handles one direct child of the node element. Unknown names are skipped, which lets other
// readers keep their own children, such as FileData, beside these. If a name occurs twice, the
// later child wins.
void readChildElement(EditorNodeValues& v, const tinyxml2::XMLElement* child)
{
    const std::string name = child->Name();
    if (name == "Position") {
        v.position = readPair(child, "X", "Y");
    } else if (name == "Size") {
        // Size shares the X and Y attribute names with Position but has its own struct type in the
        // table, so the pair is repacked.
        const csb::FloatPair pair = readPair(child, "X", "Y");
        v.size = csb::FloatSize(pair.x(), pair.y());
    } else if (name == "Scale") {
        v.scale = readPair(child, "ScaleX", "ScaleY");
    } else if (name == "AnchorPoint") {
        // The editor names the anchor's attributes ScaleX and ScaleY, just like those of Scale;
        // reading X and Y here would give 0 for both.
        v.anchorPoint = readPair(child, "ScaleX", "ScaleY");
    } else if (name == "CColor") {
        // The struct takes alpha first. setPropsWithFlatBuffers uses just the red, green and blue
        // parts; the node's opacity comes from the separate Alpha attribute. Components are
        // expected in 0 to 255, as the cast keeps the low eight bits.
        v.color = csb::ByteColor(static_cast<uint8_t>(child->IntAttribute("A", 255)),
                                 static_cast<uint8_t>(child->IntAttribute("R", 255)),
                                 static_cast<uint8_t>(child->IntAttribute("G", 255)),
                                 static_cast<uint8_t>(child->IntAttribute("B", 255)));
    } else if (name == "PrePosition") {
        v.prePositionX = child->FloatAttribute("X");
        v.prePositionY = child->FloatAttribute("Y");
    } else if (name == "PreSize") {
        v.preSizeX = child->FloatAttribute("X");
        v.preSizeY = child->FloatAttribute("Y");
    }
}

// Writes the layout values as a table of their own and returns its offset for the enclosing
// options. The arguments are matched by position, and neighbouring ones share types, so a swapped
// pair would still compile; keep them in the schema's order.
flatbuffers::Offset<csb::LayoutComponentTable> writeLayoutComponent(
    const EditorNodeValues& v, flatbuffers::FlatBufferBuilder& builder)
{
    return csb::CreateLayoutComponentTableDirect(
        builder, v.percentXEnabled, v.percentYEnabled, v.prePositionX, v.prePositionY,
        v.percentWidthEnabled, v.percentHeightEnabled, v.preSizeX, v.preSizeY, v.stretchWidth,
        v.stretchHeight, v.horizontalEdge.c_str(), v.verticalEdge.c_str(), v.leftMargin,
        v.rightMargin, v.topMargin, v.bottomMargin);
}

// Null, empty and unknown texts all give None, so the empty string written for an absent
// HorizontalEdge attribute reads back as no edge.
ui::LayoutComponent::HorizontalEdge horizontalEdgeOf(const flatbuffers::String* text)
{
    using Edge = ui::LayoutComponent::HorizontalEdge;
    const std::string name = text ? text->str() : std::string();
    if (name == "LeftEdge") return Edge::Left;
    if (name == "RightEdge") return Edge::Right;
    if (name == "BothEdge") return Edge::Both;
    return Edge::None;
}

// Same fallback to None as the horizontal version, but with BottomEdge and TopEdge; BothEdge is
// the one name the two share, so a horizontal name such as LeftEdge gives None here.
ui::LayoutComponent::VerticalEdge verticalEdgeOf(const flatbuffers::String* text)
{
    using Edge = ui::LayoutComponent::VerticalEdge;
    const std::string name = text ? text->str() : std::string();
    if (name == "BottomEdge") return Edge::Bottom;
    if (name == "TopEdge") return Edge::Top;
    if (name == "BothEdge") return Edge::Both;
    return Edge::None;
}

/// The component's setters in the order that lets each one clear or recompute what the
/// previous ones set.
void applyLayoutComponent(ui::LayoutComponent& c, const csb::LayoutComponentTable& t)
{
    // Unlike the node's scale or skew, these values are passed on even when they equal a default,
    // so a component that was already bound to the node is given the whole table.
    c.setPositionPercentXEnabled(t.positionPercentXEnabled());
    c.setPositionPercentYEnabled(t.positionPercentYEnabled());
    c.setPositionPercentX(t.positionPercentX());
    c.setPositionPercentY(t.positionPercentY());
    c.setPercentWidthEnabled(t.percentWidthEnabled());
    c.setPercentHeightEnabled(t.percentHeightEnabled());
    c.setPercentWidth(t.percentWidth());
    c.setPercentHeight(t.percentHeight());
    c.setStretchWidthEnabled(t.stretchWidthEnabled());
    c.setStretchHeightEnabled(t.stretchHeightEnabled());
    c.setHorizontalEdge(horizontalEdgeOf(t.horizontalEdge()));
    c.setVerticalEdge(verticalEdgeOf(t.verticalEdge()));
    c.setTopMargin(t.topMargin());
    c.setBottomMargin(t.bottomMargin());
    c.setLeftMargin(t.leftMargin());
    c.setRightMargin(t.rightMargin());
}

}  // namespace label_node_reader
}  // namespace

using namespace label_node_reader;

// The function-local static is initialised once, even if several threads make the first call
// together.
NodeReader* NodeReader::getInstance()
{
    static NodeReader* instance = new NodeReader();
    return instance;
}

// Repeated calls return the same object, despite the name, so callers share it.
Ref* NodeReader::createInstance() { return getInstance(); }

// Neither pointer may be null, as both are dereferenced. Callbacks are switched off, and
// rewrapping the offset changes its type but not the position it refers to.
flatbuffers::Offset<flatbuffers::Table> NodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    return flatbuffers::Offset<flatbuffers::Table>(writeNodeOptions(element, *builder, false).o);
}

// Fills the values from attributes and direct children, then writes the layout table followed by
// the options table. Readers with their own table type call this first and store the returned
// offset in it.
flatbuffers::Offset<csb::WidgetOptions> NodeReader::writeNodeOptions(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder, bool withCallbacks)
{
    EditorNodeValues v;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        readAttribute(v, a);
    }
    for (const tinyxml2::XMLElement* c = element->FirstChildElement(); c;
         c = c->NextSiblingElement()) {
        readChildElement(v, c);
    }
    // This table has to be finished before the options table begins, because FlatBuffers does not
    // allow one table to be built inside another.
    const auto layout = writeLayoutComponent(v, builder);
    const csb::FloatPair skew(v.rotationSkewX, v.rotationSkewY);
    // A null callback text leaves its field out of the table, while an empty text is stored as an
    // empty string. Structs are passed by address and copied into the buffer, so the local skew
    // and values need to live just until this call returns.
    return csb::CreateWidgetOptionsDirect(
        builder, v.name.c_str(), v.actionTag, &skew, v.zOrder, v.visible,
        static_cast<uint8_t>(v.alpha), v.tag, &v.position, &v.scale, &v.anchorPoint, &v.color,
        &v.size, v.flipX, v.flipY, false, v.touchEnabled, v.frameEvent.c_str(),
        v.userData.c_str(), withCallbacks ? v.callBackType.c_str() : nullptr,
        withCallbacks ? v.callBackName.c_str() : nullptr, layout);
}

// Replaces absent fields with defaults, applies the node's properties, then the layout component.
// It expects a table of the right type and does not verify it.
void NodeReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* table)
{
    if (node == nullptr || table == nullptr) return;
    const csb::WidgetOptions* options = asWidgetOptions(table);
    // Missing structs read as the values a new node has.
    const csb::FloatPair noSkew(0, 0), origin(0, 0), unitScale(1, 1), centre(0.5f, 0.5f);
    const csb::ByteColor white(255, 255, 255, 255);
    const csb::FloatSize noSize(0, 0);
    const std::string name = options->name() ? options->name()->str() : std::string();
    // These references point either into the buffer or at the locals above, without copying, so
    // the buffer has to stay alive throughout the call.
    const csb::FloatPair& position = options->position() ? *options->position() : origin;
    const csb::FloatPair& scale = options->scale() ? *options->scale() : unitScale;
    const csb::FloatPair& skew = options->rotationSkew() ? *options->rotationSkew() : noSkew;
    const csb::FloatPair& anchor = options->anchorPoint() ? *options->anchorPoint() : centre;
    const csb::ByteColor& color = options->color() ? *options->color() : white;
    const csb::FloatSize& size = options->size() ? *options->size() : noSize;
    const std::string customProperty =
        options->customProperty() ? options->customProperty()->str() : std::string();

    node->setName(name);
    node->setPosition(Vec2(position.x(), position.y()));
    // Setters are skipped when the value equals a new node's default. A scale of (1, 2) calls just
    // setScaleY(2), so a node that already had an x scale of 3 keeps it; the same holds for skew,
    // anchor, z-order, visibility and opacity.
    if (scale.x() != 1.0f) node->setScaleX(scale.x());
    if (scale.y() != 1.0f) node->setScaleY(scale.y());
    if (skew.x() != 0.0f) node->setRotationSkewX(skew.x());
    if (skew.y() != 0.0f) node->setRotationSkewY(skew.y());
    // The anchor is one property, so a difference on either axis sets both.
    if (anchor.x() != 0.5f || anchor.y() != 0.5f) node->setAnchorPoint(Vec2(anchor.x(), anchor.y()));
    if (options->zOrder() != 0) node->setLocalZOrder(options->zOrder());
    if (!options->visible()) node->setVisible(false);
    node->setContentSize(Size(size.width(), size.height()));
    if (options->alpha() != 255) node->setOpacity(options->alpha());
    node->setColor(Color3B(color.r(), color.g(), color.b()));
    node->setTag(options->tag());
    ComExtensionData::attachTo(node, customProperty, options->actionTag());
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    // Comes last so the layout settings meet a node that already has its position and size; placed
    // earlier, the direct setPosition and setContentSize calls would follow them.
    setLayoutComponentPropsWithFlatBuffers(node, table);
}

// Static and callable without setPropsWithFlatBuffers, hence its own null checks.
void NodeReader::setLayoutComponentPropsWithFlatBuffers(Node* node,
                                                         const flatbuffers::Table* table)
{
    if (node == nullptr || table == nullptr) return;
    const csb::LayoutComponentTable* layout = asWidgetOptions(table)->layoutComponent();
    // Returning before the bind keeps nodes without layout data from gaining a component.
    if (layout == nullptr) return;
    ui::LayoutComponent* component = ui::LayoutComponent::bindLayoutComponent(node);
    if (component == nullptr) return;
    applyLayoutComponent(*component, *layout);
}

// Null options give a plain node with its defaults, and a failed creation is returned as null,
// because setPropsWithFlatBuffers does nothing in either case.
Node* NodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    Node* node = Node::create();
    setPropsWithFlatBuffers(node, options);
    return node;
}

// The null test has to come first, since Verify is called through the pointer.
bool NodeReader::verifyOptions(flatbuffers::Verifier& verifier,
                               const flatbuffers::Table* options) const
{
    return options != nullptr && asWidgetOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
