/*
 * Reads the manifest file into one flat list, in file order, with a name pattern expanded into an
 * entry for each of its numbers. An animation line instead stays one entry and expands into that
 * entry's frame names. Trouble with the file is reported as a failure of the running test, and the
 * entries gathered so far are still returned, so callers filter by kind whatever list they get.
 */
#include "ResourceManifest.h"

#include "BuildError.h"
#include "SourceLine.h"

#include <gtest/gtest.h>

namespace engine::test {

std::vector<ManifestEntry> readResourceManifest(const std::string& path)
{
    using namespace resource_builder;
    std::vector<ManifestEntry> entries;
    try {
        for (const SourceLine& line : readSourceLines(path)) {
            if (line.words.size() < 2) {
                ADD_FAILURE() << line.where() << "expected: <kind> <name>";
                continue;
            }
            const std::string& kind = line.words[0];
            // Without "n" the list holds a single 0, so the loops below still run once and a plain
            // name gives one entry.
            const std::vector<int> numbers = line.has("n") ? parseNumberList(line.text("n"), line) : std::vector<int>{0};
            if (kind == "animation") {
                if (line.words.size() != 3) ADD_FAILURE() << line.where() << "expected: animation <name> <format> n=...";
                ManifestEntry entry{kind, line.words[1], {}, line.where(), line.values};
                for (const int n : numbers) entry.frames.push_back(formatFrameName(line.words[2], n));
                entries.push_back(entry);
                continue;
            }
            for (const int n : numbers) {
                entries.push_back({kind, formatFrameName(line.words[1], n), {}, line.where(), line.values});
            }
        }
    } catch (const BuildError& error) {
        ADD_FAILURE() << error.what();
    }
    return entries;
}

std::vector<ManifestEntry> manifestEntries(const std::vector<ManifestEntry>& all, const std::string& kind)
{
    std::vector<ManifestEntry> some;
    for (const ManifestEntry& entry : all) {
        if (entry.kind == kind) some.push_back(entry);
    }
    return some;
}

std::string builtResourceRoot() { return COPPER_BUILT_RESOURCES; }
std::string resourceSourceDirectory() { return COPPER_RESOURCE_SOURCES; }

}  // namespace engine::test
