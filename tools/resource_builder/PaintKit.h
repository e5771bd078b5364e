#pragma once

#include <cairo.h>

#include <string>

namespace resource_builder {

/// A colour with components 0..1.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    /// "#rrggbb" or "#rrggbbaa"; false when the text is anything else.
    static bool fromHex(const std::string& text, Colour& out);
    /// This colour moved towards white (amount > 0) or black (amount < 0), by |amount| (0..1).
    Colour shade(double amount) const;
    /// This colour with alpha `alpha`.
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

/// The six ball colours (index 1..6; 0 and others fall back to 1) of the game's palette.
Colour ballColour(int colour);

/// Drawing helpers shared by the recipes; every function leaves a path or paints with `cr`.
namespace paint_kit {

void setColour(cairo_t* cr, const Colour& c);
/// A rounded rectangle path.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
/// A star path with `points` tips, tip radius `outer`, notch radius `inner`, first tip up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turn = 0);
/// A closed regular polygon path with rounded look (corners at radius r), first corner up.
void polygonPath(cairo_t* cr, double cx, double cy, double r, int corners, double turn = 0);
/// Fills the current path with a glossy sphere-like gradient of `base` lit from the upper left,
/// outlines it darker and keeps the path.
void glossyFill(cairo_t* cr, const Colour& base, double cx, double cy, double r, double outline);
/// Fills the current path (and keeps it) with a vertical gradient from `top` at y0 to `bottom`
/// at y1.
void verticalFill(cairo_t* cr, const Colour& top, const Colour& bottom, double y0, double y1);
/// A soft white highlight ellipse over the upper part of a shape of radius r.
void highlight(cairo_t* cr, double cx, double cy, double r, double strength = 0.75);
/// A soft round glow of colour c.
void glow(cairo_t* cr, double cx, double cy, double r, const Colour& c);
/// Centred text in the bold condensed face, filled with `fill` and outlined with `outline`.
void text(cairo_t* cr, const std::string& words, double cx, double cy, double size,
          const Colour& fill, const Colour& outline, double outlineWidth);
/// A small four-pointed twinkle.
void twinkle(cairo_t* cr, double cx, double cy, double r, const Colour& c);

}  // namespace paint_kit
}  // namespace resource_builder
