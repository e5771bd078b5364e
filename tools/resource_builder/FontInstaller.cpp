/*
 * Copies font files, and the licence text named with each, into the output tree as its source
 * lines direct. A line is checked for its shape first, then the font and its licence go through
 * the same copy step, which refuses a missing source before it makes a folder or file. The names
 * of the installed fonts are returned in line order.
 */
#include "FontInstaller.h"

#include "BuildError.h"
#include "BuildOutputs.h"
#include "PictureFiles.h"
#include "SourceLine.h"

#include <filesystem>

namespace resource_builder {

namespace {
namespace font_installer {

void copyFile(const std::string& from, const std::string& to, const SourceLine& line)
{
    // Checked first so that a missing source is reported as bad input with its line, not as a
    // failed write.
    if (!std::filesystem::is_regular_file(from)) {
        throw BuildError(line.where() + from + " is missing (is its Debian package installed? see tools/setup.sh)");
    }
    picture_files::makeDirectories(picture_files::directoryOf(to));
    BuildOutputs::write(to, [&](const std::string& temporary) {
        std::error_code error;
        std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing, error);
        if (error) throw OutputError(to + ": cannot be written (" + error.message() + ")");
        return true;
    });
}

}  // namespace font_installer
}  // namespace

std::vector<std::string> FontInstaller::build(const std::string& sourcePath, const std::string& root)
{
    std::vector<std::string> names;
    for (const SourceLine& line : readSourceLines(sourcePath)) {
        if (line.words.size() != 1 || !line.has("from") || !line.has("package") || !line.has("licence")) {
            throw BuildError(line.where() + "expected: <file> from=<font> package=<name> licence=<file>");
        }
        const std::string target = root + "/" + line.words[0];
        font_installer::copyFile(line.text("from"), target, line);
        const std::string directory = picture_files::directoryOf(target);
        // Named by package, so two fonts of one package in one folder share a single licence file,
        // which the second line writes again.
        font_installer::copyFile(line.text("licence"), directory + "/LICENSE." + line.text("package"), line);
        line.requireAllSettingsRead("a font takes from=, package= and licence=");
        names.push_back(line.words[0]);
    }
    return names;
}

}  // namespace resource_builder
