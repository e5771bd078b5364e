/*
 * Reads a folder of level sources into a LevelSet and turns a set into the files the game loads.
 * readLevelSet parses the sources, fills in missing score targets from targets.txt and checks that
 * levels and locations are numbered without gaps. levelJson and configurationJson build the JSON
 * texts, which writeLevelSet enciphers and writes under the output root. Malformed data is thrown
 * as SourceError with its file and line, other trouble as InputError or IoError, and level_bot's
 * exit status depends on which it was.
 */
#include "LevelSet.h"

#include "AtomicFileWriter.h"
#include "InputFile.h"
#include "shell/GGame.h"
#include "shell/SaveCipher.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>

namespace level_compiler {

namespace {
namespace level_set {

namespace fs = std::filesystem;
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Level numbers have at most five digits (level_<n>.txt); targets stay within what a source's
// "targets" key allows.
constexpr std::int64_t kMaxLevelNumber = 99999;
constexpr std::int64_t kMaxTarget = 100000000;

// Writes one array per row; rows may differ in length, since each is written as it stands. The
// writer must be inside an open object, because a key comes first.
void writeGrid(Writer& out, const char* key, const Grid& grid)
{
    out.Key(key);
    out.StartArray();
    for (const auto& row : grid) {
        out.StartArray();
        for (std::int32_t value : row) out.Int(value);
        out.EndArray();
    }
    out.EndArray();
}

// Empty lines are kept so that index i stays line i + 1 in the error messages. A carriage return
// before the newline is dropped, so Windows line ends read the same.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(withoutByteOrderMark(text));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Whitespace-separated numbers of a data line, each from `low` to `high`; throws SourceError
// naming the line (a number beyond the range, or too large to read, is refused, not cut short).
std::vector<std::int64_t> numbersOf(const std::string& file, int line, const std::string& text, std::size_t count,
                                    std::int64_t low, std::int64_t high)
{
    std::istringstream in(text);
    std::vector<std::int64_t> out;
    for (std::string word; in >> word;) {
        char* end = nullptr;
        // strtoll tells of overflow through errno and does not clear it on success, so a value
        // left by an earlier call would refuse a good number.
        errno = 0;
        const long long value = std::strtoll(word.c_str(), &end, 10);
        // The whole word must be used up: "12x" stops at the x and is refused, although 12 was
        // read.
        if (end == nullptr || *end != '\0' || errno != 0 || value < low || value > high) {
            throw SourceError(file, line, "\"" + word + "\" is not a number from " + std::to_string(low) + " to " +
                                              std::to_string(high));
        }
        out.push_back(value);
    }
    // Both too few and too many words are refused, so callers may index the result up to `count`
    // without a check of their own.
    if (out.size() != count) {
        throw SourceError(file, line, "expected " + std::to_string(count) + " numbers, found " + std::to_string(out.size()));
    }
    return out;
}

// A '#' counts as a comment only at the start of the line: in "3 100 200 300 # x" it reaches
// numbersOf, which refuses it.
bool isDataLine(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] != '#';
}

// Checks each line by itself; whether the locations fit together and match the levels is left to
// checkLocations, which needs the finished level map.
std::vector<Location> parseLocations(const std::string& file, const std::string& text)
{
    std::vector<Location> out;
    const std::vector<std::string> all = lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!isDataLine(all[i])) continue;
        const auto n = numbersOf(file, static_cast<int>(i + 1), all[i], 4, 0, kMaxLevelNumber);
        out.push_back({static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3])});
        if (out.back().from > out.back().to) throw SourceError(file, static_cast<int>(i + 1), "a location ends before it starts");
    }
    return out;
}

