/*
 * Paints a picture from its recipe name and settings onto a new cairo image. A table gives the
 * draw function and default size for a recipe; paint looks the recipe up, settles the size and
 * calls the function with a Canvas, which reads further settings on demand. Most draw functions
 * then choose by the "kind" setting among small shape functions that work from a centre and a
 * radius. A wrong name or value is thrown as BuildError from wherever it is met, and paint frees
 * the image on the way out. Shapes come from fixed formulas, not random numbers, so the same
 * settings give the same drawing.
 */
#include "Painter.h"

#include "BuildError.h"
#include "PaintKit.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace resource_builder {

namespace {
namespace painter {

using namespace paint_kit;

// What a recipe draws with: the picture's settings and its size in pixels.
struct Canvas {
    // A reference, so a Canvas must not outlive the picture it was made from. Paint builds one
    // just for the length of the draw call.
    const PictureSpec& picture;
    double w;
    double h;

    // The default "plain" is a kind of the ball recipe but not of tile, obstacle, border, effect,
    // particle or icon; for those a line without kind= ends in unknownKind.
    std::string kind() const { return picture.settings.text("kind", "plain"); }
    int colour() const { return picture.settings.integer("colour", 1); }
    // A t= setting takes the place of the picture's own progress, which pins an animated recipe to
    // one moment.
    double t() const { return picture.settings.number_("t", picture.progress); }
    double cx() const { return w / 2; }
    double cy() const { return h / 2; }
    Colour tint(const Colour& fallback) const
    {
        // No tint gives the caller's fallback, while a tint that cannot be read stops the build
        // instead of falling back.
        const std::string hex = picture.settings.text("tint");
        if (hex.empty()) return fallback;
        Colour c;
        if (!Colour::fromHex(hex, c)) throw BuildError(picture.settings.where() + "tint=" + hex + " is not #rrggbb");
        return c;
    }
    // Does not return, so the kind chains can end with it and need no path for drawing nothing.
    [[noreturn]] void unknownKind() const
    {
        throw BuildError(picture.settings.where() + "recipe '" + picture.recipe + "' has no kind '" + kind() + "'");
    }
};

const Colour kWhite{1, 1, 1, 1};
const Colour kInk{0.16, 0.10, 0.22, 1};
const Colour kGold{1.0, 0.78, 0.18, 1};
const Colour kIce{0.70, 0.90, 1.0, 1};

// ---------------------------------------------------------------------------------------------
// balls

// Each colour has its own outline, so colours stay apart for colour-blind players too.
void ballShape(cairo_t* cr, int colour, double cx, double cy, double r)
{
    // Leaves a path and paints nothing, so callers can fill, outline or clip with it. A colour
    // outside 2..6 gets the circle, which agrees with ballColour handing out its first entry for a
    // colour outside 1..6.
    switch (colour) {
    case 2: roundedRect(cr, cx - r * 0.86, cy - r * 0.86, r * 1.72, r * 1.72, r * 0.42); break;
    // Moved down by 0.06 r because a five-pointed star is not as tall below its centre as above:
    // its lower tips lie at 1.02 r * 0.81 = 0.83 r. The shift makes it span about -0.96 r to 0.89
    // r.
    case 3: starPath(cr, cx, cy + r * 0.06, r * 1.02, r * 0.62, 5); break;
    // A turn of 30 degrees puts flat edges at top and bottom and corners at left and right.
    case 4: polygonPath(cr, cx, cy, r * 0.98, 6, M_PI / 6); break;
    // Four corners with the first one up: a diamond.
    case 5: polygonPath(cr, cx, cy, r * 1.0, 4); break;
    case 6: starPath(cr, cx, cy, r * 0.98, r * 0.8, 8, M_PI / 8); break;
    default: cairo_new_sub_path(cr); cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI); break;
    }
}

void plainBall(cairo_t* cr, int colour, double cx, double cy, double r)
{
    // Works in layers from back to front: body, inner facet, shine, then a small sparkle at the
    // upper left, where the gradient is brightest.
    const Colour base = ballColour(colour);
    ballShape(cr, colour, cx, cy, r);
    glossyFill(cr, base, cx, cy, r, r * 0.07);
    // The fill kept the body's path. Left in place, it would be filled again together with the
    // smaller facet.
    cairo_new_path(cr);
    // A soft inner facet ring reads as a cut sweet.
    ballShape(cr, colour, cx, cy, r * 0.62);
    setColour(cr, base.shade(0.25).withAlpha(0.35));
    cairo_fill(cr);
    highlight(cr, cx, cy, r);
    twinkle(cr, cx - r * 0.42, cy - r * 0.38, r * 0.16, kWhite.withAlpha(0.9));
}

void stripes(cairo_t* cr, int colour, double cx, double cy, double r, bool horizontal)
{
    // Lays three bands over a ball that is already painted. They are drawn longer than the ball
    // and cut to its shape by the clip, so the same rectangles suit each outline.
    cairo_save(cr);
    // Slightly smaller than the ball, which leaves most of its dark outline free of stripes.
    ballShape(cr, colour, cx, cy, r * 0.97);
    cairo_clip(cr);
    for (int i = -1; i <= 1; ++i) {
        // Band centres lie at -0.5 r, 0 and 0.5 r and each band is 0.22 r thick, leaving gaps of
        // 0.28 r of the ball's colour.
        const double offset = i * r * 0.5;
        if (horizontal) cairo_rectangle(cr, cx - r, cy + offset - r * 0.11, 2 * r, r * 0.22);
        else cairo_rectangle(cr, cx + offset - r * 0.11, cy - r, r * 0.22, 2 * r);
    }
    setColour(cr, kWhite.withAlpha(0.88));
    cairo_fill_preserve(cr);
    setColour(cr, ballColour(colour).shade(-0.5).withAlpha(0.5));
    cairo_set_line_width(cr, r * 0.04);
    cairo_stroke(cr);
    // Also lifts the clip, which would otherwise cut whatever is painted next.
    cairo_restore(cr);
}

void wrappedBall(cairo_t* cr, int colour, double cx, double cy, double r)
{
    const Colour base = ballColour(colour);
    // The twisted wrapper ends, left and right.
    for (const int side : {-1, 1}) {
        // The ends start at 0.5 r, inside the disc of 0.66 r painted after them, so the disc hides
        // where they join. The factor side mirrors the shape.
        cairo_move_to(cr, cx + side * r * 0.5, cy);
        cairo_line_to(cr, cx + side * r * 1.0, cy - r * 0.55);
        cairo_curve_to(cr, cx + side * r * 0.86, cy - r * 0.2, cx + side * r * 0.86, cy + r * 0.2,
                       cx + side * r * 1.0, cy + r * 0.55);
        cairo_close_path(cr);
        glossyFill(cr, base.shade(0.2), cx + side * r * 0.75, cy, r * 0.5, r * 0.06);
        cairo_new_path(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.66, 0, 2 * M_PI);
    glossyFill(cr, base, cx, cy, r * 0.66, r * 0.07);
    cairo_new_path(cr);
    // A bright band across the wrapper.
    cairo_save(cr);
    // The disc's outline covers 0.625 r to 0.695 r, so a clip of 0.62 r keeps the band off it.
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - r * 0.14, cy - r, r * 0.28, 2 * r);
    setColour(cr, kWhite.withAlpha(0.7));
    cairo_fill(cr);
    cairo_restore(cr);
    highlight(cr, cx, cy, r * 0.66);
}

void timerBall(cairo_t* cr, int colour, double cx, double cy, double r)
{
    // An ordinary ball with a dial painted over it, centred 0.08 r below the middle. The dial's
    // hands and marks carry the same offset and must move with it.
    plainBall(cr, colour, cx, cy, r);
    cairo_arc(cr, cx, cy + r * 0.08, r * 0.42, 0, 2 * M_PI);
    setColour(cr, kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    // Clock hands only: the ball's own label shows the count.
    cairo_move_to(cr, cx, cy + r * 0.08);
    // One hand points straight up, the other to the right and a little down. Both are gathered in
    // one path and stroked together.
    cairo_line_to(cr, cx, cy - r * 0.22);
    cairo_move_to(cr, cx, cy + r * 0.08);
    cairo_line_to(cr, cx + r * 0.2, cy + r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    for (int tick = 0; tick < 12; tick += 3) {
        // An hour is 30 degrees, so the marks for 0, 3, 6 and 9 fall at 0, 90, 180 and 270. The
        // angle runs clockwise from the top, hence sine for x and minus cosine for y.
        const double a = tick * M_PI / 6;
        cairo_arc(cr, cx + std::sin(a) * r * 0.32, cy + r * 0.08 - std::cos(a) * r * 0.32, r * 0.04, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void chocolateBall(cairo_t* cr, double cx, double cy, double r)
{
    cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
    glossyFill(cr, {0.42, 0.22, 0.12, 1}, cx, cy, r, r * 0.07);
    cairo_new_path(cr);
    // Sprinkles in every ball colour, placed on a fixed spiral.
    for (int i = 0; i < 18; ++i) {
        // Each sprinkle turns about 137.5 degrees further than the last. The square root spaces
        // them evenly over the area: the first lies 0.13 r from the centre and the last 0.77 r,
        // inside the ball's 0.92 r.
        const double a = i * 2.39996, d = r * 0.78 * std::sqrt((i + 0.5) / 18.0);
        const double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a * 1.7);
        roundedRect(cr, -r * 0.11, -r * 0.04, r * 0.22, r * 0.08, r * 0.04);
        // Eighteen sprinkles over six colours, so each colour comes up three times.
        setColour(cr, ballColour(1 + i % 6).shade(0.15));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    highlight(cr, cx, cy, r, 0.55);
}

void rainbowBall(cairo_t* cr, double cx, double cy, double r)
{
    for (int i = 0; i < 6; ++i) {
        // The wedge starts from the centre; cairo_arc joins the arc to that point with a straight
        // line. Six wedges of 60 degrees fill the disc.
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r * 0.92, i * M_PI / 3, (i + 1) * M_PI / 3);
        cairo_close_path(cr);
        setColour(cr, ballColour(i + 1));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
    // One see-through gradient over all the wedges, white at the upper left and black at the rim,
    // makes the flat disc look round.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.3);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setColour(cr, kInk);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    highlight(cr, cx, cy, r);
}

void darkCrystal(cairo_t* cr, double cx, double cy, double r)
{
    // Without a turn this hexagon has a corner at the top, unlike the green ball's, which has a
    // flat edge there.
    polygonPath(cr, cx, cy, r * 0.95, 6);
    glossyFill(cr, {0.30, 0.16, 0.36, 1}, cx, cy, r, r * 0.08);
    cairo_new_path(cr);
    // Cracks.
    cairo_move_to(cr, cx - r * 0.1, cy - r * 0.8);
    cairo_line_to(cr, cx + r * 0.1, cy - r * 0.2);
    cairo_line_to(cr, cx - r * 0.15, cy + r * 0.25);
    cairo_line_to(cr, cx + r * 0.2, cy + r * 0.8);
    setColour(cr, {0.95, 0.4, 1.0, 0.9});
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    // Two glowing eyes.
    for (const int side : {-1, 1}) glow(cr, cx + side * r * 0.3, cy - r * 0.05, r * 0.18, {1, 0.3, 0.9, 1});
    highlight(cr, cx, cy, r, 0.4);
}

void jar(cairo_t* cr, double cx, double cy, double r, const Colour& content)
{
    roundedRect(cr, cx - r * 0.7, cy - r * 0.55, r * 1.4, r * 1.45, r * 0.35);
    // Three paints use one path: the content, a pale film over it for the glass, then the outline.
    // The film is see-through, so the content's colour still shows.
    setColour(cr, content);
    cairo_fill_preserve(cr);
    setColour(cr, {0.8, 0.95, 1.0, 0.45});
    cairo_fill_preserve(cr);
    setColour(cr, {0.25, 0.4, 0.55, 1});
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    // The lid reaches from -0.85 r to -0.53 r and the body starts at -0.55 r. Painted last, the
    // lid covers the body's upper edge.
    roundedRect(cr, cx - r * 0.5, cy - r * 0.85, r * 1.0, r * 0.32, r * 0.1);
    glossyFill(cr, {0.85, 0.35, 0.2, 1}, cx, cy - r * 0.7, r * 0.5, r * 0.06);
    cairo_new_path(cr);
    highlight(cr, cx, cy + r * 0.1, r * 0.7);
}

void cherry(cairo_t* cr, double cx, double cy, double r)
{
    // Both stalks end in the same point at the top. They are painted before the fruit, whose discs
    // cover the lower ends.
    cairo_move_to(cr, cx - r * 0.35, cy + r * 0.1);
    cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.5, cx, cy - r * 0.8, cx + r * 0.2, cy - r * 0.9);
    cairo_move_to(cr, cx + r * 0.35, cy + r * 0.15);
    cairo_curve_to(cr, cx + r * 0.3, cy - r * 0.4, cx + r * 0.2, cy - r * 0.7, cx + r * 0.2, cy - r * 0.9);
    setColour(cr, {0.3, 0.55, 0.15, 1});
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke(cr);
    for (const int side : {-1, 1}) {
        const double x = cx + side * r * 0.38, y = cy + r * 0.38;
        cairo_arc(cr, x, y, r * 0.45, 0, 2 * M_PI);
        glossyFill(cr, {0.85, 0.08, 0.18, 1}, x, y, r * 0.45, r * 0.06);
        cairo_new_path(cr);
        highlight(cr, x, y, r * 0.45);
    }
}

void hazelnut(cairo_t* cr, double cx, double cy, double r)
{
    // The circle is squeezed while the path is built and the scale is undone before painting. The
    // outline thus keeps an even width; stroked under the scale it would be thinner at the sides.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * 0.15);
    cairo_scale(cr, 0.82, 1.0);
    cairo_arc(cr, 0, 0, r * 0.78, 0, 2 * M_PI);
    cairo_restore(cr);
    glossyFill(cr, {0.72, 0.45, 0.2, 1}, cx, cy + r * 0.15, r * 0.78, r * 0.07);
    cairo_new_path(cr);
    // The cap is painted over the top of the nut, so the two need not meet exactly.
    roundedRect(cr, cx - r * 0.72, cy - r * 0.75, r * 1.44, r * 0.55, r * 0.25);
    glossyFill(cr, {0.45, 0.3, 0.15, 1}, cx, cy - r * 0.5, r * 0.7, r * 0.07);
    cairo_new_path(cr);
    highlight(cr, cx, cy + r * 0.2, r * 0.7);
}

void chest(cairo_t* cr, double cx, double cy, double r, int damage)
{
    // Painted from back to front: box, lid, two gold straps over both, then the lock plate.
    roundedRect(cr, cx - r * 0.9, cy - r * 0.55, r * 1.8, r * 1.35, r * 0.15);
    glossyFill(cr, {0.70, 0.42, 0.18, 1}, cx, cy, r, r * 0.07);
    cairo_new_path(cr);
    roundedRect(cr, cx - r * 0.9, cy - r * 0.8, r * 1.8, r * 0.5, r * 0.25);
    glossyFill(cr, {0.60, 0.34, 0.14, 1}, cx, cy - r * 0.6, r * 0.8, r * 0.07);
    cairo_new_path(cr);
    for (const int side : {-1, 1}) {
        cairo_rectangle(cr, cx + side * r * 0.55 - r * 0.09, cy - r * 0.8, r * 0.18, r * 1.6);
        setColour(cr, kGold.shade(-0.1));
        cairo_fill(cr);
    }
    roundedRect(cr, cx - r * 0.17, cy - r * 0.35, r * 0.34, r * 0.4, r * 0.08);
    glossyFill(cr, kGold, cx, cy - r * 0.15, r * 0.2, r * 0.04);
    cairo_new_path(cr);
    // Damage is the number of cracks. 0 or less draws none, 1 draws the left one, 2 adds the right
    // one, and higher values paint the right one again.
    for (int crack = 0; crack < damage; ++crack) {
        const double x = cx + (crack == 0 ? -0.3 : 0.3) * r;
        cairo_move_to(cr, x, cy - r * 0.2);
        cairo_line_to(cr, x + r * 0.12, cy + r * 0.1);
        cairo_line_to(cr, x - r * 0.05, cy + r * 0.35);
        cairo_line_to(cr, x + r * 0.1, cy + r * 0.65);
        setColour(cr, kInk);
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
    }
}

void fish(cairo_t* cr, int colour, double cx, double cy, double r)
{
    const Colour base = ballColour(colour);
    // The tail's point at 0.3 r lies under the body, which reaches to -0.1 r + 0.62 r = 0.52 r and
    // is painted after it. The fish looks to the left.
    cairo_move_to(cr, cx + r * 0.3, cy);
    cairo_line_to(cr, cx + r * 0.95, cy - r * 0.45);
    cairo_line_to(cr, cx + r * 0.95, cy + r * 0.45);
    cairo_close_path(cr);
    glossyFill(cr, base.shade(-0.1), cx + r * 0.7, cy, r * 0.4, r * 0.06);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.1, cy);
    cairo_scale(cr, 1.0, 0.62);
    cairo_arc(cr, 0, 0, r * 0.62, 0, 2 * M_PI);
    cairo_restore(cr);
    glossyFill(cr, base, cx - r * 0.1, cy, r * 0.62, r * 0.06);
    cairo_new_path(cr);
    cairo_arc(cr, cx - r * 0.4, cy - r * 0.08, r * 0.11, 0, 2 * M_PI);
    setColour(cr, kWhite);
    cairo_fill(cr);
    // The pupil sits 0.02 r nearer to the snout than the white around it, so the fish looks ahead.
    cairo_arc(cr, cx - r * 0.42, cy - r * 0.08, r * 0.06, 0, 2 * M_PI);
    setColour(cr, kInk);
    cairo_fill(cr);
}

/// A candy cart wheel: a liquorice tyre, a cream rim, six striped spokes and a gold hub.
void cartWheel(cairo_t* cr, double cx, double cy, double r)
{
    cairo_arc(cr, cx, cy, r * 0.95, 0, 2 * M_PI);
    glossyFill(cr, {0.28, 0.16, 0.1, 1}, cx, cy, r, r * 0.07);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    setColour(cr, {1.0, 0.93, 0.78, 1});
    cairo_fill(cr);
    for (int spoke = 0; spoke < 6; ++spoke) {
        // Spokes stand 60 degrees apart, starting at 30, so two of them are upright.
        const double a = spoke * M_PI / 3 + M_PI / 6;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.72 * std::cos(a), cy + r * 0.72 * std::sin(a));
        setColour(cr, spoke % 2 ? Colour{0.95, 0.25, 0.3, 1} : Colour{0.98, 0.62, 0.2, 1});
        cairo_set_line_width(cr, r * 0.17);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The hub is painted last and hides the middle, where the spokes lie over one another.
    cairo_arc(cr, cx, cy, r * 0.24, 0, 2 * M_PI);
    glossyFill(cr, kGold, cx, cy, r * 0.24, r * 0.05);
    cairo_new_path(cr);
    highlight(cr, cx, cy, r, 0.5);
}

void butterfly(cairo_t* cr, int colour, double cx, double cy, double r, double flap)
{
    const Colour base = ballColour(colour);
    // How far the wings are spread: 1 at flap 0, 0.35 at 0.5 and 1 again at 1, so a run from 0 to
    // 1 closes and opens them once. The value stays above zero, which matters because cairo cannot
    // work with a scale of zero.
    const double open = 0.35 + 0.65 * std::fabs(std::cos(flap * M_PI));
    for (const int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // A negative scale mirrors the right wing into the left one.
        cairo_scale(cr, side * open, 1.0);
        cairo_move_to(cr, 0, -r * 0.1);
        cairo_curve_to(cr, r * 0.5, -r * 1.0, r * 1.05, -r * 0.6, r * 0.8, -r * 0.05);
        cairo_curve_to(cr, r * 1.0, r * 0.5, r * 0.5, r * 0.85, 0, r * 0.2);
        cairo_close_path(cr);
        // Undone before the fill so that the outline and the gradient are not squeezed with the
        // wing.
        cairo_restore(cr);
        glossyFill(cr, base, cx + side * r * 0.5 * open, cy, r * 0.7, r * 0.05);
        cairo_new_path(cr);
    }
    roundedRect(cr, cx - r * 0.08, cy - r * 0.5, r * 0.16, r * 1.0, r * 0.08);
    setColour(cr, kInk);
    cairo_fill(cr);
}

void ball(cairo_t* cr, const Canvas& c)
{
    // Slightly under half the shorter side, so a shape of radius r and its outline fit: a 64 pixel
    // picture gives r = 30.08.
    const double r = std::min(c.w, c.h) * 0.47;
    const int colour = c.colour();
    const std::string kind = c.kind();
    // The kinds plain, h, v, bomb, timer, fish and butterfly follow the colour setting. The other
    // kinds have fixed colours of their own.
    if (kind == "plain") plainBall(cr, colour, c.cx(), c.cy(), r);
    else if (kind == "h" || kind == "v") {
        plainBall(cr, colour, c.cx(), c.cy(), r);
        // The stripes go on top of a finished plain ball of the same colour, centre and radius;
        // they clip to that ball's outline.
        stripes(cr, colour, c.cx(), c.cy(), r, kind == "h");
    } else if (kind == "bomb") wrappedBall(cr, colour, c.cx(), c.cy(), r);
    else if (kind == "timer") timerBall(cr, colour, c.cx(), c.cy(), r);
    else if (kind == "cube") chocolateBall(cr, c.cx(), c.cy(), r);
    else if (kind == "colored") rainbowBall(cr, c.cx(), c.cy(), r);
    else if (kind == "death") darkCrystal(cr, c.cx(), c.cy(), r);
    else if (kind == "pitcher") jar(cr, c.cx(), c.cy(), r, {0.95, 0.55, 0.75, 1});
    else if (kind == "cherry") cherry(cr, c.cx(), c.cy(), r);
    else if (kind == "hazelnut") hazelnut(cr, c.cx(), c.cy(), r);
    else if (kind == "chest") chest(cr, c.cx(), c.cy(), r, c.picture.settings.integer("damage", 0));
    else if (kind == "fish") fish(cr, colour, c.cx(), c.cy(), r);
    else if (kind == "butterfly") butterfly(cr, colour, c.cx(), c.cy(), r, c.t());
    else if (kind == "wheel") cartWheel(cr, c.cx(), c.cy(), r);
    else if (kind == "reflector") {
        cairo_arc(cr, c.cx(), c.cy(), r * 0.9, 0, 2 * M_PI);
        glossyFill(cr, {0.75, 0.82, 0.9, 1}, c.cx(), c.cy(), r, r * 0.08);
        cairo_new_path(cr);
        cairo_move_to(cr, c.cx() - r * 0.6, c.cy() + r * 0.6);
        cairo_line_to(cr, c.cx() + r * 0.6, c.cy() - r * 0.6);
        setColour(cr, kWhite.withAlpha(0.85));
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
        highlight(cr, c.cx(), c.cy(), r);
    } else c.unknownKind();
}

// ---------------------------------------------------------------------------------------------
// cells, obstacles and the board's frame

void tileBase(cairo_t* cr, const Canvas& c, const Colour& fill, double alpha)
{
    // The ground that many tile kinds start from. The inset of 2 keeps the 2 pixel rim within the
    // picture, and alpha sets how much of what lies behind shows through.
    roundedRect(cr, 2, 2, c.w - 4, c.h - 4, c.w * 0.16);
    verticalFill(cr, fill.shade(0.2).withAlpha(alpha), fill.shade(-0.15).withAlpha(alpha), 0, c.h);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_set_line_width(cr, 2);
    // Uses the path the fill kept, and clears it for whatever is painted on the tile next.
    cairo_stroke(cr);
}

void chains(cairo_t* cr, const Canvas& c, int count)
{
    for (int i = 0; i < count; ++i) {
        // The first chain runs along one diagonal and the second along the other. A count above 2
        // paints over the second one again.
        const double angle = i == 0 ? M_PI / 4 : -M_PI / 4;
        cairo_save(cr);
        cairo_translate(cr, c.cx(), c.cy());
        cairo_rotate(cr, angle);
        // Seven links, 0.14 of the width apart, reach 0.42 of the width to either side of the
        // centre before the link's own size.
        for (int link = -3; link <= 3; ++link) {
            cairo_save(cr);
            cairo_translate(cr, link * c.w * 0.14, 0);
            // Odd links are flatter, as if seen from the side. For negative odd numbers the
            // remainder is -1, which also counts as true, so the pattern is even on both sides of
            // the centre.
            cairo_scale(cr, 1.0, link % 2 ? 0.45 : 0.75);
            cairo_arc(cr, 0, 0, c.w * 0.085, 0, 2 * M_PI);
            cairo_restore(cr);
            setColour(cr, {0.25, 0.25, 0.3, 1});
            cairo_set_line_width(cr, c.w * 0.06);
            // A wide dark line under a narrow light one on the same path gives the link a dark
            // edge of 0.015 of the width on each side.
            cairo_stroke_preserve(cr);
            setColour(cr, {0.78, 0.8, 0.85, 1});
            cairo_set_line_width(cr, c.w * 0.03);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
}

/// A jelly layer: glossy strawberry jelly with a bright rim, deeper with two layers, so that it
/// shows in the corners a sweet leaves free.
void jellyLayer(cairo_t* cr, const Canvas& c, int layers)
{
    // Any count above 1 gets the deeper colour and, below, the thicker rim. The setting has just
    // these two looks.
    const Colour jelly = layers > 1 ? Colour{0.72, 0.06, 0.42, 1} : Colour{0.98, 0.3, 0.62, 1};
    roundedRect(cr, 2, 2, c.w - 4, c.h - 4, c.w * 0.16);
    verticalFill(cr, jelly.shade(0.25).withAlpha(0.92), jelly.shade(-0.1).withAlpha(0.92), 0, c.h);
    setColour(cr, jelly.shade(-0.45));
    cairo_set_line_width(cr, layers > 1 ? 5 : 3.5);
    cairo_stroke(cr);
    // The shine covers about the top third, inside the rim. It must come after the rim and body,
    // being a see-through white.
    roundedRect(cr, 6, 6, c.w - 12, c.h * 0.32, c.w * 0.12);
    setColour(cr, kWhite.withAlpha(0.4));
    cairo_fill(cr);
    for (const double x : {0.18, 0.82}) {
        cairo_arc(cr, c.w * x, c.h * 0.8, c.w * 0.05, 0, 2 * M_PI);
        setColour(cr, kWhite.withAlpha(0.55));
        cairo_fill(cr);
    }
}

/// A wooden crate: planks in a frame with a cross brace; a crate that takes two hits is bound
/// with iron bands as well.
void crate(cairo_t* cr, const Canvas& c, int hits)
{
    // Built up in layers: boards, the lines between them, frame and brace, outline, and iron bands
    // last when the crate takes more than one hit.
    const Colour wood{0.78, 0.52, 0.26, 1};
    roundedRect(cr, 2, 2, c.w - 4, c.h - 4, c.w * 0.08);
    verticalFill(cr, wood.shade(0.15), wood.shade(-0.15), 0, c.h);
    // The filled outline is dropped here so that the stroke below draws the gaps between the
    // boards and nothing else.
    cairo_new_path(cr);
    for (int plank = 1; plank < 4; ++plank) {
        cairo_move_to(cr, 6, c.h * plank / 4.0);
        cairo_line_to(cr, c.w - 6, c.h * plank / 4.0);
    }
    setColour(cr, wood.shade(-0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double inset = c.w * 0.14;
    // The line is as wide as the inset and runs at half of it, so the frame covers exactly 0 to
    // inset: 9.24 pixels on a 66 pixel tile. The diagonal is stroked in the same go and the same
    // colour.
    cairo_rectangle(cr, inset / 2, inset / 2, c.w - inset, c.h - inset);
    cairo_move_to(cr, inset, inset);
    cairo_line_to(cr, c.w - inset, c.h - inset);
    setColour(cr, wood.shade(-0.25));
    cairo_set_line_width(cr, inset);
    cairo_stroke(cr);
    roundedRect(cr, 2, 2, c.w - 4, c.h - 4, c.w * 0.08);
    setColour(cr, wood.shade(-0.6));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    if (hits > 1) {
        // The bands are centred at 30 and 70 percent of the height, and each has a dark rivet near
        // both ends.
        for (const double y : {0.3, 0.7}) {
            cairo_rectangle(cr, 2, c.h * y - c.h * 0.05, c.w - 4, c.h * 0.1);
            verticalFill(cr, {0.72, 0.74, 0.8, 1}, {0.4, 0.42, 0.5, 1}, c.h * y - c.h * 0.05, c.h * y + c.h * 0.05);
            cairo_new_path(cr);
            for (const double x : {0.12, 0.88}) {
                cairo_arc(cr, c.w * x, c.h * y, c.w * 0.035, 0, 2 * M_PI);
                setColour(cr, kInk);
                cairo_fill(cr);
            }
        }
    }
}

void iceLayer(cairo_t* cr, const Canvas& c, double amount)
{
    // Amount scales the alpha of every part: 1 is full ice and 0 is invisible. The freezing and
    // thawing effects animate the layer through it.
    roundedRect(cr, 3, 3, c.w - 6, c.h - 6, c.w * 0.14);
    cairo_pattern_t* ice = cairo_pattern_create_linear(0, 0, c.w, c.h);
    cairo_pattern_add_color_stop_rgba(ice, 0, 0.92, 0.98, 1, 0.85 * amount);
    cairo_pattern_add_color_stop_rgba(ice, 1, 0.45, 0.75, 0.98, 0.75 * amount);
    cairo_set_source(cr, ice);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ice);
    setColour(cr, kWhite.withAlpha(0.9 * amount));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Two slanted scratches of light at the upper left, the second longer than the first.
    cairo_move_to(cr, c.w * 0.2, c.h * 0.35);
    cairo_line_to(cr, c.w * 0.38, c.h * 0.18);
    cairo_move_to(cr, c.w * 0.2, c.h * 0.55);
    cairo_line_to(cr, c.w * 0.58, c.h * 0.18);
    setColour(cr, kWhite.withAlpha(0.8 * amount));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void snowflake(cairo_t* cr, double cx, double cy, double r, const Colour& colour)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // All six arms go into one path before anything is stroked. Painted one by one, the dark edge
    // of a later arm would run across the earlier ones.
    for (int arm = 0; arm < 6; ++arm) {
        const double a = arm * M_PI / 3;
        const double dx = std::cos(a), dy = std::sin(a);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + dx * r, cy + dy * r);
        for (const int side : {-1, 1}) {
            // Two twigs leave each arm at 55 percent of its length, about 40 degrees to either
            // side.
            const double bx = cx + dx * r * 0.55, by = cy + dy * r * 0.55;
            const double sa = a + side * 0.7;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(sa) * r * 0.35, by + std::sin(sa) * r * 0.35);
        }
    }
    setColour(cr, colour.shade(-0.4));
    cairo_set_line_width(cr, r * 0.2);
    cairo_stroke_preserve(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, r * 0.1);
    cairo_stroke(cr);
}

void lockSymbol(cairo_t* cr, double cx, double cy, double r)
{
    // From pi to 2 pi is the upper half of a circle, because y grows downwards. Its feet end at
    // the top edge of the body, which is painted after it and covers the lower half of their
    // stroke ends.
    cairo_arc(cr, cx, cy - r * 0.25, r * 0.4, M_PI, 2 * M_PI);
    setColour(cr, {0.55, 0.55, 0.6, 1});
    cairo_set_line_width(cr, r * 0.18);
    cairo_stroke(cr);
    roundedRect(cr, cx - r * 0.6, cy - r * 0.25, r * 1.2, r * 0.95, r * 0.15);
    glossyFill(cr, kGold, cx, cy + r * 0.2, r * 0.6, r * 0.06);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.15, r * 0.12, 0, 2 * M_PI);
    setColour(cr, kInk);
    cairo_fill(cr);
}

// A little rocket pointing up and to the right: body, nose, fins, window and flame.
/// A rocket with its nose `tilt` radians clockwise from straight up.
void rocket(cairo_t* cr, double cx, double cy, double r, double tilt = M_PI / 4)
{
    // Everything below is drawn as if the nose pointed straight up at the origin's upper side. The
    // rotation does the tilt, and the restore at the end leaves the caller's coordinates as they
    // were.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, tilt);
    // The flame is painted first, so fins and body lie in front of it.
    glow(cr, 0, r * 0.95, r * 0.45, {1, 0.75, 0.2, 1});
    for (const int side : {-1, 1}) {
        cairo_move_to(cr, side * r * 0.22, r * 0.15);
        cairo_line_to(cr, side * r * 0.55, r * 0.65);
        cairo_line_to(cr, side * r * 0.22, r * 0.55);
        cairo_close_path(cr);
    }
    setColour(cr, {0.2, 0.45, 0.9, 1});
    cairo_fill(cr);
    // One closed outline: down the right side from the nose, across the foot and back up the left
    // side with the mirrored curve.
    cairo_move_to(cr, 0, -r);
    cairo_curve_to(cr, r * 0.4, -r * 0.6, r * 0.3, r * 0.3, r * 0.22, r * 0.65);
    cairo_line_to(cr, -r * 0.22, r * 0.65);
    cairo_curve_to(cr, -r * 0.3, r * 0.3, -r * 0.4, -r * 0.6, 0, -r);
    glossyFill(cr, {0.92, 0.93, 0.97, 1}, 0, 0, r * 0.5, r * 0.06);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -r * 0.2, r * 0.16, 0, 2 * M_PI);
    glossyFill(cr, {0.4, 0.75, 1, 1}, 0, -r * 0.2, r * 0.16, r * 0.05);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void tile(cairo_t* cr, const Canvas& c)
{
    // Kinds are a ground with something on top, so the order of calls within a branch matters: a
    // ground painted second would hide or tint the symbol.
    const std::string kind = c.kind();
    const Colour board{0.32, 0.42, 0.78, 1};
    if (kind == "light") jellyLayer(cr, c, 1);
    else if (kind == "dark") jellyLayer(cr, c, 2);
    else if (kind == "crate") crate(cr, c, c.picture.settings.integer("hits", 1));
    else if (kind == "checker") tileBase(cr, c, c.tint(board), 0.85);
    else if (kind == "blocked") { tileBase(cr, c, board, 0.8); chains(cr, c, c.picture.settings.integer("chains", 2)); }
    else if (kind == "steel") {
        tileBase(cr, c, {0.62, 0.66, 0.72, 1}, 1.0);
        for (const double x : {0.2, 0.8}) {
            for (const double y : {0.2, 0.8}) {
                cairo_arc(cr, c.w * x, c.h * y, c.w * 0.06, 0, 2 * M_PI);
                // The rivets use an outline of one pixel, as one in proportion to a radius of 0.06
                // of the width would hardly show.
                glossyFill(cr, {0.8, 0.82, 0.86, 1}, c.w * x, c.h * y, c.w * 0.06, 1);
                cairo_new_path(cr);
            }
        }
        highlight(cr, c.cx(), c.cy(), c.w * 0.45, 0.35);
    } else if (kind == "antifreeze" || kind == "antifreezegen") {
        tileBase(cr, c, {1.0, 0.6, 0.25, 1}, 0.75);
        glow(cr, c.cx(), c.cy(), c.w * 0.45, {1, 0.9, 0.4, 0.8});
        // Both kinds share the ground and the glow; the generator adds a ten-pointed star, so the
        // two can be told apart.
        if (kind == "antifreezegen") {
            starPath(cr, c.cx(), c.cy(), c.w * 0.3, c.w * 0.17, 10);
            glossyFill(cr, {1, 0.75, 0.15, 1}, c.cx(), c.cy(), c.w * 0.3, 1.5);
        }
    } else if (kind == "antimove") { tileBase(cr, c, {0.45, 0.45, 0.55, 1}, 0.85); lockSymbol(cr, c.cx(), c.cy(), c.w * 0.32); }
    else if (kind == "freezegen") {
        tileBase(cr, c, {0.55, 0.8, 1.0, 1}, 0.9);
        snowflake(cr, c.cx(), c.cy(), c.w * 0.34, kWhite);
    } else if (kind == "ice") { iceLayer(cr, c, 1.0); }
    else if (kind == "selection") {
        roundedRect(cr, 4, 4, c.w - 8, c.h - 8, c.w * 0.16);
        // A faint fill lets the cell's content show through, while the 5 pixel rim is opaque. The
        // inset of 4 leaves room for the rim's outer half.
        setColour(cr, {1, 0.95, 0.5, 0.35});
        cairo_fill_preserve(cr);
        setColour(cr, {1, 0.9, 0.2, 1});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    } else if (kind == "rocket") {
        tileBase(cr, c, {0.9, 0.35, 0.3, 1}, 0.85);
        // Uses the default tilt, so the rocket on a tile leans 45 degrees to the right, unlike the
        // obstacle of the same kind name.
        rocket(cr, c.cx(), c.cy(), c.w * 0.36);
    } else c.unknownKind();
}

void obstacle(cairo_t* cr, const Canvas& c)
{
    const std::string kind = c.kind();
    const double r = std::min(c.w, c.h) * 0.45;
    const double cx = c.cx(), cy = c.cy();
    if (kind == "spider") {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const int side : {-1, 1}) {
            for (int leg = 0; leg < 4; ++leg) {
                // The roots of the four legs lie from -0.3 r to 0.36 r on the middle line. The
                // body, painted afterwards, covers -0.35 r to 0.65 r there and hides them.
                const double y = cy - r * 0.3 + leg * r * 0.22;
                cairo_move_to(cr, cx, y);
                cairo_curve_to(cr, cx + side * r * 0.6, y - r * 0.45, cx + side * r * 0.9, y - r * 0.1,
                               cx + side * r * 0.98, y + r * 0.35);
            }
        }
        setColour(cr, kInk);
        cairo_set_line_width(cr, r * 0.09);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy + r * 0.15, r * 0.5, 0, 2 * M_PI);
        glossyFill(cr, {0.3, 0.22, 0.4, 1}, cx, cy, r * 0.5, r * 0.05);
        cairo_new_path(cr);
        for (const int side : {-1, 1}) {
            cairo_arc(cr, cx + side * r * 0.18, cy, r * 0.14, 0, 2 * M_PI);
            setColour(cr, kWhite);
            cairo_fill(cr);
            cairo_arc(cr, cx + side * r * 0.16, cy + r * 0.03, r * 0.07, 0, 2 * M_PI);
            setColour(cr, kInk);
            cairo_fill(cr);
        }
    } else if (kind == "rune" || kind == "big") {
        // The stage sets the number of cracks: 0 and 1 show none, 2 shows one and 3 shows two.
        const int stage = c.picture.settings.integer("stage", 0);
        roundedRect(cr, cx - r, cy - r, 2 * r, 2 * r, r * 0.3);
        glossyFill(cr, {0.55, 0.58, 0.62, 1}, cx, cy, r, r * 0.05);
        cairo_new_path(cr);
        polygonPath(cr, cx, cy, r * 0.55, 3);
        // The upright is added to the triangle's path, so both are drawn by one stroke with the
        // same colour and width.
        cairo_move_to(cr, cx, cy - r * 0.55);
        cairo_line_to(cr, cx, cy + r * 0.5);
        setColour(cr, {0.3, 0.9, 1.0, 1});
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        glow(cr, cx, cy, r * 0.4, {0.4, 0.9, 1, 0.5});
        for (int crack = 1; crack < stage; ++crack) {
            // The crack number shifts the points sideways, so further cracks lie beside the
            // earlier ones instead of over them.
            cairo_move_to(cr, cx - r * 0.9 + crack * r * 0.6, cy - r);
            cairo_line_to(cr, cx - r * 0.6 + crack * r * 0.5, cy - r * 0.2);
            cairo_line_to(cr, cx - r * 0.8 + crack * r * 0.6, cy + r * 0.5);
            setColour(cr, kInk);
            cairo_set_line_width(cr, r * 0.06);
            cairo_stroke(cr);
        }
    } else if (kind == "snowflakes") {
        // Thinner ice than the tile's own ice kind, with the flake on top.
        iceLayer(cr, c, 0.6);
        snowflake(cr, cx, cy, r * 0.75, kWhite);
    } else if (kind == "trap" || kind == "trap2") {
        for (int bar = 0; bar < 4; ++bar) {
            // Bars 0.1 of the width wide, 0.21 apart, from 0.14 to 0.87 of the width. The crossbar
            // follows after the loop, so that it lies over all four.
            roundedRect(cr, c.w * (0.14 + bar * 0.21), 2, c.w * 0.1, c.h - 4, c.w * 0.05);
            glossyFill(cr, kind == "trap" ? Colour{0.6, 0.62, 0.7, 1} : Colour{0.75, 0.5, 0.3, 1},
                       c.w * (0.19 + bar * 0.21), cy, c.w * 0.1, 1.5);
            cairo_new_path(cr);
        }
        roundedRect(cr, 2, cy - c.h * 0.08, c.w - 4, c.h * 0.16, 4);
        glossyFill(cr, {0.5, 0.5, 0.58, 1}, cx, cy, c.w * 0.5, 1.5);
    } else if (kind == "poison") {
        tileBase(cr, c, {0.35, 0.75, 0.2, 1}, 0.7);
        for (int i = 0; i < 5; ++i) {
            // The remainder gives the order 0, 2, 4, 1, 3, so from left to right the bubbles stand
            // at 0.30, 0.46, 0.62, 0.38 and 0.54 of the height: a scatter that looks irregular but
            // is the same on each build.
            const double x = c.w * (0.25 + 0.13 * i), y = c.h * (0.3 + 0.4 * ((i * 7) % 5) / 5.0);
            cairo_arc(cr, x, y, c.w * (0.06 + 0.02 * (i % 3)), 0, 2 * M_PI);
            glossyFill(cr, {0.6, 1, 0.3, 0.9}, x, y, c.w * 0.08, 1);
            cairo_new_path(cr);
        }
    } else if (kind == "death") {
        // Stage 1 is full size and each further stage takes off 12 percent of it: stage 3 is drawn
        // at 0.76 r.
        darkCrystal(cr, cx, cy, r * (1.0 - 0.12 * (c.picture.settings.integer("stage", 1) - 1)));
    } else if (kind == "rocket") {
        rocket(cr, cx, cy, r, 0.0);  // flies straight up
    } else c.unknownKind();
}

void border(cairo_t* cr, const Canvas& c)
{
    const std::string kind = c.kind();
    const Colour frame{0.96, 0.9, 1.0, 1};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (kind == "edge") {
        // The band lies between 35 and 65 percent of the height. Corner and round pieces leave the
        // picture at the same marks, so pieces placed side by side meet; a change here must be
        // made in all three.
        cairo_rectangle(cr, 0, c.h * 0.35, c.w, c.h * 0.3);
    } else if (kind == "corner") {
        // An angle whose arms leave at the right and at the bottom.
        cairo_move_to(cr, c.w, c.h * 0.35);
        cairo_line_to(cr, c.w * 0.35, c.h * 0.35);
        cairo_line_to(cr, c.w * 0.35, c.h);
        cairo_line_to(cr, c.w * 0.65, c.h);
        cairo_line_to(cr, c.w * 0.65, c.h * 0.65);
        cairo_line_to(cr, c.w, c.h * 0.65);
        cairo_close_path(cr);
    } else if (kind == "round") {
        // A quarter ring around the lower right corner of the picture. Its radii of 0.65 and 0.35
        // of the width put its ends at the same marks as the straight band on a square picture.
        cairo_arc(cr, c.w, c.h, c.w * 0.65, M_PI, 1.5 * M_PI);
        // Runs the inner arc backwards, so that outer arc, inner arc and the two ends close into
        // one outline.
        cairo_arc_negative(cr, c.w, c.h, c.w * 0.35, 1.5 * M_PI, M_PI);
        cairo_close_path(cr);
    } else c.unknownKind();
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, c.w, c.h);
    cairo_pattern_add_color_stop_rgba(face, 0, 1, 1, 1, frame.a);
    cairo_pattern_add_color_stop_rgba(face, 1, frame.r * 0.85, frame.g * 0.8, frame.b, frame.a);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setColour(cr, kGold.shade(-0.2));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// effects and particles

void rays(cairo_t* cr, double cx, double cy, double inner, double outer, int count, double turn,
          const Colour& colour)
{
    for (int i = 0; i < count; ++i) {
        // Half the width of a ray is a quarter of the step between rays, so rays and gaps are
        // equally wide at the outer end: for 12 rays, a step of 30 degrees and a ray of 15.
        const double a = turn + 2 * M_PI * i / count, spread = M_PI / count * 0.5;
        cairo_move_to(cr, cx + inner * std::cos(a), cy + inner * std::sin(a));
        cairo_line_to(cr, cx + outer * std::cos(a - spread), cy + outer * std::sin(a - spread));
        cairo_line_to(cr, cx + outer * std::cos(a + spread), cy + outer * std::sin(a + spread));
        cairo_close_path(cr);
    }
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, inner, cx, cy, outer);
    cairo_pattern_add_color_stop_rgba(fade, 0, colour.r, colour.g, colour.b, colour.a);
    // Fades to nothing at the outer radius, so the broad ends of the rays leave no hard edge.
    cairo_pattern_add_color_stop_rgba(fade, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

void shards(cairo_t* cr, double cx, double cy, double distance, double size, int count,
            const Colour& colour, double turn)
{
    for (int i = 0; i < count; ++i) {
        // Even steps round the circle, bent by up to 0.3 radians so that the ring looks broken.
        // The bend depends on the index alone, so a shard keeps its direction from frame to frame.
        const double a = turn + 2 * M_PI * i / count + 0.3 * std::sin(i * 2.1);
        const double x = cx + distance * std::cos(a), y = cy + distance * std::sin(a);
        // Sizes vary between 0.4 and 1.0 of the given one, and the triangle turns with its
        // direction.
        polygonPath(cr, x, y, size * (0.7 + 0.3 * std::cos(i * 1.3)), 3, a);
        glossyFill(cr, colour, x, y, size, 1);
        cairo_new_path(cr);
    }
}

void effect(cairo_t* cr, const Canvas& c)
{
    const std::string kind = c.kind();
    // The drawing at t is worked out from t alone, or from the frame number where a kind flickers.
    // Nothing is carried over from the frame before, so frames can be painted in any order.
    const double t = c.t(), cx = c.cx(), cy = c.cy();
    const double r = std::min(c.w, c.h) * 0.5;
    if (kind == "freeze") {
        // Ice growing over a cell.
        cairo_save(cr);
        // Moves the centre to the origin, scales and moves back, so the ice grows from the middle
        // of the cell. The scale runs from 0.4 to 1 and the ice thickens from 0.3 to 1 with it.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 0.4 + 0.6 * t, 0.4 + 0.6 * t);
        cairo_translate(cr, -cx, -cy);
        iceLayer(cr, c, 0.3 + 0.7 * t);
        cairo_restore(cr);
        twinkle(cr, c.w * (0.3 + 0.4 * t), c.h * 0.3, c.w * 0.12, kWhite);
    } else if (kind == "thaw") {
        // The counterpart of freeze: the ice fades in place at full size while seven pieces move
        // outwards and grow fainter.
        iceLayer(cr, c, 1.0 - t);
        shards(cr, cx, cy, r * (0.2 + 0.7 * t), r * 0.16, 7, kIce.withAlpha(1 - t * 0.8), 0);
    } else if (kind == "unchain") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, 1 + 0.4 * t, 1 + 0.4 * t);
        cairo_translate(cr, -cx, -cy);
        // The chains are first drawn into a group and then painted once with a single alpha.
        // Fading each stroke by itself would let the dark edges and the crossing show through the
        // links.
        cairo_push_group(cr);
        chains(cr, c, 2);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 1 - t);
        cairo_restore(cr);
        shards(cr, cx, cy, r * (0.25 + 0.6 * t), r * 0.12, 6, {0.8, 0.82, 0.88, 1 - 0.7 * t}, 0.4);
    } else if (kind == "rainbow") {
        // The rays lengthen from 0.4 r to r, make half a turn and fade to 40 percent as t goes
        // from 0 to 1.
        rays(cr, cx, cy, r * 0.1, r * (0.4 + 0.6 * t), 12, t * M_PI, {1, 1, 1, 1 - 0.6 * t});
        for (int i = 0; i < 6; ++i) {
            // The six colours start together at the centre and spiral out to 0.75 r.
            const double a = t * 3 + i * M_PI / 3, d = r * 0.75 * t;
            glow(cr, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.25, ballColour(i + 1).withAlpha(1 - t * 0.7));
        }
    } else if (kind == "shockring") {
        const double radius = r * (0.15 + 0.8 * t);
        cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
        setColour(cr, {1, 0.85, 0.4, 1 - t});
        // The ring thins as it widens, but the added 2 pixels keep it from vanishing before its
        // alpha does.
        cairo_set_line_width(cr, r * 0.25 * (1 - t) + 2);
        cairo_stroke(cr);
        glow(cr, cx, cy, radius, {1, 1, 0.8, 0.9 * (1 - t)});
        shards(cr, cx, cy, radius, r * 0.07, 10, kGold.withAlpha(1 - t), t);
    } else if (kind == "laser") {
        // Depends on the frame number, not on t, so the beam shimmers from frame to frame. It lies
        // between 0.5 and 1.
        const double wobble = 0.75 + 0.25 * std::sin(c.picture.number * 2.1);
        cairo_pattern_t* beam = cairo_pattern_create_linear(0, 0, 0, c.h);
        cairo_pattern_add_color_stop_rgba(beam, 0, 0.5, 0.8, 1, 0);
        // The blue stops move between 0.3 and 0.4 above the middle, and likewise below it. They
        // never cross the white stop at 0.5, so the stops stay in order.
        cairo_pattern_add_color_stop_rgba(beam, 0.5 - 0.2 * wobble, 0.5, 0.8, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(beam, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(beam, 0.5 + 0.2 * wobble, 0.5, 0.8, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(beam, 1, 0.5, 0.8, 1, 0);
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
        // The row of sparkles shifts by 0, 5 or 10 percent of the width by turns.
        for (int i = 0; i < 5; ++i) twinkle(cr, c.w * (0.1 + 0.2 * i + 0.05 * (c.picture.number % 3)), cy, c.h * 0.3, kWhite);
    } else if (kind == "magic") {
        // The booster's burst: a hue per animation, a swelling core, rays turning, sparks flying out.
        const Colour hue = c.tint({0.8, 0.5, 1, 1});
        // Rises from 0 to 1 at half time and falls back to 0, so the core swells once per run.
        const double swell = std::sin(t * M_PI);
        glow(cr, cx, cy, r * (0.45 + 0.5 * swell), hue.withAlpha(0.9));
        rays(cr, cx, cy, r * 0.1, r * (0.55 + 0.4 * t), 8, t * M_PI / 2, hue.shade(0.5).withAlpha(1 - t * 0.6));
        // The ring goes outwards steadily and is gone at t = 1, while the core above follows the
        // swell.
        cairo_arc(cr, cx, cy, r * (0.2 + 0.7 * t), 0, 2 * M_PI);
        setColour(cr, hue.shade(0.3).withAlpha(0.9 * (1 - t)));
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
        glow(cr, cx, cy, r * 0.3 * (0.5 + swell), kWhite);
        for (int i = 0; i < 7; ++i) {
            // Seven steps of 0.9 radians come to 6.3, about one full circle, so the sparks stand
            // all round. They turn with t as they fly out.
            const double a = i * 0.9 + t * 2, d = r * (0.2 + 0.65 * t);
            twinkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.16 * (1 - t * 0.4), i % 2 ? kWhite : hue.shade(0.2));
        }
    } else if (kind == "pillar") {
        const Colour hue = c.tint(ballColour(c.colour()));
        cairo_pattern_t* beam = cairo_pattern_create_linear(0, 0, c.w, 0);
        // Between 0.4 and 1 by frame number. It is the alpha of both the white middle and the glow
        // at the foot, so the two flicker together.
        const double flicker = 0.7 + 0.3 * std::cos(c.picture.number * 2.0);
        cairo_pattern_add_color_stop_rgba(beam, 0, hue.r, hue.g, hue.b, 0);
        cairo_pattern_add_color_stop_rgba(beam, 0.5, 1, 1, 1, flicker);
        cairo_pattern_add_color_stop_rgba(beam, 1, hue.r, hue.g, hue.b, 0);
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
        glow(cr, cx, c.h * 0.85, c.w * 0.5, hue.withAlpha(flicker));
    } else if (kind == "portal") {
        const Colour hue = c.tint({0.4, 0.7, 1, 1});
        for (int arm = 0; arm < 3; ++arm) {
            cairo_new_path(cr);
            for (double s = 0; s <= 1.0; s += 0.05) {
                // The arms stand a third of a circle apart and s bends them into a spiral. Over t
                // from 0 to 1 they make one full turn, so the last moment matches the first and
                // the animation can loop.
                const double a = arm * 2 * M_PI / 3 + t * 2 * M_PI + s * 4;
                cairo_line_to(cr, cx + c.w * 0.46 * s * std::cos(a), cy + c.h * 0.46 * s * std::sin(a));
            }
            // The arms get shades of 0, 0.15 and 0.3, which lets the eye follow the turning.
            setColour(cr, hue.shade(0.3 * arm / 2.0));
            cairo_set_line_width(cr, c.h * 0.12);
            cairo_stroke(cr);
        }
        glow(cr, cx, cy, c.h * 0.3, kWhite.withAlpha(0.8));
    } else if (kind == "streak") {
        // Across the height the band goes from clear to white and back to clear, while it is the
        // same along its whole width and so can be stretched lengthwise.
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, c.h);
        const Colour hue = c.tint(kGold);
        cairo_pattern_add_color_stop_rgba(band, 0, hue.r, hue.g, hue.b, 0);
        cairo_pattern_add_color_stop_rgba(band, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(band, 1, hue.r, hue.g, hue.b, 0);
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        cairo_set_source(cr, band);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
    } else if (kind == "sparkle") {
        twinkle(cr, cx, cy, r * 0.95, c.tint(kWhite));
    } else if (kind == "burst") {
        // The glow is painted after the rays and covers the point where they start.
        rays(cr, cx, cy, r * 0.05, r, 14, 0.2, c.tint(kGold));
        glow(cr, cx, cy, r * 0.5, kWhite);
    } else c.unknownKind();
}

void particle(cairo_t* cr, const Canvas& c)
{
    const std::string kind = c.kind();
    // Small pictures, 32 pixels by default, so r is about 14.7 and the shapes are kept simple.
    // Kinds that read tint= fall back to a light colour; glass and star have fixed colours, and
    // shard follows colour=.
    const double r = std::min(c.w, c.h) * 0.46, cx = c.cx(), cy = c.cy();
    if (kind == "point") glow(cr, cx, cy, r, c.tint(kWhite));
    else if (kind == "ring") {
        cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * M_PI);
        setColour(cr, c.tint(kWhite).withAlpha(0.9));
        cairo_set_line_width(cr, r * 0.18);
        cairo_stroke(cr);
        glow(cr, cx, cy, r, c.tint(kWhite).withAlpha(0.3));
    } else if (kind == "dots") {
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Eight glows stand 45 degrees apart at 0.7 r. With their own radius of 0.28 r they
            // reach 0.98 r and stay within the picture.
            glow(cr, cx + r * 0.7 * std::cos(a), cy + r * 0.7 * std::sin(a), r * 0.28, c.tint(kWhite));
        }
    } else if (kind == "shard") {
        polygonPath(cr, cx, cy, r * 0.9, 3, 0.3);
        glossyFill(cr, ballColour(c.colour()), cx, cy, r, r * 0.1);
    } else if (kind == "candy") {
        starPath(cr, cx, cy, r * 0.95, r * 0.45, 5);
        glossyFill(cr, c.tint({1, 0.95, 0.7, 1}), cx, cy, r, r * 0.08);
    } else if (kind == "star") {
        glow(cr, cx, cy, r, kGold.withAlpha(0.6));
        starPath(cr, cx, cy, r * 0.85, r * 0.4, 5);
        glossyFill(cr, kGold, cx, cy, r * 0.85, r * 0.06);
    } else if (kind == "glass") {
        polygonPath(cr, cx, cy, r * 0.9, 4, 0.4);
        setColour(cr, {0.8, 0.95, 1, 0.75});
        cairo_fill_preserve(cr);
        setColour(cr, {0.3, 0.5, 0.7, 1});
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
    } else c.unknownKind();
}

