#pragma once

#include <string>

namespace resource_builder {

/// The whole build: pictures and sheets, sounds, particle lists and fonts from the sources in
/// `sourceDirectory` (art/pictures.txt, sound/sounds.txt, particles/particles.txt,
/// fonts/fonts.txt) into the resource root `outputDirectory`, plus the contact sheet.
struct BuildRequest {
    std::string sourceDirectory;
    std::string outputDirectory;
    std::string contactSheet;
};

/// What a build made.
struct BuildSummary {
    int pictures = 0;
    int sheets = 0;
    int sounds = 0;
    int particleLists = 0;
    int fonts = 0;
};

/// Runs the build; BuildError for bad source input (a missing source file, a line the builder
/// cannot use, a setting nothing reads), OutputError when reading or writing fails. A build that
/// fails removes the files it wrote.
BuildSummary buildResources(const BuildRequest& request);

}  // namespace resource_builder
