#pragma once

// Helpers shared by the game shell tests: a resource folder in a temporary directory that the
// file search paths point at, files written through the game's cipher, and the log lines seen.

#include "base/Log.h"
#include "shell/SaveCipher.h"
#include "storage/FileUtils.h"
#include "storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shelltest {

/// Points the search paths at a fresh temporary folder and records the log while it lives.
class ResourceFolder {
public:
    ResourceFolder()
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({temp.path()});
        engine::setLogListener([this](const std::string& line) { logLines.push_back(line); });
    }
    ~ResourceFolder()
    {
        engine::setLogListener(nullptr);
        engine::FileUtils::destroyInstance();
    }

    /// Writes `text` enciphered with the game's key to `name` inside the folder.
    void writeEnciphered(const std::string& name, const std::string& text)
    {
        writePlain(name, game::SaveCipher::encipher(text));
    }
    /// Writes `bytes` as they are.
    void writePlain(const std::string& name, const std::string& bytes)
    {
        engine::storagetest::writeFile(temp / name, bytes);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    /// The number of log lines that mention `text`.
    int linesMentioning(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : logLines) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    engine::storagetest::TemporaryDirectory temp;
    std::vector<std::string> logLines;
};

}  // namespace shelltest
