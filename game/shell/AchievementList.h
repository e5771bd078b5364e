#pragma once

#include <string>

namespace game {

/// The achievement list as the economy sees it: records by list index, each taking a new
/// progress value. The achievements manager installs itself as the list; until one is
/// installed, the list is the saved achievement progress itself (StoredAchievementList).
class AchievementList {
public:
    virtual ~AchievementList() = default;
    /// Number of records.
    virtual int size() const = 0;
    /// Gives record `index` (0 ≤ index < size()) the progress `value`; progress never falls.
    virtual void setProgress(int index, int value) = 0;

    /// The list in use.
    static AchievementList& current();
    /// Makes `list` the list in use (not owned); null restores the saved-progress list.
    static void install(AchievementList* list);
};

/// The records of the player record's achievement text: the elements of its
/// "user_achievements" array in stored order, each with "achievement_id", "rank" and
/// "progress". Goals are not known here, so a record's rank stays as stored; a record of rank 1
/// (reached) no longer moves. Changes are written back into the player record's text (four-space
/// indented JSON).
class StoredAchievementList : public AchievementList {
public:
    int size() const override;
    void setProgress(int index, int value) override;
};

}  // namespace game
