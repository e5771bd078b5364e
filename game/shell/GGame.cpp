/*
 * Loads a level from its enciphered JSON file into public fields, then keeps the counters that
 * change during play. loadLevel reads and deciphers the file and hands the text to
 * loadLevelFromText, which resets the state, parses, runs the readers in a fixed order and checks
 * the board last. Readers and checks refuse bad data by throwing MalformedJson, and one catch
 * turns that into a cleared state, a log line and false. Ingredient counters, chosen boosters and
 * the random timer live on the same instance and start afresh with each load.
 */
#include "GGame.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "shell/GameJson.h"
#include "shell/SaveCipher.h"
#include "shell/Tools.h"
#include "storage/FileUtils.h"

#include <chrono>

namespace game {

// The loader copies the file's "type" without comparing it with these texts, so a level with
// another type text is not refused here.
const char* const GGame::kTypeMove = "move";
const char* const GGame::kTypeClear = "clear";
const char* const GGame::kTypeTime = "time";
const char* const GGame::kTypeIngredients = "ingrid";
const char* const GGame::kTypePuzzle = "puzzle";
const char* const GGame::kTypeCollect = "collect";

namespace {
namespace level_file {

using rapidjson::Value;

// Ingredient kinds of the entries of "ingredients", in order.
constexpr std::int32_t kIngredientKinds[] = {8, 9};

// The collection-mode values read from texts, in file order, with their fields.
struct CollectionValue {
    const char* key;
    std::int32_t GGame::*field;
};
// Both resetLevelState and readCollectionMode walk this table, so a field added here is cleared
// and read without further code.
const CollectionValue kCollectionValues[] = {
    {"collectionModeCrystalsTotal", &GGame::collectionModeCrystalsTotal},
    {"collectionModeCrystalsTotal2", &GGame::collectionModeCrystalsTotal2},
    {"collectionModeMixesTotal", &GGame::collectionModeMixesTotal},
    {"collectionModeActivatedCrystalsTotal", &GGame::collectionModeActivatedCrystalsTotal},
    {"collectionModeBlocksTotal", &GGame::collectionModeBlocksTotal},
    {"collectionModeScoresInTurn", &GGame::collectionModeScoresInTurn},
    {"collectionModeCrystalsColor", &GGame::collectionModeCrystalsColor},
    {"collectionModeCrystalsColor2", &GGame::collectionModeCrystalsColor2},
};
struct CollectionType {
    const char* key;
    std::string GGame::*field;
};
const CollectionType kCollectionTypes[] = {
    {"collectionModeMixesType", &GGame::collectionModeMixesType},
    {"collectionModeActivatedCrystalsType", &GGame::collectionModeActivatedCrystalsType},
    {"collectionModeBlocksType", &GGame::collectionModeBlocksType},
};

// Reads an "array of arrays of integers" member that may also be null (taken as absent).
void readOptionalRows(const Value& object, const char* key, GGame::IntRows& out)
{
    // Absent and null both leave `out` untouched, which means empty after resetLevelState.
    const Value* value = json::find(object, key);
    if (value != nullptr && !value->IsNull()) {
        out = json::integerRows(*value, key);
    }
}

void requireCodes(const GGame::IntRows& rows, const char* key, int highest)
{
    // The upper limit is inclusive: with `highest` 33, code 33 passes and 34 refuses the level.
    // The message names the map and the code, and reaches the log through the catch in
    // loadLevelFromText.
    for (const auto& row : rows) {
        for (std::int32_t code : row) {
            if (code < 0 || code > highest) {
                throw MalformedJson(std::string("\"") + key + "\" holds the code " +
                                    std::to_string(code) + " (0 to " +
                                    std::to_string(highest) + " allowed)");
            }
        }
    }
}

// A map other than the tile map must have the tile map's shape (or be empty).
void requireShape(const GGame::IntRows& rows, const char* key, const GGame::IntRows& tileMap)
{
    if (rows.empty()) {
        return;
    }
    // The row counts are compared first, and the loop stops at the first difference, so tileMap[r]
    // is never read past its end.
    bool same = rows.size() == tileMap.size();
    for (std::size_t r = 0; same && r < rows.size(); ++r) {
        same = rows[r].size() == tileMap[r].size();
    }
    if (!same) {
        throw MalformedJson(std::string("\"") + key + "\" does not match the tile map's shape");
    }
}

// A hint is a list of [column, row] pairs inside the board.
void requireHintPairs(const GGame::IntRows& pairs, const char* key, int columns, int rows)
{
    for (const auto& pair : pairs) {
        // The size test comes first because the tests after it read pair[0] and pair[1]. The
        // column leads here, unlike the maps, which are indexed by row and then column: on a board
        // 9 columns wide and 5 rows high, [8, 4] passes and [4, 8] is refused.
        if (pair.size() != 2 || pair[0] < 0 || pair[0] >= columns || pair[1] < 0 ||
            pair[1] >= rows) {
            throw MalformedJson(std::string("\"") + key + "\" holds a cell outside the board");
        }
    }
}

std::int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               engine::Clock::current().wallNow().time_since_epoch())
        .count();
}

}  // namespace level_file
}  // namespace

