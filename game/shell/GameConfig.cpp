/*
 * Turns the configuration text into a kept JSON document, a few loose integers and a sorted
 * booster catalogue. loadConfiguration reads and deciphers the file, then hands the text to
 * loadConfigurationText, which parses it, builds the new values and swaps them in. The results
 * live in two function-local singletons, one for the settings and one for the catalogue. A
 * malformed member travels as a MalformedJson exception from the readers and the Booster
 * constructor up to BoosterCatalog::load or loadConfigurationText, which log it and return false.
 */
#include "GameConfig.h"

#include "base/Log.h"
#include "shell/GameJson.h"
#include "shell/LevelConfig.h"
#include "shell/SaveCipher.h"
#include "storage/FileUtils.h"

#include <algorithm>

namespace game {

namespace {
namespace game_config {

struct State {
    rapidjson::Document document;
    int var1 = 0;
    int var2 = 0;
    int bpCost = 0;
    int newGameLevel = 0;
    // A default rapidjson document holds null, so it is made an empty object for lookups that come
    // before the first load.
    State() { document.SetObject(); }
};

State& state()
{
    static State instance;
    return instance;
}

// The fallback covers only an absent member; one that is present but not a 32-bit integer throws
// and so refuses the whole text.
int optionalInteger(const rapidjson::Value& root, const char* key, int fallback)
{
    const rapidjson::Value* value = json::find(root, key);
    return value != nullptr ? json::integer(*value, key) : fallback;
}

// The sort key: need, less 1000 when discounted; slot + 100000 when a slot is given.
int orderOf(const Booster& booster, bool hasSlot)
{
    // A given slot wins over both need and discount: slot 3 sorts at 100003, after records with
    // ordinary needs, and an explicit slot 0 sorts at 100000.
    if (hasSlot) {
        return booster.slot + 100000;
    }
    // A need of 12 gives 12, or -988 when discounted, which puts discounted records ahead of the
    // plain ones.
    return booster.discount != 0 ? booster.need - 1000 : booster.need;
}

// Builds each record before anything is handed over, so one bad record throws and the partial list
// is discarded. The member names are ignored; a record's identity comes from its own "id".
std::vector<std::unique_ptr<Booster>> readBoosters(const rapidjson::Value& boosters)
{
    if (!boosters.IsObject()) {
        throw MalformedJson("member \"boosters\" is not an object");
    }
    std::vector<std::unique_ptr<Booster>> records;
    for (const auto& member : boosters.GetObject()) {
        records.push_back(std::make_unique<Booster>(member.value));
    }
    return records;
}

}  // namespace game_config
}  // namespace

Booster::Booster(const rapidjson::Value& object)
{
    using json::find;
    if (!object.IsObject()) {
        throw MalformedJson("a booster record is not an object");
    }
    // Absent optional members leave the defaults of the class in place, whereas those read through
    // require throw.
    if (auto* v = find(object, "discount")) discount = json::integer(*v, "discount");
    id = json::string(json::require(object, "id"), "id");
    name = json::string(json::require(object, "name"), "name");
    if (auto* v = find(object, "price")) {
        // Price accepts a number or a text, and a value beyond 32 bits is clamped: 5000000000
        // becomes 2147483647. The locale is looked at only when a price is present.
        price = listPrice = json::clamp32(json::integerOrText(*v, "price"));
        if (auto* locale = find(object, "priceLocale")) {
            priceLocale = json::string(*locale, "priceLocale");
        }
    }
    if (auto* v = find(object, "need")) need = json::clamp32(json::integerOrText(*v, "need"));
    type = json::string(json::require(object, "type"), "type");
    image = json::string(json::require(object, "image"), "image");
    // Count must be a JSON string, so "12" is read as 12 while a bare 12 throws.
    count = json::clamp32(json::numberText(json::require(object, "count"), "count"));
    if (auto* v = find(object, "isnew")) isnew = json::integer(*v, "isnew");
    if (auto* v = find(object, "hidden")) hidden = json::integer(*v, "hidden") != 0;
    if (auto* v = find(object, "max")) hidden = json::integer(*v, "max") != 0;
    if (auto* v = find(object, "craft")) craft = json::integer(*v, "craft");
    if (auto* v = find(object, "craftable")) craftable = json::integer(*v, "craftable");
    if (auto* v = find(object, "pack")) {
        if (!v->IsObject()) {
            throw MalformedJson("member \"pack\" is not an object");
        }
        for (const auto& entry : v->GetObject()) {
            // A repeated name in the pack overwrites the earlier amount.
            pack[entry.name.GetString()] = json::integer(entry.value, "pack");
        }
    }
    const rapidjson::Value* slotValue = find(object, "slot");
    if (slotValue != nullptr) {
        slot = json::integer(*slotValue, "slot");
    }
    // Must come last, since the key is derived from need, discount and slot as read above. Whether
    // "slot" was present is passed separately because a slot of 0 can't be told from the default.
    order = game_config::orderOf(*this, slotValue != nullptr);
}

BoosterCatalog* BoosterCatalog::getInstance()
{
    static BoosterCatalog* instance = new BoosterCatalog();
    return instance;
}

bool BoosterCatalog::load(const rapidjson::Value& boosters)
{
    try {
        // The argument is built completely before rebuild runs, so an exception leaves the current
        // records untouched.
        rebuild(game_config::readBoosters(boosters));
        return true;
    } catch (const MalformedJson& error) {
        engine::log("Booster catalogue refused: %s", error.what());
        return false;
    }
}

const Booster* BoosterCatalog::getBoosterById(const std::string& id) const
{
    static const std::string prefix = "booster_";
    return firstMatching([&id](const Booster& booster) {
        // Both forms are tested on one record before moving to the next, so the earliest record in
        // catalogue order wins whichever form it matches. For id text "7", "booster_7" has 8 + 1
        // characters and passes the length check, after which prefix and remainder are compared in
        // place.
        return booster.id == id || (id.size() == prefix.size() + booster.id.size() &&
                                    id.compare(0, prefix.size(), prefix) == 0 &&
                                    id.compare(prefix.size(), std::string::npos, booster.id) == 0);
    });
}

const Booster* BoosterCatalog::getBoosterByName(const std::string& name) const
{
    return firstMatching([&name](const Booster& booster) { return booster.name == name; });
}

const Booster* BoosterCatalog::getBoosterByNeed(int need) const
{
    // When several records share a need, the sort key decides: without slots, a discounted record
    // with need 5 has order -995 and is found before a plain one with order 5.
    return firstMatching([need](const Booster& booster) { return booster.need == need; });
}

// The returned pointer is owned by the catalogue and stays valid only until the next rebuild.
const Booster* BoosterCatalog::firstMatching(const std::function<bool(const Booster&)>& test) const
{
    for (const auto& booster : _boosters) {
        if (test(*booster)) return booster.get();
    }
    return nullptr;
}

void BoosterCatalog::rebuild(std::vector<std::unique_ptr<Booster>> boosters)
{
    // Equal keys keep their incoming order, which the first-match lookups depend on. The
    // assignment below then destroys the old records.
    std::stable_sort(boosters.begin(), boosters.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
    _boosters = std::move(boosters);
}

const rapidjson::Document& GameConfig::document()
{
    return game_config::state().document;
}

bool GameConfig::loadConfiguration(const std::string& fileName)
{
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull()) {
        return false;  // the file service has logged the missing file
    }
    // The size is passed explicitly because enciphered bytes may include zeros, which would end a
    // plain C string early.
    const std::optional<std::string> text = SaveCipher::decipher(
        std::string(reinterpret_cast<const char*>(data.getBytes()),
                    static_cast<std::size_t>(data.getSize())));
    if (!text) {
        engine::log("Configuration file %s is not an enciphered file", fileName.c_str());
        return false;
    }
    return loadConfigurationText(*text, fileName);
}

// Everything is read into new values first and applied only when the whole file is sound.
bool GameConfig::loadConfigurationText(const std::string& text, const std::string& source)
{
    using namespace game_config;
    try {
        rapidjson::Document document;
        json::parse(document, text);
        if (!document.IsObject()) {
            throw MalformedJson("the configuration is not a JSON object");
        }
        // An absent loose value keeps what an earlier load set, and is 0 if none did.
        const int v1 = optionalInteger(document, "var1", state().var1);
        const int v2 = optionalInteger(document, "var2", state().var2);
        const int cost = optionalInteger(document, "bp_cost", state().bpCost);
        const rapidjson::Value* location = json::find(document, "location");
        if (location != nullptr && !location->IsObject()) {
            throw MalformedJson("member \"location\" is not an object");
        }
        const rapidjson::Value* boosters = json::find(document, "boosters");
        std::vector<std::unique_ptr<Booster>> records;
        if (boosters != nullptr) {
            records = readBoosters(*boosters);
        }
        int newGame = 0;
        // The mere presence of "new_game" makes the root's "id" mandatory; its own value is not
        // read. Without it the level goes back to 0, unlike the loose values above.
        if (json::find(document, "new_game") != nullptr) {
            newGame = json::integer(json::require(document, "id"), "id");
        }
        // From here on nothing is expected to throw MalformedJson. The swap leaves the old
        // document in the local variable, which is freed on leaving the block, so pointers into
        // the earlier document must not be kept across a load.
        state().document.Swap(document);
        state().var1 = v1;
        state().var2 = v2;
        state().bpCost = cost;
        if (location != nullptr) {
            LevelConfig::getInstance()->readLocations(*json::find(state().document, "location"));
        }
        if (boosters != nullptr) {
            BoosterCatalog::getInstance()->rebuild(std::move(records));
        }
        state().newGameLevel = newGame;
        return true;
    } catch (const MalformedJson& error) {
        engine::log("Configuration file %s is refused: %s", source.c_str(), error.what());
        return false;
    }
}

int GameConfig::var1() { return game_config::state().var1; }
int GameConfig::var2() { return game_config::state().var2; }
int GameConfig::bpCost() { return game_config::state().bpCost; }
int GameConfig::newGameLevel() { return game_config::state().newGameLevel; }

}  // namespace game
