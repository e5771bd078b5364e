/*
 * Looks up screen texts by key in an XML document that is parsed on the first lookup and then kept
 * until resetLocalizedStrings drops it. A lookup maps the key through the alias table, scans the
 * root's children for an element of that name and turns its numbered placeholders into "%s", which
 * formatLocalizedString then fills. The first load also switches the label font, so code that asks
 * for the font before any lookup gets the initial one.
 */
#include "Localization.h"

#include "base/Log.h"
#include "shell/Tools.h"
#include "storage/FileUtils.h"

#include <tinyxml2.h>

#include <memory>
#include <set>

namespace game {

namespace {
namespace localization {

constexpr const char* kInitialFont = "fonts/UnicodeSubset.ttf";
constexpr const char* kGameFont = "fonts/GameSans-BoldCond.ttf";
constexpr std::size_t kMaxFormatted = 4095;

// Keys looked up under another key.
struct Alias {
    const char* key;
    const char* target;
};
constexpr Alias kAliases[] = {
    {"booster_descript_am_halloween", "booster_descript_am_moves"},
};

std::string& fontFile()
{
    static std::string name = kInitialFont;
    return name;
}

// Null means not loaded yet, while a document without children means the load failed. The
// difference keeps a bad file from being read again on each lookup.
std::unique_ptr<tinyxml2::XMLDocument>& holder()
{
    static std::unique_ptr<tinyxml2::XMLDocument> document;
    return document;
}

// The keys looked up without an entry in the strings file read, each logged once.
std::set<std::string>& reportedKeys()
{
    static std::set<std::string> keys;
    return keys;
}

// Makes one pass only: a target is not itself looked up as an alias.
std::string aliased(const std::string& key)
{
    for (const Alias& alias : kAliases) {
        if (key == alias.key) {
            return alias.target;
        }
    }
    return key;
}

// Compares the root's direct children in file order, so the first of two equal names wins. The
// pointer leads into the held document and is valid until resetLocalizedStrings.
const tinyxml2::XMLElement* findEntry(const std::string& key)
{
    const tinyxml2::XMLElement* container = getLocalizedStringsDocument().FirstChildElement();
    if (container == nullptr) {
        return nullptr;
    }
    for (const tinyxml2::XMLElement* entry = container->FirstChildElement(); entry != nullptr;
         entry = entry->NextSiblingElement()) {
        if (key == entry->Name()) {
            return entry;
        }
    }
    return nullptr;
}

}  // namespace localization
}  // namespace

const std::string& localizedFontFile()
{
    return localization::fontFile();
}

std::string chooseLanguageFiles()
{
    // Happens before the file is read, so the game font is chosen even when the read fails.
    localization::fontFile() = localization::kGameFont;
    return kLocalizedStringsFile;
}

const tinyxml2::XMLDocument& getLocalizedStringsDocument()
{
    auto& document = localization::holder();
    if (document) {
        return *document;
    }
    // Stored before reading, so each failure path below leaves an empty document in place and the
    // error is logged once.
    document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    const std::string fileName = chooseLanguageFiles();
    const engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(fileName);
    if (data.isNull()) {
        engine::log("Strings file %s cannot be read", fileName.c_str());
        return *document;
    }
    if (document->Parse(reinterpret_cast<const char*>(data.getBytes()),
                        static_cast<std::size_t>(data.getSize())) != tinyxml2::XML_SUCCESS) {
        engine::log("Strings file %s is not XML: %s", fileName.c_str(), document->ErrorStr());
        // Clear also resets the error state, so the message has to be logged before it.
        document->Clear();
    }
    return *document;
}

void resetLocalizedStrings()
{
    // Ends the life of elements and document references handed out earlier. The label font keeps
    // its current value.
    localization::holder().reset();
    localization::reportedKeys().clear();
}

std::string getLocalizedString(const std::string& key)
{
    const std::string lookup = localization::aliased(key);
    const tinyxml2::XMLElement* entry = localization::findEntry(lookup);
    if (entry == nullptr) {
        // An unreadable strings file has been reported as such; a key it lacks shows as itself.
        if (getLocalizedStringsDocument().FirstChildElement() != nullptr &&
            localization::reportedKeys().insert(lookup).second) {
            engine::log("Text '%s' has no entry in %s: the key is shown", lookup.c_str(), kLocalizedStringsFile);
        }
        // This is the key after aliasing, so a missing "booster_descript_am_halloween" shows as
        // "booster_descript_am_moves".
        return lookup;
    }
    const char* text = entry->GetText();
    // An entry that exists without text gives an empty string, not its key.
    if (text == nullptr) {
        return "";
    }
    std::string value = text;
    // The file spells a line break as a backslash and an "n"; both characters become one real
    // break.
    Tools::replaceAll(value, "\\n", "\n");
    // The numbers are lost here, so arguments follow the order of appearance: "{1} of {0}" becomes
    // "%s of %s" and the first argument fills the first gap.
    for (const char* placeholder : {"{0}", "{1}", "{2}", "{3}"}) {
        Tools::replaceAll(value, placeholder, "%s");
    }
    return value;
}

bool hasLocalizedString(const std::string& key)
{
    return localization::findEntry(localization::aliased(key)) != nullptr;
}

std::string formatLocalizedString(const std::string& key, const std::vector<std::string>& arguments)
{
    const std::string format = getLocalizedString(key);
    std::string result;
    std::size_t next = 0;
    // "Level %s: 100%%" with the argument "7" gives "Level 7: 100%". Inserted arguments are not
    // scanned again, so a "%s" inside one stays as it is, and a single "%" before another
    // character is copied.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next < arguments.size()) {
                result += arguments[next];
            }
            ++next;
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            result += '%';
            ++i;
        } else {
            result += format[i];
        }
    }
    if (result.size() > localization::kMaxFormatted) {
        result.resize(localization::kMaxFormatted);
    }
    return result;
}

}  // namespace game
