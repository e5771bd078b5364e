#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine::studio {

namespace csb {
struct CsbFileTable;
struct TimelineTable;
}  // namespace csb

namespace timeline {

class ActionTimeline;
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

    std::unordered_map<std::string, ActionTimeline*> _cachedTimelines;
};

}  // namespace timeline
}  // namespace engine::studio