GGame* GGame::getInstance()
{
    // The instance is never deleted, so it also stays usable while other static objects are being
    // destroyed at exit.
    static GGame* instance = new GGame();
    return instance;
}

std::string GGame::levelFileName(int n)
{
    return "LevelData/OLD/Game_level_" + std::to_string(n) + ".txt";
}

void GGame::resetLevelState(int n)
{
    continueToNextLevel = false;
    replayLevel = false;
    playedLevel = 0;
    // Every load drops the chosen boosters, so setChosenBoosters has to be called after the level
    // is loaded, not before.
    chosenBoosters.clear();
    // The number is kept even when the load then fails, so isBonusLevel and the other group tests
    // answer for the level that was asked for.
    level = n;
    movesUsed = 0;
    isSwirlActive = false;
    swirlPeriod = 0;
    multiSwirlCount = 0;
    questballGen = numberOfColours = reflectGen = bombTimer = 0;
    minusballGen = bombGen = colorPotGen = rainbowGen = false;
    scoreTargets.clear();
    tileMap.clear();
    crysMap.clear();
    educMap.clear();
    suggestCord_step1.clear();
    suggestCord_step2.clear();
    type.clear();
    for (const auto& t : level_file::kCollectionTypes) {
        (this->*t.field).clear();
    }
    timeLimit = moveLimit = 0;
    score = 0;
    pieceCount = numIngredientsOnScreen = ingredientSpawnDensity = 0;
    // Disarming makes the first checkRandomTimer call of the new level choose a new origin and a
    // new delay.
    randomTimerArmed = false;
    randomTimerOrigin = 0;
    randomTimerNext = 0;
    for (const auto& v : level_file::kCollectionValues) {
        this->*v.field = 0;
    }
    spawnCells.clear();
    markedCells2.clear();
    ingredients.clear();
    // A fresh document: its pool allocator frees nothing until it goes, so parsing into the old
    // one kept every level loaded since the game started.
    rapidjson::Document().Swap(levelDocument);
}

bool GGame::loadLevel(int n)
{
    const std::string fileName = levelFileName(n);
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull()) {
        // The early failures reset here themselves, because loadLevelFromText, which resets on the
        // normal path, is not reached.
        resetLevelState(n);
        // The file service logs a missing file, but not one that is empty or unreadable.
        if (engine::FileUtils::getInstance()->isFileExist(fileName)) {
            engine::log("Level file %s is empty or cannot be read", fileName.c_str());
        }
        return false;
    }
    // The length is passed explicitly because enciphered bytes may include zeros, which would
    // otherwise end the string early.
    const std::string bytes(reinterpret_cast<const char*>(data.getBytes()),
                            static_cast<std::size_t>(data.getSize()));
    const std::optional<std::string> text = SaveCipher::decipher(bytes);
    if (!text) {
        resetLevelState(n);
        engine::log("Level file %s is not an enciphered level file", fileName.c_str());
        return false;
    }
    return loadLevelFromText(n, *text, fileName);
}

