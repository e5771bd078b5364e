/*
 * Lays pictures out on one PNG page, twelve cells to a row, with a title line whenever the group
 * changes. The entries are walked twice with the same row rules, first to add up the page height
 * and then to draw, so a change to one loop must be made in the other. Entries of a group must
 * stand next to each other, as only neighbours are compared.
 */
#include "ContactSheet.h"

#include "BuildOutputs.h"
#include "PaintKit.h"
#include "PictureFiles.h"

#include <algorithm>
#include <memory>

namespace resource_builder {

namespace {
namespace contact_sheet {

constexpr int kColumns = 12;
constexpr int kCell = 120;
constexpr int kLabel = 16;
constexpr int kHeader = 30;

void checker(cairo_t* cr, double x, double y)
{
    for (int row = 0; row < kCell / 10; ++row) {
        for (int column = 0; column < kCell / 10; ++column) {
            const double grey = (row + column) % 2 ? 0.78 : 0.9;
            cairo_set_source_rgb(cr, grey, grey, grey);
            cairo_rectangle(cr, x + column * 10, y + row * 10, 10, 10);
            cairo_fill(cr);
        }
    }
}

void label(cairo_t* cr, const std::string& text, double x, double y, double size, double width)
{
    cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Long text is squeezed in width and keeps its height: a name 232 wide in a space of 116 is
    // drawn at scale 0.5.
    const double scale = extents.x_advance > width ? width / extents.x_advance : 1.0;
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    cairo_scale(cr, scale, 1);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void picture(cairo_t* cr, cairo_surface_t* surface, double x, double y)
{
    const double w = cairo_image_surface_get_width(surface);
    const double h = cairo_image_surface_get_height(surface);
    // Fits the picture into the cell with 3 pixels free on each side. A 32x32 picture is doubled,
    // a 64x64 one stays as it is, and a 640x1140 one shrinks to 114/1140 = 0.1.
    const double scale = std::min({(kCell - 6) / w, (kCell - 6) / h, w < 40 && h < 40 ? 2.0 : 1.0});
    cairo_save(cr);
    cairo_translate(cr, x + (kCell - w * scale) / 2, y + (kCell - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace contact_sheet
}  // namespace

void ContactSheet::write(const std::vector<Entry>& entries, const std::string& path)
{
    using namespace contact_sheet;
    // Rows: a header per group, then its cells.
    int height = 10;
    // Thirteen entries in one group take 10 + 166 for the title and first row, then 136 for the
    // second row: 312.
    for (std::size_t i = 0, inGroup = 0; i < entries.size(); ++i, ++inGroup) {
        if (i == 0 || entries[i].group != entries[i - 1].group) {
            height += kHeader + kCell + kLabel;
            inGroup = 0;
        } else if (inGroup % kColumns == 0) {
            height += kCell + kLabel;
        }
    }
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCell, height + 10);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.16, 0.14, 0.22);
    cairo_paint(cr);
    // Starts one row above the page, because the first title moves down by a row before it is
    // drawn.
    double y = 10 - kCell - kLabel;
    for (std::size_t i = 0, inGroup = 0; i < entries.size(); ++i, ++inGroup) {
        if (i == 0 || entries[i].group != entries[i - 1].group) {
            y += kCell + kLabel;
            cairo_set_source_rgb(cr, 1, 0.85, 0.4);
            label(cr, entries[i].group, 8, y + 21, 18, kColumns * kCell - 16);
            y += kHeader;
            inGroup = 0;
        } else if (inGroup % kColumns == 0) {
            y += kCell + kLabel;
        }
        const double x = double(inGroup % kColumns) * kCell;
        checker(cr, x, y);
        picture(cr, entries[i].surface, x, y);
        cairo_set_source_rgb(cr, 0.95, 0.95, 1);
        label(cr, entries[i].name, x + 2, y + kCell + 12, 10, kCell - 4);
    }
    cairo_destroy(cr);
    // Frees the page also when making the folder or writing the file throws.
    const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> owned(page, cairo_surface_destroy);
    picture_files::makeDirectories(picture_files::directoryOf(path));
    BuildOutputs::write(path, [&](const std::string& temporary) {
        return cairo_surface_write_to_png(page, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    });
}

}  // namespace resource_builder
