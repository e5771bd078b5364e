#include "storage/UserDefault.h"

#include "base/Log.h"
#include "base/base64.h"
#include "storage/AtomicFile.h"
#include "storage/DamagedCopies.h"
#include "storage/FileUtils.h"
#include "storage/NumberText.h"
#include "storage/SettingsFile.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
namespace user_default {

UserDefault* s_userDefault = nullptr;
std::string s_userDefaultSettingsPath;
std::string s_userDefaultOldFilePath;

// ---- reading one type out of whatever a key holds ----

template <typename... Handlers>
struct UserDefaultVisitor : Handlers... {
    using Handlers::operator()...;
};
template <typename... Handlers>
UserDefaultVisitor(Handlers...) -> UserDefaultVisitor<Handlers...>;

// A text read as a flag the way the platform store reads one: after white space, an optional
// sign and leading zeros, true on Y, y, T, t or a digit 1 to 9.
bool textAsBool(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i == text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

int realAsInt(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

std::optional<double> asReal(const SettingValue& value)
{
    return std::visit(UserDefaultVisitor{
                          [](bool v) -> std::optional<double> { return v ? 1.0 : 0.0; },
                          [](int v) -> std::optional<double> { return double(v); },
                          [](float v) -> std::optional<double> { return double(v); },
                          [](double v) -> std::optional<double> { return v; },
                          [](const std::string& v) -> std::optional<double> {
                              return NumberText::leadingDouble(v.c_str());
                          },
                          [](const SettingBytes&) -> std::optional<double> { return std::nullopt; },
                      },
                      value);
}

std::optional<bool> asBool(const SettingValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) return textAsBool(*text);
    const auto real = asReal(value);
    if (!real) return std::nullopt;
    return *real != 0.0;
}

std::optional<int> asInt(const SettingValue& value)
{
    if (const auto* number = std::get_if<int>(&value)) return *number;
    if (const auto* text = std::get_if<std::string>(&value)) {
        return NumberText::leadingInt(text->c_str());
    }
    const auto real = asReal(value);
    if (!real) return std::nullopt;
    return realAsInt(*real);
}

std::optional<std::string> asString(const SettingValue& value)
{
    return std::visit(UserDefaultVisitor{
                          [](bool v) -> std::optional<std::string> { return v ? "1" : "0"; },
                          [](int v) -> std::optional<std::string> { return std::to_string(v); },
                          [](float v) -> std::optional<std::string> {
                              return NumberText::formatFloat(v);
                          },
                          [](double v) -> std::optional<std::string> {
                              return NumberText::formatDouble(v);
                          },
                          [](const std::string& v) -> std::optional<std::string> { return v; },
                          [](const SettingBytes&) -> std::optional<std::string> {
                              return std::nullopt;
                          },
                      },
                      value);
}

Data bytesAsData(const std::string& bytes)
{
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(bytes.data()),
              static_cast<std::int64_t>(bytes.size()));
    return data;
}

// ---- the older XML file ----

// The first text inside an entry (comments before it are skipped); null when it holds none.
const tinyxml2::XMLText* firstText(const tinyxml2::XMLElement& entry)
{
    for (const tinyxml2::XMLNode* child = entry.FirstChild(); child; child = child->NextSibling()) {
        if (const tinyxml2::XMLText* text = child->ToText()) return text;
    }
    return nullptr;
}

// One access to the older settings file: loads it, finds a key's entry, removes entries.
class UserDefaultOldFile {
public:
    UserDefaultOldFile(const std::string& path, bool& errorLogged)
        : _path(path), _errorLogged(errorLogged)
    {
    }

    // The entry of `key`, or null (the steps of the lookup are in the comments).
    tinyxml2::XMLElement* find(const char* key)
    {
        // 1. No key, or no file: no entry.
        if (!key || _path.empty() || !FileUtils::getInstance()->isFileExist(_path)) return nullptr;
        // 2. An unreadable or empty file: logged, no entry.
        const std::string text = FileUtils::getInstance()->getStringFromFile(_path);
        if (text.empty()) return logOnce("can not read xml file");
        // 3. A document without a root element (or not well-formed): logged, no entry. The
        //    file is left as it is.
        _document.Parse(text.c_str(), text.size());
        tinyxml2::XMLElement* root = _document.Error() ? nullptr : _document.RootElement();
        if (!root) return logOnce("read root node error");
        // 4. A root without entries: the file has served its purpose and is deleted.
        if (!root->FirstChildElement()) {
            std::remove(_path.c_str());
            return nullptr;
        }
        // 5. The first entry named exactly like the key.
        for (tinyxml2::XMLElement* entry = root->FirstChildElement(); entry;
             entry = entry->NextSiblingElement()) {
            if (std::strcmp(entry->Name(), key) == 0) return entry;
        }
        return nullptr;
    }

