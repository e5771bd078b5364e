#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

namespace engine::studio {

namespace csb {
struct CsbFileTable;
struct TimelineTable;
}  // namespace csb

namespace timeline {

class ActionTimeline;
class Frame;
class Timeline;

/// The timelines of layout files, one prototype per file name as the caller gave it; callers
/// get clones.
class ActionTimelineCache {
public:
    /// The single cache, created on first use.
    static ActionTimelineCache* getInstance();
    /// Deletes the cache and its prototypes.
    static void destroyInstance();

    ~ActionTimelineCache();

    /// A new autoreleased clone of the file's timeline, loading it first; null when the file
    /// is missing or malformed.
    ActionTimeline* createTimelineFromCsbFile(const std::string& filename);
    /// The cached prototype of the file, loading it first; null when missing or malformed.
    ActionTimeline* loadCsbTimelineFile(const std::string& filename);
    /// The cached prototype for `filename`, built from `bytes` when not cached yet; null when
    /// the buffer is malformed.
    ActionTimeline* loadCsbTimelineData(const std::uint8_t* bytes, std::size_t size,
                                        const std::string& filename);
    /// A new autoreleased clone of a JSON layout file's timeline, loading it first; a file that
    /// is missing or does not parse gives a clone of an empty timeline (logged once).
    ActionTimeline* createTimelineFromJsonFile(const std::string& filename);
    /// The cached prototype of a JSON layout file, read as text through its full path.
    ActionTimeline* loadJsonTimelineFile(const std::string& filename);
    /// The cached prototype for `filename`, built from the JSON text when not cached yet: the
    /// object "action" gives "duration" (0), "speed" (1.0) and the tracks of "timelines". Text
    /// that does not parse (one logged line) or has no "action" gives an empty timeline.
    ActionTimeline* loadJsonTimelineContent(const std::string& filename, const std::string& content);
    /// A new autoreleased timeline from a verified root table.
    ActionTimeline* buildTimelineFromCsbRoot(const csb::CsbFileTable* root);
    /// Caches `timeline` under `filename`, replacing any earlier one.
    void cacheTimeline(const std::string& filename, ActionTimeline* timeline);
    /// Forgets the timeline of that name; whether there was one.
    bool removeTimeline(const std::string& filename);
    /// The cached prototype, or null.
    ActionTimeline* findTimeline(const std::string& filename) const;

private:
    Timeline* loadCsbTimeline(const csb::TimelineTable* table);
    ActionTimeline* buildTimelineFromJson(const std::string& filename, const std::string& content);
    Timeline* loadJsonTimeline(const rapidjson::Value& track);

    std::unordered_map<std::string, ActionTimeline*> _cachedTimelines;
};

}  // namespace timeline
}  // namespace engine::studio
