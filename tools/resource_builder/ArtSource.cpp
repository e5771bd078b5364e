/*
 * Reads the picture source from top to bottom and turns it into sheets and pictures. Two values
 * carry over between lines: the current sheet index and the current loose-file folder. A sheet or
 * files line replaces them, and readPictures gives the current pair to the picture lines that
 * follow, so line order decides where a picture ends up. Picture names and output paths are
 * collected across the whole source, which lets clashes between distant lines be found.
 */
#include "ArtSource.h"

#include "BuildError.h"
#include "WrittenFiles.h"

#include <set>

namespace resource_builder {

namespace {
namespace art_source {

SheetSpec readSheet(const SourceLine& line)
{
    if (line.words.size() != 3) throw BuildError(line.where() + "expected: sheet <plist> <page> format=N");
    SheetSpec sheet;
    sheet.plist = line.words[1];
    sheet.page = line.words[2];
    sheet.format = line.integer("format", 2);
    sheet.background = line.text("background", "#000000");
    if (sheet.format != 2 && sheet.format != 3) throw BuildError(line.where() + "sheet format must be 2 or 3");
    line.requireAllSettingsRead("a sheet takes format= and background=");
    return sheet;
}

// Expands one picture line into its pictures (one, or one per number of a sequence).
std::vector<PictureSpec> readPictures(const SourceLine& line, int sheet, const std::string& directory)
{
    if (line.words.size() < 2 || line.words.size() > 3 ||
        (line.words.size() == 3 && line.words[2] != "file")) {
        throw BuildError(line.where() + "expected: <name> <recipe> [file] [key=value ...]");
    }
    const std::string& pattern = line.words[0];
    if (pattern.find("..") != std::string::npos || pattern[0] == '/') {
        throw BuildError(line.where() + "'" + pattern + "' must stay inside the resource root");
    }
    const bool numbered = pattern.find('%') != std::string::npos;
    // Both sides are bools, so this rejects a % name without n= as well as n= on a plain name.
    if (numbered != line.has("n")) {
        throw BuildError(line.where() + "a %d name needs n=<numbers> and only such a name takes it");
    }
    std::vector<int> numbers = numbered ? parseNumberList(line.text("n"), line) : std::vector<int>{0};
    // A trial run with 1: a name that comes back unchanged has a % but no conversion, and every
    // frame would share that name.
    if (numbered && formatFrameName(pattern, 1) == pattern) {
        throw BuildError(line.where() + "'" + pattern + "' is not a %d or %0Nd name");
    }
    std::vector<PictureSpec> pictures;
    const int last = numbers.back();
    const int first = numbers.front();
    for (const int n : numbers) {
        PictureSpec picture;
        picture.name = formatFrameName(pattern, n);
        picture.recipe = line.words[1];
        picture.settings = line;
        picture.number = n;
        // Measured by number, not by place in the list: 1,2,9 gives 0, 0.125 and 1. The guard
        // keeps a single number from dividing by zero.
        picture.progress = last > first ? double(n - first) / double(last - first) : 0.0;
        picture.alsoFile = line.words.size() == 3;
        picture.sheet = sheet;
        picture.directory = directory;
        // Settings that say "n" take the number.
        for (auto& [key, value] : picture.settings.values) {
            // Only a value that is exactly "n" is replaced, and only in this picture's copy of the
            // settings; the next frame starts from the line's own text.
            if (value == "n" && key != "n") value = std::to_string(n);
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

}  // namespace art_source
}  // namespace

ArtSource ArtSource::read(const std::string& path)
{
    ArtSource source;
    // Pictures ahead of the first sheet or files line are therefore loose files in the default
    // folder.
    int sheet = -1;
    std::string directory = kPictureFolder;
    std::set<std::string> names;
    WrittenFiles files;  // under the resource root
    const std::string pictureFolder = std::string(kPictureFolder) + "/";
    for (const SourceLine& line : readSourceLines(path)) {
        if (line.words.empty()) throw BuildError(line.where() + "settings without a name");
        if (line.words[0] == "sheet") {
            source.sheets.push_back(art_source::readSheet(line));
            files.claim(pictureFolder + source.sheets.back().plist, line);
            files.claim(pictureFolder + source.sheets.back().page, line);
            sheet = int(source.sheets.size()) - 1;
            directory = kPictureFolder;
            continue;
        }
        if (line.words[0] == "files") {
            sheet = -1;
            directory = line.text("dir", kPictureFolder);
            if (directory.empty() || directory.find("..") != std::string::npos || directory[0] == '/') {
                throw BuildError(line.where() + "dir must be a folder inside the resource root");
            }
            line.requireAllSettingsRead("files takes dir=");
            continue;
        }
        for (PictureSpec& picture : art_source::readPictures(line, sheet, directory)) {
            // The folder is not part of the key, so one name cannot be used in two sheets or two
            // folders either.
            if (!names.insert(picture.name).second) {
                throw BuildError(line.where() + "'" + picture.name + "' is drawn twice");
            }
            // A frame that lives only inside its sheet claims no path, since the page is already
            // claimed.
            if (picture.sheet < 0) files.claim(picture.directory + "/" + picture.name, line);
            if (picture.sheet >= 0 && picture.alsoFile) files.claim(pictureFolder + picture.name, line);
            source.pictures.push_back(std::move(picture));
        }
    }
    if (source.pictures.empty()) throw BuildError(path + ": no pictures");
    return source;
}

}  // namespace resource_builder
