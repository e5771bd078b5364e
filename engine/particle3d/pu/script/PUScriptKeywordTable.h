#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// The fixed words of particle scripts (classes, property names, value words) and the smaller
/// set of material-script words. Comparisons are exact and case-sensitive.
class PUScriptKeywordTable {
public:
    static constexpr std::size_t kCount = 423;
    static constexpr std::size_t kMaterialCount = 27;

    /// The particle-script word at `index`, or null past the end.
    static const char* at(std::size_t index);
    /// Whether `word` is a particle-script word.
    static bool contains(const std::string& word);
    /// The material-script word at `index`, or null past the end.
    static const char* materialAt(std::size_t index);
    /// Whether `word` is a material-script word.
    static bool containsMaterialWord(const std::string& word);
};

}  // namespace engine
