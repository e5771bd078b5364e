#pragma once

#include <string>

namespace game {

/// The achievement records as the economy and the player record see them: records by list
/// index, each taking a new progress value, and the saved progress text of the player record.
/// The list in use is the achievements manager unless another one is installed.
class AchievementList {
public:
    virtual ~AchievementList() = default;
    /// Number of records.
    virtual int size() const = 0;
    /// Gives record `index` (0 ≤ index < size()) the progress `value`; progress never falls.
    virtual void setProgress(int index, int value) = 0;
    /// The progress text the player record stores.
    virtual std::string saveUserProgress() = 0;
    /// Applies a stored progress text; false when it is damaged (what is readable is applied).
    virtual bool loadUserProgress(const std::string& text) = 0;

    /// The list in use.
    static AchievementList& current();
    /// Makes `list` the list in use (not owned); null restores the achievements manager.
    static void install(AchievementList* list);
};

/// A stand-in list that knows no definitions: the elements of a stored progress text's
/// "user_achievements" array in stored order, each with "achievement_id", "rank" and
/// "progress". Goals are not known here, so a record's rank stays as stored; a record of rank 1
/// (reached) no longer moves. The text is kept as loaded and changes are written back into it
/// (four-space indented JSON).
class StoredAchievementList : public AchievementList {
public:
    int size() const override;
    void setProgress(int index, int value) override;
    std::string saveUserProgress() override { return text; }
    /// Keeps `stored` when it is a JSON object; false otherwise, keeping the previous text.
    bool loadUserProgress(const std::string& stored) override;

private:
    std::string text = "{}";
};

}  // namespace game
