/*
 * Turns counted play events into achievement progress and moves that progress to and from JSON
 * text. Definitions have to be loaded first, because saved elements whose id has no record are
 * dropped. Events from the board and the boosters merely raise counters in stats;
 * updateFromStatistics later spreads them over the records, and saveUserProgress runs it before
 * writing. byId owns the records, while list and locations point at the same objects, split by
 * type. Per-level tallies are kept beside a copy taken at the last update, so that repeated
 * updates add just the difference.
 */
#include "shell/Achievements.h"

#include "base/Log.h"
#include "shell/AchievementBoosters.h"
#include "shell/AchievementCrystals.h"
#include "shell/AchievementLocation.h"
#include "shell/AchievementOther.h"
#include "shell/AchievementPassage.h"
#include "shell/GameConfig.h"
#include "shell/GameJson.h"
#include "shell/LevelConfig.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace game {

namespace {
namespace achievements {

constexpr const char* kRecords = "user_achievements";
/// The record that leads the list.
constexpr int kFirstListedId = 1031;
/// The booster whose "uses" are the colour cubes destroyed.
constexpr int kColourCubeBooster = 5;

/// Colour names of the tally, by colour code 1 to 6.
const char* const kColourNames[] = {"blue", "green", "orange", "red", "purple", "yellow"};

/// Reads the elements of an achievement text as far as it is readable: a SAX pass keeps every
/// complete, well-formed element, also those before a point where the text breaks off.
class SavedProgressReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SavedProgressReader> {
public:
    std::vector<Achievements::SavedProgress> elements;
    // Goes from false to true and is not reset, so one reader serves one text.
    bool damaged = false;

    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // Depth 1 is inside the root object and depth 3 inside an element of the records array.
        // The key is copied because its value arrives in a later callback.
        if (depth == 1) rootKey.assign(text, length);
        if (depth == 3) key.assign(text, length);
        return true;
    }
    bool Int(int value) { return number(value); }
    // The parser reports non-negative numbers here and negative ones through Int. 3000000000 fits
    // an unsigned but not an int, so it is treated as a value of the wrong kind.
    bool Uint(unsigned value) { return value <= static_cast<unsigned>(INT_MAX) ? number(static_cast<int>(value)) : Default(); }
    bool Null()
    {
        if (depth == 1 && atRecords()) return true;  // no records
        return Default();
    }
    /// Any value that is not a 32-bit integer.
    bool Default()
    {
        // A plain value is damage where a container is expected: as the root, as the records
        // member or as an element of the array.
        if (depth == 0 || (depth == 1 && atRecords()) || (depth == 2 && inRecords)) damaged = true;
        // A wrong type under a known key spoils the one element; unknown keys may hold anything.
        if (depth == 3 && inElement && isKnownKey()) elementDamaged = true;
        return true;
    }

private:
    bool atRecords() const { return rootKey == kRecords; }
    bool isKnownKey() const { return key == "achievement_id" || key == "rank" || key == "progress"; }

    bool open(bool object)
    {
        // Checks run before ++depth, so `depth` is still that of the surrounding container.
        if (depth == 0 && !object) damaged = true;
        if (depth == 1 && atRecords()) {
            if (object) damaged = true;
            inRecords = !object;
        } else if (depth == 2 && inRecords) {
            if (!object) damaged = true;
            inElement = object;
            // The state of the previous element is wiped, or its id and rank would make an
            // incomplete element look complete.
            element = {};
            hasId = hasRank = elementDamaged = false;
        } else if (depth == 3 && inElement && isKnownKey()) {
            elementDamaged = true;
        }
        ++depth;
        return true;
    }