// ---------------------------------------------------------------------------------------------
// screens: panels, buttons, icons, stars, words, digits, backgrounds

Colour settingColour(const Canvas& c, const char* key, const Colour& fallback)
{
    const std::string hex = c.picture.settings.text(key);
    // The same rule as Canvas::tint for a key of the caller's choice: a missing value gives the
    // fallback, an unreadable one stops the build and names the key.
    if (hex.empty()) return fallback;
    Colour colour;
    if (!Colour::fromHex(hex, colour)) throw BuildError(c.picture.settings.where() + key + "=" + hex + " is not #rrggbb");
    return colour;
}

void panel(cairo_t* cr, const Canvas& c)
{
    const Colour fill = settingColour(c, "fill", {0.98, 0.86, 0.95, 1});
    const double radius = c.picture.settings.number_("radius", 28);
    const double edge = c.picture.settings.number_("edge", 8);
    const std::string kind = c.picture.settings.text("kind", "panel");
    // The inset of half the edge keeps the outer half of the border's line inside the picture. A
    // bubble gives up 24 pixels at the bottom to make room for its tail.
    roundedRect(cr, edge / 2, edge / 2, c.w - edge, c.h - edge - (kind == "bubble" ? 24 : 0), radius);
    if (kind == "bubble") {
        // The tail points down to the speaker, on the left or (tail=right) on the right.
        const bool right = c.picture.settings.text("tail", "left") == "right";
        // Turns a share of the width into x and mirrors it for a tail on the right: 0.14 becomes
        // 0.86.
        const auto x = [&](double share) { return c.w * (right ? 1.0 - share : share); };
        cairo_move_to(cr, x(0.2), c.h - edge - 26);
        cairo_line_to(cr, x(0.14), c.h - edge / 2);
        cairo_line_to(cr, x(0.34), c.h - edge - 26);
    }
    verticalFill(cr, fill.shade(0.35), fill.shade(-0.12), 0, c.h);
    // Soft polka dots inside the panel.
    cairo_path_t* outline = cairo_copy_path(cr);
    // Clipping uses up the path and the dots then build another one, which is why the outline was
    // copied first. It is put back after the restore for the border's stroke.
    cairo_save(cr);
    cairo_clip(cr);
    for (double y = 24; y < c.h; y += 36) {
        // Every other row starts half a step further in: the row at y = 24 starts at x = 18 and
        // the one at y = 60 at x = 36.
        for (double x = (int(y / 36) % 2) * 18 + 18; x < c.w; x += 36) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        }
    }
    setColour(cr, kWhite.withAlpha(0.22));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    // With edge=0 there is no border, seam or shine, and just the leftover path is cleared.
    if (edge > 0) {
        setColour(cr, settingColour(c, "edgecolour", {0.55, 0.25, 0.6, 1}));
        cairo_set_line_width(cr, edge);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // A dashed seam just inside the edge.
        roundedRect(cr, edge * 2.2, edge * 2.2, c.w - edge * 4.4, c.h - edge * 4.4 - (kind == "bubble" ? 24 : 0), radius * 0.75);
        const double dash[] = {10, 7};
        // The dash pattern stays with the context, so it is switched off again after the seam;
        // later strokes would come out dashed otherwise.
        cairo_set_dash(cr, dash, 2, 0);
        setColour(cr, settingColour(c, "edgecolour", {0.55, 0.25, 0.6, 1}).withAlpha(0.35));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        roundedRect(cr, edge * 1.6, edge * 1.6, c.w - edge * 3.2, c.h * 0.3, radius * 0.7);
        setColour(cr, kWhite.withAlpha(0.18));
        cairo_fill(cr);
    } else cairo_new_path(cr);
}

