// The JSON half of the timeline cache: timelines of the older JSON layout files.
#include <rapidjson/document.h>

#include <map>

#include "base/Log.h"
#include "storage/FileUtils.h"
#include "studio/ActionTimeline.h"
#include "studio/ActionTimelineCache.h"
#include "studio/DictionaryHelper.h"
#include "studio/FrameKinds.h"

namespace engine::studio::timeline {

namespace {
namespace label_timeline_json {

/// Frame index, tween flag and easing of any JSON frame: "frameIndex" (0), "tween" (true),
/// "tweenType" (kept when absent) and "easingParams" (a list of numbers, kept when absent).
Frame* finishJsonFrame(Frame* frame, const rapidjson::Value& json)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    const int index = dict->getIntValue(json, "frameIndex", 0);
    // A negative index is raised to 0 first; cast directly, -1 would become 4294967295 and put the
    // frame at the far end.
    frame->setFrameIndex(static_cast<std::uint32_t>(index < 0 ? 0 : index));
    frame->setTween(dict->getBooleanValue(json, "tween", true));
    if (dict->checkObjectExists(json, "tweenType")) {
        frame->setTweenType(dict->getIntValue(json, "tweenType", frame->getTweenType()));
    }
    // The -1 tells a missing list from an empty one: an empty list gives 0 and replaces the
    // parameters with none, a missing one leaves them alone.
    const int count = dict->getArrayCount(json, "easingParams", -1);
    if (count >= 0) {
        std::vector<float> params;
        for (int i = 0; i < count; ++i) params.push_back(dict->getFloatValueFromArray(json, "easingParams", i));
        frame->setEasingParams(params);
    }
    return frame;
}

// Each coordinate falls back on its own: with fallback 1, an object holding only x = 2 gives (2,
// 1).
Vec2 pairOf(const rapidjson::Value& json, float fallback)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    return Vec2(dict->getFloatValue(json, "x", fallback), dict->getFloatValue(json, "y", fallback));
}

int intOf(const rapidjson::Value& json, const char* key, int fallback)
{
    return DictionaryHelper::getInstance()->getIntValue(json, key, fallback);
}

// Like the loaders below, sets only the values of its own kind; loadJsonTimeline passes the result
// through finishJsonFrame, which adds what all frames share.
Frame* loadVisible(const rapidjson::Value& json)
{
    VisibleFrame* frame = VisibleFrame::create();
    frame->setVisible(DictionaryHelper::getInstance()->getBooleanValue(json, "value", true));
    return frame;
}

Frame* loadPosition(const rapidjson::Value& json)
{
    PositionFrame* frame = PositionFrame::create();
    frame->setPosition(pairOf(json, 0));
    return frame;
}

Frame* loadScale(const rapidjson::Value& json)
{
    ScaleFrame* frame = ScaleFrame::create();
    // Falling back to 1 leaves an axis the file does not mention unscaled, where 0 would collapse
    // it.
    const Vec2 scale = pairOf(json, 1);
    frame->setScaleX(scale.x);
    frame->setScaleY(scale.y);
    return frame;
}

Frame* loadRotationSkew(const rapidjson::Value& json)
{
    RotationSkewFrame* frame = RotationSkewFrame::create();
    const Vec2 skew = pairOf(json, 0);
    frame->setSkewX(skew.x);
    frame->setSkewY(skew.y);
    return frame;
}

Frame* loadAnchorPoint(const rapidjson::Value& json)
{
    AnchorPointFrame* frame = AnchorPointFrame::create();
    // A missing coordinate means the middle, 0.5, of that axis.
    frame->setAnchorPoint(pairOf(json, 0.5f));
    return frame;
}

Frame* loadColor(const rapidjson::Value& json)
{
    ColorFrame* frame = ColorFrame::create();
    // A missing channel counts as 255, so a frame without any gives white. The casts keep the low
    // eight bits: 256 would turn into 0.
    frame->setColor(Color3B(static_cast<std::uint8_t>(intOf(json, "red", 255)),
                            static_cast<std::uint8_t>(intOf(json, "green", 255)),
                            static_cast<std::uint8_t>(intOf(json, "blue", 255))));
    return frame;
}

Frame* loadEvent(const rapidjson::Value& json)
{
    EventFrame* frame = EventFrame::create();
    // The fallback is an empty string rather than null because the next line reads its first
    // character.
    const char* value = DictionaryHelper::getInstance()->getStringValue(json, "value", "");
    if (value[0] != '\0') frame->setEvent(value);
    return frame;
}

/// "value" is an image file: its full path when it exists, else the empty name.
Frame* loadTexture(const rapidjson::Value& json)
{
    TextureFrame* frame = TextureFrame::create();
    const std::string path = DictionaryHelper::getInstance()->getStringValue(json, "value", "");
    FileUtils* files = FileUtils::getInstance();
    // Unlike the binary loader there is no sprite sheet case: the value is taken as a file path.
    frame->setTextureName(!path.empty() && files->isFileExist(path) ? files->fullPathForFilename(path) : "");
    return frame;
}

Frame* loadAlpha(const rapidjson::Value& json)
{
    AlphaFrame* frame = AlphaFrame::create();
    frame->setAlpha(static_cast<std::uint8_t>(intOf(json, "value", 255)));
    return frame;
}

Frame* loadZOrder(const rapidjson::Value& json)
{
    ZOrderFrame* frame = ZOrderFrame::create();
    frame->setZOrder(intOf(json, "value", 0));
    return frame;
}

Frame* loadInnerAction(const rapidjson::Value& json)
{
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setInnerActionType(static_cast<InnerActionType>(intOf(json, "innerActionType", 0)));
    frame->setSingleFrameIndex(intOf(json, "singleFrameIndex", 0));
    frame->setEnterWithName(true);
    frame->setAnimationName(DictionaryHelper::getInstance()->getStringValue(json, "currentAnimationName", ""));
    return frame;
}

Frame* loadBlendFunc(const rapidjson::Value& json)
{
    BlendFuncFrame* frame = BlendFuncFrame::create();
    // Source and destination fall back separately, so a frame giving only dst uses 1 for src.
    frame->setBlendFunc(BlendFunc{static_cast<std::uint32_t>(intOf(json, "src", 1)),
                                  static_cast<std::uint32_t>(intOf(json, "dst", 771))});
    return frame;
}

using JsonFrameLoader = Frame* (*)(const rapidjson::Value&);

/// A track's "frameType" -> the loader of its frames.
const std::map<std::string, JsonFrameLoader>& jsonFrameLoaders()
{
    // These keys are frame type names, not the property names of the binary format, and a track
    // whose type is absent here is dropped whole.
    static const std::map<std::string, JsonFrameLoader> loaders = {
        {"VisibleFrame", loadVisible},         {"PositionFrame", loadPosition},
        {"ScaleFrame", loadScale},             {"RotationSkewFrame", loadRotationSkew},
        {"AnchorPointFrame", loadAnchorPoint}, {"ColorFrame", loadColor},
        {"EventFrame", loadEvent},             {"TextureFrame", loadTexture},
        {"AlphaFrame", loadAlpha},             {"ZOrderFrame", loadZOrder},
        {"InnerActionFrame", loadInnerAction}, {"BlendFuncFrame", loadBlendFunc},
    };
    return loaders;
}

}  // namespace label_timeline_json
}  // namespace

