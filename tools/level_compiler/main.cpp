// level_compiler: compiles the level sources into the files the game reads.
//
//   level_compiler [--base CONFIG.json] SOURCE_FOLDER OUTPUT_ROOT
//
// Writes OUTPUT_ROOT/LevelData/OLD/Game_level_<n>.txt for every level_<n>.txt of SOURCE_FOLDER
// and OUTPUT_ROOT/constantdata.json (the base configuration with "all_levels" and "location"
// filled in), all enciphered with the game's save-data cipher. Every level is checked through
// the game's own loader first, and the set is written as a whole or not at all. Bad input ("file:
// line: message" for a bad source, a number out of range, a folder or missing file given as an
// input file): stderr and exit status 2; a file that cannot be read part way or written: exit
// status 1, the earlier set left as it was.
#include "LevelSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "level_compiler";

int usage()
{
    std::fprintf(stderr, "%s: usage: %s [--base CONFIG.json] SOURCE_FOLDER OUTPUT_ROOT\n", kName, kName);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string base;
    if (args.size() >= 2 && args[0] == "--base") {
        base = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return usage();
    try {
        const level_compiler::LevelSet set = level_compiler::readLevelSet(args[0]);
        for (const auto& [number, level] : set.levels) {
            level_compiler::checkLoads(level, level_compiler::levelJson(level));
        }
        const std::string baseText = base.empty() ? std::string() : level_compiler::readFile(base);
        const std::string configuration = level_compiler::configurationJson(set, baseText, base);
        level_compiler::writeLevelSet(set, configuration, args[1]);
    } catch (const level_compiler::SourceError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.describe().c_str());
        return 2;
    } catch (const level_compiler::InputError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 2;
    } catch (const level_compiler::IoError& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 1;
    }
    return 0;
}