void button(cairo_t* cr, const Canvas& c)
{
    const Colour fill = settingColour(c, "fill", {0.35, 0.8, 0.25, 1});
    const double radius = c.h * 0.4;
    // A darker copy 4 to 6 pixels lower shows below the face as the button's thickness. The face
    // is painted over it and must come second.
    roundedRect(cr, 3, 7, c.w - 6, c.h - 10, radius);
    setColour(cr, fill.shade(-0.5));
    cairo_fill(cr);
    roundedRect(cr, 3, 3, c.w - 6, c.h - 12, radius);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, c.h);
    const Colour top = fill.shade(0.4);
    cairo_pattern_add_color_stop_rgba(face, 0, top.r, top.g, top.b, 1);
    // The colour is already plain at 60 percent of the height and stays so below; just the upper
    // part is lightened.
    cairo_pattern_add_color_stop_rgba(face, 0.6, fill.r, fill.g, fill.b, 1);
    cairo_pattern_add_color_stop_rgba(face, 1, fill.r, fill.g, fill.b, 1);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setColour(cr, fill.shade(-0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRect(cr, c.w * 0.08, 7, c.w * 0.84, c.h * 0.3, radius * 0.6);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_fill(cr);
    const std::string label = c.picture.settings.text("label");
    if (!label.empty()) {
        std::string words = label;
        // An underscore in the label stands for a space.
        for (char& ch : words) if (ch == '_') ch = ' ';
        // The face runs from 3 to h - 9, so its middle is 3 pixels above the picture's middle, and
        // the label is moved up to match.
        text(cr, words, c.cx(), c.cy() - 3, c.h * 0.42, kWhite, fill.shade(-0.6), c.h * 0.08);
    }
}

// A symbol drawn inside a round badge (or bare with badge=0).
void symbol(cairo_t* cr, const std::string& kind, double cx, double cy, double r, const Canvas& c)
{
    // Read before the kind is looked at, so a bad tint= is refused for any symbol, although the
    // bottle is the one painted with this colour.
    const Colour accent = c.tint({1, 0.4, 0.5, 1});
    if (kind == "heart") {
        cairo_move_to(cr, cx, cy + r * 0.8);
        // The left half goes from the foot up to the notch and the right half mirrors it back
        // down.
        cairo_curve_to(cr, cx - r * 1.2, cy - r * 0.1, cx - r * 0.6, cy - r * 1.0, cx, cy - r * 0.35);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 1.0, cx + r * 1.2, cy - r * 0.1, cx, cy + r * 0.8);
        cairo_close_path(cr);
        glossyFill(cr, {0.95, 0.2, 0.35, 1}, cx, cy, r, r * 0.08);
        cairo_new_path(cr);
        highlight(cr, cx - r * 0.3, cy - r * 0.1, r * 0.5);
    } else if (kind == "coin") {
        cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
        glossyFill(cr, kGold, cx, cy, r, r * 0.08);
        cairo_new_path(cr);
        // Outline width 0, so the sign is drawn by its fill alone.
        text(cr, "$", cx, cy, r, kGold.shade(-0.3), kGold, 0);
    } else if (kind == "gem") {
        polygonPath(cr, cx, cy, r * 0.9, 6);
        glossyFill(cr, {0.3, 0.85, 0.95, 1}, cx, cy, r, r * 0.08);
        cairo_new_path(cr);
        highlight(cr, cx, cy, r * 0.8);
    } else if (kind == "lock") lockSymbol(cr, cx, cy, r);
    else if (kind == "star") {
        starPath(cr, cx, cy, r * 0.95, r * 0.45, 5);
        glossyFill(cr, kGold, cx, cy, r, r * 0.08);
    } else if (kind == "pause") {
        // Both bars are gathered in one path and filled together after the loop.
        for (const int side : {-1, 1}) roundedRect(cr, cx + side * r * 0.3 - r * 0.15, cy - r * 0.55, r * 0.3, r * 1.1, r * 0.1);
        setColour(cr, kWhite);
        cairo_fill(cr);
    } else if (kind == "play") {
        // A quarter turn makes the triangle's first corner point right. It is moved 0.1 r to the
        // right, since a triangle has more of its area on the blunt side.
        polygonPath(cr, cx + r * 0.1, cy, r * 0.65, 3, M_PI / 2);
        setColour(cr, kWhite);
        cairo_fill(cr);
    } else if (kind == "music" || kind == "sound") {
        if (kind == "music") {
            cairo_arc(cr, cx - r * 0.3, cy + r * 0.45, r * 0.25, 0, 2 * M_PI);
            cairo_arc(cr, cx + r * 0.45, cy + r * 0.3, r * 0.25, 0, 2 * M_PI);
            setColour(cr, kWhite);
            cairo_fill(cr);
            // The stems and the beam are left as an open path; the stroke shared with the
            // loudspeaker, after this branch, paints them.
            cairo_move_to(cr, cx - r * 0.08, cy + r * 0.45);
            cairo_line_to(cr, cx - r * 0.08, cy - r * 0.6);
            cairo_line_to(cr, cx + r * 0.67, cy - r * 0.75);
            cairo_line_to(cr, cx + r * 0.67, cy + r * 0.3);
        } else {
            cairo_move_to(cr, cx - r * 0.7, cy - r * 0.25);
            cairo_line_to(cr, cx - r * 0.35, cy - r * 0.25);
            cairo_line_to(cr, cx + r * 0.1, cy - r * 0.65);
            cairo_line_to(cr, cx + r * 0.1, cy + r * 0.65);
            cairo_line_to(cr, cx - r * 0.35, cy + r * 0.25);
            cairo_line_to(cr, cx - r * 0.7, cy + r * 0.25);
            cairo_close_path(cr);
            setColour(cr, kWhite);
            cairo_fill(cr);
            cairo_arc(cr, cx + r * 0.1, cy, r * 0.45, -0.7, 0.7);
            // Keeps the two sound waves apart; without it a line would join the end of the first
            // to the start of the second.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + r * 0.1, cy, r * 0.72, -0.7, 0.7);
        }
        setColour(cr, kWhite);
        cairo_set_line_width(cr, r * 0.14);
        cairo_stroke(cr);
    } else if (kind == "hand") {
        // Palm and raised finger are two overlapping shapes in one path, filled and outlined
        // together.
        roundedRect(cr, cx - r * 0.45, cy - r * 0.1, r * 0.9, r * 0.85, r * 0.3);
        roundedRect(cr, cx - r * 0.15, cy - r * 0.85, r * 0.3, r * 0.9, r * 0.15);
        setColour(cr, {1.0, 0.82, 0.65, 1});
        cairo_fill_preserve(cr);
        setColour(cr, {0.6, 0.35, 0.25, 1});
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    } else if (kind == "wand") {
        cairo_move_to(cr, cx - r * 0.7, cy + r * 0.7);
        // The stick ends under the star, which is painted afterwards.
        cairo_line_to(cr, cx + r * 0.25, cy - r * 0.25);
        setColour(cr, {0.35, 0.2, 0.5, 1});
        cairo_set_line_width(cr, r * 0.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        starPath(cr, cx + r * 0.35, cy - r * 0.35, r * 0.55, r * 0.25, 5);
        glossyFill(cr, kGold, cx + r * 0.35, cy - r * 0.35, r * 0.55, r * 0.06);
    } else if (kind == "lightning") {
        cairo_move_to(cr, cx + r * 0.2, cy - r * 0.9);
        cairo_line_to(cr, cx - r * 0.45, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.02, cy + r * 0.1);
        cairo_line_to(cr, cx - r * 0.2, cy + r * 0.9);
        cairo_line_to(cr, cx + r * 0.45, cy - r * 0.15);
        cairo_line_to(cr, cx + r * 0.02, cy - r * 0.15);
        cairo_close_path(cr);
        glossyFill(cr, {1, 0.9, 0.2, 1}, cx, cy, r, r * 0.07);
    } else if (kind == "soda") {
        roundedRect(cr, cx - r * 0.35, cy - r * 0.4, r * 0.7, r * 1.25, r * 0.2);
        roundedRect(cr, cx - r * 0.15, cy - r * 0.85, r * 0.3, r * 0.5, r * 0.08);
        glossyFill(cr, accent, cx, cy, r, r * 0.07);
        cairo_new_path(cr);
        highlight(cr, cx, cy, r * 0.5);
    } else if (kind == "moves") {
        // The moves the booster adds, as its recipe names them.
        text(cr, c.picture.settings.text("label", "+3"), cx, cy, r * 1.1, kWhite, {0.2, 0.45, 0.1, 1}, r * 0.16);
    } else if (kind == "candy") {
        plainBall(cr, c.colour(), cx, cy, r * 0.85);
    } else if (kind == "target") {
        // From the largest disc to the smallest, so the smaller ones stay visible: red, white,
        // red.
        for (int ring = 3; ring >= 1; --ring) {
            cairo_arc(cr, cx, cy, r * 0.3 * ring, 0, 2 * M_PI);
            setColour(cr, ring % 2 ? Colour{0.95, 0.25, 0.25, 1} : kWhite);
            cairo_fill(cr);
        }
    } else if (kind == "puzzle") {
        roundedRect(cr, cx - r * 0.6, cy - r * 0.5, r * 1.2, r * 1.1, r * 0.15);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy - r * 0.55, r * 0.25, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + r * 0.62, cy + r * 0.05, r * 0.25, 0, 2 * M_PI);
        // The two knobs overlap the square. Under this rule overlapping shapes that run the same
        // way stay filled; with the even-odd rule the overlaps would become holes.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        glossyFill(cr, {0.4, 0.75, 1, 1}, cx, cy, r, r * 0.07);
    } else if (kind == "basket") {
        roundedRect(cr, cx - r * 0.75, cy - r * 0.1, r * 1.5, r * 0.8, r * 0.2);
        glossyFill(cr, {0.8, 0.55, 0.25, 1}, cx, cy + r * 0.3, r * 0.8, r * 0.07);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - r * 0.1, r * 0.6, M_PI, 2 * M_PI);
        setColour(cr, {0.55, 0.35, 0.15, 1});
        cairo_set_line_width(cr, r * 0.12);
        cairo_stroke(cr);
        // Two sweets painted last, in front of the basket and its handle.
        plainBall(cr, 1, cx - r * 0.3, cy - r * 0.15, r * 0.3);
        plainBall(cr, 5, cx + r * 0.3, cy - r * 0.15, r * 0.3);
    } else if (kind == "jelly") {
        // A jelly cell: a soft pink block that sags at its foot, with a shine on its top.
        cairo_move_to(cr, cx - r * 0.7, cy - r * 0.35);
        cairo_curve_to(cr, cx - r * 0.7, cy - r * 0.75, cx + r * 0.7, cy - r * 0.75, cx + r * 0.7, cy - r * 0.35);
        cairo_line_to(cr, cx + r * 0.75, cy + r * 0.55);
        cairo_curve_to(cr, cx + r * 0.4, cy + r * 0.85, cx + r * 0.15, cy + r * 0.55, cx, cy + r * 0.7);
        cairo_curve_to(cr, cx - r * 0.15, cy + r * 0.85, cx - r * 0.45, cy + r * 0.55, cx - r * 0.75, cy + r * 0.55);
        cairo_close_path(cr);
        glossyFill(cr, {1.0, 0.42, 0.72, 1}, cx, cy, r, r * 0.08);
        cairo_new_path(cr);
        highlight(cr, cx - r * 0.15, cy - r * 0.25, r * 0.5);
    } else if (kind == "clock") {
        cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * M_PI);
        glossyFill(cr, kWhite, cx, cy, r, r * 0.12);
        cairo_new_path(cr);
        // One line from the upper hand's tip to the centre and on to the second hand's tip, so the
        // hands meet in a single joint.
        cairo_move_to(cr, cx, cy - r * 0.55);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.4, cy + r * 0.15);
        setColour(cr, kInk);
        cairo_set_line_width(cr, r * 0.12);
        cairo_stroke(cr);
    } else if (kind == "check") {
        cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
        glossyFill(cr, {0.35, 0.8, 0.25, 1}, cx, cy, r, r * 0.08);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.45, cy);
        cairo_line_to(cr, cx - r * 0.1, cy + r * 0.35);
        cairo_line_to(cr, cx + r * 0.5, cy - r * 0.35);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, r * 0.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else if (kind == "face") {
        cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
        glossyFill(cr, {1.0, 0.85, 0.7, 1}, cx, cy, r, r * 0.06);
        cairo_new_path(cr);
        // The closed upper half circle, lifted by 0.3 r, is the hair over the forehead. Eyes and
        // mouth come later and lie below it.
        cairo_arc(cr, cx, cy - r * 0.3, r * 0.85, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        glossyFill(cr, {0.85, 0.35, 0.2, 1}, cx, cy - r * 0.5, r * 0.8, r * 0.06);
        cairo_new_path(cr);
        for (const int side : {-1, 1}) {
            cairo_arc(cr, cx + side * r * 0.3, cy + r * 0.05, r * 0.11, 0, 2 * M_PI);
            setColour(cr, kInk);
            cairo_fill(cr);
            glow(cr, cx + side * r * 0.5, cy + r * 0.35, r * 0.18, {1, 0.5, 0.5, 0.6});
        }
        // Angles from 0.2 to just under pi are the lower half of a circle, which gives a smile.
        cairo_arc(cr, cx, cy + r * 0.3, r * 0.25, 0.2, M_PI - 0.2);
        setColour(cr, kInk);
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
    } else if (kind == "lark") {
        // The copper lark: a round bird facing right, with a crest, a wing, a beak and a smile.
        const Colour copper{0.85, 0.50, 0.25, 1};
        for (int feather = -1; feather <= 1; ++feather) {  // the crest
            // Moved, turned and flattened into a narrow ellipse for each feather; the restore
            // before the fill keeps the outline even. Body parts below use the same pattern.
            cairo_save(cr);
            cairo_translate(cr, cx + r * (0.05 + 0.12 * feather), cy - r * 0.72);
            cairo_rotate(cr, feather * 0.45);
            cairo_scale(cr, 0.09, 0.28);
            cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
            cairo_restore(cr);
            glossyFill(cr, copper.shade(-0.15), cx, cy - r * 0.8, r * 0.3, r * 0.03);
            cairo_new_path(cr);
        }
        // Crest and tail come before the body, which covers their inner ends. Breast, wing, beak
        // and face follow and lie on top of it.
        cairo_move_to(cr, cx - r * 0.65, cy + r * 0.1);  // the tail
        cairo_line_to(cr, cx - r * 1.05, cy - r * 0.2);
        cairo_line_to(cr, cx - r * 1.0, cy + r * 0.3);
        cairo_close_path(cr);
        glossyFill(cr, copper.shade(-0.25), cx - r, cy, r * 0.4, r * 0.04);
        cairo_new_path(cr);
        cairo_save(cr);  // the body
        cairo_translate(cr, cx, cy + r * 0.05);
        cairo_scale(cr, 1.0, 0.88);
        cairo_arc(cr, 0, 0, r * 0.78, 0, 2 * M_PI);
        cairo_restore(cr);
        glossyFill(cr, copper, cx, cy, r * 0.8, r * 0.05);
        cairo_new_path(cr);
        cairo_save(cr);  // the light breast
        cairo_translate(cr, cx + r * 0.22, cy + r * 0.28);
        cairo_scale(cr, 1.0, 0.75);
        cairo_arc(cr, 0, 0, r * 0.42, 0, 2 * M_PI);
        cairo_restore(cr);
        setColour(cr, {1.0, 0.9, 0.72, 1});
        cairo_fill(cr);
        cairo_save(cr);  // the wing
        cairo_translate(cr, cx - r * 0.2, cy + r * 0.12);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 1.0, 0.55);
        cairo_arc(cr, 0, 0, r * 0.4, 0, 2 * M_PI);
        cairo_restore(cr);
        glossyFill(cr, copper.shade(-0.35), cx - r * 0.2, cy + r * 0.1, r * 0.4, r * 0.04);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + r * 0.68, cy - r * 0.18);  // the beak
        cairo_line_to(cr, cx + r * 1.02, cy - r * 0.06);
        cairo_line_to(cr, cx + r * 0.68, cy + r * 0.06);
        cairo_close_path(cr);
        glossyFill(cr, kGold, cx + r * 0.85, cy - r * 0.06, r * 0.2, r * 0.03);
        cairo_new_path(cr);
        cairo_arc(cr, cx + r * 0.38, cy - r * 0.22, r * 0.11, 0, 2 * M_PI);  // the eye
        setColour(cr, kInk);
        cairo_fill(cr);
        // A small spot of light, up and to the right of the eye's middle.
        cairo_arc(cr, cx + r * 0.41, cy - r * 0.25, r * 0.035, 0, 2 * M_PI);
        setColour(cr, kWhite);
        cairo_fill(cr);
        glow(cr, cx + r * 0.45, cy + r * 0.05, r * 0.16, {1, 0.45, 0.45, 0.7});  // the cheek
    } else if (kind == "gear") {
        // A cog: twelve teeth around a ring with a hole.
        for (int tooth = 0; tooth < 12; ++tooth) {
            // A tooth is 0.28 radians wide at its foot and 0.04 narrower on each side at its tip.
            const double a0 = tooth * M_PI / 6 - 0.14, a1 = tooth * M_PI / 6 + 0.14;
            cairo_line_to(cr, cx + r * 0.72 * std::cos(a0), cy + r * 0.72 * std::sin(a0));
            cairo_line_to(cr, cx + r * 0.95 * std::cos(a0 + 0.04), cy + r * 0.95 * std::sin(a0 + 0.04));
            cairo_line_to(cr, cx + r * 0.95 * std::cos(a1 - 0.04), cy + r * 0.95 * std::sin(a1 - 0.04));
            // Follows the ring from the end of this tooth to the foot of the next one, 30 degrees
            // on from this one's start. The twelve pieces thus form one continuous outline.
            cairo_arc(cr, cx, cy, r * 0.72, a1, a0 + M_PI / 6);
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // Drawn against the direction of the outline, so under the default winding rule the middle
        // cancels out and stays a hole.
        cairo_arc_negative(cr, cx, cy, r * 0.3, 0, -2 * M_PI);
        setColour(cr, kWhite);
        cairo_fill(cr);
    } else if (kind == "plus") {
        roundedRect(cr, cx - r * 0.18, cy - r * 0.7, r * 0.36, r * 1.4, r * 0.12);
        roundedRect(cr, cx - r * 0.7, cy - r * 0.18, r * 1.4, r * 0.36, r * 0.12);
        setColour(cr, kWhite);
        cairo_fill(cr);
    } else if (kind == "back") {
        cairo_move_to(cr, cx - r * 0.75, cy);
        cairo_line_to(cr, cx - r * 0.05, cy - r * 0.65);
        cairo_line_to(cr, cx - r * 0.05, cy - r * 0.25);
        cairo_line_to(cr, cx + r * 0.7, cy - r * 0.25);
        cairo_line_to(cr, cx + r * 0.7, cy + r * 0.25);
        cairo_line_to(cr, cx - r * 0.05, cy + r * 0.25);
        cairo_line_to(cr, cx - r * 0.05, cy + r * 0.65);
        cairo_close_path(cr);
        setColour(cr, kWhite);
        cairo_fill(cr);
    } else if (kind == "share") {
        const double x0 = cx - r * 0.45, x1 = cx + r * 0.45;
        // The corner points are shared by the lines and the discs, so both stay in step when one
        // is moved.
        const double dots[3][2] = {{x1, cy - r * 0.5}, {x0, cy}, {x1, cy + r * 0.5}};
        cairo_move_to(cr, dots[0][0], dots[0][1]);
        cairo_line_to(cr, dots[1][0], dots[1][1]);
        cairo_line_to(cr, dots[2][0], dots[2][1]);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, r * 0.14);
        cairo_stroke(cr);
        for (const auto& dot : dots) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, dot[0], dot[1], r * 0.24, 0, 2 * M_PI);
        }
        cairo_fill(cr);
    } else if (kind == "none") {
        // The badge alone: a round slot that other pictures sit on.
    } else if (kind == "cross") {
        // Two bars, turned 45 degrees either way. Each is added under its own rotation, and the
        // path stays after the restore, so both are filled at once.
        for (const double turn : {M_PI / 4, -M_PI / 4}) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, turn);
            roundedRect(cr, -r * 0.75, -r * 0.16, r * 1.5, r * 0.32, r * 0.12);
            cairo_restore(cr);
        }
        setColour(cr, kWhite);
        cairo_fill(cr);
    } else if (kind == "slash") {
        // The "switched off" mark laid over a switch: a red ring with a bar across it.
        cairo_arc(cr, cx, cy, r * 1.3, 0, 2 * M_PI);
        setColour(cr, {0.9, 0.15, 0.2, 0.95});
        cairo_set_line_width(cr, r * 0.22);
        cairo_stroke(cr);
        // The bar's ends at 0.92 r in x and y are 1.3 r from the centre, exactly on the ring. It
        // is stroked with the ring's colour and width, which are still set.
        cairo_move_to(cr, cx - r * 0.92, cy - r * 0.92);
        cairo_line_to(cr, cx + r * 0.92, cy + r * 0.92);
        cairo_stroke(cr);
    } else if (kind == "undo") {
        // A curved arrow turning back: three quarters of a ring, its head at the upper left.
        const double ring = r * 0.68;
        cairo_arc_negative(cr, cx, cy + r * 0.08, ring, M_PI * 0.15, -M_PI * 0.95);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, r * 0.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // The end of the ring, at angle -0.95 pi, worked out by hand because the stroke has
        // emptied the path. The arrow head is placed around it and must follow any change of that
        // angle.
        const double hx = cx - ring * std::cos(M_PI * 0.05), hy = cy + r * 0.08 - ring * std::sin(M_PI * 0.05);
        cairo_move_to(cr, hx - r * 0.5, hy - r * 0.06);
        cairo_line_to(cr, hx + r * 0.34, hy - r * 0.14);
        cairo_line_to(cr, hx - r * 0.02, hy + r * 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (kind == "swap") {
        // A swap: an arrow to the right above one to the left.
        setColour(cr, kWhite);
        cairo_set_line_width(cr, r * 0.22);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // At -1 the arrow lies above and its tip is on the right; at 1 it lies below with its tip
        // on the left.
        for (const double side : {-1.0, 1.0}) {
            const double y = cy + side * r * 0.3;
            const double tip = cx - side * r * 0.62;
            cairo_move_to(cr, cx + side * r * 0.6, y);
            // The shaft stops 0.25 r before the tip, inside the head, so its round end does not
            // stick out in front.
            cairo_line_to(cr, tip + side * r * 0.25, y);
            cairo_stroke(cr);
            cairo_move_to(cr, tip, y);
            cairo_line_to(cr, tip + side * r * 0.38, y - r * 0.3);
            cairo_line_to(cr, tip + side * r * 0.38, y + r * 0.3);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    } else if (kind == "bombs") {
        // Three wrapped balls in a heap.
        wrappedBall(cr, 1, cx - r * 0.62, cy + r * 0.4, r * 0.6);
        wrappedBall(cr, 3, cx + r * 0.62, cy + r * 0.4, r * 0.6);
        wrappedBall(cr, 5, cx, cy - r * 0.55, r * 0.6);
    } else if (kind == "lives") {
        // Draws the heart through this same function, then writes on it, so the two kinds share
        // one shape.
        symbol(cr, "heart", cx, cy, r, c);
        text(cr, "+1", cx, cy, r * 0.6, kWhite, {0.5, 0.05, 0.15, 1}, r * 0.1);
    } else c.unknownKind();
}

void icon(cairo_t* cr, const Canvas& c)
{
    const double r = std::min(c.w, c.h) * 0.46;
    // turn=<degrees>: drawn turned about its centre, for a sprite the game shows turned back.
    const double turn = c.picture.settings.number_("turn", 0);
    // Moves the centre to the origin, turns and moves back. There is no save around it, so the
    // turn holds for all the rest of this picture.
    cairo_translate(cr, c.cx(), c.cy());
    cairo_rotate(cr, turn * M_PI / 180);
    cairo_translate(cr, -c.cx(), -c.cy());
    // Badge and symbol are collected as one picture first, because the grey look below needs them
    // as a whole, both as colour and as mask.
    cairo_push_group(cr);
    if (c.picture.settings.integer("badge", 1) != 0) {
        cairo_arc(cr, c.cx(), c.cy(), r, 0, 2 * M_PI);
        glossyFill(cr, settingColour(c, "fill", {0.45, 0.35, 0.85, 1}), c.cx(), c.cy(), r, r * 0.07);
        cairo_new_path(cr);
        highlight(cr, c.cx(), c.cy(), r, 0.4);
    }
    // The symbol keeps 0.62 of the radius with or without the badge, so badge=0 leaves its size as
    // it is.
    symbol(cr, c.kind(), c.cx(), c.cy(), r * 0.62, c);
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    const bool grey = c.picture.settings.integer("grey", 0) != 0;
    cairo_set_source(cr, drawn);
    cairo_paint_with_alpha(cr, grey ? 0.75 : 1.0);
    if (grey) {
        // The disabled look: the same picture without colour, only where it is drawn.
        cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        // The drawn picture serves as the mask, so the clear surroundings are left alone.
        cairo_mask(cr, drawn);
    }
    // Popping the group handed this pattern over to the caller, so it is released here, after its
    // last use as a mask.
    cairo_pattern_destroy(drawn);
}

void star(cairo_t* cr, const Canvas& c)
{
    const double r = std::min(c.w, c.h) * 0.48;
    // Any kind but "empty" is a filled star, including a missing one; an unknown kind is not
    // refused here.
    const bool filled = c.kind() != "empty";
    starPath(cr, c.cx(), c.cy() + r * 0.05, r, r * 0.48, 5);
    if (filled) glossyFill(cr, kGold, c.cx(), c.cy(), r, r * 0.08);
    else {
        setColour(cr, {0.35, 0.3, 0.45, 0.7});
        cairo_fill_preserve(cr);
        setColour(cr, {0.2, 0.15, 0.3, 1});
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    }
    // Needed for the filled star, whose path is kept by the fill and would be caught by the
    // highlight.
    cairo_new_path(cr);
    if (filled) highlight(cr, c.cx(), c.cy(), r * 0.8);
}

void word(cairo_t* cr, const Canvas& c)
{
    std::string words = c.picture.settings.text("text", "Sweet!");
    for (char& ch : words) if (ch == '_') ch = ' ';
    const Colour fill = settingColour(c, "fill", {1, 0.45, 0.7, 1});
    // Two passes at the same place. The first gives the broad dark rim, about 0.08 of the height
    // outside the letters; the second covers its white face with the coloured one and a thin light
    // rim.
    text(cr, words, c.cx(), c.cy(), c.h * 0.62, kWhite, fill.shade(-0.55), c.h * 0.16);
    text(cr, words, c.cx(), c.cy(), c.h * 0.62, fill, fill.shade(0.7), c.h * 0.04);
}

// The cells of a digit font in character order, from the character "first" ("0" by default)
// to "9", sharing the picture's width; "first=-" adds the minus sign of a loss (with '.' and '/'
// between it and the digits).
void digits(cairo_t* cr, const Canvas& c)
{
    const std::string first = c.picture.settings.text("first", "0");
    // Just a single character that does not come after '0' is taken; anything else falls back to
    // '0', so the ten digits are always there.
    const char start = first.size() == 1 && first[0] <= '0' ? first[0] : '0';
    // From '0' there are ten cells, 24 pixels each at the default width of 240. From '-' there are
    // thirteen, since '-', '.' and '/' come right before '0' in ASCII.
    const double cell = c.w / ('9' - start + 1);
    const Colour fill = ballColour(c.colour());
    for (char character = start; character <= '9'; ++character) {
        // The half puts the character in the middle of its cell: at 24 pixels, the first one is
        // centred at 12 and the second at 36.
        text(cr, std::string(1, character), cell * (character - start + 0.5), c.cy(), c.h * 0.9, fill,
             fill.shade(-0.65), c.h * 0.14);
    }
}

// The road's x at height y of a map scene: `turns` half waves over the picture's height (3 by
// default); scenes drawn with whole waves (an even count) and one `phase` join into one road.
double mapRoadX(const Canvas& c, double y, int seed)
{
    const double turns = c.picture.settings.number_("turns", 3);
    const double phase = c.picture.settings.number_("phase", seed);
    // The road swings between 0.26 and 0.74 of the width. With turns=2 the sine's argument grows
    // by 2 pi from top to bottom, so x is the same at both edges; with 3 it is mirrored about the
    // middle.
    return c.w * (0.5 + 0.24 * std::sin(y / c.h * turns * M_PI + phase));
}

void mapTree(cairo_t* cr, double x, double y, double size, const Colour& leaves)
{
    // The trunk goes first, so the leaves cover its upper end.
    roundedRect(cr, x - size * 0.12, y, size * 0.24, size * 0.7, size * 0.08);
    setColour(cr, {0.55, 0.35, 0.2, 1});
    cairo_fill(cr);
    for (int puff = 0; puff < 3; ++puff) {
        // The middle puff sits 0.3 of the size higher than the outer two, which gives the crown
        // its round top.
        const double px = x + (puff - 1) * size * 0.35, py = y - size * (puff == 1 ? 0.45 : 0.15);
        cairo_arc(cr, px, py, size * 0.42, 0, 2 * M_PI);
        glossyFill(cr, leaves, px, py, size * 0.42, 2.5);
        cairo_new_path(cr);
    }
}

void mapCloud(cairo_t* cr, double x, double y, double size)
{
    for (int puff = 0; puff < 4; ++puff) {
        // The four discs are separate parts of one path and are filled at once. Filled one by one,
        // the see-through white would be denser where they overlap.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + (puff - 1.5) * size * 0.5, y - (puff % 3 == 1 ? size * 0.25 : 0), size * 0.45, 0, 2 * M_PI);
    }
    setColour(cr, kWhite.withAlpha(0.75));
    cairo_fill(cr);
}

// A level-map scene: an island with a winding road, level stops, trees, flowers and clouds.
void mapScene(cairo_t* cr, const Canvas& c, int seed)
{
    // The island, with a wavy shore on both sides.
    // Scenes that join (a "turns" setting) take whole shore waves with one phase, so the shores
    // meet at the seams too.
    const bool joins = c.picture.settings.has("turns");
    // For joining scenes the factors give 19 and 16 whole waves over the height, so both shores
    // end where they began. On a 1140 pixel picture the left wave is 60 pixels long. Other scenes
    // use a slower wave that need not fit the height.
    const double left = joins ? 2 * M_PI * 19 / c.h : 1.0 / 60, right = joins ? 2 * M_PI * 16 / c.h : 1.0 / 70;
    const double leftPhase = joins ? 0 : seed, rightPhase = joins ? 0 : seed * 2;
    cairo_move_to(cr, c.w * 0.08, 0);
    // Down the left shore and, in the next loop, back up the right one, so that the two join into
    // one outline.
    for (double y = 0; y <= c.h; y += 16) cairo_line_to(cr, c.w * (0.07 + 0.03 * std::sin(y * left + leftPhase)), y);
    for (double y = c.h; y >= 0; y -= 16) cairo_line_to(cr, c.w * (0.93 + 0.03 * std::sin(y * right + rightPhase)), y);
    cairo_close_path(cr);
    cairo_pattern_t* grass = cairo_pattern_create_linear(0, 0, c.w, 0);
    cairo_pattern_add_color_stop_rgb(grass, 0, 0.45, 0.78, 0.35);
    cairo_pattern_add_color_stop_rgb(grass, 0.5, 0.6, 0.88, 0.42);
    cairo_pattern_add_color_stop_rgb(grass, 1, 0.45, 0.78, 0.35);
    cairo_set_source(cr, grass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grass);
    setColour(cr, {1, 0.93, 0.7, 1});
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    // The road.
    cairo_move_to(cr, mapRoadX(c, c.h, seed), c.h);
    // In steps of 8 from 1140 the last point is at y = 4. The round end of the 50 pixel line
    // reaches past the top edge from there.
    for (double y = c.h; y >= 0; y -= 8) cairo_line_to(cr, mapRoadX(c, y, seed), y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, {0.75, 0.55, 0.35, 1});
    cairo_set_line_width(cr, 50);
    // The 50 pixel line under the 40 pixel one leaves a darker kerb of 5 pixels on each side.
    cairo_stroke_preserve(cr);
    setColour(cr, {1, 0.9, 0.7, 1});
    cairo_set_line_width(cr, 40);
    cairo_stroke(cr);
    // Trees and flowers on both sides, in a fixed scatter.
    for (int i = 0; i < 14; ++i) {
        const double y = c.h * (i + 0.5) / 14;
        const double side = i % 2 ? 1 : -1;
        // Joining scenes carry level buttons on the road: their trees stand further off.
        const double clearance = c.picture.settings.has("turns") ? 150 : 110;
        const double x = mapRoadX(c, y, seed) + side * (clearance + 40 * std::sin(i * 1.7 + seed));
        // A tree this near to the shore or beyond it would stand in the sea, so it is left out;
        // there may be fewer than fourteen.
        if (x < c.w * 0.12 || x > c.w * 0.88) continue;
        mapTree(cr, x, y, 44 + 10 * std::cos(i * 2.3), i % 3 ? Colour{0.3, 0.66, 0.3, 1} : Colour{0.2, 0.55, 0.35, 1});
    }
    for (int i = 0; i < 40; ++i) {
        // Keeping just the fraction of a growing multiple spreads the points over 0..1 without a
        // random source. The seed shifts them, so scenes differ but each build gives the same one.
        const double y = std::fmod(i * 0.618034 + seed * 0.1, 1.0) * c.h;
        const double x = c.w * (0.15 + 0.7 * std::fmod(i * 0.414214 + seed * 0.3, 1.0));
        // Within 40 pixels of the road's middle a flower would lie on or close to the road, whose
        // half width is 25.
        if (std::fabs(x - mapRoadX(c, y, seed)) < 40) continue;
        polygonPath(cr, x, y, 6, 5);
        setColour(cr, ballColour(1 + i % 6).shade(0.3));
        cairo_fill(cr);
    }
    // Clouds drifting over the sea.
    for (int i = 0; i < 4; ++i) mapCloud(cr, c.w * (i % 2 ? 0.86 : 0.14), c.h * (0.15 + 0.23 * i), 44);
}

void background(cairo_t* cr, const Canvas& c)
{
    const Colour top = settingColour(c, "top", {0.55, 0.8, 1.0, 1});
    const Colour bottom = settingColour(c, "bottom", {0.98, 0.75, 0.9, 1});
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    verticalFill(cr, top, bottom, 0, c.h);
    // The fill kept the whole picture's rectangle as the path, and the first glow would paint that
    // too.
    cairo_new_path(cr);
    // Soft floating lights in a fixed scatter.
    const int seed = c.picture.settings.integer("seed", 1);
    for (int i = 0; i < 26; ++i) {
        // Fractions of large multiples, as in the map's flowers, give the lights places that look
        // random but depend on the index and seed alone.
        const double x = std::fmod((i * 197 + seed * 71) * 0.61803, 1.0) * c.w;
        const double y = std::fmod((i * 113 + seed * 37) * 0.41421, 1.0) * c.h;
        glow(cr, x, y, c.w * (0.03 + 0.05 * ((i * 7 + seed) % 5) / 4.0), kWhite.withAlpha(0.35));
    }
    const std::string scene = c.picture.settings.text("kind", "hills");
    // A kind other than "hills" or "map" is not refused: it leaves the plain sky with its lights.
    if (scene == "hills") {
        for (int layer = 0; layer < 3; ++layer) {
            // Painted from far to near: each layer starts 10 percent of the height lower and is
            // darker, and covers the foot of the one behind it.
            const double base = c.h * (0.68 + 0.1 * layer);
            cairo_move_to(cr, 0, c.h);
            // Goes one step past the width, so the ridge reaches the right edge even when the
            // width is not a multiple of 8.
            for (double x = 0; x <= c.w + 8; x += 8) {
                cairo_line_to(cr, x, base - c.h * 0.05 * std::sin(x / c.w * (3 + layer) * M_PI + seed + layer));
            }
            cairo_line_to(cr, c.w, c.h);
            cairo_close_path(cr);
            setColour(cr, Colour{0.45, 0.82, 0.45, 1}.shade(-0.12 * layer));
            cairo_fill(cr);
        }
    } else if (scene == "map") {
        mapScene(cr, c, seed);
    }
}

void progressBar(cairo_t* cr, const Canvas& c)
{
    const Colour fill = settingColour(c, "fill", {1, 0.5, 0.75, 1});
    // The corner radius is half the bar's inner height, which makes the ends round.
    roundedRect(cr, 2, 2, c.w - 4, c.h - 4, c.h / 2 - 2);
    glossyFill(cr, fill, c.cx(), c.cy(), c.w / 2, 2);
    cairo_new_path(cr);
    roundedRect(cr, c.h * 0.3, 4, c.w - c.h * 0.6, c.h * 0.3, c.h * 0.15);
    setColour(cr, kWhite.withAlpha(0.45));
    cairo_fill(cr);
}

void plain(cairo_t* cr, const Canvas& c)
{
    // Covers the whole picture with one colour, black at 60 percent by default. No path is needed,
    // as cairo_paint fills everything.
    setColour(cr, settingColour(c, "fill", {0, 0, 0, 0.6}));
    cairo_paint(cr);
}

// ---------------------------------------------------------------------------------------------

struct Recipe {
    // The function must draw for any width and height, because the size below is just the default
    // and a size= setting replaces it.
    void (*draw)(cairo_t*, const Canvas&);
    int width;
    int height;
};

const std::map<std::string, Recipe>& recipeTable()
{
    // Built at the first call and shared by paint and recipes. Being a sorted map, it hands the
    // names out in alphabetical order. A new recipe needs its draw function and one entry here.
    static const std::map<std::string, Recipe> table = {
        {"ball", {ball, 64, 64}},         {"tile", {tile, 66, 66}},
        {"obstacle", {obstacle, 66, 66}}, {"border", {border, 66, 66}},
        {"effect", {effect, 128, 128}},   {"particle", {particle, 32, 32}},
        {"panel", {panel, 400, 300}},     {"button", {button, 200, 80}},
        {"icon", {icon, 80, 80}},         {"star", {star, 64, 64}},
        {"word", {word, 360, 96}},        {"digits", {digits, 240, 29}},
        {"background", {background, 640, 1140}}, {"bar", {progressBar, 400, 32}},
        {"plain", {plain, 16, 16}},
    };
    return table;
}

void readSize(const PictureSpec& picture, const Recipe& recipe, int& w, int& h)
{
    w = recipe.width;
    h = recipe.height;
    const std::string size = picture.settings.text("size");
    if (size.empty()) return;
    // Without an 'x' the one number serves for both sides: "64" is 64 by 64 and "64x32" is 64 wide
    // and 32 high.
    const std::size_t x = size.find('x');
    const std::string first = size.substr(0, x);
    const std::string second = x == std::string::npos ? first : size.substr(x + 1);
    char* end1 = nullptr;
    char* end2 = nullptr;
    // Checked as read: a number beyond int would wrap into the range when cut to an int.
    const long width = std::strtol(first.c_str(), &end1, 10);
    const long height = std::strtol(second.c_str(), &end2, 10);
    // The end pointers must stand at the end of the text, which refuses "64px" or "64x32x1".
    // strtol gives its largest value for a number too big for it, and the limit of 2048 refuses
    // that as well.
    if (*end1 || *end2 || first.empty() || second.empty() || width < 1 || height < 1 || width > 2048 || height > 2048) {
        throw BuildError(picture.settings.where() + "size=" + size + " is not WxH within 1..2048");
    }
    w = int(width);
    h = int(height);
}

}  // namespace painter
}  // namespace

// The returned image belongs to the caller, who must release it with cairo_surface_destroy. A new
// ARGB32 image starts fully clear, so what a recipe leaves unpainted stays see-through.
cairo_surface_t* Painter::paint(const PictureSpec& picture)
{
    const auto& table = painter::recipeTable();
    const auto found = table.find(picture.recipe);
    // Recipe and size are settled before the image is made, so a bad line throws with nothing to
    // free.
    if (found == table.end()) {
        throw BuildError(picture.settings.where() + "no recipe '" + picture.recipe + "'");
    }
    int w = 0, h = 0;
    painter::readSize(picture, found->second, w, h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    try {
        found->second.draw(cr, painter::Canvas{picture, double(w), double(h)});
    } catch (...) {
        // The draw functions throw for bad settings in the middle of drawing. Context and image
        // are plain C handles that nothing else frees, so both are released before the error goes
        // on.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    // Finishes pending drawing, so that the caller can read the pixels directly.
    cairo_surface_flush(surface);
    return surface;
}

std::vector<std::string> Painter::recipes()
{
    std::vector<std::string> names;
    for (const auto& entry : painter::recipeTable()) names.push_back(entry.first);
    return names;
}

}  // namespace resource_builder
