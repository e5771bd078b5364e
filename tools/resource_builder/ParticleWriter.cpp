/*
 * Turns each line of a particle source file into one property list file. The build step reads the
 * lines, has each one checked and expanded into a dictionary, and hands that to the engine's own
 * writer through a temporary path. The key list drives both the check and the expansion, so a key
 * added there is accepted on a line and written to every file, with "0" as its value unless the
 * table of defaults or the set of text keys says otherwise.
 */
#include "ParticleWriter.h"

#include "BuildError.h"
#include "BuildOutputs.h"
#include "PictureFiles.h"
#include "WrittenFiles.h"

#include "storage/FileUtils.h"

#include <cstdlib>
#include <set>

namespace resource_builder {

namespace {
namespace particle_writer {

// Keys read as text or as a flag; every other key is a number.
const std::set<std::string> kTextKeys = {"configName", "textureFileName", "textureImageData"};

// The defaults: a white, additive, endless emitter in gravity mode that a line refines.
const char* defaultFor(const std::string& key)
{
    // Only defaults other than "0" and the empty text need a row here. A row whose name is not in
    // keys() would have no effect, because the lookups come from that list.
    static const std::pair<const char*, const char*> kDefaults[] = {
        {"maxParticles", "40"}, {"duration", "-1"}, {"blendFuncSource", "770"},
        {"blendFuncDestination", "1"}, {"startColorRed", "1"}, {"startColorGreen", "1"},
        {"startColorBlue", "1"}, {"startColorAlpha", "1"}, {"finishColorRed", "1"},
        {"finishColorGreen", "1"}, {"finishColorBlue", "1"}, {"finishColorAlpha", "0"},
        {"startParticleSize", "24"}, {"finishParticleSize", "-1"}, {"particleLifespan", "1"},
        {"yCoordFlipped", "1"},
    };
    // A key without a row falls through to the empty text if it is a text key and to "0"
    // otherwise, so angle becomes 0 and configName becomes empty.
    for (const auto& [name, value] : kDefaults) if (key == name) return value;
    return kTextKeys.count(key) ? "" : "0";
}

}  // namespace particle_writer
}  // namespace

const std::vector<std::string>& ParticleWriter::keys()
{
    static const std::vector<std::string> kKeys = {
        "maxParticles", "configName", "angle", "angleVariance", "duration", "blendFuncSource",
        "blendFuncDestination", "startColorRed", "startColorGreen", "startColorBlue",
        "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
        "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen",
        "finishColorBlue", "finishColorAlpha", "finishColorVarianceRed",
        "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha",
        "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
        "finishParticleSizeVariance", "sourcePositionx", "sourcePositiony",
        "sourcePositionVariancex", "sourcePositionVariancey", "rotationStart",
        "rotationStartVariance", "rotationEnd", "rotationEndVariance", "emitterType", "gravityx",
        "gravityy", "speed", "speedVariance", "radialAcceleration", "radialAccelVariance",
        "tangentialAcceleration", "tangentialAccelVariance", "rotationIsDir", "maxRadius",
        "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond",
        "rotatePerSecondVariance", "particleLifespan", "particleLifespanVariance",
        "textureFileName", "textureImageData", "yCoordFlipped",
    };
    return kKeys;
}

engine::ValueMap ParticleWriter::dictionary(const SourceLine& line)
{
    // The one bare word is the output file's name; everything else on the line has to be
    // key=value.
    if (line.words.size() != 1) throw BuildError(line.where() + "expected: <file.plist> key=value ...");
    // Unknown keys are looked for first, because the loop below asks only for known keys and would
    // silently drop a misspelt one.
    for (const auto& entry : line.values) {
        bool known = false;
        for (const std::string& key : keys()) known = known || key == entry.first;
        if (!known) throw BuildError(line.where() + "particle lists have no key '" + entry.first + "'");
    }
    engine::ValueMap map;
    for (const std::string& key : keys()) {
        const std::string value = line.text(key, particle_writer::defaultFor(key));
        if (particle_writer::kTextKeys.count(key)) {
            map[key] = engine::Value(value);
        } else if (key == "rotationIsDir") {
            // Stored as a boolean, unlike the other numeric keys: 0 or a missing key gives false,
            // any other number true.
            map[key] = engine::Value(line.number_(key, 0) != 0);
        } else {
            // A number from the line goes through number_, while atof sees only the built-in
            // defaults, such as "770" giving 770.
            map[key] = engine::Value(line.has(key) ? line.number_(key, 0) : std::atof(value.c_str()));
        }
    }
    // Checked on the finished map, so a line without emitterType passes with its default of 0.
    const int emitter = map["emitterType"].asInt();
    if (emitter != 0 && emitter != 1) throw BuildError(line.where() + "emitterType must be 0 or 1");
    return map;
}

std::vector<std::string> ParticleWriter::build(const std::string& sourcePath, const std::string& directory)
{
    picture_files::makeDirectories(directory);
    std::vector<std::string> names;
    WrittenFiles files;
    for (const SourceLine& line : readSourceLines(sourcePath)) {
        const engine::ValueMap map = dictionary(line);
        files.claim(line.words[0], line);
        const std::string path = directory + "/" + line.words[0];
        BuildOutputs::write(path, [&](const std::string& temporary) {
            // The writer's result is returned to BuildOutputs::write, which is how a failed write
            // gets reported.
            return engine::FileUtils::getInstance()->writeValueMapToFile(map, temporary);
        });
        names.push_back(line.words[0]);
    }
    return names;
}

}  // namespace resource_builder
