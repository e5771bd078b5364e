#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace resource_builder {

/// Writing drawn pictures as image files through the engine's own image and container code.
namespace picture_files {

/// RGBA bytes of a Cairo ARGB32 surface, premultiplied as Cairo keeps them or straight.
std::vector<unsigned char> rgbaBytes(cairo_surface_t* surface, bool premultiplied);

/// Writes the surface by the file's extension: ".png", ".jpg" (opaque) or ".pvr.ccz" (PVR
/// version 3, RGBA8888 premultiplied, in a CCZ container enciphered with the content key
/// setting). Makes the parent directories. Written whole or not at all (see BuildOutputs);
/// OutputError when writing fails.
void write(cairo_surface_t* surface, const std::string& path);

/// Makes a directory and its parents (recorded as the build's, see BuildOutputs); OutputError
/// when that fails.
void makeDirectories(const std::string& directory);

/// The directory part of a path ("" when it has none).
std::string directoryOf(const std::string& path);

}  // namespace picture_files
}  // namespace resource_builder
