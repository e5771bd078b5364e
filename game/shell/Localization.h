#pragma once

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace game {

/// The strings file the game reads.
constexpr const char* kLocalizedStringsFile = "language/en/LocalizedString.xml";

/// The label font file of the screens: "fonts/UnicodeSubset.ttf" until the strings file is
/// chosen, then "fonts/GameSans-BoldCond.ttf".
const std::string& localizedFontFile();

/// Names the strings file and switches the label font to the game's font.
std::string chooseLanguageFiles();

/// The parsed strings file, read on first use; empty (no children) when it cannot be read
/// (logged once).
const tinyxml2::XMLDocument& getLocalizedStringsDocument();
/// Forgets the parsed strings file and the missing keys logged, so the next lookup reads it
/// again (tests, reloads).
void resetLocalizedStrings();

/// The text of `key`: line breaks for "\n" pairs and "%s" for "{0}" to "{3}"; the key itself
/// when it has no entry (logged once per key while the strings file read stays in use).
std::string getLocalizedString(const std::string& key);
/// True when `key` has an entry (a key without one is not logged here).
bool hasLocalizedString(const std::string& key);
/// The text of `key` with each "%s" replaced by the next argument in order ("%%" gives "%";
/// missing arguments give nothing). The text is never used as a printf format. At most 4095
/// characters.
std::string formatLocalizedString(const std::string& key, const std::vector<std::string>& arguments);

}  // namespace game