    bool close()
    {
        // Lowered first, so that the end of an element sees the same depth 2 as its start did.
        --depth;
        if (depth == 2 && inElement) {
            inElement = false;
            // "progress" is optional, id and rank are not. Since elements are stored at their
            // closing brace, text that breaks off inside the third element still yields the first
            // two.
            if (hasId && hasRank && !elementDamaged) {
                elements.push_back(element);
            } else {
                damaged = true;
            }
        } else if (depth == 1 && inRecords) {
            inRecords = false;
        }
        // Returning true keeps the parser going after damage; false would stop it and lose the
        // elements that follow.
        return true;
    }

    bool number(int value)
    {
        // Numbers elsewhere go through the same checks as other plain values, so a number in place
        // of the records array marks damage.
        if (depth != 3 || !inElement) return Default();
        if (key == "achievement_id") {
            element.id = value;
            hasId = true;
        } else if (key == "rank") {
            element.rank = value;
            hasRank = true;
        } else if (key == "progress") {
            element.progress = value;
            element.hasProgress = true;
        }
        return true;
    }

    int depth = 0;
    std::string rootKey;
    std::string key;
    bool inRecords = false;
    bool inElement = false;
    Achievements::SavedProgress element;
    bool hasId = false;
    bool hasRank = false;
    bool elementDamaged = false;
};

/// The counts of `now` that are new since `asOfLastUpdate`, which then takes the counts of `now`.
std::map<std::string, int> takeNewCounts(const std::map<std::string, int>& now,
                                         std::map<std::string, int>& asOfLastUpdate)
{
    std::map<std::string, int> added;
    for (const auto& [name, count] : now) {
        const auto before = asOfLastUpdate.find(name);
        const int taken = before != asOfLastUpdate.end() ? before->second : 0;
        // With 12 now and 9 at the last update, 3 are new; an immediate second call finds none. A
        // count that has fallen adds nothing.
        if (count > taken) added[name] = count - taken;
    }
    asOfLastUpdate = now;
    return added;
}

/// The stars of a score: 3 from the third target, 2 from the second, 1 from the first.
int starsForScore(std::uint64_t score, const std::vector<std::int64_t>& targets)
{
    int stars = 0;
    for (std::size_t i = 0; i < targets.size() && i < 3; ++i) {
        // There is no early exit, so the highest target met decides: targets 100, 200 and 300 with
        // a score of 250 give 2 stars. Fewer than three targets cap the stars at their number.
        if (score >= static_cast<std::uint64_t>(targets[i])) stars = static_cast<int>(i) + 1;
    }
    return stars;
}

bool holds(const std::vector<int>& kinds, int kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

/// The record a definition makes, or null for a type that defines nothing or a location
/// beyond `lastLocation`; throws MalformedJson for a malformed definition.
Achievement* makeRecord(int id, const rapidjson::Value& definition, int lastLocation)
{
    // Checked before the member lookup below, which needs an object.
    if (!definition.IsObject()) throw MalformedJson("the definition is not an object");
    const int type = json::integer(json::require(definition, "type"), "type");
    switch (type) {
    case 1: {
        auto* location = new AchievementLocation(id, definition);
        // The location is known once the record has read its definition, so the record is built
        // first and given up again when it lies too far ahead.
        if (location->getLocation() <= lastLocation) return location;
        location->release();
        return nullptr;
    }
    case 2:
    case 3:
    // The three ball-counting types share one class and differ by the type number handed on.
    case 4: return new AchievementCrystals(id, definition, type);
    case 5: return new AchievementPassage(id, definition);
    case 6: return new AchievementBoosters(id, definition);
    case 7: return new AchievementOther(id, definition);
    default: return nullptr;
    }
}

std::string prettyText(const std::map<int, Achievement*>& records)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key(kRecords);
    writer.StartArray();
    // Walking byId writes the records in ascending id order and includes the location records,
    // which `list` does not hold.
    for (const auto& [id, record] : records) {
        writer.StartObject();
        writer.Key("achievement_id");
        writer.Int(id);
        writer.Key("rank");
        writer.Int(record->getRank());
        writer.Key("progress");
        writer.Int(record->getProgress());
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace achievements
}  // namespace

Achievements* Achievements::getInstance()
{
    // Created on first use and not destroyed at exit, so it stays usable while other static
    // objects are torn down.
    static Achievements* instance = new Achievements();
    return instance;
}

Achievements::Achievements() : stats(std::make_unique<AchievementStats>()) {}

Achievements::~Achievements()
{
    releaseRecords();
}

void Achievements::releaseRecords()
{
    // byId holds the one reference per record; the two vectors borrow it and are emptied together
    // with it so that no dangling pointer stays behind.
    for (auto& [id, record] : byId) record->release();
    byId.clear();
    locations.clear();
    list.clear();
}

Achievement* Achievements::find(int id) const
{
    const auto entry = byId.find(id);
    return entry != byId.end() ? entry->second : nullptr;
}

bool Achievements::loadDefinitions(const std::string& text)
{
    using namespace achievements;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        engine::log("Achievement definitions are refused: json parse error");
        return false;
    }
    // Done after the parse check, so refused text leaves the present records in place. From here
    // on the old records and their progress are gone, and saved progress has to be loaded again.
    releaseRecords();
    LevelConfig* config = LevelConfig::getInstance();
    // The level configuration must be loaded by now, because it decides which location records
    // exist.
    const int lastLocation = config->getLocationIdForLevel(config->getMaxLevel());
    bool allRead = true;
    for (const auto& member : document.GetObject()) {
        // The id is the number at the start of the member's name, not a member of the definition.
        const int id = json::clamp32(json::leadingNumber(member.name.GetString()));
        // Caught per definition, so a malformed one costs just itself: the others are entered and
        // the result turns false.
        try {
            if (Achievement* record = makeRecord(id, member.value, lastLocation)) enter(record);
        } catch (const MalformedJson& error) {
            engine::log("Achievement definition \"%s\" is skipped: %s", member.name.GetString(), error.what());
            allRead = false;
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Achievement* a, const Achievement* b) { return a->getId() < b->getId(); });
    const auto first = std::find_if(list.begin(), list.end(),
                                    [](const Achievement* record) { return record->getId() == kFirstListedId; });
    // Moves that one record to the front and keeps the order of the rest: ids 3, 8, 1031, 1040
    // become 1031, 3, 8, 1040. The order matters because setProgress addresses records by their
    // index in this list.
    if (first != list.end()) std::rotate(list.begin(), first, first + 1);
    return allRead;
}

// A later definition of an id replaces the earlier record everywhere.
void Achievements::enter(Achievement* record)
{
    // Both vectors drop the earlier record before it is released, since neither holds a reference
    // of its own.
    if (Achievement* earlier = find(record->getId())) {
        list.erase(std::remove(list.begin(), list.end(), earlier), list.end());
        locations.erase(std::remove(locations.begin(), locations.end(), earlier), locations.end());
        earlier->release();
    }
    byId[record->getId()] = record;
    // The cast below relies on type 1 being set by AchievementLocation alone among the classes
    // makeRecord builds.
    if (record->getType() == 1) {
        locations.push_back(static_cast<AchievementLocation*>(record));
    } else {
        list.push_back(record);
    }
}

bool Achievements::loadUserProgress(const std::string& text)
{
    achievements::SavedProgressReader reader;
    rapidjson::Reader parser;
    rapidjson::StringStream stream(text.c_str());
    // A parse error is noted but not fatal: the elements completed before it are still applied
    // below.
    if (parser.Parse<rapidjson::kParseIterativeFlag>(stream, reader).IsError()) reader.damaged = true;
    restoreProgress(reader.elements);
    // Restoring is not a change made in play, so marks left by it are removed before the checks
    // that may set new ones.
    for (Achievement* record : list) record->setChanged(false);
    checkLikes();
    updateOthers();
    return !reader.damaged;
}

void Achievements::restoreProgress(const std::vector<SavedProgress>& saved)
{
    for (const SavedProgress& element : saved) {
        Achievement* record = find(element.id);
        // Progress saved for an id without a definition is skipped, and the next save no longer
        // contains it.
        if (record == nullptr) continue;
        record->setRank(element.rank);
        if (element.hasProgress && element.progress >= 1) record->setProgress(element.progress);
        if (record->getType() == 5) {
            if (static_cast<AchievementPassage*>(record)->getLevelType() == "bonus") {
                // Bonus levels cannot be recounted from the played levels, so their count is
                // recovered from the record; countLevels then carries it along.
                stats->levelsByType["bonus"] = record->getProgress();
            }
        } else if (record->getType() == 7) {
            const auto* other = static_cast<AchievementOther*>(record);
            const std::string& kind = other->getKind();
            // These counters have no other source here. Without copying them back, updateOthers
            // would hand the records the old counts and later events would add to the wrong base.
            // "artifacts" needs no counter because it is recounted from the location records.
            int* counter = other->getAction() == "gifts_lifes" ? &stats->giftedLives
                           : other->getAction() != "collect" ? nullptr
                           : kind == "amulets"               ? &stats->amulets
                           : kind == "lucky_wheel"           ? &stats->luckyWheelSpins
                           : kind == "friends"               ? &stats->friends
                                                             : nullptr;
            if (counter != nullptr) *counter = record->getProgress();
        }
    }
}

void Achievements::checkLikes()
{
    // An open "like" record triggers a full update. Repeating it for a second such record is
    // harmless, as the new counts were already taken by the first pass.
    for (Achievement* record : list) {
        if (record->getType() != 7 || record->isComplete()) continue;
        if (static_cast<AchievementOther*>(record)->getAction() != "like") continue;
        updateOthers();
        updateFromStatistics();
        collectChanged();
    }
}

void Achievements::updateOthers()
{
    for (Achievement* record : list) {
        if (record->getType() != 7) continue;
        const auto* other = static_cast<AchievementOther*>(record);
        const std::string& action = other->getAction();
        const std::string& kind = other->getKind();
        if (action == "like" || action == "group") {
            const bool done = action == "like" ? stats->liked : stats->joinedGroup;
            // The flag is a yes or no, so progress and rank are set directly, once, while the
            // record is open.
            if (!record->isComplete() && done) {
                record->setProgress(1);
                record->setRank(1);
            }
        } else if (action == "gifts_lifes") {
            // Running totals are assigned, not added, so calling this again does not count
            // anything twice.
            record->setProgress(stats->giftedLives);
        } else if (action == "collect") {
            if (kind == "amulets") record->setProgress(stats->amulets);
            if (kind == "lucky_wheel") record->setProgress(stats->luckyWheelSpins);
            if (kind == "friends") record->setProgress(stats->friends);
        }
    }
}

void Achievements::updateFromStatistics()
{
    using namespace achievements;
    // The colours cleared and the boosters used since the last update.
    const std::map<std::string, int> newColours = takeNewCounts(stats->levelColourCounts, stats->clearedByColour);
    const std::map<std::string, int> newUses = takeNewCounts(stats->levelBoosterUses, stats->boosterUses);
    // Level and location counts must be fresh before the records are visited, since types 5 and 7
    // read them in updateRecord.
    countLevels();
    // A next rank of 0 means that the location has been reached.
    stats->locationsReached = static_cast<int>(std::count_if(
        locations.begin(), locations.end(), [](const AchievementLocation* record) { return record->getNextRank() == 0; }));
    int carried = 0;
    for (Achievement* record : list) updateRecord(record, newColours, carried);
    // Reset after the loop, because several records may read the same count; colour cubes feed
    // both type 3 and type 6 records.
    stats->colourCubes = stats->bombs = stats->lines = 0;
    applyMixes();
    applyBoosterUses(newUses);
}

// The level counts by type and the three-star levels, from the played-level records.
void Achievements::countLevels()
{
    using namespace achievements;
    stats->levelsReached = User::getInstance()->getLevel();
    // The bonus count is set aside before the map is cleared, as the loop below cannot rebuild it.
    const auto bonus = stats->levelsByType.find("bonus");
    const int bonusLevels = bonus != stats->levelsByType.end() ? bonus->second : 0;
    stats->levelsByType.clear();
    stats->threeStarLevels = 0;
    const LevelConfig* config = LevelConfig::getInstance();
    for (int level = 1; level <= stats->levelsReached; ++level) {
        // Creates the entry at 0 even when no level of the type has a star, so updateRecord finds
        // the type and assigns 0.
        int& ofType = stats->levelsByType[config->getLevelType(level)];
        const UserlevelsItem* played = findUserLevel(level);
        if (played == nullptr) continue;
        const int stars = starsForScore(static_cast<std::uint64_t>(played->score), config->getScoreTargets(level));
        if (stars >= 1) ++ofType;
        if (stars == 3) ++stats->threeStarLevels;
    }
    // Written last, so it replaces whatever the loop counted under this name.
    stats->levelsByType["bonus"] = bonusLevels;
}

// One record's progress from the counts; `carried` is the special-ball count that a type-3
// record naming no special kind takes over from the type-3 record before it.
void Achievements::updateRecord(Achievement* record, const std::map<std::string, int>& newColours, int& carried)
{
    using namespace achievements;
    const int progress = record->getProgress();
    const int goal = record->getGoal();
    switch (record->getType()) {
    case 2: {
        const auto cleared = newColours.find(static_cast<AchievementCrystals*>(record)->getColor());
        // Capped at the goal: progress 48 plus 5 cleared balls with goal 50 gives 50.
        if (cleared != newColours.end()) record->setProgress(std::min(progress + cleared->second, goal));
        break;
    }
    case 3: {
        const std::vector<int>& kinds = static_cast<AchievementCrystals*>(record)->getUseCrystals();
        // The tests run in order and the last match wins, so kinds {3, 4} take the bombs. They
        // come before the completeness check, so a finished record still passes its count on to
        // the next one.
        if (holds(kinds, 4)) carried = stats->colourCubes;
        if (holds(kinds, 3)) carried = stats->bombs;
        if (holds(kinds, 1) || holds(kinds, 2)) carried = stats->lines;
        if (!record->isComplete()) record->setProgress(std::min(progress + carried, goal));
        break;
    }
    case 5: {
        const auto* passage = static_cast<AchievementPassage*>(record);
        if (!passage->getLevelType().empty()) {
            const auto levels = stats->levelsByType.find(passage->getLevelType());
            // A type absent from the reached levels leaves the progress as it is.
            if (levels != stats->levelsByType.end()) record->setProgress(levels->second);
        } else {
            // Stars act as a switch here: a value other than 0 selects the three-star levels.
            record->setProgress(passage->getStars() != 0 ? stats->threeStarLevels : stats->levelsReached);
        }
        break;
    }
    case 6:
        // Other boosters are handled in applyBoosterUses, which leaves this one out.
        if (static_cast<AchievementBoosters*>(record)->getUseBooster() == kColourCubeBooster) {
            record->setProgress(progress + stats->colourCubes);
        }
        break;
    case 7: {
        const auto* other = static_cast<AchievementOther*>(record);
        if (other->getAction() != "collect") break;
        if (other->getKind() == "artifacts") record->setProgress(stats->locationsReached);
        if (other->getKind() == "diary") record->setProgress(stats->diaryEntries);
        break;
    }
    default:
        break;
    }
}

// Each combination count goes to the first record of its name and is then spent.
void Achievements::applyMixes()
{
    for (auto& [name, count] : stats->mixes) {
        for (Achievement* record : list) {
            if (record->getType() != 4 || static_cast<AchievementCrystals*>(record)->getMix() != name) continue;
            record->setProgress(record->getProgress() + count);
            // `count` refers to the map entry, so a further record of the same name adds 0. Names
            // without a record keep their count for later updates.
            count = 0;
        }
    }
}

void Achievements::applyBoosterUses(const std::map<std::string, int>& newUses)
{
    using namespace achievements;
    for (const auto& [name, uses] : newUses) {
        // Uses are tallied by name but records hold an id, so the catalogue translates. Uses of an
        // unknown name are dropped for good, because the baseline has already moved past them.
        const Booster* booster = BoosterCatalog::getInstance()->getBoosterByName(name);
        if (booster == nullptr) continue;
        const int boosterId = std::atoi(booster->id.c_str());
        for (Achievement* record : list) {
            if (record->getType() != 6) continue;
            const int counted = static_cast<AchievementBoosters*>(record)->getUseBooster();
            // The colour cube booster is excluded because updateRecord counts its cubes. Unlike
            // mixes, the uses go to every record with this id.
            if (counted != kColourCubeBooster && counted == boosterId) record->setProgress(record->getProgress() + uses);
        }
    }
}

void Achievements::collectChanged()
{
    // An unset callback counts as no scene.
    const bool sceneExists = displaySceneExists && displaySceneExists();
    for (Achievement* record : list) {
        if (!record->isChanged()) continue;
        record->setChanged(false);
        // A completed record keeps its mark while no scene exists, so the completion can still be
        // noticed later; an incomplete one loses the mark either way.
        if (record->getType() != 1 && record->isComplete() && !sceneExists) record->setChanged(true);
    }
}

std::string Achievements::saveUserProgress()
{
    // Saving is not read-only: pending counts are moved into the records first, so that the text
    // includes them.
    updateFromStatistics();
    collectChanged();
    return achievements::prettyText(byId);
}

void Achievements::checkLocations(int locationId)
{
    bool reached = false;
    for (AchievementLocation* record : locations) {
        const int before = record->getRank();
        // Called outside the || below, so a record already reached does not keep the following
        // ones from being checked.
        record->checkLocation(locationId);
        reached = reached || record->getRank() != before;
    }
    // Saved once after the loop, however many records were reached.
    if (reached) User::getInstance()->save();
}

void Achievements::clearLevelCounts()
{
    // Tallies and baselines are emptied together. With a baseline of 30 left over, the first 30
    // balls of the next level would not count as new. Counts not yet taken by updateFromStatistics
    // are lost here.
    stats->levelColourCounts.clear();
    stats->clearedByColour.clear();
    stats->levelBoosterUses.clear();
    stats->boosterUses.clear();
}

void Achievements::setProgress(int index, int value)
{
    // The index follows the order of `list`, without location records; an index out of range is
    // ignored.
    if (index >= 0 && index < size()) list[static_cast<std::size_t>(index)]->setProgress(value);
}

void Achievements::ballDestroyed(std::int32_t specialKind, std::int32_t colour)
{
    using namespace achievements;
    switch (specialKind) {
    case 4: ++stats->colourCubes; break;
    case 3:
    case 5: ++stats->bombs; break;
    case 1:
    case 2: ++stats->lines; break;
    default: break;
    }
    // Codes start at 1 and the table at 0, so colour 4 reads entry 3, "red". A special ball with a
    // colour counts in both tallies; other codes have no colour tally.
    if (colour >= 1 && colour <= 6) ++stats->levelColourCounts[kColourNames[colour - 1]];
}

void Achievements::combinationMade(const std::string& name)
{
    std::string key = name;
    // Matches the spelling used by the "mix" member. The order of the parts is kept, so "a+b" and
    // "b+a" are separate entries.
    std::replace(key.begin(), key.end(), '+', '_');
    ++stats->mixes[key];
}

void Achievements::boosterUsed(const std::string& name)
{
    // Counted per level under the name; applyBoosterUses later looks up the id.
    ++stats->levelBoosterUses[name];
}

}  // namespace game
