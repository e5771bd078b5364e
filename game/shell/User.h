#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "shell/GKHDelegate.h"
#include "shell/RewardedVideoListener.h"

namespace game {

/// The player's record: lives and their refill clock, coins, the level reached, the sound and
/// music switches and a few one-time flags. Saved in the settings store as four enciphered
/// JSON texts ("_user", "_levels", "_user_boosters", "_user_achievements", Base64 of the
/// enciphered form, their enciphered lengths in "len1" to "len4") and plain switches.
/// A first run starts from the resource file "default.json". It carries a game-centre
/// delegate's default callbacks and listens to an ad kit's rewarded videos.
class User : public GKHDelegate, public RewardedVideoListener {
public:
    ~User() override = default;

    static constexpr int kMaxLevel = 260;
    static constexpr const char* kDefaultsFile = "default.json";

    /// The record, created on first use.
    static User* getInstance();

    /// Writes the stored form and flushes the store; false (logged) when the store cannot be
    /// written, in which case the previous stored record stays intact. A new player's record that
    /// could not take its start from "default.json" is never saved (false).
    bool save();
    /// Reads the stored form, then applies the lives refill. A first run whose "default.json"
    /// cannot be read is reported as a run failure (naming the file) and its record is not saved. A stored record that does not
    /// decode, decipher or parse, or is malformed, is replaced by its part of "default.json"
    /// alone (logged); the other records keep their stored values. So is a part missing
    /// beside stored records. A user text not read whole raises the level reached to what the
    /// won levels show (the level after the highest, or that level at a locked location's end
    /// or the map's last level; logged). A first run (no record stored) takes every record from
    /// "default.json". The achievement text goes to the achievement list in use,
    /// which keeps what it can read of a damaged one before its default is applied. Returns
    /// false when any record fell back. Never throws.
    bool load();
    /// Removes the older settings file and fills every record, achievement progress included,
    /// from "default.json"; false (logged) when it cannot be read, which leaves the record as it
    /// was.
    bool loadDefaults();

    /// The user text.
    std::string toJson() const;
    /// Reads the user text's values from a JSON text; false (logged with `source`) when it is
    /// not a well-formed user text, leaving the record unchanged.
    bool fromJson(const std::string& text, const std::string& source);

    int getLevel() const { return level; }
    /// Each argument -1 means unchanged; the level only rises and never passes 260.
    void updateProgress(int newLevel, int newLives, int newMaxLives);
    /// The same for the level alone.
    void raiseLevel(int newLevel) { updateProgress(newLevel, -1, -1); }

    /// Pays the one-time rating reward of 200 coins when the rating page has been opened.
    void grantRatingReward();

    /// The count of finished levels ("DieTimes"); the setter flushes the store.
    int getDieTimes() const;
    void setDieTimes(int n);

    std::uint32_t getCoins() const { return coins; }
    void setCoins(std::uint32_t value) { coins = value; }
    /// Adds `amount` gems (negative takes some away); the balance stops at 0 and at the top of
    /// its 32-bit range.
    void addCoins(std::int64_t amount);
    bool getRateOnce() const { return rateOnce; }
    void setRateOnce(bool flag) { rateOnce = flag; }
    bool getHasBeRewardedOnce() const { return hasBeRewardedOnce; }
    void setHasBeRewardedOnce(bool flag) { hasBeRewardedOnce = flag; }

    // Rewarded-video listener callbacks (called by an ad kit when one is present).
    /// A video became available: nothing.
    void onRewardedVideoAvailable() override {}
    /// A video started: the music pauses.
    void onRewardedVideoStarted() override;
    /// A video closed: the music resumes.
    void onRewardedVideoFinished() override;
    /// A video was watched (completed or not): the music resumes.
    void onRewardedVideoViewed(bool completed) override;
    /// A video earned a reward: the work is handed to the engine thread; nothing is credited.
    void onVideoAdReward(const std::string& name) override;

    /// Notes a level prepared in this run.
    void addStartedLevel(int n) { startedLevels.insert(n); }

    /// Resets every field to its value at construction (a fresh process).
    void resetToConstruction();

    /// Lives refill: whole restore periods since lifeTime become lives, up to maxLives.
    void applyLivesRefill();

    std::string userId;
    std::int32_t lives = 5;
    std::uint32_t coins = 0;
    std::int32_t maxLives = 5;
    std::string bonusGotDate;
    std::int64_t lifeTime = 0;
    std::uint32_t nextLifeSeconds = 0;
    std::int32_t hero = 0;
    std::string registerText;
    bool soundEnabled = true;
    bool musicEnabled = true;
    bool rateOnce = false;
    bool hasBeRewardedOnce = false;
    bool hasConnectedSocialOnce = false;
    std::set<int> startedLevels;
    std::int32_t level = 1;

    /// Whether this is a new player's record made without "default.json" (not saved).
    bool isWithoutDefaults() const { return startedWithoutDefaults; }
    /// Whether the stored record (or a new player's defaults) has been read in this run: before
    /// that the fields hold construction values, which must never be saved over a stored record.
    bool isLoaded() const { return loaded; }

private:
    User();

    bool loadStoredRecord(int index, std::string& text);
    /// How much of a record's text was applied.
    enum class RecordRead { kWhole, kPartly, kRefused };
    RecordRead applyRecord(int index, const std::string& text, const std::string& source, bool keepReadable);
    void keepRecordAside(int index, const std::string& text);
    bool applyDefaultRecord(int index);

    bool startedWithoutDefaults = false;
    bool loaded = false;
};

/// Seconds since the epoch by the engine's clock.
std::int64_t currentEpochSeconds();

}  // namespace game