bool GGame::loadLevelFromText(int n, const std::string& text, const std::string& source)
{
    resetLevelState(n);
    try {
        // The parsed values stay in levelDocument, and `parameters` points into it, so the
        // document must not be swapped or parsed again while the readers run.
        json::parse(levelDocument, text);
        if (const rapidjson::Value* parameters = parameterObject(levelDocument)) {
            readLevelData(*parameters);
            checkBoard();
        }
        return true;
    } catch (const MalformedJson& error) {
        // A reader or check may throw after earlier fields were filled, so a second reset is
        // needed to leave no half-loaded level behind.
        resetLevelState(n);
        engine::log("Level file %s is refused: %s", source.c_str(), error.what());
        return false;
    }
}

const rapidjson::Value* GGame::parameterObject(const rapidjson::Value& root)
{
    if (!root.IsObject()) {
        throw MalformedJson("the level is not a JSON object");
    }
    // The wrapper decides where the parameters are: "new_game" is tried first and its "data" is
    // used, then a "data" member of the root, and with neither the root object itself holds the
    // parameters. The result points into `root` and lives no longer than it.
    if (const rapidjson::Value* newGame = json::find(root, "new_game")) {
        const rapidjson::Value* data = json::find(*newGame, "data");
        if (data != nullptr && !data->IsObject()) {
            throw MalformedJson("member \"data\" is not an object");
        }
        return data;
    }
    if (const rapidjson::Value* data = json::find(root, "data")) {
        if (!data->IsObject()) {
            throw MalformedJson("member \"data\" is not an object");
        }
        return data;
    }
    return &root;
}

void GGame::readLevelData(const rapidjson::Value& object)
{
    readSwitchesAndLimits(object);
    readMaps(object);
    // This must run before readIngredientSettings, which applies its minimums only when counters
    // exist. It takes no argument because it finds the parameters again from levelDocument, which
    // lets it also be called alone after a load.
    readIngredients();
    readSwirl(object);
    readCollectionMode(object);
    readIngredientSettings(object);
    readMarkMap(object);
}

void GGame::readSwitchesAndLimits(const rapidjson::Value& object)
{
    using json::find;
    if (auto* v = find(object, "questballGen")) questballGen = json::integer(*v, "questballGen");
    if (auto* v = find(object, "numberOfColours")) numberOfColours = json::integer(*v, "numberOfColours");
    if (auto* v = find(object, "reflectGen")) reflectGen = json::integer(*v, "reflectGen");
    if (auto* v = find(object, "bombTimer")) bombTimer = json::clamp32(json::numberText(*v, "bombTimer"));
    if (auto* v = find(object, "minusballGen")) json::integer(*v, "minusballGen");
    minusballGen = false;
    // Only the value 1 turns this on, whereas bombGen and colorPotGen accept anything but 0: a 2
    // leaves rainbowGen off but would switch those two on.
    if (auto* v = find(object, "rainbowGen")) rainbowGen = json::integer(*v, "rainbowGen") == 1;
    if (auto* v = find(object, "timeLimit")) timeLimit = json::clamp32(json::numberText(*v, "timeLimit"));
    if (auto* v = find(object, "bombGen")) {
        bombGen = json::integer(*v, "bombGen") != 0;
        // The default relies on "bombTimer" having been read above. A level with bombs and no
        // timer, or a timer of 0, gets 15; a level without bombs keeps its 0.
        if (bombGen && bombTimer == 0) {
            bombTimer = 15;
        }
    }
    if (auto* v = find(object, "colorPotGen")) colorPotGen = json::integer(*v, "colorPotGen") != 0;
    if (auto* v = find(object, "type")) type = json::string(*v, "type");
    if (auto* v = find(object, "moveLimit")) moveLimit = json::clamp32(json::integerOrText(*v, "moveLimit"));
    if (auto* v = find(object, "scoreTargets")) {
        if (!v->IsArray()) {
            throw MalformedJson("member \"scoreTargets\" is not an array");
        }
        for (const rapidjson::Value& target : v->GetArray()) {
            scoreTargets.push_back(json::integerOrText(target, "scoreTargets"));
        }
    }
}