    // Removes an entry found by find() and writes the file back; false (logged) when it
    // cannot be written.
    bool remove(tinyxml2::XMLElement* entry)
    {
        if (!entry) return true;
        entry->Parent()->DeleteChild(entry);
        tinyxml2::XMLPrinter printer;
        _document.Print(&printer);
        return AtomicFile::write(_path, printer.CStr(),
                                 static_cast<std::size_t>(printer.CStrSize() - 1),
                                 AtomicFile::kPrivateMode);
    }

private:
    tinyxml2::XMLElement* logOnce(const char* message)
    {
        if (!_errorLogged) log("UserDefault: %s: %s", message, _path.c_str());
        _errorLogged = true;
        return nullptr;
    }

    const std::string& _path;
    bool& _errorLogged;
    tinyxml2::XMLDocument _document;
};

}  // namespace user_default
}  // namespace

// ---------------------------------------------------------------------------------------------
// the store's state

struct UserDefault::Store {
    std::string settingsPath;
    std::string oldFilePath;
    SettingsMap values;
    bool dirty = false;
    bool oldFileErrorLogged = false;
    // Keys whose older entry was migrated but could not be removed from that file: the entry
    // is stale and must not be migrated again.
    std::set<std::string> staleOldEntries;
    // Keys the settings file held when the store was opened: newer than any older entry.
    std::set<std::string> keysReadAtStart;

    void load();
    void keepDamagedFileAside(const std::string& error);
    bool save();
    void removeLeftoverTemporaryFiles() const;

    // Finds the key's older entry; null when there is none or it is stale.
    tinyxml2::XMLElement* findOldEntry(user_default::UserDefaultOldFile& oldFile, const char* key) const
    {
        if (key && staleOldEntries.count(key)) return nullptr;
        return oldFile.find(key);
    }

    void removeOldEntry(user_default::UserDefaultOldFile& oldFile, tinyxml2::XMLElement* entry, const char* key)
    {
        if (entry && !oldFile.remove(entry)) staleOldEntries.insert(key);
    }

    void store(const char* key, SettingValue value)
    {
        values[key] = std::move(value);
        dirty = true;
    }

    // Removes the key's older entry, then stores the value.
    void set(const char* key, SettingValue value)
    {
        if (!key) {
            log("UserDefault: a value cannot be stored without a key");
            return;
        }
        user_default::UserDefaultOldFile oldFile(oldFilePath, oldFileErrorLogged);
        removeOldEntry(oldFile, findOldEntry(oldFile, key), key);
        store(key, std::move(value));
    }

    // Migrates the key's older entry when it has a readable value (parse returns none when
    // it has not) and the settings file did not hold the key at start, then returns what the
    // store holds under the key.
    template <typename Parse>
    const SettingValue* get(const char* key, Parse parse)
    {
        if (!key) return nullptr;
        user_default::UserDefaultOldFile oldFile(oldFilePath, oldFileErrorLogged);
        tinyxml2::XMLElement* entry = findOldEntry(oldFile, key);
        if (entry && keysReadAtStart.count(key)) {
            // The settings file already held this key: it was moved in by an earlier run whose
            // removal of the entry failed, and the value may have changed since. The entry is
            // stale and goes without replacing it.
            removeOldEntry(oldFile, entry, key);
        } else if (entry) {
            const tinyxml2::XMLText* text = user_default::firstText(*entry);
            if (!entry->FirstChild()) {
                removeOldEntry(oldFile, entry, key);  // nothing to migrate
            } else if (!text) {
                // Only markup and no text: left in the file, unread.
            } else if (std::optional<SettingValue> value = parse(text->Value())) {
                // The migrated value reaches the new file before its older entry goes, so a
                // crash in between loses nothing; if it cannot be written, the entry stays.
                store(key, std::move(*value));
                if (save()) removeOldEntry(oldFile, entry, key);
            }
        }
        const auto found = values.find(key);
        return found == values.end() ? nullptr : &found->second;
    }
};