// In file order the locations must cover level 1 to the last level without gap or overlap. With
// 1-20 and 21-45, `expected` goes 1, 21, 46, so the highest level must be 45. With neither levels
// nor locations, both ends are 0 and the check passes.
void checkLocations(const LevelSet& set, const std::string& file)
{
    int expected = 1;
    for (std::size_t i = 0; i < set.locations.size(); ++i) {
        if (set.locations[i].from != expected) {
            throw SourceError(file, 1, "location " + std::to_string(set.locations[i].id) + " should start at level " +
                                           std::to_string(expected));
        }
        expected = set.locations[i].to + 1;
    }
    const int last = set.levels.empty() ? 0 : set.levels.rbegin()->first;
    if (expected - 1 != last) {
        throw SourceError(file, 1, "the locations end at level " + std::to_string(expected - 1) + ", the levels at " +
                                       std::to_string(last));
    }
}

}  // namespace level_set
}  // namespace

// Turns the reader's status into the exception type: bad input becomes InputError, any other
// failure IoError. level_bot exits with 2 for the first and 1 for the second.
std::string readFile(const std::string& path)
{
    std::string bytes;
    std::string error;
    switch (tool_support::readInputFile(path, bytes, error)) {
    case tool_support::kSuccess: return bytes;
    case tool_support::kBadInput: throw InputError(path + ": " + error);
    default: throw IoError(path + ": cannot be read (" + error + ")");
    }
}

// Checks the lines only against each other, not against the level sources: an entry for a level
// that has no source is accepted here, and readLevelSet never looks it up.
std::map<int, std::vector<std::int64_t>> parseTargets(const std::string& file, const std::string& text)
{
    std::map<int, std::vector<std::int64_t>> out;
    const std::vector<std::string> all = level_set::lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!level_set::isDataLine(all[i])) continue;
        const int line = static_cast<int>(i + 1);
        // One range serves all four numbers and must be wide enough for the targets, so the level
        // number gets its narrower check afterwards.
        const auto n = level_set::numbersOf(file, line, all[i], 4, 0, level_set::kMaxTarget);
        if (n[0] < 1 || n[0] > level_set::kMaxLevelNumber) {
            throw SourceError(file, line, "level " + std::to_string(n[0]) + " is not a level number");
        }
        // Equal neighbours pass: 100 100 200 is accepted, 200 100 300 is refused.
        if (!(n[1] > 0 && n[1] <= n[2] && n[2] <= n[3])) throw SourceError(file, line, "the targets must be positive and rise");
        // Without this check the assignment below would let the later line replace the earlier one
        // unnoticed.
        if (out.count(static_cast<int>(n[0])) != 0) {
            throw SourceError(file, line, "level " + std::to_string(n[0]) + " is given twice");
        }
        out[static_cast<int>(n[0])] = {n[1], n[2], n[3]};
    }
    return out;
}

// The text reads back through parseTargets: the heading starts with '#' and is skipped, and the
// map gives the levels in rising order. A level with fewer than three targets makes at() throw
// std::out_of_range instead of producing a short line.
std::string targetsText(const std::map<int, std::vector<std::int64_t>>& targets)
{
    std::ostringstream out;
    out << "# level  one star  two stars  three stars  (measured by level_bot)\n";
    for (const auto& [level, t] : targets) {
        out << level << ' ' << t.at(0) << ' ' << t.at(1) << ' ' << t.at(2) << '\n';
    }
    return out.str();
}

