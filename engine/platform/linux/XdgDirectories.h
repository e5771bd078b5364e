#pragma once

#include <string>

namespace engine {

/// The per-user directories of the XDG base-directory convention, and the game's own
/// directories under them. Every returned directory ends in "/"; "" when no home directory
/// can be found.
class XdgDirectories {
public:
    /// The name of the game's directories under the base directories.
    static constexpr const char* kApplicationDirectoryName = "copper-lark";

    /// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share/.
    static std::string dataHome();
    /// $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache/.
    static std::string cacheHome();
    /// dataHome() + "copper-lark/": where the game writes its files and settings.
    static std::string applicationDataDirectory();
    /// cacheHome() + "copper-lark/".
    static std::string applicationCacheDirectory();
    /// $HOME, or the account's home directory when HOME is unset; "" when neither is known.
    static std::string homeDirectory();
};

}  // namespace engine
