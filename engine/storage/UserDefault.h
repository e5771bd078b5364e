#pragma once

#include "base/Data.h"

#include <memory>
#include <string>

namespace engine {

/// The persistent key-value settings store.
///
/// Values keep their type and live in one file in the writable directory
/// ("UserDefault.settings", see SettingsFile). A value written is returned by the next read at
/// once; the file is replaced atomically (so a crash leaves the old file or the new one, never
/// a mix) on flush(), on deleteValueForKey(), on flushPendingChanges() — which the application
/// calls when it goes to the background and when its run loop ends — and when the store is
/// destroyed (the director's shutdown destroys it).
///
/// An older form of the store kept values as texts in "UserDefault.xml" in the caches
/// directory. Whenever a key is read or written, its entry in that file is moved into the
/// store and removed from the file; the file is deleted once it holds no entry. An entry whose
/// key the settings file already held at start (left behind by a removal that failed) is
/// removed without replacing the stored value.
class UserDefault {
public:
    /// The name of the settings file in the writable directory.
    static constexpr const char* kSettingsFileName = "UserDefault.settings";
    /// The name of the older settings file in the caches directory.
    static constexpr const char* kOldFileName = "UserDefault.xml";

    virtual ~UserDefault();

    /// The stored flag; `defaultValue` when the key holds nothing readable as a flag.
    virtual bool getBoolForKey(const char* key, bool defaultValue = false);
    /// The stored integer; `defaultValue` when the key holds nothing readable as a number.
    virtual int getIntegerForKey(const char* key, int defaultValue = 0);
    /// The stored float; `defaultValue` when the key holds nothing readable as a number.
    virtual float getFloatForKey(const char* key, float defaultValue = 0.0f);
    /// The stored double; `defaultValue` when the key holds nothing readable as a number.
    virtual double getDoubleForKey(const char* key, double defaultValue = 0.0);
    /// The stored text (numbers as their text); `defaultValue` when there is none.
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    /// A copy of the stored bytes; a copy of `defaultValue` when the key holds no bytes.
    virtual Data getDataForKey(const char* key, const Data& defaultValue = Data::Null);

    /// Stores a flag (not yet written to disk). A null key is ignored (logged).
    virtual void setBoolForKey(const char* key, bool value);
    /// Stores an integer.
    virtual void setIntegerForKey(const char* key, int value);
    /// Stores a float.
    virtual void setFloatForKey(const char* key, float value);
    /// Stores a double.
    virtual void setDoubleForKey(const char* key, double value);
    /// Stores the text up to its first zero byte.
    virtual void setStringForKey(const char* key, const std::string& value);
    /// Stores all bytes of `value`.
    virtual void setDataForKey(const char* key, const Data& value);

    /// Writes the values to disk now when they changed; false (logged) when the file cannot
    /// be written, in which case the previous file is intact and the values stay pending.
    virtual bool flush();
    /// Removes the key (from the older file too) and flushes.
    virtual void deleteValueForKey(const char* key);

    /// The store, loading the settings file on first use.
    static UserDefault* getInstance();
    /// Flushes and deletes the store; the next getInstance() loads the file again.
    static void destroyInstance();
    /// Flushes the store if it exists, without creating it. The application calls this when
    /// it goes to the background and before it exits. False when a write failed.
    static bool flushPendingChanges();

    /// The path of the older settings file ("" when there is no caches directory).
    static std::string getXMLFilePath();
    /// Removes the older settings file. One that cannot be read as a document (an older store
    /// cut short while it wrote) may still hold a record: it is kept aside as a damaged copy
    /// instead (logged).
    static void removeXMLFile();
    /// The path of the settings file.
    static std::string getSettingsFilePath();

private:
    struct Store;

    UserDefault(const std::string& settingsPath, const std::string& oldFilePath);

    std::unique_ptr<Store> _store;
};

}  // namespace engine
