/*
 * Turns the XML text of a layout into a binary FlatBuffers file. The text is parsed and checked
 * first, for unknown names and for animation tracks that match several nodes; then one builder
 * receives the node tree, textures, animation and clips, and last the root table that refers to
 * them. The order matters, since a table's parts must be finished before the table itself, and
 * since converting the nodes fills a shared list of sprite sheets that the texture step reads.
 * Failures travel through the error's message: an empty one means that all is well so far.
 */
#include "LayoutCompiler.h"

#include "LayoutVocabulary.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "base/ObjectFactory.h"
#include "base/Ref.h"
#include "studio/CSLoader.h"
#include "studio/CsbFile_generated.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"

namespace layout_compiler {

namespace {
namespace label_compiler {

namespace csb = engine::studio::csb;
using Builder = flatbuffers::FlatBufferBuilder;
using tinyxml2::XMLElement;

/// Whether an attribute holds the exact text "True"; `fallback` when it is absent.
bool boolAttribute(const XMLElement* e, const char* name, bool fallback)
{
    // The match is exact, so "true" or "1" counts as false, even where the fallback is true.
    const char* text = e->Attribute(name);
    return text == nullptr ? fallback : std::strcmp(text, "True") == 0;
}

std::string textAttribute(const XMLElement* e, const char* name)
{
    // A missing attribute and an empty one both come back as empty text, so callers cannot tell
    // them apart.
    const char* text = e->Attribute(name);
    return text ? text : "";
}

/// The reader that converts a node class: the loader's, else the plain-node reader.
engine::studio::NodeReaderProtocol* readerFor(const std::string& className)
{
    engine::studio::NodeReaderProtocol* reader = engine::studio::CSLoader::readerForClass(className);
    return reader ? reader : engine::studio::NodeReader::getInstance();
}

// Works depth first: the children are written before their parent, because FlatBuffers cannot
// build one table inside another. On failure it returns a null offset with `error` set. The caller
// has to look at the message and must pass in an `error` whose message is empty.
flatbuffers::Offset<csb::NodeTreeTable> compileNode(const XMLElement* e, Builder& b, int depth,
                                                    LayoutCompiler::Error& error)
{
    // The root has depth 0, so depths 0 to 100 are accepted and the first node at 101 ends the
    // compilation. The limit also bounds the recursion.
    if (depth > 100) {
        error = {e->GetLineNum(), "nodes nested more than 100 deep"};
        return 0;
    }
    std::vector<flatbuffers::Offset<csb::NodeTreeTable>> children;
    if (const XMLElement* list = e->FirstChildElement("Children")) {
        for (const XMLElement* c = list->FirstChildElement("Node"); c; c = c->NextSiblingElement("Node")) {
            const auto child = compileNode(c, b, depth + 1, error);
            // Stops at the first failing child, so the error of the deepest call reaches the top
            // without being overwritten by a later one.
            if (!error.message.empty()) return 0;
            children.push_back(child);
        }
    }
    const std::string className = textAttribute(e, "ClassName");
    if (className.empty()) {
        error = {e->GetLineNum(), "a Node element has no ClassName"};
        return 0;
    }
    const std::string customClass = textAttribute(e, "CustomClassName");
    // A custom class, if named, decides which reader converts the options; both names are still
    // stored in the node. Readers return the offset of a general table, so its raw value is
    // rewrapped in the type that the options field expects.
    const auto data = readerFor(customClass.empty() ? className : customClass)->createOptionsWithFlatBuffers(e, &b);
    const auto options = csb::CreateOptionsTable(b, flatbuffers::Offset<csb::OptionsData>(data.o));
    return csb::CreateNodeTreeTableDirect(b, className.c_str(), &children, options,
                                          customClass.c_str());
}

flatbuffers::Offset<csb::EasingDataTable> easingOf(const XMLElement* frame, Builder& b)
{
    const XMLElement* easing = frame->FirstChildElement("EasingData");
    // A null offset leaves the field out of the frame.
    if (easing == nullptr) return 0;
    std::vector<csb::FloatPair> points;
    const XMLElement* list = easing->FirstChildElement("Points");
    for (const XMLElement* p = list ? list->FirstChildElement("Point") : nullptr; p;
         p = p->NextSiblingElement("Point")) {
        points.emplace_back(p->FloatAttribute("X"), p->FloatAttribute("Y"));
    }
    // A missing Points element leaves the list out, while an empty one is written as an empty
    // list. A missing Type becomes -1.
    return csb::CreateEasingDataTableDirect(b, easing->IntAttribute("Type", -1),
                                            list ? &points : nullptr);
}

csb::FloatPair pairOf(const XMLElement* e, float fallback)
{
    // The fallback applies to each axis by itself: with a fallback of 1, a frame holding just X =
    // 2 gives (2, 1).
    return csb::FloatPair(e->FloatAttribute("X", fallback), e->FloatAttribute("Y", fallback));
}

using FrameWriter = std::function<flatbuffers::Offset<csb::FrameTable>(const XMLElement*, Builder&)>;

/// Property name -> how one frame element of its track is written.
const std::map<std::string, FrameWriter>& frameWriters()
{
    auto index = [](const XMLElement* f) { return f->IntAttribute("FrameIndex"); };
    auto tween = [](const XMLElement* f) { return boolAttribute(f, "Tween", true); };
    // Makes the writer for the three properties that are stored as a pair in the second slot of a
    // frame; they differ in the value assumed for a missing axis. Captures are by value because
    // the writers stay in a static map long after this call has ended.
    auto scaleFrame = [=](float fallback) {
        return [=](const XMLElement* f, Builder& b) {
            const csb::FloatPair value = pairOf(f, fallback);
            // The easing is an argument, so it is written in full before the frame's own table is
            // started, as FlatBuffers requires. The other writers rely on the same order.
            const auto table = csb::CreateScaleFrameTable(b, index(f), tween(f), &value, easingOf(f, b));
            // A frame table has one slot per kind of value, filled by position, and a writer sets
            // just its own. The number of zeros before the table picks the slot, so a miscounted
            // zero would file the value under another kind.
            return csb::CreateFrameTable(b, 0, table);
        };
    };
    // Shared by Alpha and ZOrder. The frame does not say which of them it holds; the property name
    // stored with the timeline does.
    auto intFrame = [=](const XMLElement* f, Builder& b) {
        const auto table = csb::CreateIntFrameTable(b, index(f), tween(f), f->IntAttribute("Value"),
                                                    easingOf(f, b));
        return csb::CreateFrameTable(b, 0, 0, 0, 0, 0, table);
    };
    // Built on the first call and then reused by each later lookup.
    static const std::map<std::string, FrameWriter> writers = {
        {"VisibleForFrame",
         [=](const XMLElement* f, Builder& b) {
             const auto table = csb::CreateBoolFrameTable(b, index(f), tween(f),
                                                          boolAttribute(f, "Value", true), easingOf(f, b));
             return csb::CreateFrameTable(b, 0, 0, 0, 0, 0, 0, table);
         }},
        {"Position",
         [=](const XMLElement* f, Builder& b) {
             const csb::FloatPair value = pairOf(f, 0.0f);
             const auto table = csb::CreatePointFrameTable(b, index(f), tween(f), &value, easingOf(f, b));
             return csb::CreateFrameTable(b, table);
         }},
        {"Scale", scaleFrame(1.0f)},
        {"RotationSkew", scaleFrame(0.0f)},
        {"AnchorPoint", scaleFrame(0.5f)},
        {"CColor",
         [=](const XMLElement* f, Builder& b) {
             // The components go in with alpha first. Each cast keeps the low 8 bits, so 256 would
             // become 0; a missing component counts as 255.
             const csb::ByteColor value(static_cast<uint8_t>(f->IntAttribute("A", 255)),
                                        static_cast<uint8_t>(f->IntAttribute("R", 255)),
                                        static_cast<uint8_t>(f->IntAttribute("G", 255)),
                                        static_cast<uint8_t>(f->IntAttribute("B", 255)));
             const auto table = csb::CreateColorFrameTable(b, index(f), tween(f), &value, easingOf(f, b));
             return csb::CreateFrameTable(b, 0, 0, table);
         }},
        {"FrameEvent",
         [=](const XMLElement* f, Builder& b) {
             const std::string value = textAttribute(f, "Value");
             const auto table =
                 csb::CreateEventFrameTableDirect(b, index(f), tween(f), value.c_str(), easingOf(f, b));
             return csb::CreateFrameTable(b, 0, 0, 0, 0, table);
         }},
        {"FileData",
         [=](const XMLElement* f, Builder& b) {
             const std::string type = textAttribute(f, "Type");
             // A missing type, "Normal" and "Default" all give 0; any other text gives 1.
             const int resourceType = type.empty() || type == "Normal" || type == "Default" ? 0 : 1;
             const auto resource = csb::CreateResourceRefTableDirect(
                 b, textAttribute(f, "Path").c_str(), textAttribute(f, "Plist").c_str(), resourceType);
             const auto table = csb::CreateTextureFrameTable(b, index(f), tween(f), resource, easingOf(f, b));
             return csb::CreateFrameTable(b, 0, 0, 0, table);
         }},
        {"Alpha", intFrame},
        {"ZOrder", intFrame},
        {"ActionValue",
         [=](const XMLElement* f, Builder& b) {
             const std::string name = textAttribute(f, "CurrentAnimationName");
             const auto table = csb::CreateInnerActionFrameTableDirect(
                 b, index(f), tween(f), f->IntAttribute("InnerActionType"), name.c_str(),
                 f->IntAttribute("SingleFrameIndex"), easingOf(f, b));
             return csb::CreateFrameTable(b, 0, 0, 0, 0, 0, 0, 0, table);
         }},
        {"BlendFunc",
         [=](const XMLElement* f, Builder& b) {
             const csb::BlendPair value(f->IntAttribute("Src", 1), f->IntAttribute("Dst", 771));
             // Unlike the other writers, this one passes no easing to its table.
             const auto table = csb::CreateBlendFrameTable(b, index(f), tween(f), &value);
             return csb::CreateFrameTable(b, 0, 0, 0, 0, 0, 0, 0, 0, table);
         }},
    };
    return writers;
}

flatbuffers::Offset<csb::TimelineTable> compileTimeline(const XMLElement* e, Builder& b)
{
    const std::string property = textAttribute(e, "Property");
    std::vector<flatbuffers::Offset<csb::FrameTable>> frames;
    const auto writer = frameWriters().find(property);
    // A property without a writer still yields a timeline with its name and action tag, but with
    // no frames.
    if (writer != frameWriters().end()) {
        for (const XMLElement* f = e->FirstChildElement("Frame"); f; f = f->NextSiblingElement("Frame")) {
            frames.push_back(writer->second(f, b));
        }
    }
    return csb::CreateTimelineTableDirect(b, property.c_str(), e->IntAttribute("ActionTag"), &frames);
}

flatbuffers::Offset<csb::NodeActionTable> compileAnimation(const XMLElement* root, Builder& b)
{
    const XMLElement* animation = root->FirstChildElement("Animation");
    std::vector<flatbuffers::Offset<csb::TimelineTable>> timelines;
    // A layout without an animation still gets an action table, with no timelines and both
    // duration and speed at 0. An Animation element that merely lacks Speed gets 1 instead.
    if (animation == nullptr) return csb::CreateNodeActionTableDirect(b, 0, 0.0f, &timelines);
    for (const XMLElement* t = animation->FirstChildElement("Timeline"); t;
         t = t->NextSiblingElement("Timeline")) {
        timelines.push_back(compileTimeline(t, b));
    }
    return csb::CreateNodeActionTableDirect(b, animation->IntAttribute("Duration"),
                                            animation->FloatAttribute("Speed", 1.0f), &timelines);
}

std::vector<flatbuffers::Offset<csb::AnimationInfoTable>> compileClips(const XMLElement* root, Builder& b)
{
    std::vector<flatbuffers::Offset<csb::AnimationInfoTable>> clips;
    // The clips are read from a list directly under the root, beside the Animation element and not
    // inside it. Without that list the result is empty.
    const XMLElement* list = root->FirstChildElement("AnimationList");
    for (const XMLElement* c = list ? list->FirstChildElement("AnimationInfo") : nullptr; c;
         c = c->NextSiblingElement("AnimationInfo")) {
        clips.push_back(csb::CreateAnimationInfoTableDirect(
            b, textAttribute(c, "Name").c_str(), c->IntAttribute("StartIndex"), c->IntAttribute("EndIndex")));
    }
    return clips;
}

/// The sheets of the <Textures> list, then those the nodes' sprite-frame references named,
/// each once.
std::vector<flatbuffers::Offset<flatbuffers::String>> compileTextures(const XMLElement* root, Builder& b)
{
    std::vector<std::string> names;
    const XMLElement* list = root->FirstChildElement("Textures");
    for (const XMLElement* t = list ? list->FirstChildElement("Texture") : nullptr; t;
         t = t->NextSiblingElement("Texture")) {
        names.push_back(textAttribute(t, "Path"));
    }
    // This needs the nodes to have been converted already, since that is when the sheets are
    // noted. Listed names keep their places and new ones follow: with "a" listed and "a" and "b"
    // met, the result is "a", "b".
    for (const std::string& sheet : engine::studio::CsbReaderSupport::sheetsMet()) {
        if (std::find(names.begin(), names.end(), sheet) == names.end()) names.push_back(sheet);
    }
    std::vector<flatbuffers::Offset<flatbuffers::String>> textures;
    for (const std::string& name : names) textures.push_back(b.CreateString(name));
    return textures;
}

/// Adds the source line of every node of the tree under `node` to its action tag (0, no tag, left out).
void collectActionTags(const XMLElement* node, std::map<int, std::vector<int>>& lines, int depth)
{
    if (depth > 100) return;  // compileNode reports it
    const int tag = node->IntAttribute("ActionTag");
    // A parent is entered before its children and siblings follow in document order, so the last
    // line stored for a tag belongs to the last node in the text that carries it.
    if (tag != 0) lines[tag].push_back(node->GetLineNum());
    const XMLElement* list = node->FirstChildElement("Children");
    for (const XMLElement* c = list ? list->FirstChildElement("Node") : nullptr; c; c = c->NextSiblingElement("Node")) {
        collectActionTags(c, lines, depth + 1);
    }
}

/// A track whose action tag more than one node carries: the timeline binds it to the last of them
/// alone, so the others would stand still. False with `error` set for the first such track.
bool tracksFindOneNodeEach(const XMLElement* root, LayoutCompiler::Error& error)
{
    std::map<int, std::vector<int>> lines;
    collectActionTags(root->FirstChildElement("Node"), lines, 0);
    const XMLElement* animation = root->FirstChildElement("Animation");
    for (const XMLElement* t = animation ? animation->FirstChildElement("Timeline") : nullptr; t;
         t = t->NextSiblingElement("Timeline")) {
        const auto found = lines.find(t->IntAttribute("ActionTag"));
        // A track that matches no node is let through, as is one without a tag, because tag 0 is
        // not collected. Only two or more matches are an error.
        if (found == lines.end() || found->second.size() < 2) continue;
        std::string where;
        // Joins the line numbers for the message, for example "12, 30" for two nodes.
        for (const int line : found->second) where += (where.empty() ? "" : ", ") + std::to_string(line);
        error = {t->GetLineNum(), "the track of ActionTag " + std::to_string(found->first) +
                                      " finds more than one node (lines " + where + "); only the last would move"};
        return false;
    }
    return true;
}

}  // namespace label_compiler
}  // namespace

using namespace label_compiler;

// `out` is assigned at the very end, so a failed compilation leaves the caller's earlier bytes as
// they were. `error` is filled in at the first problem, and its message is empty after a success.
bool LayoutCompiler::compile(const std::string& xmlText, std::vector<std::uint8_t>& out, Error& error)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(xmlText.c_str(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
        error = {document.ErrorLineNum(), std::string("not well-formed XML: ") + document.ErrorStr()};
        return false;
    }
    const XMLElement* root = document.FirstChildElement("Layout");
    const XMLElement* tree = root ? root->FirstChildElement("Node") : nullptr;
    if (tree == nullptr) {
        error = {root ? root->GetLineNum() : 0, "expected a <Layout> element holding a root <Node>"};
        return false;
    }
    const LayoutVocabulary::UnknownName unknown = LayoutVocabulary::firstUnknownName(root);
    if (!unknown.message.empty()) {
        error = {unknown.line, unknown.message};
        return false;
    }
    if (!tracksFindOneNodeEach(root, error)) return false;
    Builder builder;
    // compileNode takes any message as a failure, so one left over from the caller's earlier use
    // would make a sound layout fail.
    error = {};
    // The list outlives a single compilation. Without this, sheets met in the previous layout
    // would end up among this one's textures.
    engine::studio::CsbReaderSupport::sheetsMet().clear();
    const auto nodeTree = compileNode(tree, builder, 0, error);
    if (!error.message.empty()) return false;
    const auto textures = compileTextures(root, builder);
    const auto action = compileAnimation(root, builder);
    const auto clips = compileClips(root, builder);
    const std::string version = textAttribute(root, "Version");
    const auto file = csb::CreateCsbFileTableDirect(builder, version.c_str(), &textures, nodeTree,
                                                    action, &clips);
    builder.Finish(file);
    // The bytes belong to the builder, which is destroyed on return, so they are copied out. The
    // buffer may be read only after Finish.
    out.assign(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    return true;
}

}  // namespace layout_compiler