void GGame::readMaps(const rapidjson::Value& object)
{
    if (auto* v = json::find(object, "tileMap")) tileMap = json::integerRows(*v, "tileMap");
    if (auto* v = json::find(object, "crysMap")) crysMap = json::integerRows(*v, "crysMap");
    level_file::readOptionalRows(object, "educMap", educMap);
    // Portals are not stored; only the kind of value is checked, so one that is not an array still
    // refuses the level.
    if (auto* v = json::find(object, "portals"); v != nullptr && !v->IsArray()) {
        throw MalformedJson("member \"portals\" is not an array");
    }
    level_file::readOptionalRows(object, "suggestCord_step1", suggestCord_step1);
    level_file::readOptionalRows(object, "suggestCord_step2", suggestCord_step2);
}

void GGame::readSwirl(const rapidjson::Value& object)
{
    if (auto* v = json::find(object, "isSwirlActive")) {
        // The switch may be written as a boolean, an integer or a text. A value of another kind,
        // such as a fraction or null, is not refused and leaves the swirl off.
        if (v->IsBool()) {
            isSwirlActive = v->GetBool();
        } else if (v->IsInt64()) {
            isSwirlActive = v->GetInt64() != 0;
        } else if (v->IsString()) {
            isSwirlActive = json::leadingNumber(v->GetString()) != 0;
        }
    }
    if (auto* v = json::find(object, "swirlPeriod")) {
        swirlPeriod = json::clamp32(json::integerOrText(*v, "swirlPeriod"));
    }
    // The defaults depend on the switch, so it has to be read first. An active swirl with no
    // period gets 7, and one with no count gets 1 below; an inactive swirl keeps whatever was
    // read.
    if (isSwirlActive && swirlPeriod == 0) {
        swirlPeriod = 7;
    }
    if (auto* v = json::find(object, "multiSwirlCount")) {
        multiSwirlCount = json::clamp32(json::numberText(*v, "multiSwirlCount"));
    }
    if (isSwirlActive && multiSwirlCount == 0) {
        multiSwirlCount = 1;
    }
}

void GGame::readCollectionMode(const rapidjson::Value& object)
{
    for (const auto& entry : level_file::kCollectionValues) {
        const rapidjson::Value* v = json::find(object, entry.key);
        if (v == nullptr) {
            continue;
        }
        const std::int32_t value = json::clamp32(json::numberText(*v, entry.key));
        // An empty text leaves collectionModeScoresInTurn at the 0 set by the reset instead of
        // storing the number read from it. The other fields take the number in either case, and
        // the string length is asked for this one field only.
        const bool scoresInTurn = entry.field == &GGame::collectionModeScoresInTurn;
        if (!scoresInTurn || v->GetStringLength() > 0) {
            this->*entry.field = value;
        }
    }
    for (const auto& entry : level_file::kCollectionTypes) {
        if (auto* v = json::find(object, entry.key)) {
            this->*entry.field = json::string(*v, entry.key);
        }
    }
}

void GGame::readIngredientSettings(const rapidjson::Value& object)
{
    if (auto* v = json::find(object, "numIngredientsOnScreen")) {
        numIngredientsOnScreen = json::integer(*v, "numIngredientsOnScreen");
    }
    if (auto* v = json::find(object, "ingredientSpawnDensity")) {
        ingredientSpawnDensity = json::clamp32(json::numberText(*v, "ingredientSpawnDensity"));
    }
    // With ingredients in the level, a missing, zero or negative setting is raised to a usable
    // one: 1 piece on screen and a density of 10. Without ingredients both stay as read.
    if (!ingredients.empty()) {
        if (numIngredientsOnScreen < 1) {
            numIngredientsOnScreen = 1;
        }
        if (ingredientSpawnDensity < 1) {
            ingredientSpawnDensity = 10;
        }
    }
}

