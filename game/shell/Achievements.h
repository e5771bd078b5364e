#pragma once

#include "shell/AchievementList.h"
#include "shell/AchievementStats.h"
#include "shell/PlayStatistics.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Achievement;
class AchievementLocation;

/// Owns every achievement record: builds them from the definitions file, keeps the statistics
/// that the board and the booster controller count into, brings the records' progress up to
/// date from them, and restores and saves each record's rank and progress as the player
/// record's achievement text. The game shows no achievement screen.
///
/// The statistics reach the records whenever the player record is saved (every level's end
/// saves it) and when a player record with an open "like" record is loaded. Each update takes
/// only what was counted since the previous one, so no count is applied twice.
class Achievements : public AchievementList, public PlayStatistics {
public:
    /// The game's manager, created empty on first use and kept for the run.
    static Achievements* getInstance();

    /// The definitions file of the resource set.
    static constexpr const char* kDefinitionsFile = "_achievements.json";

    Achievements();
    ~Achievements() override;
    Achievements(const Achievements&) = delete;
    Achievements& operator=(const Achievements&) = delete;

    /// Builds the records from the text of "_achievements.json", replacing any built before.
    /// Location records beyond the location of the map's last level are not built. False
    /// (logged) when the text is not a JSON object, which leaves the records as they were; a
    /// definition with a missing or mistyped member is skipped (logged), and false is returned
    /// after the others are built.
    bool loadDefinitions(const std::string& text);

    /// Applies the player record's achievement text: restores each record's rank and progress
    /// (progress never falls), then the social and collecting records. False when the text is
    /// damaged; every element read before the damage, and every well-formed element, is applied.
    bool loadUserProgress(const std::string& text) override;
    /// Brings the records up to date from the statistics and returns the achievement text:
    /// {"user_achievements": [{"achievement_id", "rank", "progress"}, ...]} in ascending id
    /// order, indented by four spaces.
    std::string saveUserProgress() override;
    /// Tells every location record that map location `locationId` was completed; saves the
    /// player record when one was reached.
    void checkLocations(int locationId);

    /// The statistics, read and written in place.
    AchievementStats& statistics() { return *stats; }
    /// Empties the level's colour tally and booster uses (each level's end).
    void clearLevelCounts();
    /// How the manager learns whether the display scene exists (none by default); while it does
    /// not, a completed record stays marked as changed.
    void setDisplaySceneQuery(std::function<bool()> query) { displaySceneExists = std::move(query); }

    /// Every record by id. The location records in definition order. Every other record,
    /// sorted by id with record 1031 first.
    const std::map<int, Achievement*>& getRecordsById() const { return byId; }
    const std::vector<AchievementLocation*>& getLocations() const { return locations; }
    const std::vector<Achievement*>& getList() const { return list; }
    /// The record of `id`, or null.
    Achievement* find(int id) const;

    // The achievement list: the records of getList() by index.
    int size() const override { return static_cast<int>(list.size()); }
    void setProgress(int index, int value) override;

    // The play statistics.
    void ballDestroyed(std::int32_t specialKind, std::int32_t colour) override;
    void combinationMade(const std::string& name) override;
    void boosterUsed(const std::string& name) override;

    /// One element of the achievement text.
    struct SavedProgress {
        int id = 0;
        int rank = 0;
        int progress = 0;
        bool hasProgress = false;
    };

private:
    void releaseRecords();
    void enter(Achievement* record);
    void restoreProgress(const std::vector<SavedProgress>& saved);
    void checkLikes();
    void updateOthers();
    void updateFromStatistics();
    void countLevels();
    void updateRecord(Achievement* record, const std::map<std::string, int>& newColours, int& carried);
    void applyMixes();
    void applyBoosterUses(const std::map<std::string, int>& newUses);
    void collectChanged();

    std::map<int, Achievement*> byId;
    std::vector<AchievementLocation*> locations;
    std::vector<Achievement*> list;
    std::unique_ptr<AchievementStats> stats;
    std::function<bool()> displaySceneExists;
};

}  // namespace game
