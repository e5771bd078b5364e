/*
 * Runs the whole resource build in a fixed order: read the art list, paint every picture, check
 * the settings, write sheets and loose files, then sounds, particle lists, fonts and, if asked
 * for, the contact sheet. The painted surfaces are held in memory throughout and shared by the
 * sheets, the loose files and the contact sheet. Any step may throw, and only a build that reaches
 * its end keeps its output.
 */
#include "ResourceBuilder.h"

#include "ArtSource.h"
#include "BitmapFontWriter.h"
#include "BuildError.h"
#include "BuildOutputs.h"
#include "ContactSheet.h"
#include "FontInstaller.h"
#include "Painter.h"
#include "ParticleWriter.h"
#include "PictureFiles.h"
#include "SheetPacker.h"
#include "SoundSynth.h"

#include <memory>

namespace resource_builder {

namespace {
namespace resource_build {

// Owns the drawn surfaces for the length of a build.
struct Drawn {
    // Runs parallel to art.pictures: surface i belongs to picture i, and the functions below rely
    // on that order.
    std::vector<cairo_surface_t*> surfaces;
    ~Drawn()
    {
        // The surfaces are released when a build throws as well; the lists made below only borrow
        // these pointers.
        for (cairo_surface_t* surface : surfaces) cairo_surface_destroy(surface);
    }
};

void writeSheets(const ArtSource& art, const Drawn& drawn, const std::string& folder)
{
    for (std::size_t s = 0; s < art.sheets.size(); ++s) {
        std::vector<DrawnPicture> pictures;
        for (std::size_t i = 0; i < art.pictures.size(); ++i) {
            // A picture names its sheet by index into art.sheets.
            if (art.pictures[i].sheet == int(s)) pictures.push_back({art.pictures[i].name, drawn.surfaces[i]});
        }
        if (pictures.empty()) throw BuildError(art.sheets[s].plist + ": a sheet without pictures");
        SheetPacker::write(art.sheets[s], pictures, folder);
    }
}

void writeLooseFiles(const ArtSource& art, const Drawn& drawn, const std::string& root)
{
    for (std::size_t i = 0; i < art.pictures.size(); ++i) {
        const PictureSpec& picture = art.pictures[i];
        // A negative sheet index marks a loose picture. One that belongs to a sheet gets its own
        // file only with alsoFile, and then in the common picture folder instead of its own
        // directory.
        if (picture.sheet >= 0 && !picture.alsoFile) continue;
        const std::string directory = picture.sheet >= 0 ? ArtSource::kPictureFolder : picture.directory;
        picture_files::write(drawn.surfaces[i], root + "/" + directory + "/" + picture.name);
    }
}

std::vector<ContactSheet::Entry> contactEntries(const ArtSource& art, const Drawn& drawn)
{
    std::vector<ContactSheet::Entry> entries;
    for (std::size_t i = 0; i < art.pictures.size(); ++i) {
        const PictureSpec& picture = art.pictures[i];
        const std::string group = picture.sheet >= 0
            ? art.sheets[picture.sheet].plist + "  (" + art.sheets[picture.sheet].page + ")"
            : picture.directory + "/  (loose files)";
        entries.push_back({group, picture.name, drawn.surfaces[i]});
    }
    return entries;
}

}  // namespace resource_build
}  // namespace

BuildSummary buildResources(const BuildRequest& request)
{
    const std::string& source = request.sourceDirectory;
    const std::string& root = request.outputDirectory;
    BuildSummary summary;
    // Declared before the first write so that it covers every file made below.
    BuildOutputs outputs;  // removes what this build wrote unless it gets to the end

    const ArtSource art = ArtSource::read(source + "/art/pictures.txt");
    resource_build::Drawn drawn;
    for (const PictureSpec& picture : art.pictures) drawn.surfaces.push_back(Painter::paint(picture));
    // This has to follow the painting, because a recipe reads its settings while it draws.
    for (const PictureSpec& picture : art.pictures) {
        picture.settings.requireAllSettingsRead("recipe '" + picture.recipe + "' does not read it");
    }
    const std::string pictureFolder = root + "/" + ArtSource::kPictureFolder;
    picture_files::makeDirectories(pictureFolder);
    resource_build::writeSheets(art, drawn, pictureFolder);
    resource_build::writeLooseFiles(art, drawn, root);
    summary.pictures = int(art.pictures.size());
    summary.sheets = int(art.sheets.size());

    summary.sounds = int(SoundSynth::build(source + "/sound/sounds.txt", pictureFolder + "/sound").size());
    summary.particleLists = int(ParticleWriter::build(source + "/particles/particles.txt", root + "/Particle").size());
    summary.fonts = int(FontInstaller::build(source + "/fonts/fonts.txt", root).size());
    // Both kinds of font go into one count.
    summary.fonts += int(BitmapFontWriter::build(source + "/fonts/bitmapfonts.txt", root).size());

    // Written before keep(), so a failing contact sheet undoes the rest of the build as well.
    if (!request.contactSheet.empty()) ContactSheet::write(resource_build::contactEntries(art, drawn), request.contactSheet);
    outputs.keep();
    return summary;
}

}  // namespace resource_builder
