#pragma once

#include <cstdint>

#include "image/TextureFileLevels.h"

// The PVR texture-file reader, versions 2 ("PVR!" tag) and 3 ("PVR\3" magic). Levels in a
// format the GPU samples are kept as stored; PVRTC and ETC1 levels the GPU cannot sample are
// decoded in software (to RGBA8888 and RGB888). Every declared size is checked against the
// limits and the bytes present before anything is allocated. Stateless; any thread.
namespace engine {

/// Size of both header versions in bytes.
constexpr std::int64_t kPvrHeaderSize = 52;

/// Whether the bytes begin a PVR file of either version.
bool isPvrFile(const unsigned char* data, std::int64_t length);

/// Reads a PVR file into `out` (which the caller then owns). Version 2 files carry no alpha
/// flag: `version2Premultiplied` says whether theirs is premultiplied. False (logged, `out`
/// left empty) for an unknown format, sizes beyond the limits, or levels the file does not hold.
bool readPvrFile(const unsigned char* data, std::int64_t length, bool version2Premultiplied,
                 TextureFileLevels* out);

}  // namespace engine