using namespace label_timeline_json;

ActionTimeline* ActionTimelineCache::createTimelineFromJsonFile(const std::string& filename)
{
    ActionTimeline* prototype = loadJsonTimelineFile(filename);
    // As loading falls back to an empty timeline, a null prototype here means that creating one
    // failed.
    return prototype ? prototype->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::loadJsonTimelineFile(const std::string& filename)
{
    if (ActionTimeline* cached = findTimeline(filename)) return cached;
    FileUtils* files = FileUtils::getInstance();
    // A missing file becomes empty text, which does not parse and so ends as an empty timeline
    // stored under the name. Later calls return that one without looking at the disk;
    // removeTimeline makes the file be read again.
    const std::string content =
        files->isFileExist(filename) ? files->getStringFromFile(files->fullPathForFilename(filename)) : std::string();
    return loadJsonTimelineContent(filename, content);
}

ActionTimeline* ActionTimelineCache::loadJsonTimelineContent(const std::string& filename,
                                                             const std::string& content)
{
    // The map is shared with the binary loader, so a timeline it stored under this name is
    // returned and the content is ignored.
    if (ActionTimeline* cached = findTimeline(filename)) return cached;
    ActionTimeline* timeline = buildTimelineFromJson(filename, content);
    cacheTimeline(filename, timeline);
    return timeline;
}

ActionTimeline* ActionTimelineCache::buildTimelineFromJson(const std::string& filename,
                                                           const std::string& content)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    // 1. The parsed text and its "action" object.
    rapidjson::Document document;
    // Iterative parsing: no depth of nesting can exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(content.c_str(), content.size());
    // The root must be an object as well: valid JSON such as [1, 2] parses but is treated as
    // unreadable.
    const bool parsed = !document.HasParseError() && document.IsObject();
    // On failure the reference is bound to the document merely to have a target; the !parsed test
    // below returns before it is read.
    const rapidjson::Value& action = parsed ? dict->getSubDictionary(document, "action") : document;
    // 2. The timeline with its duration and speed.
    ActionTimeline* timeline = ActionTimeline::create();
    if (timeline == nullptr) return nullptr;
    timeline->setTimeSpeed(1.0f);
    if (!parsed) log("Layout file %s has no readable timeline", filename.c_str());
    // A layout without animation has an empty timeline.
    if (!parsed || !action.IsObject()) return timeline;
    timeline->setDuration(dict->getIntValue(action, "duration", 0));
    timeline->setTimeSpeed(dict->getFloatValue(action, "speed", 1.0f));
    // 3. The tracks whose frame type has a loader.
    const int count = dict->getArrayCount(action, "timelines", 0);
    for (int i = 0; i < count; ++i) {
        // Tracks are added in file order, without the grouping by property that the binary build
        // does; null tracks are left out.
        if (Timeline* track = loadJsonTimeline(dict->getDictionaryFromArray(action, "timelines", i))) {
            timeline->addTimeline(track);
        }
    }
    return timeline;
}

Timeline* ActionTimelineCache::loadJsonTimeline(const rapidjson::Value& json)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    const char* frameType = dict->getStringValue(json, "frameType", nullptr);
    // Tested before the lookup because find builds a std::string from the pointer, which must not
    // be null.
    if (frameType == nullptr) return nullptr;
    const auto loader = jsonFrameLoaders().find(frameType);
    // An unknown type drops the track before it is created, whereas the binary loader keeps such a
    // track without frames.
    if (loader == jsonFrameLoaders().end()) return nullptr;
    Timeline* track = Timeline::create();
    if (track == nullptr) return nullptr;
    track->setActionTag(dict->getIntValue(json, "actionTag", 0));
    const int count = dict->getArrayCount(json, "frames", 0);
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& frameJson = dict->getDictionaryFromArray(json, "frames", i);
        // Entries that are not objects are passed over, since the loaders look up keys in them;
        // the frames after them are still read.
        if (!frameJson.IsObject()) continue;
        if (Frame* frame = loader->second(frameJson)) track->addFrame(finishJsonFrame(frame, frameJson));
    }
    return track;
}

}  // namespace engine::studio::timeline