void UserDefault::Store::load()
{
    removeLeftoverTemporaryFiles();
    struct stat info {};
    if (::stat(settingsPath.c_str(), &info) != 0) return;  // no file yet: an empty store
    std::string error = "cannot read the file";
    std::FILE* file = std::fopen(settingsPath.c_str(), "rb");
    if (file) {
        std::string text;
        char chunk[65536];
        std::size_t read;
        while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, read);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) error = "cannot read the file";
        const bool parsed = !failed && SettingsFile::parse(text.data(), text.size(), values, error);
        for (const auto& entry : values) keysReadAtStart.insert(entry.first);
        if (parsed) return;
    }
    keepDamagedFileAside(error);
}

// Moves the damaged file to a name no earlier copy holds, then writes the settings that could
// be read, so the store on disk is whole again. When they cannot be written (a full disk), the
// damaged file comes back in its place, the copy staying aside where a link allows it: the next
// start reads them from it again, where it would otherwise find no settings at all.
void UserDefault::Store::keepDamagedFileAside(const std::string& error)
{
    const std::string keptAs = DamagedCopies::moveAside(settingsPath);
    if (keptAs.empty()) {
        log("UserDefault: '%s' is damaged (%s); %zu readable settings kept, but the file cannot be "
            "moved aside: %s",
            settingsPath.c_str(), error.c_str(), values.size(), std::strerror(errno));
        return;
    }
    log("UserDefault: '%s' is damaged (%s); %zu readable settings kept, the file is kept as '%s'",
        settingsPath.c_str(), error.c_str(), values.size(), keptAs.c_str());
    dirty = true;
    if (save()) return;
    if (::link(keptAs.c_str(), settingsPath.c_str()) == 0 || ::rename(keptAs.c_str(), settingsPath.c_str()) == 0) {
        log("UserDefault: the readable settings cannot be written; '%s' stays in place until they are",
            settingsPath.c_str());
    } else {
        log("UserDefault: the readable settings cannot be written, nor '%s' put back: %s", keptAs.c_str(),
            std::strerror(errno));
    }
}

void UserDefault::Store::removeLeftoverTemporaryFiles() const
{
    const auto slash = settingsPath.find_last_of('/');
    if (slash == std::string::npos) return;
    const std::string directory = settingsPath.substr(0, slash + 1);
    const std::string prefix = AtomicFile::temporaryPrefix(settingsPath.substr(slash + 1));
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            !AtomicFile::isOwnedByLiveProcess(entry->d_name)) {
            ::unlink((directory + entry->d_name).c_str());
        }
    }
    ::closedir(listing);
}

