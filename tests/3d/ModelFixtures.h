#pragma once

// Fixture models written by the tests in the three model formats: a unit cube (positions and
// normals) and a two-bone skinned strip with one clip. Each model is described once in memory
// and serialised as ".c3t", ".c3b" and (the cube) ".obj".

#include <cstdint>
#include <string>
#include <vector>

namespace engine::test {

struct FixtureModel {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
    struct Attribute {
        int size;
        const char* name;
    };
    std::vector<Attribute> attributes;
    bool skinned = false;  // bones "root" and "tip"; tip sits at x = 1 and moves up by 2
    float clipLength = 1.0f;
};

/// A cube of side 2 around the origin: 24 vertices (position, normal), 36 indices.
FixtureModel cubeModel();
/// A strip from x = 0 to x = 2 in 3 columns: vertices at x = 0 follow "root", at x = 2
/// "tip", at x = 1 both by half (position, texture coordinate, blend weight, blend index).
FixtureModel skinnedStripModel();

/// The model as JSON bundle text.
std::string toC3t(const FixtureModel& model);
/// The model as binary bundle bytes (version 0.7).
std::string toC3b(const FixtureModel& model);
/// The model in the old JSON bundle layout: version "0.2", or an array version (read as "1.2").
/// One id-less mesh part, the diffuse texture "skin.png", the nodes given by the skin.
std::string toOldC3t(const FixtureModel& model, bool arrayVersion);
/// The model in the old binary bundle layout, version 0.1 or 0.2 (`minorVersion`).
std::string toOldC3b(const FixtureModel& model, int minorVersion);
/// The model as OBJ text (positions and normals; no skin).
std::string toObj(const FixtureModel& model);

/// Writes `contents` to a fresh file `name` in the process's fixture folder; returns its path.
std::string writeFixtureFile(const std::string& name, const std::string& contents);

}  // namespace engine::test
