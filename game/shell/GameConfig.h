#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

/// One booster or shop item of the catalogue, read from one object of "boosters".
class Booster {
public:
    /// Reads the record; throws MalformedJson when a required member is missing or a member
    /// has the wrong type.
    explicit Booster(const rapidjson::Value& object);

    int discount = 0;
    std::string id;
    std::string name;
    int price = 0;
    int listPrice = 0;
    std::string priceLocale;
    int need = 0;
    std::string type;
    std::string image;
    int count = 0;
    int isnew = 0;
    bool hidden = false;
    int craft = 0;
    int craftable = 0;
    std::map<std::string, int> pack;
    int slot = 0;
    /// The catalogue's sort key.
    int order = 0;
};

/// The booster catalogue, sorted by order (stable).
class BoosterCatalog {
public:
    /// The catalogue, created on first use.
    static BoosterCatalog* getInstance();
    /// Replaces the records with those of a "boosters" object, in member order, then sorted
    /// stable by order. False (logged) when the value is not an object or a record is
    /// malformed; the records in use then stay.
    bool load(const rapidjson::Value& boosters);
    /// The first record whose id text is `id`, or for which "booster_" + its id text is `id`;
    /// null when none.
    const Booster* getBoosterById(const std::string& id) const;
    /// The first record named `name`, or null.
    const Booster* getBoosterByName(const std::string& name) const;
    /// The first record unlocked at level `need`, or null.
    const Booster* getBoosterByNeed(int need) const;
    /// The records in catalogue order.
    const std::vector<std::unique_ptr<Booster>>& getBoosters() const { return _boosters; }
    /// Replaces the records (sorted stable by order).
    void rebuild(std::vector<std::unique_ptr<Booster>> boosters);

private:
    const Booster* firstMatching(const std::function<bool(const Booster&)>& test) const;

    std::vector<std::unique_ptr<Booster>> _boosters;
};

/// The configuration document "constantdata.json": levels, map locations, boosters.
class GameConfig {
public:
    static constexpr const char* kFileName = "constantdata.json";

    /// The game-wide document (an empty object before the first load).
    static const rapidjson::Document& document();

    /// Reads, deciphers and parses `fileName` and applies its members (loose values,
    /// locations, the booster catalogue). False with one logged line naming the file when it
    /// is missing, does not decipher, does not parse or is malformed; the previous document and
    /// catalogue then stay in use.
    static bool loadConfiguration(const std::string& fileName);
    /// The same from a deciphered text; `source` names it in the log.
    static bool loadConfigurationText(const std::string& text, const std::string& source);

    /// The loose integers "var1", "var2", "bp_cost" (0 when absent).
    static int var1();
    static int var2();
    static int bpCost();
    /// The level id that "new_game" asks to open, 0 when none.
    static int newGameLevel();
};

}  // namespace game