// With `requireTargets` false, a level may come back with empty targets; level_bot asks for this
// so that it can measure them itself. The locations come last because their check needs the
// highest level number.
LevelSet readLevelSet(const std::string& folder, bool requireTargets)
{
    namespace fs = std::filesystem;
    LevelSet set;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        // A path that names no folder is bad input, as a missing source file is.
        const std::string message = folder + ": cannot be read (" + error.message() + ")";
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
            throw InputError(message);
        }
        throw IoError(message);
    }
    std::vector<fs::path> sources;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) throw IoError(folder + ": cannot be read (" + error.message() + ")");
        // Files whose name gives no positive level number are passed over, so other files can lie
        // in the same folder.
        if (levelNumberOfFileName(it->path().filename().string()) > 0) sources.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the same bad file be reported first on every
    // run. The paths sort as text, so 10 may come before 2, but the map orders the levels by
    // number.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) {
        LevelSource level = parseLevelSource(path.string(), readFile(path.string()));
        // emplace would keep the first level and silently drop the second.
        if (set.levels.count(level.number) != 0) throw SourceError(path.string(), 1, "level number given twice");
        set.levels.emplace(level.number, std::move(level));
    }
    int expected = 1;
    for (const auto& [number, level] : set.levels) {
        // The map rises, so the first mismatch is the gap: levels 1, 2, 4 report level 3 as
        // missing, against the file of level 4.
        if (number != expected) throw SourceError(level.file, 1, "level " + std::to_string(expected) + " is missing");
        ++expected;
    }
    const std::string targetsFile = (fs::path(folder) / "targets.txt").string();
    std::map<int, std::vector<std::int64_t>> targets;
    if (fs::exists(targetsFile)) targets = parseTargets(targetsFile, readFile(targetsFile));
    for (auto& [number, level] : set.levels) {
        // Targets given in the source itself win over those in targets.txt.
        if (!level.targets.empty()) continue;
        const auto found = targets.find(number);
        if (found == targets.end() && !requireTargets) continue;
        if (found == targets.end()) throw SourceError(level.file, 1, "no score targets (neither \"targets\" nor targets.txt)");
        level.targets = found->second;
    }
    const std::string locationsFile = (fs::path(folder) / "locations.txt").string();
    set.locations = level_set::parseLocations(locationsFile, readFile(locationsFile));
    level_set::checkLocations(set, locationsFile);
    return set;
}

// Tile map and score targets are always written, even when empty; the other grids and the
// ingredients appear only when the source has them.
std::string levelJson(const LevelSource& level)
{
    rapidjson::StringBuffer buffer;
    level_set::Writer out(buffer);
    out.SetIndent(' ', 4);
    out.StartObject();
    out.Key("type");
    out.String(level.type.c_str());
    for (const auto& [member, value] : level.scalars) {
        out.Key(member.c_str());
        // The flag beside the number chooses its JSON form: {30, true} is written as "30" in
        // quotes, {30, false} as a plain 30.
        if (value.second) {
            out.String(std::to_string(value.first).c_str());
        } else {
            out.Int64(value.first);
        }
    }
    for (const auto& [member, text] : level.texts) {
        out.Key(member.c_str());
        out.String(text.c_str());
    }
    out.Key("scoreTargets");
    out.StartArray();
    for (std::int64_t target : level.targets) out.Int64(target);
    out.EndArray();
    level_set::writeGrid(out, "tileMap", level.tiles);
    if (!level.balls.empty()) level_set::writeGrid(out, "crysMap", level.balls);
    if (!level.tutorial.empty()) level_set::writeGrid(out, "educMap", level.tutorial);
    if (!level.marks.empty()) level_set::writeGrid(out, "markMap", level.marks);
    if (!level.hint1.empty()) level_set::writeGrid(out, "suggestCord_step1", level.hint1);
    if (!level.hint2.empty()) level_set::writeGrid(out, "suggestCord_step2", level.hint2);
    if (!level.ingredients.empty()) {
        out.Key("ingredients");
        out.StartArray();
        for (const std::string& count : level.ingredients) out.String(count.c_str());
        out.EndArray();
    }
    out.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Keeps the other members of the base configuration and replaces only "all_levels" and "location".
// An empty base counts as an empty object; any other text must parse as one.
std::string configurationJson(const LevelSet& set, const std::string& base, const std::string& baseName)
{
    rapidjson::Document document;
    document.Parse(base.empty() ? "{}" : base.c_str());
    if (document.HasParseError() || !document.IsObject()) {
        throw SourceError(baseName, 1, "the base configuration is not a JSON object");
    }
    auto& allocator = document.GetAllocator();
    rapidjson::Value levels(rapidjson::kObjectType);
    for (const auto& [number, level] : set.levels) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("type", rapidjson::Value(level.type.c_str(), allocator), allocator);
        rapidjson::Value targets(rapidjson::kArrayType);
        for (std::int64_t target : level.targets) {
            // Passing the allocator makes the value copy the characters; without it the document
            // would point into a temporary string that is gone after this statement.
            targets.PushBack(rapidjson::Value(std::to_string(target).c_str(), allocator), allocator);
        }
        // AddMember moves its value and leaves the source null, so an array or object must be
        // complete before it is added to its parent.
        entry.AddMember("scoreTargets", targets, allocator);
        levels.AddMember(rapidjson::Value(std::to_string(number).c_str(), allocator), entry, allocator);
    }
    rapidjson::Value locations(rapidjson::kObjectType);
    for (const Location& location : set.locations) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("id", location.id, allocator);
        entry.AddMember("from", location.from, allocator);
        entry.AddMember("to", location.to, allocator);
        entry.AddMember("lock", location.lock, allocator);
        const std::string name = "location" + std::to_string(location.id);
        locations.AddMember(rapidjson::Value(name.c_str(), allocator), entry, allocator);
    }
    // AddMember does not look for an existing key, so a base that already has these members would
    // otherwise end up with both old and new ones.
    document.RemoveMember("all_levels");
    document.RemoveMember("location");
    document.AddMember("all_levels", levels, allocator);
    document.AddMember("location", locations, allocator);
    rapidjson::StringBuffer buffer;
    level_set::Writer out(buffer);
    out.SetIndent(' ', 4);
    document.Accept(out);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Loads the text into the shared GGame instance, so a level passes only if the game's own loader
