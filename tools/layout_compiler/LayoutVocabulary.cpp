/*
 * Checks a parsed XML layout against a grammar held in tables and stops at the first attribute or
 * element that does not fit. The grammar is a graph of Shape values that point at the shapes of
 * their child elements, with two placeholders for nodes and timelines, whose names depend on the
 * element's own attributes. check() walks down from the root shape, lets resolved() swap a
 * placeholder for a table entry, tests the attributes and then recurses into the children. The
 * tables are constant once built, but the class lookup also asks the loader for readers, so custom
 * readers must be registered before the walk.
 */
#include "LayoutVocabulary.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "studio/CSLoader.h"

namespace layout_compiler {

namespace {
namespace layout_vocabulary {

using tinyxml2::XMLElement;

/// The names one element may hold. A <Node> takes the names of its class; a <Timeline> takes
/// frames of its property; with `anyName` names not listed pass unchecked.
struct Shape {
    // Fixed shapes are used as they stand. The other two hold no names and are replaced per
    // element by resolved(); this indirection lets kChildren point at kNode although the node
    // table itself points back at kChildren.
    enum class Kind { Fixed, NodeByClass, TimelineByProperty };
    Kind kind = Kind::Fixed;
    // Unlisted child elements are then skipped with everything inside them, while listed children
    // are still checked in full.
    bool anyName = false;
    bool numbers = false;  ///< every attribute holds a number (a position, a scale, a colour)
    std::set<std::string> attributes;
    // The pointers do not own their shapes. Each target is a namespace constant or an entry of a
    // function-local static map, so it stays at its address while the grammar is in use; a pointer
    // to a temporary Shape would dangle.
    std::map<std::string, const Shape*> children;
    /// The children that may come more than once (the items of a list); only the first of any
    /// other is read, so a second one is refused.
    std::set<std::string> repeatable;
};

using Names = std::vector<const char*>;
using Children = std::vector<std::pair<const char*, const Shape*>>;

// Builds a Fixed shape. A listed name is permitted, not required: check() looks at what the
// element has and never reports a missing attribute or child.
Shape shape(const Names& attributes, const Children& children = {})
{
    Shape s;
    s.attributes.insert(attributes.begin(), attributes.end());
    s.children.insert(children.begin(), children.end());
    return s;
}

Shape special(Shape::Kind kind)
{
    Shape s;
    s.kind = kind;
    return s;
}

/// `base` with more names.
Shape extended(Shape base, const Names& attributes, const Children& children = {})
{
    // `base` is a copy, so the shape passed in stays as it was, and its flags and repeatable names
    // carry over to the result.
    base.attributes.insert(attributes.begin(), attributes.end());
    // insert() keeps an entry that is already there, so a child that `base` has cannot be given
    // another shape this way.
    base.children.insert(children.begin(), children.end());
    return base;
}

/// `s` whose child `item` may come any number of times.
Shape listOf(Shape s, const char* item)
{
    // This lifts only the limit of one. The item must also be among the shape's children, because
    // check() looks a name up there before it considers repeats.
    s.repeatable.insert(item);
    return s;
}

// Placeholders for the recursive part of the grammar. The shape that applies is chosen when an
// element is met, from its class name or its Property attribute.
const Shape kNode = special(Shape::Kind::NodeByClass);
const Shape kTimeline = special(Shape::Kind::TimelineByProperty);
/// `s` whose attributes all hold numbers.
Shape numeric(Shape s)
{
    s.numbers = true;
    return s;
}

// With the numeric flag, <Position X="12px" Y="3"/> is refused at X, while <Position X="12"/>
// passes, since an absent Y is not looked at.
const Shape kPair = numeric(shape({"X", "Y"}));
const Shape kScalePair = numeric(shape({"ScaleX", "ScaleY"}));
const Shape kTriple = numeric(shape({"X", "Y", "Z"}));
const Shape kColour = numeric(shape({"A", "R", "G", "B"}));
const Shape kResource = shape({"Path", "Plist", "Type"});
const Shape kBlend = shape({"Src", "Dst"});
const Shape kInnerSize = shape({"Width", "Height"});
// The list takes no attributes and nothing but <Node>, in any number. Every node shape that allows
// children goes through this constant, which is how nesting reaches nodeShapeOf() again.
const Shape kChildren = listOf(shape({}, {{"Node", &kNode}}), "Node");

/// What every node reader reads (the plain node's options) and the compiler's own names.
Shape plainNode()
{
    return shape({"ClassName", "CustomClassName", "Name", "ActionTag", "Tag", "ZOrder", "Alpha",
                  "RotationSkewX", "RotationSkewY", "FlipX", "FlipY", "VisibleForFrame", "TouchEnable",
                  "UserData", "FrameEvent", "CallBackType", "CallBackName", "PositionPercentXEnabled",
                  "PositionPercentYEnabled", "PercentWidthEnabled", "PercentHeightEnabled",
                  "StretchWidthEnable", "StretchHeightEnable", "HorizontalEdge", "VerticalEdge",
                  "LeftMargin", "RightMargin", "TopMargin", "BottomMargin"},
                 {{"Children", &kChildren}, {"Position", &kPair}, {"Size", &kPair}, {"Scale", &kScalePair},
                  {"AnchorPoint", &kScalePair}, {"CColor", &kColour}, {"PrePosition", &kPair},
                  {"PreSize", &kPair}});
}

const Names kScale9 = {"Scale9Enable", "Scale9OriginX", "Scale9OriginY", "Scale9Width", "Scale9Height"};
const Names kOutlineAndShadow = {"OutlineEnabled", "OutlineSize", "ShadowEnabled", "ShadowOffsetX",
                                 "ShadowOffsetY", "ShadowBlurRadius"};
const Children kSkyBoxFaces = {{"LeftImage", &kResource},    {"RightImage", &kResource},
                               {"UpImage", &kResource},      {"DownImage", &kResource},
                               {"ForwardImage", &kResource}, {"BackImage", &kResource}};

/// Node class (legacy names mapped as the loader maps them) -> the names its reader takes.
const std::map<std::string, Shape>& nodeShapes()
{
    // Built on the first call and kept until exit, so references into the map stay valid. It
    // copies pointers and name lists from the constants above, which must be initialised by then;
    // a call from another file's static initialiser could come too early.
    static const std::map<std::string, Shape> shapes = [] {
        std::map<std::string, Shape> s;
        const Shape node = plainNode();
        s["Node"] = s["SingleNode"] = s["Widget"] = node;
        s["Sprite"] = s["Particle"] = extended(node, {}, {{"FileData", &kResource}, {"BlendFunc", &kBlend}});
        s["GameMap"] = extended(node, {}, {{"FileData", &kResource}});
        s["ProjectNode"] = extended(node, {"InnerActionSpeed"}, {{"FileData", &kResource}});
        s["SimpleAudio"] = extended(node, {"Loop", "Volume"}, {{"FileData", &kResource}});
        s["BoneNode"] = s["SkeletonNode"] = extended(node, {"Length"}, {{"BlendFunc", &kBlend}});
        s["ArmatureNode"] = extended(node, {"IsLoop", "IsAutoPlay", "CurrentAnimationName"},
                                     {{"FileData", &kResource}});

        // The nested calls add up: plain node names, then the scale-9 group, then outline and
        // shadow, then the names of this class. A name added to a shared group becomes valid for
        // each class built from that group.
        s["Button"] = extended(extended(extended(node, kScale9), kOutlineAndShadow),
                               {"ButtonText", "FontName", "FontSize", "DisplayState"},
                               {{"NormalFileData", &kResource}, {"PressedFileData", &kResource},
                                {"DisabledFileData", &kResource}, {"FontResource", &kResource},
                                {"TextColor", &kColour}, {"OutlineColor", &kColour}, {"ShadowColor", &kColour}});
        s["Text"] = extended(extended(node, kOutlineAndShadow),
                             {"LabelText", "FontName", "FontSize", "AreaWidth", "AreaHeight",
                              "HorizontalAlignmentType", "VerticalAlignmentType", "TouchScaleChangeAble",
                              "IsCustomSize"},
                             {{"FontResource", &kResource}, {"OutlineColor", &kColour}, {"ShadowColor", &kColour}});
        s["TextAtlas"] = extended(node, {"LabelText", "CharWidth", "CharHeight", "StartChar"},
                                  {{"LabelAtlasFileImage_CNB", &kResource}});
        s["TextBMFont"] = extended(node, {"LabelText"}, {{"LabelBMFontFile_CNB", &kResource}});
        s["TextField"] = extended(node,
                                  {"PlaceHolderText", "LabelText", "FontName", "FontSize", "MaxLengthEnable",
                                   "MaxLengthText", "PasswordEnable", "PasswordStyleText", "IsCustomSize"},
                                  {{"FontResource", &kResource}});
        s["CheckBox"] = extended(node, {"CheckedState", "DisplayState"},
                                 {{"NormalBackFileData", &kResource}, {"PressedBackFileData", &kResource},
                                  {"NodeNormalFileData", &kResource}, {"DisableBackFileData", &kResource},
                                  {"NodeDisableFileData", &kResource}});
        s["Slider"] = extended(node, {"PercentInfo", "DisplayState"},
                               {{"BackGroundData", &kResource}, {"BallNormalData", &kResource},
                                {"BallPressedData", &kResource}, {"BallDisabledData", &kResource},
                                {"ProgressBarData", &kResource}});
        s["ImageView"] = extended(extended(node, kScale9), {}, {{"FileData", &kResource}});
        s["LoadingBar"] = extended(node, {"ProgressInfo", "ProgressType"}, {{"ImageFileData", &kResource}});

        // Common base of the four container classes below, so a name added here is accepted on all
        // of them.
        const Shape panel = extended(extended(node, kScale9), {"ClipAble", "ComboBoxIndex", "BackColorAlpha"},
                                     {{"FileData", &kResource}, {"SingleColor", &kColour},
                                      {"FirstColor", &kColour}, {"EndColor", &kColour},
                                      {"ColorVector", &kScalePair}});
        s["Layout"] = s["PageView"] = panel;
        s["ScrollView"] = extended(panel, {"ScrollDirectionType", "IsBounceEnabled"},
                                   {{"InnerNodeSize", &kInnerSize}});
        s["ListView"] = extended(panel,
                                 {"IsBounceEnabled", "ItemMargin", "DirectionType", "HorizontalType",
                                  "VerticalType"},
                                 {{"InnerNodeSize", &kInnerSize}});

        const Shape node3D = extended(node, {"CameraMask", "CameraFlagMode"},
                                      {{"Position3D", &kTriple}, {"Rotation3D", &kTriple}, {"Scale3D", &kTriple}});
        s["Node3D"] = node3D;
        s["Sprite3D"] = extended(node3D, {"RunAction3D", "IsFlipped", "LightFlag"}, {{"FileData", &kResource}});
        s["Particle3D"] = extended(node3D, {}, {{"FileData", &kResource}});
        s["Light3D"] = extended(node3D, {"Enable", "Type", "Flag", "Intensity", "Range", "OuterAngle"});
        s["UserCamera"] = extended(extended(node3D, {}, kSkyBoxFaces),
                                   {"Fov", "UserCameraFlagMode", "CameraFlagData", "SkyBoxEnabled", "SkyBoxValid"},
                                   {{"ClipPlane", &kPair}});
        // The scene root of a 3D layout writes its own small table, not the plain node's.
        s["GameNode3D"] = shape({"ClassName", "CustomClassName", "Name", "FrameEvent", "UserData", "skyBoxMask",
                                 "SkyBoxEnabled", "SkyBoxValid", "UseDefaultLight"},
                                {{"Children", &kChildren}});
        // shape() takes one child list, so the six faces are merged in afterwards. As this entry
        // does not start from the plain node, a <Position> on a GameNode3D is reported as an
        // unknown element.
        s["GameNode3D"].children.insert(kSkyBoxFaces.begin(), kSkyBoxFaces.end());
        return s;
    }();
    return shapes;
}

/// The nodes of a class whose reader is not listed: only their child nodes are checked.
const Shape& unlistedReaderShape()
{
    // <Children> is listed although any name passes, because check() descends only into listed
    // children. Without it the nodes nested below such a node would go unchecked.
    static const Shape s = [] {
        Shape open = shape({}, {{"Children", &kChildren}});
        open.anyName = true;
        return open;
    }();
    return s;
}

// Picks the shape in three steps: the table entry for the class, then the open shape when the
// loader has a reader for it, then the plain node. A misspelt class with no reader is therefore
// held to the plain node's names, as is a node without a class name that the table does not match.
const Shape& nodeShapeOf(const XMLElement* node)
{
    const char* custom = node->Attribute("CustomClassName");
    // A custom name wins only when it is not empty: CustomClassName="" with ClassName="Text" is
    // checked as Text.
    const char* className = custom && *custom ? custom : node->Attribute("ClassName");
    const std::string name = className ? className : "";
    // The table is searched by the mapped legacy name, but the reader query below uses the name as
    // written in the source.
    const auto found = nodeShapes().find(engine::studio::CSLoader::mapLegacyClassName(name));
    if (found != nodeShapes().end()) return found->second;
    if (!name.empty() && engine::studio::CSLoader::readerForClass(name) != nullptr) return unlistedReaderShape();
    return nodeShapes().at("Node");
}

const Shape kPoints = listOf(shape({}, {{"Point", &kPair}}), "Point");
const Shape kEasing = shape({"Type"}, {{"Points", &kPoints}});

// Adds the names that frames of all properties share, the index, the tween flag and the easing, to
// those of one property.
Shape frame(const Names& attributes)
{
    return extended(shape({"FrameIndex", "Tween"}, {{"EasingData", &kEasing}}), attributes);
}

/// The frames of each track property the compiler writes.
const std::map<std::string, Shape>& frameShapes()
{
    static const std::map<std::string, Shape> shapes = {
        {"Position", frame({"X", "Y"})},
        {"Scale", frame({"X", "Y"})},
        {"RotationSkew", frame({"X", "Y"})},
        {"AnchorPoint", frame({"X", "Y"})},
        {"CColor", frame({"A", "R", "G", "B"})},
        {"Alpha", frame({"Value"})},
        {"ZOrder", frame({"Value"})},
        {"VisibleForFrame", frame({"Value"})},
        {"FrameEvent", frame({"Value"})},
        {"FileData", frame({"Path", "Plist", "Type"})},
        {"ActionValue", frame({"InnerActionType", "CurrentAnimationName", "SingleFrameIndex"})},
        {"BlendFunc", frame({"Src", "Dst"})},
    };
    return shapes;
}

/// A track: its frames are checked against its property; a property the compiler does not
/// write keeps the track without frames, so what it holds is not looked at.
const Shape& timelineShapeOf(const XMLElement* timeline)
{
    static const std::map<std::string, Shape> shapes = [] {
        std::map<std::string, Shape> s;
        // The binding must be a reference. The address of `frameShape` is stored in the new shape,
        // so it has to be that of the entry in the static map and not of a loop copy.
        for (const auto& [property, frameShape] : frameShapes()) {
            s[property] = listOf(shape({"ActionTag", "Property"}, {{"Frame", &frameShape}}), "Frame");
        }
        return s;
    }();
    // No child is listed, so with anyName set check() passes over each frame without entering it.
    static const Shape otherProperty = [] {
        Shape open = shape({"ActionTag", "Property"});
        open.anyName = true;
        return open;
    }();
    // A missing Property is looked up as "", which is not a key, and so ends at the open shape
    // too.
    const char* property = timeline->Attribute("Property");
    const auto found = shapes.find(property ? property : "");
    return found == shapes.end() ? otherProperty : found->second;
}

const Shape kTexture = shape({"Path"});
const Shape kTextures = listOf(shape({}, {{"Texture", &kTexture}}), "Texture");
const Shape kAnimation = listOf(shape({"Duration", "Speed"}, {{"Timeline", &kTimeline}}), "Timeline");
const Shape kClip = shape({"Name", "StartIndex", "EndIndex"});
const Shape kClips = listOf(shape({}, {{"AnimationInfo", &kClip}}), "AnimationInfo");
// The root of the grammar. None of its children is repeatable, so a second root <Node> or a second
// <Animation> is refused.
const Shape kLayout = shape({"Version"}, {{"Textures", &kTextures}, {"Node", &kNode}, {"Animation", &kAnimation},
                                          {"AnimationList", &kClips}});

// One step is enough, because the table entries are themselves Fixed. The result refers either to
// `s` or to a static table, never to a local.
const Shape& resolved(const Shape& s, const XMLElement* element)
{
    switch (s.kind) {
    case Shape::Kind::NodeByClass: return nodeShapeOf(element);
    case Shape::Kind::TimelineByProperty: return timelineShapeOf(element);
    case Shape::Kind::Fixed: break;
    }
    return s;
}

// Needs the declared shape, not the resolved one: after resolving, a node's kind is Fixed and the
// text would read "<Node>" instead of "a Text node". The class is given as the source spells it,
// without legacy mapping, so that the user can find it.
std::string describe(const XMLElement* element, const Shape& declared)
{
    if (declared.kind != Shape::Kind::NodeByClass) return std::string("<") + element->Name() + ">";
    const char* custom = element->Attribute("CustomClassName");
    const char* className = custom && *custom ? custom : element->Attribute("ClassName");
    return std::string("a ") + (className ? className : "class-less") + " node";
}

/// Whether `text` is a decimal number a float holds and nothing else: the readers would take "12px"
/// as 12 and "" or "wide" as 0.
bool isNumber(const char* text)
{
    // The character filter shuts out forms that strtof accepts by itself, such as leading spaces,
    // hexadecimal, "inf" and "nan".
    if (*text == '\0' || std::string(text).find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // The end test catches text that passes the filter but is no number: "1-2" stops at the minus
    // and "+" converts nothing. The finite test catches overflow, so "1e99" is refused.
    return *end == '\0' && std::isfinite(value);
}

/// Deeper than the compiler accepts; the compiler reports it.
constexpr int kDeepest = 200;

// Returns the first fault, or a result with an empty message when there is none. Callers must test
// the message, not the line. An element's attributes come before its children, and each child is
// finished before the next, which gives document order.
LayoutVocabulary::UnknownName check(const XMLElement* element, const Shape& declared, int depth)
{
    // Stops the recursion on very deep input. The root has depth 0, so elements at depth 200 are
    // still checked and those below count as faultless here.
    if (depth > kDeepest) return {};
    const Shape& s = resolved(declared, element);
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (!s.anyName && s.attributes.count(a->Name()) == 0) {
            return {a->GetLineNum(), "unknown setting '" + std::string(a->Name()) + "' on " + describe(element, declared)};
        }
        if (s.numbers && !isNumber(a->Value())) {
            return {a->GetLineNum(), "setting '" + std::string(a->Name()) + "' on " + describe(element, declared) +
                                         " needs a number, not \"" + a->Value() + "\""};
        }
    }
    // Child names seen in this one element; each recursive call has its own set, so equal names on
    // different levels do not clash.
    std::set<std::string> met;
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const auto found = s.children.find(child->Name());
        if (found == s.children.end()) {
            // This comes before the repeat test, so unlisted children of an open shape may occur
            // any number of times.
            if (s.anyName) continue;
            return {child->GetLineNum(),
                    "unknown element <" + std::string(child->Name()) + "> in " + describe(element, declared)};
        }
        // insert() reports false from the second occurrence on. The repeat is reported before the
        // contents of the second element are looked at.
        if (!met.insert(found->first).second && s.repeatable.count(found->first) == 0) {
            return {child->GetLineNum(), "a second <" + found->first + "> in " + describe(element, declared) +
                                             " (only one is read)"};
        }
        // The child is checked against the shape its parent declares for that name, so the same
        // tag can mean different things in different places.
        LayoutVocabulary::UnknownName unknown = check(child, *found->second, depth + 1);
        if (!unknown.message.empty()) return unknown;
    }
    return {};
}

}  // namespace layout_vocabulary
}  // namespace

// `layout` must not be null, and its own tag name is not tested here: it is taken to be the
// <Layout> element and held to the root shape.
LayoutVocabulary::UnknownName LayoutVocabulary::firstUnknownName(const tinyxml2::XMLElement* layout)
{
    return layout_vocabulary::check(layout, layout_vocabulary::kLayout, 0);
}

}  // namespace layout_compiler
