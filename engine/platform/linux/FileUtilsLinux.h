#pragma once

#include "storage/FileUtils.h"

namespace engine {

/// The file service on Linux. Relative search paths are looked up in the resource root, the
/// directory of the installed resources, as an application bundle would be; the writable
/// directory is $XDG_DATA_HOME/copper-lark/ (created on first use) and the caches directory
/// $XDG_CACHE_HOME/copper-lark/.
///
/// The resource root is, in this order: the --resources program option, the environment
/// variable COPPER_RESOURCES, or the "resources" directory next to the executable. A relative
/// root is made absolute, so every full path found is absolute.
class FileUtilsLinux : public FileUtils {
public:
    /// The environment variable naming the resource root.
    static constexpr const char* kResourcesVariable = "COPPER_RESOURCES";

    FileUtilsLinux();

    /// The resource root, an absolute path ending in "/" ("" when none could be determined).
    const std::string& getResourceRootPath() const { return _resourceRootPath; }
    /// Points relative lookups at another resource root (a relative one is taken from the
    /// current directory, a final "/" is added) and empties the full-path cache.
    void setResourceRootPath(const std::string& path);

    /// The path set with setWritablePath, else the XDG data directory of the game.
    std::string getWritablePath() const override;
    /// The XDG cache directory of the game (not created).
    std::string getCachesPath() const override;

    /// The resource root this process would use by default (see the class comment).
    static std::string defaultResourceRootPath();

protected:
    bool isFileExistInternal(const std::string& filePath) const override;
    bool isDirectoryExistInternal(const std::string& dirPath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;

private:
    // Absolute paths stay; relative ones are taken inside the resource root.
    std::string locate(const std::string& path) const;

    std::string _resourceRootPath;
};

}  // namespace engine
