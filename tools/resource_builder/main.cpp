// resource_builder: makes the game's resource set from the readable sources in resources/.
//
//   resource_builder <source directory> <output resource root> [contact sheet PNG]
//
// Exit status: 0 built, 1 an output could not be written, 2 bad source input or usage.

#include "BuildError.h"
#include "ResourceBuilder.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace resource_builder;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "resource_builder: usage: resource_builder SOURCE_DIR OUTPUT_DIR [CONTACT_SHEET.png]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        const BuildSummary summary = buildResources({argv[1], argv[2], argc == 4 ? argv[3] : ""});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("resource_builder: %d pictures in %d sheets and files, %d sounds, %d particle lists, "
                    "%d fonts in %.2f s\n",
                    summary.pictures, summary.sheets, summary.sounds, summary.particleLists, summary.fonts, seconds);
        return 0;
    } catch (const BuildError& error) {
        std::fprintf(stderr, "resource_builder: %s\n", error.what());
        return 2;
    } catch (const OutputError& error) {
        std::fprintf(stderr, "resource_builder: %s\n", error.what());
        return 1;
    }
}
