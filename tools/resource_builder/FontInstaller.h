#pragma once

#include <string>
#include <vector>

namespace resource_builder {

/// Installs the game's TrueType fonts from freely licensed Debian font packages, with the
/// package's licence beside them.
///
/// One line per font:   <game file> from=<installed font> package=<Debian package>
///                      licence=<the package's copyright file>
class FontInstaller {
public:
    /// Copies each font to <root>/<game file> and each licence to
    /// <font directory>/LICENSE.<package>; BuildError when a source file is missing.
    static std::vector<std::string> build(const std::string& sourcePath, const std::string& root);
};

}  // namespace resource_builder
