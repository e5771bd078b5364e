/*
 * Chooses which achievement list is in use and implements the list that works straight on stored
 * JSON text. The text is the sole state of that list: its calls parse it afresh, and setProgress
 * writes the whole document back after a change.
 */
#include "shell/AchievementList.h"

#include "shell/Achievements.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace game {

namespace {
namespace achievement_list {

constexpr const char* kRecords = "user_achievements";
constexpr int kMaxRank = 1;

AchievementList*& installed()
{
    // One slot shared by current() and install(); being local to the function, it is ready even
    // for calls made during static initialisation.
    static AchievementList* list = nullptr;
    return list;
}

/// The parsed progress text; its records array, or null when it has none.
rapidjson::Value* storedRecords(rapidjson::Document& document, const std::string& text)
{
    // Iterative parsing keeps deeply nested text from using up the call stack. The returned
    // pointer points into `document`, which must outlive it.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return nullptr;
    auto member = document.FindMember(kRecords);
    return member != document.MemberEnd() && member->value.IsArray() ? &member->value : nullptr;
}

int intMember(const rapidjson::Value& record, const char* name)
{
    auto member = record.FindMember(name);
    // A missing or non-integer member reads as 0, so a record without "rank" counts as open.
    return member != record.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
}

std::string prettyText(const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    return buffer.GetString();
}

}  // namespace achievement_list
}  // namespace

AchievementList& AchievementList::current()
{
    AchievementList* list = achievement_list::installed();
    return list != nullptr ? *list : *Achievements::getInstance();
}

void AchievementList::install(AchievementList* list)
{
    achievement_list::installed() = list;
}

int StoredAchievementList::size() const
{
    rapidjson::Document document;
    const rapidjson::Value* records = achievement_list::storedRecords(document, text);
    return records ? int(records->Size()) : 0;
}

void StoredAchievementList::setProgress(int index, int value)
{
    rapidjson::Document document;
    rapidjson::Value* records = achievement_list::storedRecords(document, text);
    if (!records || index < 0 || index >= int(records->Size())) return;
    rapidjson::Value& record = (*records)[rapidjson::SizeType(index)];
    if (!record.IsObject()) return;
    if (achievement_list::intMember(record, "rank") >= achievement_list::kMaxRank) return;
    // With 4 stored, a value of 3 or 4 leaves the text untouched, formatting included.
    if (value <= achievement_list::intMember(record, "progress")) return;
    auto progress = record.FindMember("progress");
    // A "progress" of another JSON type read as 0 above and is overwritten here.
    if (progress != record.MemberEnd()) {
        progress->value.SetInt(value);
    } else {
        record.AddMember("progress", value, document.GetAllocator());
    }
    text = achievement_list::prettyText(document);
}

bool StoredAchievementList::loadUserProgress(const std::string& stored)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(stored.c_str(), stored.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    // The parse was just a check; the text is kept exactly as given.
    text = stored;
    return true;
}

}  // namespace game
