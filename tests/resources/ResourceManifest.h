#pragma once

// The manifest of resource names (resources/manifest.txt), expanded: one entry per name.

#include <map>
#include <string>
#include <vector>

namespace engine::test {

struct ManifestEntry {
    std::string kind;     // texture, image, sheet, frame, picture, animation, sound, particle, font
    std::string name;     // the expanded name (for an animation: the animation's name)
    std::vector<std::string> frames;  // an animation's frame names, in order
    std::string where;    // "manifest.txt:12: " for messages
    std::map<std::string, std::string> values;  // the line's key=value settings
};

/// Every entry of the manifest at `path`; names with %d are expanded. Fails the calling test
/// (ADD_FAILURE) on a line it cannot read.
std::vector<ManifestEntry> readResourceManifest(const std::string& path);

/// The entries of one kind.
std::vector<ManifestEntry> manifestEntries(const std::vector<ManifestEntry>& all, const std::string& kind);

/// The built resource root and the source directory, from the build.
std::string builtResourceRoot();
std::string resourceSourceDirectory();

}  // namespace engine::test
