/*
 * Colour arithmetic and small cairo drawing steps that pictures are built from. The path functions
 * add a closed shape to the current path and paint nothing; the fill functions paint that path and
 * leave it in place, so a caller must clear it before starting the next shape. Highlight, glow,
 * text and twinkle build a path of their own and use it up.
 */
#include "PaintKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace resource_builder {

bool Colour::fromHex(const std::string& text, Colour& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Needed because strtol would also take signs and blanks, as in "+1".
    if (text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    // Two hex digits to 0..1: "80" is 128, and 128 / 255 is about 0.502.
    const auto part = [&text](std::size_t at) {
        return double(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0;
    };
    out = {part(1), part(3), part(5), text.size() == 9 ? part(7) : 1.0};
    return true;
}

Colour Colour::shade(double amount) const
{
    // For a component of 0.4, an amount of 0.5 gives 0.7 and -0.5 gives 0.2. An amount beyond 1 is
    // cut to 1, and alpha stays as it was.
    const double target = amount > 0 ? 1.0 : 0.0;
    const double k = std::min(1.0, std::fabs(amount));
    return {r + (target - r) * k, g + (target - g) * k, b + (target - b) * k, a};
}

Colour ballColour(int colour)
{
    // Red, orange, yellow, green, blue, purple: bright, and apart in hue and in lightness.
    static const Colour kPalette[] = {
        {0.95, 0.20, 0.25}, {1.00, 0.55, 0.10}, {1.00, 0.84, 0.15},
        {0.30, 0.82, 0.22}, {0.18, 0.55, 1.00}, {0.68, 0.30, 0.95},
    };
    return kPalette[(colour >= 1 && colour <= 6) ? colour - 1 : 0];
}

namespace paint_kit {

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    // Capped at half the shorter side; with more, the corner arcs would overlap.
    const double r = std::min({radius, w / 2, h / 2});
    // Starts afresh, so no line is drawn from an earlier point and several shapes can be gathered
    // in one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turn)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Minus 90 degrees is up, since y grows downwards. Even steps are tips and odd ones
        // notches; five points make ten steps of 36 degrees.
        const double angle = -M_PI / 2 + turn + M_PI * i / points;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, double cx, double cy, double r, int corners, double turn)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < corners; ++i) {
        const double angle = -M_PI / 2 + turn + 2 * M_PI * i / corners;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

void glossyFill(cairo_t* cr, const Colour& base, double cx, double cy, double r, double outline)
{
    // The small bright circle sits up and to the left of the centre, which makes the light seem to
    // come from there. The gradient ends at 1.15 r, so the darkest tone lies just outside a shape
    // of radius r.
    cairo_pattern_t* body = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1,
                                                        cx, cy, r * 1.15);
    const Colour light = base.shade(0.45), dark = base.shade(-0.35);
    cairo_pattern_add_color_stop_rgba(body, 0, light.r, light.g, light.b, base.a);
    cairo_pattern_add_color_stop_rgba(body, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(body, 1, dark.r, dark.g, dark.b, base.a);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    if (outline > 0) {
        setColour(cr, base.shade(-0.6));
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
}

void verticalFill(cairo_t* cr, const Colour& top, const Colour& bottom, double y0, double y1)
{
    cairo_pattern_t* face = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(face, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(face, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
}

void highlight(cairo_t* cr, double cx, double cy, double r, double strength)
{
    // The scale is undone before painting: the path keeps its ellipse while the shine is placed in
    // plain coordinates. The current path must be empty on entry, or what is left in it gets the
    // shine too.
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.12, cy - r * 0.42);
    cairo_scale(cr, r * 0.62, r * 0.36);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, cy - r * 0.8, 0, cy - r * 0.05);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Colour& c)
{
    cairo_pattern_t* soft = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(soft, 0, c.r, c.g, c.b, c.a);
    // Drops to 45 percent of the strength at 0.4 r and to nothing at r, so the disc has no visible
    // rim.
    cairo_pattern_add_color_stop_rgba(soft, 0.4, c.r, c.g, c.b, c.a * 0.45);
    cairo_pattern_add_color_stop_rgba(soft, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, soft);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(soft);
}

void text(cairo_t* cr, const std::string& words, double cx, double cy, double size,
          const Colour& fill, const Colour& outline, double outlineWidth)
{
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans Condensed", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // Centres the inked box, not the advance width. With width 20, bearing 2 and cx 50 the pen
    // starts at 38, so the ink runs from 40 to 60.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing,
                  cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, words.c_str());
    if (outlineWidth > 0) {
        setColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Stroked before the fill, which then covers the inner half of the line; about half of
        // outlineWidth shows around the letters.
        cairo_stroke_preserve(cr);
    }
    verticalFill(cr, fill.shade(0.5), fill, cy - size / 2, cy + size / 2);
    // The fill leaves the path, and cairo_restore does not bring an earlier path back, so it is
    // cleared here.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void twinkle(cairo_t* cr, double cx, double cy, double r, const Colour& c)
{
    glow(cr, cx, cy, r * 0.8, c.withAlpha(c.a * 0.6));
    starPath(cr, cx, cy, r, r * 0.18, 4);
    setColour(cr, c);
    cairo_fill(cr);
}

}  // namespace paint_kit
}  // namespace resource_builder
