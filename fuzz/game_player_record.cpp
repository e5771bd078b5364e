// Player record readers: any text must be read or refused without a crash; a record that is
// read must write back to a text that reads as the same record. The achievement progress keeps
// what it can read of any text, and the text it writes always reads back whole.
#include "base/Log.h"
#include "shell/Achievements.h"
#include "shell/GameJson.h"
#include "shell/PlayerRecords.h"
#include "shell/User.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename Read, typename Write>
void roundTrip(const rapidjson::Document& document, Read read, Write write)
{
    try {
        read(document);
    } catch (const game::MalformedJson&) {
        return;
    }
    const std::string written = write();
    rapidjson::Document again;
    again.Parse(written.c_str(), written.size());
    if (again.HasParseError()) std::abort();
    read(again);
    if (write() != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::setLogListener([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static game::Achievements* achievements = [] {
        auto* made = new game::Achievements();
        made->loadDefinitions(R"({"1": {"type": 2, "color": "red", "crystals": 5},
            "2": {"type": 5, "levelType": "bonus", "levels": 3}, "3": {"type": 7, "action": "like"},
            "4": {"type": 7, "action": "gifts_lifes", "count": 4}, "5": {"type": 3, "useCrystals": [3], "useCount": 2}})");
        return made;
    }();
    achievements->loadUserProgress(text);
    if (!achievements->loadUserProgress(achievements->saveUserProgress())) std::abort();
    game::User* user = game::User::getInstance();
    if (user->fromJson(text, "fuzz input")) {
        const std::string written = user->toJson();
        if (!user->fromJson(written, "written record")) std::abort();
        if (user->toJson() != written) std::abort();
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        return 0;
    }
    game::clearLevelRecords();
    roundTrip(document, game::readLevelRecords, game::levelsToJson);
    roundTrip(document, game::readUserBoosters, game::boostersToJson);
    return 0;
}