bool UserDefault::Store::save()
{
    if (!dirty) return true;
    if (!AtomicFile::write(settingsPath, SettingsFile::serialize(values), AtomicFile::kPrivateMode)) {
        return false;
    }
    dirty = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// lifetime

UserDefault::UserDefault(const std::string& settingsPath, const std::string& oldFilePath)
    : _store(std::make_unique<Store>())
{
    _store->settingsPath = settingsPath;
    _store->oldFilePath = oldFilePath;
    _store->load();
}

UserDefault::~UserDefault() { _store->save(); }

UserDefault* UserDefault::getInstance()
{
    if (user_default::s_userDefault) return user_default::s_userDefault;
    FileUtils* files = FileUtils::getInstance();
    user_default::s_userDefaultSettingsPath = files->getWritablePath() + kSettingsFileName;
    const std::string caches = files->getCachesPath();
    user_default::s_userDefaultOldFilePath = caches.empty() ? "" : caches + kOldFileName;
    user_default::s_userDefault = new UserDefault(user_default::s_userDefaultSettingsPath, user_default::s_userDefaultOldFilePath);
    return user_default::s_userDefault;
}

void UserDefault::destroyInstance()
{
    delete user_default::s_userDefault;
    user_default::s_userDefault = nullptr;
}

bool UserDefault::flushPendingChanges() { return !user_default::s_userDefault || user_default::s_userDefault->flush(); }

std::string UserDefault::getXMLFilePath() { return user_default::s_userDefaultOldFilePath; }

std::string UserDefault::getSettingsFilePath() { return user_default::s_userDefaultSettingsPath; }

void UserDefault::removeXMLFile()
{
    const std::string& path = user_default::s_userDefaultOldFilePath;
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path)) return;
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    tinyxml2::XMLDocument document;
    if (!text.empty() && document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS &&
        document.RootElement() != nullptr) {
        FileUtils::getInstance()->removeFile(path);
        return;
    }
    const std::string keptAs = DamagedCopies::moveAside(path);
    if (keptAs.empty()) {
        log("UserDefault: the older settings file '%s' cannot be read nor moved aside: %s", path.c_str(),
            std::strerror(errno));
    } else {
        log("UserDefault: the older settings file '%s' cannot be read; it is kept as '%s'", path.c_str(),
            keptAs.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// reading

bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    const SettingValue* value = _store->get(key, [](const char* text) -> std::optional<SettingValue> {
        return std::strcmp(text, "true") == 0;
    });
    const auto result = value ? user_default::asBool(*value) : std::nullopt;
    return result.value_or(defaultValue);
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    const SettingValue* value = _store->get(key, [](const char* text) -> std::optional<SettingValue> {
        return NumberText::leadingInt(text);
    });
    const auto result = value ? user_default::asInt(*value) : std::nullopt;
    return result.value_or(defaultValue);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    const SettingValue* value = _store->get(key, [](const char* text) -> std::optional<SettingValue> {
        return static_cast<float>(NumberText::leadingDouble(text));
    });
    const auto result = value ? user_default::asReal(*value) : std::nullopt;
    return result ? static_cast<float>(*result) : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    const SettingValue* value = _store->get(key, [](const char* text) -> std::optional<SettingValue> {
        return NumberText::leadingDouble(text);
    });
    const auto result = value ? user_default::asReal(*value) : std::nullopt;
    return result.value_or(defaultValue);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    const SettingValue* value = _store->get(key, [](const char* text) -> std::optional<SettingValue> {
        return std::string(text);
    });
    const auto result = value ? user_default::asString(*value) : std::nullopt;
    return result.value_or(defaultValue);
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    const SettingValue* value = _store->get(key, [](const char* text) -> std::optional<SettingValue> {
        unsigned char* decoded = nullptr;
        const int length = base64Decode(reinterpret_cast<const unsigned char*>(text),
                                        static_cast<unsigned int>(std::strlen(text)), &decoded);
        if (!decoded) return std::nullopt;  // the entry stays in the older file
        SettingBytes bytes{std::string(reinterpret_cast<const char*>(decoded), std::size_t(length))};
        std::free(decoded);
        return bytes;
    });
    const auto* bytes = value ? std::get_if<SettingBytes>(value) : nullptr;
    return bytes ? user_default::bytesAsData(bytes->bytes) : defaultValue;
}

// ---------------------------------------------------------------------------------------------
// writing

void UserDefault::setBoolForKey(const char* key, bool value) { _store->set(key, value); }

void UserDefault::setIntegerForKey(const char* key, int value) { _store->set(key, value); }

void UserDefault::setFloatForKey(const char* key, float value) { _store->set(key, value); }

void UserDefault::setDoubleForKey(const char* key, double value) { _store->set(key, value); }

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    _store->set(key, std::string(value.c_str()));
}

void UserDefault::setDataForKey(const char* key, const Data& value)
{
    const auto* bytes = reinterpret_cast<const char*>(value.getBytes());
    _store->set(key, SettingBytes{bytes ? std::string(bytes, std::size_t(value.getSize())) : ""});
}

bool UserDefault::flush() { return _store->save(); }

void UserDefault::deleteValueForKey(const char* key)
{
    if (!key) return;
    // An entry still in the older file would bring the value back at the next read.
    user_default::UserDefaultOldFile oldFile(_store->oldFilePath, _store->oldFileErrorLogged);
    _store->removeOldEntry(oldFile, _store->findOldEntry(oldFile, key), key);
    if (_store->values.erase(key) > 0) _store->dirty = true;
    flush();
}

}  // namespace engine
