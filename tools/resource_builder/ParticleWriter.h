#pragma once

#include "SourceLine.h"

#include "base/Value.h"

#include <string>
#include <vector>

namespace resource_builder {

/// Writes particle property lists: every one of the format's 56 keys, each taken from the
/// source line (key=value, named as in the file) or from the format's neutral default.
///
/// One line per file:   <file.plist> key=value ...
class ParticleWriter {
public:
    /// The 56 keys in file order.
    static const std::vector<std::string>& keys();
    /// The dictionary of one source line; BuildError on a key the format does not have.
    static engine::ValueMap dictionary(const SourceLine& line);
    /// Reads the source and writes each file into `directory`; returns the file names.
    static std::vector<std::string> build(const std::string& sourcePath, const std::string& directory);
};

}  // namespace resource_builder