void GGame::readMarkMap(const rapidjson::Value& object)
{
    const rapidjson::Value* v = json::find(object, "markMap");
    if (v == nullptr) {
        return;
    }
    // The mark map's shape is not compared with the tile map. Codes other than 1 and 2 are
    // skipped, so a larger mark map is accepted as long as checkBoard finds the marked cells
    // themselves on the board.
    const IntRows marks = json::integerRows(*v, "markMap");
    spawnCells.clear();
    markedCells2.clear();
    for (std::size_t r = 0; r < marks.size(); ++r) {
        for (std::size_t c = 0; c < marks[r].size(); ++c) {
            // The position takes the column first while the map is indexed by row: marks[2][5]
            // becomes position (5, 2).
            const BubblePosition position(static_cast<std::int32_t>(c),
                                          static_cast<std::int32_t>(r));
            if (marks[r][c] == 1) {
                spawnCells.push_back(position);
            } else if (marks[r][c] == 2) {
                markedCells2.push_back(position);
            }
        }
    }
}

// The board the level describes must be one the board can build: a non-empty rectangle of at
// most kMaxRows x kMaxColumns, known codes, maps of the same shape and at least one score target.
void GGame::checkBoard() const
{
    // This test comes first because the column count below is taken from tileMap[0].
    if (tileMap.empty() || tileMap[0].empty()) {
        throw MalformedJson("the tile map is empty");
    }
    const std::size_t columns = tileMap[0].size();
    for (const auto& row : tileMap) {
        if (row.size() != columns) {
            throw MalformedJson("the tile map's rows differ in length");
        }
    }
    if (tileMap.size() > static_cast<std::size_t>(kMaxRows) ||
        columns > static_cast<std::size_t>(kMaxColumns)) {
        // The text spells out the limits, so it has to change together with kMaxRows and
        // kMaxColumns.
        throw MalformedJson("the board is larger than 9 x 9 cells");
    }
    level_file::requireCodes(tileMap, "tileMap", kMaxCellKind);
    level_file::requireCodes(crysMap, "crysMap", kMaxBallCode);
    level_file::requireCodes(educMap, "educMap", kMaxBallCode);
    // The tile map is known to be a rectangle within the limits by now, so matching it is enough
    // to bound the other two maps as well.
    level_file::requireShape(crysMap, "crysMap", tileMap);
    level_file::requireShape(educMap, "educMap", tileMap);
    const int rows = static_cast<int>(tileMap.size());
    // Only the upper bounds need testing, since readMarkMap builds these positions from loop
    // indices, which are never negative.
    for (const BubblePosition& p : spawnCells) {
        if (p.row >= rows || p.column >= static_cast<int>(columns)) {
            throw MalformedJson("\"markMap\" marks a cell outside the board");
        }
    }
    for (const BubblePosition& p : markedCells2) {
        if (p.row >= rows || p.column >= static_cast<int>(columns)) {
            throw MalformedJson("\"markMap\" marks a cell outside the board");
        }
    }
    level_file::requireHintPairs(suggestCord_step1, "suggestCord_step1", static_cast<int>(columns), rows);
    level_file::requireHintPairs(suggestCord_step2, "suggestCord_step2", static_cast<int>(columns), rows);
    if (scoreTargets.empty()) {
        throw MalformedJson("the level has no score targets");
    }
}

