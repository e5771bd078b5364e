/*
 * Turns the binary data of a layout file into an ActionTimeline and keeps one prototype per file
 * name. A load looks in the cache first; on a miss it verifies the buffer, builds clips, tracks
 * and frames from its tables, and stores the result. A track's property name picks the loader of
 * its frames, and a shared last step adds frame index, tween flag and easing. The cache holds one
 * reference to each prototype, and callers that want to play an animation take a clone. The JSON
 * loading methods use the same map, so a name finds whichever timeline was stored under it.
 */
#include "studio/ActionTimelineCache.h"

#include <map>

#include "base/Data.h"
#include "storage/FileUtils.h"
#include "studio/ActionTimeline.h"
#include "studio/CsbBuffer.h"
#include "studio/CsbFile_generated.h"
#include "studio/FrameKinds.h"

namespace engine::studio::timeline {

namespace {
namespace label_timeline_cache {

// Returns a reference to the pointer, not a copy, so that getInstance and destroyInstance can both
// assign to it.
ActionTimelineCache*& cacheInstance()
{
    static ActionTimelineCache* instance = nullptr;
    return instance;
}

/// Tween type and curve parameters of a frame table's easing data, when it has one.
void applyCsbEasing(Frame* frame, const csb::EasingDataTable* easing)
{
    if (easing == nullptr) return;
    frame->setTweenType(easing->type());
    const auto* points = easing->points();
    // Without points the tween type set above still counts, and the frame keeps the curve
    // parameters it already has.
    if (points == nullptr) return;
    // The pairs are flattened as x, y, x, y: points (0.1, 0.2) and (0.9, 1.0) become 0.1, 0.2,
    // 0.9, 1.0, hence twice the point count in the reserve.
    std::vector<float> params;
    params.reserve(points->size() * 2);
    for (const csb::FloatPair* point : *points) {
        params.push_back(point->x());
        params.push_back(point->y());
    }
    frame->setEasingParams(params);
}

/// Frame index, tween flag and (when `withEasing`) easing of any frame table.
template <typename Table>
Frame* finishFrame(Frame* frame, const Table* table, bool withEasing)
{
    frame->setFrameIndex(static_cast<std::uint32_t>(table->frameIndex()));
    frame->setTween(table->tween());
    // Blend tables are left out at compile time, so their type need not offer easingData; testing
    // withEasing alone would still have to compile that call.
    if constexpr (!std::is_same_v<Table, csb::BlendFrameTable>) {
        if (withEasing) applyCsbEasing(frame, table->easingData());
    }
    return frame;
}

// Like the other loaders here, reads only the slot of the frame table that belongs to its property
// and returns null when that slot is empty, which makes loadCsbTimeline skip the frame.
Frame* loadVisibleFrame(const csb::FrameTable* t)
{
    const auto* table = t->boolFrame();
    if (table == nullptr) return nullptr;
    VisibleFrame* frame = VisibleFrame::create();
    frame->setVisible(table->value());
    return finishFrame(frame, table, true);
}

Frame* loadPositionFrame(const csb::FrameTable* t)
{
    const auto* table = t->pointFrame();
    if (table == nullptr) return nullptr;
    PositionFrame* frame = PositionFrame::create();
    // A missing position leaves the one the new frame starts with; index, tween flag and easing
    // are still applied.
    if (table->position()) frame->setPosition(Vec2(table->position()->x(), table->position()->y()));
    return finishFrame(frame, table, true);
}

Frame* loadScaleFrame(const csb::FrameTable* t)
{
    const auto* table = t->scaleFrame();
    if (table == nullptr) return nullptr;
    ScaleFrame* frame = ScaleFrame::create();
    if (table->scale()) {
        frame->setScaleX(table->scale()->x());
        frame->setScaleY(table->scale()->y());
    }
    return finishFrame(frame, table, true);
}

Frame* loadRotationSkewFrame(const csb::FrameTable* t)
{
    const auto* table = t->scaleFrame();
    if (table == nullptr) return nullptr;
    RotationSkewFrame* frame = RotationSkewFrame::create();
    if (table->scale()) {
        frame->setSkewX(table->scale()->x());
        frame->setSkewY(table->scale()->y());
    }
    return finishFrame(frame, table, true);
}

Frame* loadAnchorPointFrame(const csb::FrameTable* t)
{
    const auto* table = t->scaleFrame();
    if (table == nullptr) return nullptr;
    AnchorPointFrame* frame = AnchorPointFrame::create();
    if (table->scale()) frame->setAnchorPoint(Vec2(table->scale()->x(), table->scale()->y()));
    return finishFrame(frame, table, true);
}

Frame* loadColorFrame(const csb::FrameTable* t)
{
    const auto* table = t->colorFrame();
    if (table == nullptr) return nullptr;
    ColorFrame* frame = ColorFrame::create();
    if (table->color()) {
        frame->setColor(Color3B(table->color()->r(), table->color()->g(), table->color()->b()));
    }
    return finishFrame(frame, table, true);
}

Frame* loadEventFrame(const csb::FrameTable* t)
{
    const auto* table = t->eventFrame();
    if (table == nullptr) return nullptr;
    EventFrame* frame = EventFrame::create();
    if (table->value() && table->value()->size() != 0) frame->setEvent(table->value()->str());
    return finishFrame(frame, table, true);
}

/// The texture name of a "FileData" frame: a full path, a sprite-frame name, or "" when the
/// file or sheet does not exist.
std::string textureNameOf(const csb::ResourceRefTable* resource)
{
    if (resource == nullptr) return std::string();
    const std::string path = resource->path() ? resource->path()->str() : std::string();
    const std::string plist = resource->plistFile() ? resource->plistFile()->str() : std::string();
    FileUtils* files = FileUtils::getInstance();
    // Type 0 is an image file and yields its full path. Type 1 needs the sheet to exist and yields
    // the path unchanged as the sprite-frame name, without looking that name up in the sheet.
    switch (resource->resourceType()) {
    case 0: return !path.empty() && files->isFileExist(path) ? files->fullPathForFilename(path) : "";
    case 1: return !plist.empty() && files->isFileExist(plist) ? path : "";
    default: return std::string();
    }
}

Frame* loadTextureFrame(const csb::FrameTable* t)
{
    const auto* table = t->textureFrame();
    if (table == nullptr) return nullptr;
    TextureFrame* frame = TextureFrame::create();
    frame->setTextureName(textureNameOf(table->textureFile()));
    return finishFrame(frame, table, true);
}

Frame* loadAlphaFrame(const csb::FrameTable* t)
{
    const auto* table = t->intFrame();
    if (table == nullptr) return nullptr;
    AlphaFrame* frame = AlphaFrame::create();
    frame->setAlpha(static_cast<std::uint8_t>(table->value()));
    // Passing false keeps easing data in the int table from being applied to alpha; z-order frames
    // read the same table with easing.
    return finishFrame(frame, table, false);
}

Frame* loadZOrderFrame(const csb::FrameTable* t)
{
    const auto* table = t->intFrame();
    if (table == nullptr) return nullptr;
    ZOrderFrame* frame = ZOrderFrame::create();
    frame->setZOrder(table->value());
    return finishFrame(frame, table, true);
}

Frame* loadInnerActionFrame(const csb::FrameTable* t)
{
    const auto* table = t->innerActionFrame();
    if (table == nullptr) return nullptr;
    InnerActionFrame* frame = InnerActionFrame::create();
    frame->setInnerActionType(static_cast<InnerActionType>(table->innerActionType()));
    frame->setSingleFrameIndex(table->singleFrameIndex());
    frame->setEnterWithName(true);
    frame->setAnimationName(table->currentAnimationName() ? table->currentAnimationName()->str() : "");
    return finishFrame(frame, table, true);
}

Frame* loadBlendFuncFrame(const csb::FrameTable* t)
{
    const auto* table = t->blendFrame();
    if (table == nullptr) return nullptr;
    BlendFuncFrame* frame = BlendFuncFrame::create();
    if (table->blendFunc()) {
        frame->setBlendFunc(BlendFunc{static_cast<std::uint32_t>(table->blendFunc()->src()),
                                      static_cast<std::uint32_t>(table->blendFunc()->dst())});
    }
    return finishFrame(frame, table, false);
}

using FrameLoader = Frame* (*)(const csb::FrameTable*);

/// Property name of a track -> the loader of its frames.
const std::map<std::string, FrameLoader>& frameLoaders()
{
    // Names are matched exactly, case included. The map is built on the first call and then
    // shared; a new kind of frame needs its loader entered here, or its tracks load without
    // frames.
    static const std::map<std::string, FrameLoader> loaders = {
        {"VisibleForFrame", loadVisibleFrame}, {"Position", loadPositionFrame},
        {"Scale", loadScaleFrame},             {"RotationSkew", loadRotationSkewFrame},
        {"CColor", loadColorFrame},            {"FrameEvent", loadEventFrame},
        {"FileData", loadTextureFrame},        {"Alpha", loadAlphaFrame},
        {"AnchorPoint", loadAnchorPointFrame}, {"ZOrder", loadZOrderFrame},
        {"ActionValue", loadInnerActionFrame}, {"BlendFunc", loadBlendFuncFrame},
    };
    return loaders;
}

}  // namespace label_timeline_cache
}  // namespace

using namespace label_timeline_cache;

ActionTimelineCache* ActionTimelineCache::getInstance()
{
    if (cacheInstance() == nullptr) cacheInstance() = new ActionTimelineCache();
    return cacheInstance();
}

void ActionTimelineCache::destroyInstance()
{
    // Deleting null does nothing, so this may come before any use. Resetting the pointer lets the
    // next getInstance build an empty cache; pointers obtained earlier are no longer valid.
    delete cacheInstance();
    cacheInstance() = nullptr;
}

ActionTimelineCache::~ActionTimelineCache()
{
    // Gives back the one reference per entry that cacheTimeline took.
    for (auto& entry : _cachedTimelines) entry.second->release();
}

// Clones so that callers do not share the prototype's playing position; the prototype stays cached
// for the next call.
ActionTimeline* ActionTimelineCache::createTimelineFromCsbFile(const std::string& filename)
{
    ActionTimeline* prototype = loadCsbTimelineFile(filename);
    return prototype ? prototype->clone() : nullptr;
}

ActionTimeline* ActionTimelineCache::loadCsbTimelineFile(const std::string& filename)
{
    // Checked before the disk is touched, so a cached name costs no file read; loadCsbTimelineData
    // looks again because it can also be called directly.
    if (ActionTimeline* cached = findTimeline(filename)) return cached;
    FileUtils* files = FileUtils::getInstance();
    const Data data = files->getDataFromFile(files->fullPathForFilename(filename));
    return loadCsbTimelineData(data.getBytes(), static_cast<std::size_t>(data.getSize()), filename);
}

ActionTimeline* ActionTimelineCache::loadCsbTimelineData(const std::uint8_t* bytes,
                                                         std::size_t size,
                                                         const std::string& filename)
{
    // A cached name wins over the bytes passed in: to load changed data under the same name, call
    // removeTimeline first.
    if (ActionTimeline* cached = findTimeline(filename)) return cached;
    const csb::CsbFileTable* root = verifiedCsbRoot(bytes, size, filename);
    // A rejected buffer caches nothing, so a later call with the same name tries again.
    if (root == nullptr) return nullptr;
    ActionTimeline* timeline = buildTimelineFromCsbRoot(root);
    if (timeline == nullptr) return nullptr;
    cacheTimeline(filename, timeline);
    return timeline;
}

ActionTimeline* ActionTimelineCache::buildTimelineFromCsbRoot(const csb::CsbFileTable* root)
{
    // 1-2. The timeline with the file's duration and speed.
    ActionTimeline* action = ActionTimeline::create();
    if (action == nullptr || root == nullptr) return action;
    const csb::NodeActionTable* table = root->action();
    action->setDuration(table ? table->duration() : 0);
    // With no action table the speed is 0, so stepping does not advance such a timeline.
    action->setTimeSpeed(table ? table->speed() : 0.0f);
    // 3. The named clips.
    if (const auto* clips = root->animationList()) {
        // The first clip of a name is the one kept; later clips with the same name are dropped by
        // addAnimationInfo.
        for (const csb::AnimationInfoTable* clip : *clips) {
            action->addAnimationInfo(AnimationInfo(clip->name() ? clip->name()->str() : "",
                                                   clip->startIndex(), clip->endIndex()));
        }
    }
    // 4-5. The tracks grouped by property name in byte order, file order within a name.
    std::multimap<std::string, Timeline*> byProperty;
    if (table != nullptr && table->timelines() != nullptr) {
        for (const csb::TimelineTable* track : *table->timelines()) {
            Timeline* timeline = loadCsbTimeline(track);
            // The property needs no null test here, as loadCsbTimeline returns null for a track
            // lacking one. Tracks filed as Scale, Position, Scale come out as Position, then the
            // two Scales in file order.
            if (timeline != nullptr) byProperty.emplace(track->property()->str(), timeline);
        }
    }
    for (const auto& entry : byProperty) action->addTimeline(entry.second);
    return action;
}

Timeline* ActionTimelineCache::loadCsbTimeline(const csb::TimelineTable* table)
{
    // 1. A track without a property is dropped.
    if (table->property() == nullptr || table->property()->size() == 0) return nullptr;
    // 2. The track and its tag.
    Timeline* timeline = Timeline::create();
    if (timeline == nullptr) return nullptr;
    timeline->setActionTag(table->actionTag());
    // 3. Its frames, read by the property's loader; an unknown property keeps no frames.
    const auto loader = frameLoaders().find(table->property()->str());
    if (loader == frameLoaders().end() || table->frames() == nullptr) return timeline;
    for (const csb::FrameTable* frameTable : *table->frames()) {
        if (Frame* frame = loader->second(frameTable)) timeline->addFrame(frame);
    }
    return timeline;
}

void ActionTimelineCache::cacheTimeline(const std::string& filename, ActionTimeline* timeline)
{
    if (timeline == nullptr) return;
    // Retain comes before the removal because the same timeline may already be stored under this
    // name: a count of 1 then goes to 2 and back to 1, whereas releasing first would destroy it.
    timeline->retain();
    removeTimeline(filename);
    _cachedTimelines[filename] = timeline;
}

bool ActionTimelineCache::removeTimeline(const std::string& filename)
{
    const auto found = _cachedTimelines.find(filename);
    if (found == _cachedTimelines.end()) return false;
    found->second->release();
    _cachedTimelines.erase(found);
    return true;
}

// The pointer is borrowed: no reference is added for the caller, and removing or replacing the
// entry may end the timeline's life.
ActionTimeline* ActionTimelineCache::findTimeline(const std::string& filename) const
{
    const auto found = _cachedTimelines.find(filename);
    return found == _cachedTimelines.end() ? nullptr : found->second;
}

}  // namespace engine::studio::timeline
