#pragma once

#include "shell/BubblePosition.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace game {

/// Ingredient bookkeeping of one ingredient kind (ball codes 8 and 9).
struct IngredientCounter {
    std::int32_t total = 0;     ///< pieces the level asks for
    std::int32_t collected = 0; ///< pieces brought down so far
    std::int32_t toSpawn = 0;   ///< pieces the generator may still create
};

/// The level being played: its parameters read from the level file, the running score and the
/// boosters chosen for it. One instance for the whole process.
///
/// A level file is "LevelData/OLD/Game_level_<n>.txt", enciphered with the save-data cipher,
/// holding a JSON object. Parameters are public fields: the board reads them directly.
class GGame {
public:
    using IntRows = std::vector<std::vector<std::int32_t>>;

    /// Largest board a level may describe.
    static constexpr int kMaxRows = 9;
    static constexpr int kMaxColumns = 9;
    /// Highest cell kind of "tileMap" and highest ball code of "crysMap" and "educMap".
    static constexpr int kMaxCellKind = 33;
    static constexpr int kMaxBallCode = 2000;  // 2000 marks a big rune's top-left cell

    /// The six level types.
    static const char* const kTypeMove;
    static const char* const kTypeClear;
    static const char* const kTypeTime;
    static const char* const kTypeIngredients;
    static const char* const kTypePuzzle;
    static const char* const kTypeCollect;

    virtual ~GGame() = default;

    /// The instance, created on first use.
    static GGame* getInstance();

    /// The file name of level n.
    static std::string levelFileName(int n);

    /// Resets the level state and loads level n. False (one logged line naming the file) when
    /// the file is missing, does not decipher, does not parse or is malformed; the level state
    /// then stays cleared.
    bool loadLevel(int n);
    /// Resets the level state and loads a level from its deciphered JSON text; `source` names
    /// it in the log. False (logged) as for loadLevel.
    bool loadLevelFromText(int n, const std::string& text, const std::string& source);

    /// Rebuilds the ingredient counters from the loaded level document.
    void readIngredients();
    /// A random ingredient kind whose toSpawn is above 0 (0 when none); `consume` also lowers it.
    int pickIngredientToSpawn(bool consume);
    /// Lowers toSpawn of `kind` by 1 when it is above 0.
    void consumeIngredientSpawn(int kind);
    /// Raises collected of `kind` by 1 (creating its counter when missing).
    void addCollectedIngredient(int kind);
    /// True when every kind has collected at least its total (true for no kinds).
    bool areIngredientsCollected() const;

    std::int64_t getScore() const { return score; }
    void setScore(std::int64_t value) { score = value; }

    /// Replaces the chosen boosters.
    void setChosenBoosters(const std::map<std::string, bool>& chosen) { chosenBoosters = chosen; }
    /// The chosen boosters not yet used up by the board.
    const std::map<std::string, bool>& getChosenBoosters() const { return chosenBoosters; }
    /// True when the decimal text of `id` is a chosen booster.
    bool isBoosterChosen(int id) const;
    /// Forgets a chosen booster.
    void removeChosenBooster(int id);

    /// The random timer of the next-ball generator: true at most every 2 s, with a 38 % chance.
    bool checkRandomTimer();

    /// The group of a level number: n div 1000.
    static int getLevelGroup(int n) { return n / 1000; }
    bool isRegularLevel() const { return getLevelGroup(level) == 0; }
    bool isBonusLevel() const { return getLevelGroup(level) == 1; }
    bool isGroup4Level() const { return getLevelGroup(level) == 4; }
    bool isGroup8Level() const { return getLevelGroup(level) == 8; }

    // Level parameters.
    std::int32_t questballGen = 0;
    std::int32_t numberOfColours = 0;
    std::int32_t reflectGen = 0;
    std::int32_t bombTimer = 0;
    bool minusballGen = false;
    bool bombGen = false;
    bool colorPotGen = false;
    bool rainbowGen = false;
    std::vector<std::int64_t> scoreTargets;
    IntRows tileMap;
    IntRows crysMap;
    IntRows educMap;
    std::string type;
    std::int32_t timeLimit = 0;
    std::int32_t moveLimit = 0;
    IntRows suggestCord_step1;
    IntRows suggestCord_step2;
    std::int64_t score = 0;
    std::int32_t pieceCount = 0;
    std::int32_t movesUsed = 0;
    std::int32_t numIngredientsOnScreen = 0;
    std::int32_t ingredientSpawnDensity = 0;
    std::vector<BubblePosition> spawnCells;
    std::vector<BubblePosition> markedCells2;
    bool randomTimerArmed = false;
    std::int64_t randomTimerOrigin = 0;  ///< wall time in ms when the random timer was armed
    std::int64_t randomTimerNext = 0;    ///< seconds after arming
    std::int32_t collectionModeCrystalsTotal = 0;
    std::int32_t collectionModeCrystalsTotal2 = 0;
    std::int32_t collectionModeMixesTotal = 0;
    std::int32_t collectionModeActivatedCrystalsTotal = 0;
    std::int32_t collectionModeBlocksTotal = 0;
    std::int32_t collectionModeScoresInTurn = 0;
    std::int32_t collectionModeCrystalsColor = 0;
    std::int32_t collectionModeCrystalsColor2 = 0;
    std::string collectionModeMixesType;
    std::string collectionModeActivatedCrystalsType;
    std::string collectionModeBlocksType;
    bool isSwirlActive = false;
    std::int32_t swirlPeriod = 0;
    std::int32_t multiSwirlCount = 0;
    std::map<std::int32_t, IngredientCounter> ingredients;
    std::int32_t level = 0;
    rapidjson::Document levelDocument;
    std::map<std::string, bool> chosenBoosters;
    bool continueToNextLevel = false;
    bool replayLevel = false;
    std::int32_t playedLevel = 0;

private:
    GGame() = default;

    void resetLevelState(int n);
    void readLevelData(const rapidjson::Value& object);
    void readSwitchesAndLimits(const rapidjson::Value& object);
    void readMaps(const rapidjson::Value& object);
    void readSwirl(const rapidjson::Value& object);
    void readCollectionMode(const rapidjson::Value& object);
    void readIngredientSettings(const rapidjson::Value& object);
    void readMarkMap(const rapidjson::Value& object);
    void checkBoard() const;
    static const rapidjson::Value* parameterObject(const rapidjson::Value& root);
};

}  // namespace game
