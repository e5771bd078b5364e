#pragma once

#include <cstdint>
#include <string>

namespace soak {

/// Reads the player record a run of the game left on disk, as the game's next start would,
/// and says whether every part of it is whole.
class RecordCheck {
public:
    /// What the check found.
    struct Result {
        bool valid = false;   ///< the store file parses and every stored record reads back
        bool present = false; ///< a record has been saved at all
        int level = 0;        ///< the level reached (when present)
        int lives = 0;
        std::uint32_t coins = 0;
        std::string problem;  ///< what was wrong, when not valid
    };

    /// Checks the record under the data directory `dataHome` (the game's XDG_DATA_HOME). The
    /// files are copied to `scratch` first, so the check never changes the record it reads;
    /// the reading runs in a child process, so each check starts from a fresh process state.
    static Result check(const std::string& dataHome, const std::string& scratch);
};

}  // namespace soak