// accepts it.
void checkLoads(const LevelSource& level, const std::string& json)
{
    game::GGame* game = game::GGame::getInstance();
    if (!game->loadLevelFromText(level.number, json, level.file)) {
        throw SourceError(level.file, 1, "the game's level loader refuses this level (see the line above)");
    }
}

void writeLevelSet(const LevelSet& set, const std::string& configuration, const std::string& outputRoot)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path levelFolder = fs::path(outputRoot) / "LevelData" / "OLD";
    fs::create_directories(levelFolder, error);
    if (error) throw IoError(levelFolder.string() + ": cannot be created (" + error.message() + ")");
    // Every file is written to its temporary first; only when all are complete are they renamed
    // into place, so a failed write (a full disk) leaves the whole earlier set as it was.
    std::vector<std::unique_ptr<tool_support::AtomicFileWriter>> files;
    // The writer goes into `files` before it is used, so it outlives this call and is still there
    // for the commit loop.
    auto prepare = [&files](const std::string& path, const std::string& text) {
        files.push_back(std::make_unique<tool_support::AtomicFileWriter>(path));
        std::string reason;
        const std::string temporary = files.back()->begin(reason);
        if (temporary.empty()) throw IoError(path + ": cannot be written (" + reason + ")");
        const std::string bytes = game::SaveCipher::encipher(text);
        // Cleared so that an older error is not named as the reason; a stream need not set errno,
        // hence the fallback text below.
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk may show only here; the stream is
        // therefore tested after it.
        out.close();
        if (!out) {
            throw IoError(path + ": cannot be written (" + (errno != 0 ? std::strerror(errno) : "write failed") + ")");
        }
    };
    for (const auto& [number, level] : set.levels) {
        prepare((fs::path(outputRoot) / game::GGame::levelFileName(number)).string(), levelJson(level));
    }
    prepare((fs::path(outputRoot) / "constantdata.json").string(), configuration);
    // Files are committed in the order they were prepared: the levels by rising number, then
    // constantdata.json.
    for (auto& file : files) {
        std::string reason;
        if (!file->commit(reason)) throw IoError("the level set cannot be put in place (" + reason + ")");
    }
}

}  // namespace level_compiler