void GGame::readIngredients()
{
    // Calling this again during play starts the bookkeeping over: collected returns to 0 and
    // toSpawn to the full total.
    ingredients.clear();
    if (levelDocument.IsNull()) {
        return;
    }
    const rapidjson::Value* parameters = parameterObject(levelDocument);
    const rapidjson::Value* list =
        parameters != nullptr ? json::find(*parameters, "ingredients") : nullptr;
    if (list == nullptr) {
        return;
    }
    if (!list->IsArray()) {
        throw MalformedJson("member \"ingredients\" is not an array");
    }
    std::size_t index = 0;
    for (const rapidjson::Value& entry : list->GetArray()) {
        // Entries are matched to kinds by place, and those beyond the second are ignored. Counts
        // of 12 and 5 give kind 8 a total of 12 and kind 9 a total of 5.
        if (index == std::size(level_file::kIngredientKinds)) {
            break;
        }
        const std::int32_t count = json::clamp32(json::numberText(entry, "ingredients"));
        // A count of 0 still creates a counter, so `ingredients` is no longer empty and
        // readIngredientSettings applies its minimums.
        IngredientCounter& counter = ingredients[level_file::kIngredientKinds[index++]];
        counter.total = count;
        counter.toSpawn = count;
        counter.collected = 0;
    }
}

int GGame::pickIngredientToSpawn(bool consume)
{
    std::vector<int> kinds;
    for (const auto& [kind, counter] : ingredients) {
        if (counter.toSpawn > 0) {
            kinds.push_back(kind);
        }
    }
    // Returning before the draw means that a call with nothing left to spawn does not advance the
    // random sequence.
    if (kinds.empty()) {
        return 0;
    }
    // The draw is scaled to an index: with kinds 8 and 9 left, 0.7 gives 1.4, cut to 1, so kind 9
    // is picked. The bound on the next line turns a draw of exactly 1 into the last kind instead
    // of reading past the end.
    const auto index = static_cast<std::size_t>(Tools::random() * static_cast<float>(kinds.size()));
    const int kind = kinds[index < kinds.size() ? index : kinds.size() - 1];
    if (consume) {
        consumeIngredientSpawn(kind);
    }
    return kind;
}

void GGame::consumeIngredientSpawn(int kind)
{
    auto found = ingredients.find(kind);
    // Unknown kinds and kinds with nothing left are ignored, so toSpawn is not lowered below 0 and
    // no counter is created.
    if (found != ingredients.end() && found->second.toSpawn > 0) {
        --found->second.toSpawn;
    }
}

void GGame::addCollectedIngredient(int kind)
{
    // A kind without a counter gets one with total and toSpawn 0, so it neither holds up
    // areIngredientsCollected nor is offered by pickIngredientToSpawn.
    ++ingredients[kind].collected;
}

bool GGame::areIngredientsCollected() const
{
    for (const auto& [kind, counter] : ingredients) {
        if (counter.collected < counter.total) {
            return false;
        }
    }
    return true;
}

bool GGame::isBoosterChosen(int id) const
{
    // The presence of the key decides, and the stored bool is not looked at: an entry mapped to
    // false still counts as chosen.
    return chosenBoosters.count(std::to_string(id)) != 0;
}

void GGame::removeChosenBooster(int id)
{
    chosenBoosters.erase(std::to_string(id));
}

bool GGame::checkRandomTimer()
{
    // Whole seconds since the timer was armed: the timer keeps to the level's own time, not
    // to where the wall clock's seconds happen to turn, so a seeded level draws alike every run.
    const std::int64_t nowMs = level_file::nowMilliseconds();
    // The first call after a reset only arms the timer and returns false, so the delay counts from
    // that call and not from the loading of the level.
    if (!randomTimerArmed) {
        randomTimerArmed = true;
        randomTimerOrigin = nowMs;
        // Adding 1 keeps the divisor from being 0. A draw of 0.5 gives 4, so a timeLimit of 60
        // puts the first chance 15 seconds after arming; a timeLimit of 0 allows a chance on the
        // very next call.
        const auto divisor = static_cast<std::uint32_t>(Tools::random() * 6.0f + 1.0f);
        randomTimerNext = static_cast<std::uint32_t>(timeLimit) / divisor;
        return false;
    }
    const std::int64_t now = (nowMs - randomTimerOrigin) / 1000;
    if (now < randomTimerNext) {
        return false;
    }
    // The next chance is counted from this call, whether or not the draw succeeds. A call at
    // second 20 blocks further draws until second 22, and chances missed between calls are not
    // made up.
    randomTimerNext = now + 2;
    return Tools::random() < 0.38f;
}

}  // namespace game
