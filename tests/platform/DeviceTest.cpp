/*
 * Checks text drawn into RGBA bitmaps, the reported screen density and the path of accelerometer
 * samples to a listener. The text tests render through a small helper and mostly compare one
 * render with another in the same font, in size, ink position or bytes, so that few exact pixel
 * numbers depend on the installed font. They do need DejaVu Sans and a font with Chinese and
 * Japanese characters on the machine. The density and accelerometer tests work through the shared
 * Director and the shared accelerometer source, so they put state back or rebuild it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include <fontconfig/fontconfig.h>

#include "event/EventDispatcher.h"
#include "event/EventListenerAcceleration.h"
#include "platform/Device.h"
#include "renderer/FontDefinition.h"
#include "platform/GLView.h"
#include "platform/linux/AccelerometerSource.h"
#include "platform/linux/SystemFontRenderer.h"
#include "scene/Director.h"
#include "support/GLTestContext.h"
#include "support/OneBitFont.h"

namespace engine {
namespace {

// A rendered text and where its ink is.
struct DeviceText {
    // Renders in the body and not in the initializer list: width, height and premultiplied are
    // outputs of the call, and their own initializers, which run after that of pixels, would reset
    // them. After a failed render the sizes stay 0 and both ink searches return -1.
    DeviceText(const std::string& text, const FontDefinition& definition, Device::TextAlign align)
    {
        pixels = Device::getTextureDataForText(text.c_str(), definition, align, width, height, premultiplied);
    }
    // Rows are packed without padding, four bytes per pixel with alpha last. In a bitmap 200 wide,
    // pixel (3, 2) has its alpha at (2 * 200 + 3) * 4 + 3 = 1615. There is no range check, so x
    // and y must lie inside the bitmap.
    int alphaAt(int x, int y) const { return pixels.getBytes()[(std::size_t(y) * width + x) * 4 + 3]; }
    int firstInkedRow() const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (alphaAt(x, y) > 0) return y;
        return -1;
    }
    // Scans column by column, so the first hit is the leftmost ink in the whole bitmap and not
    // just that of the top row.
    int firstInkedColumn() const
    {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (alphaAt(x, y) > 0) return x;
        return -1;
    }
    Data pixels;
    int width = 0;
    int height = 0;
    bool premultiplied = false;
};

// Leaves the dimensions alone, so a text drawn with it gets its natural size unless the test sets
// a box.
FontDefinition deviceFont(int size = 20)
{
    FontDefinition definition;
    definition.fontName = "DejaVu Sans";
    definition.fontSize = size;
    return definition;
}

TEST(DeviceText, measures_the_text_and_grows_to_the_dimensions)
{
    const DeviceText measured("Hello", deviceFont(), Device::TextAlign::TOP_LEFT);
    ASSERT_FALSE(measured.pixels.isNull());
    EXPECT_TRUE(measured.premultiplied);
    EXPECT_GT(measured.width, 30);
    EXPECT_GE(measured.height, 20);
    // Exactly four bytes per pixel; alphaAt relies on this packing.
    EXPECT_EQ(measured.pixels.getSize(), std::int64_t(measured.width) * measured.height * 4);

    FontDefinition boxed = deviceFont();
    boxed.dimensions = Size(200, 100);
    const DeviceText box("Hello", boxed, Device::TextAlign::TOP_LEFT);
    EXPECT_EQ(box.width, 200);
    EXPECT_EQ(box.height, 100);

    FontDefinition stroked = deviceFont();
    stroked.stroke.strokeEnabled = true;
    stroked.stroke.strokeSize = 2.5f;
    const DeviceText padded("Hello", stroked, Device::TextAlign::TOP_LEFT);
    // A stroke of 2.5 is rounded up to 3 pixels and padded on both sides, which adds 6 to the
    // width and to the height.
    EXPECT_EQ(padded.width, measured.width + 6);
    EXPECT_EQ(padded.height, measured.height + 6);

    // A bitmap is at most as wide and as tall as a label on screen can need.
    struct SideCase {
        Size dimensions;
        bool made;
    };
    // The limit itself is still allowed and one more is refused. The other side stays at 30, so
    // each refusal comes from a single side.
    for (const SideCase& c : {SideCase{Size(kMaxTextBitmapSide, 30), true}, SideCase{Size(kMaxTextBitmapSide + 1, 30), false},
                              SideCase{Size(30, kMaxTextBitmapSide + 1), false}}) {
        FontDefinition large = deviceFont();
        large.dimensions = c.dimensions;
        const DeviceText text("Hello", large, Device::TextAlign::TOP_LEFT);
        EXPECT_EQ(!text.pixels.isNull(), c.made) << c.dimensions.width << " x " << c.dimensions.height;
    }

    // No successful render reports -1, so a value written before the failure was noticed would
    // show.
    int width = -1, height = -1;
    bool flag = false;
    EXPECT_TRUE(Device::getTextureDataForText(nullptr, deviceFont(), Device::TextAlign::CENTER, width, height, flag).isNull());
    EXPECT_TRUE(Device::getTextureDataForText("", deviceFont(), Device::TextAlign::CENTER, width, height, flag).isNull());
    EXPECT_EQ(width, -1) << "outputs untouched on failure";
}

TEST(DeviceText, places_the_text_by_the_alignment_nibbles)
{
    const DeviceText natural("Hello", deviceFont(), Device::TextAlign::TOP_LEFT);
    // Ink starts somewhat below the top even in the natural bitmap. Moving the text down in a
    // taller box adds to this offset: nothing at the top, half of the spare height in the middle,
    // all of it at the bottom. A natural height of 24 would leave 76 spare and move the ink by 0,
    // 38 or 76.
    const int inkTop = natural.firstInkedRow();
    const int spare = 100 - natural.height;
    FontDefinition boxed = deviceFont();
    boxed.dimensions = Size(300, 100);
    struct AlignCase {
        Device::TextAlign align;
        int inkRow;
    };
    for (const AlignCase& c : {AlignCase{Device::TextAlign::TOP_LEFT, inkTop}, AlignCase{Device::TextAlign::LEFT, inkTop + spare / 2},
                               AlignCase{Device::TextAlign::BOTTOM_LEFT, inkTop + spare}}) {
        EXPECT_EQ(DeviceText("Hello", boxed, c.align).firstInkedRow(), c.inkRow) << int(c.align);
    }
    const int left = DeviceText("Hello", boxed, Device::TextAlign::TOP_LEFT).firstInkedColumn();
    const int centre = DeviceText("Hello", boxed, Device::TextAlign::TOP).firstInkedColumn();
    const int right = DeviceText("Hello", boxed, Device::TextAlign::TOP_RIGHT).firstInkedColumn();
    EXPECT_LT(left, 5);
    // The tolerance allows for rounding the glyphs' start. With a natural width of 52 the centred
    // text starts 124 columns further right than the left-aligned one, and the right-aligned text
    // 248.
    EXPECT_NEAR(centre, (300 - natural.width) / 2 + left, 2);
    EXPECT_NEAR(right, 300 - natural.width + left, 2);
}

TEST(DeviceText, a_carriage_return_takes_no_room_and_draws_nothing)
{
    struct LineEndCase {
        const char* text;
        const char* drawnAs;
    };
    // Covers a return before a line feed, at the end of the text and at its start.
    for (const LineEndCase& c : {LineEndCase{"A\r\nB\r\n", "A\nB\n"}, LineEndCase{"A\r", "A"}, LineEndCase{"\rA", "A"}}) {
        const DeviceText text(c.text, deviceFont(), Device::TextAlign::TOP_LEFT);
        const DeviceText expected(c.drawnAs, deviceFont(), Device::TextAlign::TOP_LEFT);
        ASSERT_FALSE(text.pixels.isNull()) << c.drawnAs;
        EXPECT_EQ(text.width, expected.width) << c.drawnAs;
        EXPECT_EQ(text.height, expected.height) << c.drawnAs;
        // The sizes are tested again because the expectations above do not stop the test, and
        // memcmp on bitmaps of different sizes would read past the shorter one.
        EXPECT_TRUE(text.width == expected.width && text.height == expected.height &&
                    std::memcmp(text.pixels.getBytes(), expected.pixels.getBytes(), std::size_t(text.pixels.getSize())) == 0)
            << c.drawnAs << ": the same pixels";
    }
}

TEST(DeviceText, wraps_lines_to_the_width_and_draws_stroke_under_premultiplied_fill)
{
    FontDefinition narrow = deviceFont();
    // A width with a height of 0 wraps the lines but lets the bitmap grow downwards as far as they
    // need.
    narrow.dimensions = Size(70, 0);
    const DeviceText oneLine("ab cd ef", deviceFont(), Device::TextAlign::TOP_LEFT);
    const DeviceText wrapped("ab cd ef", narrow, Device::TextAlign::TOP_LEFT);
    EXPECT_EQ(wrapped.width, 70);
    EXPECT_GE(wrapped.height, 2 * oneLine.height);

    FontDefinition colored = deviceFont(32);
    colored.fontFillColor = Color3B(255, 0, 0);
    colored.stroke.strokeEnabled = true;
    colored.stroke.strokeColor = Color3B(0, 0, 255);
    colored.stroke.strokeSize = 2;
    const DeviceText text("O", colored, Device::TextAlign::TOP_LEFT);
    bool sawStroke = false;
    bool sawFill = false;
    for (int i = 0; i < text.width * text.height; ++i) {
        const unsigned char* p = text.pixels.getBytes() + i * 4;
        // With premultiplied colour no channel can exceed its pixel's alpha, which also holds on
        // the soft edges.
        ASSERT_LE(std::max({p[0], p[1], p[2]}), p[3]) << "premultiplied";
        // Strong blue without red is stroke outside the letter. Red with almost no blue is fill
        // that covers the stroke; if the stroke were drawn on top, blue would remain there.
        // Blended edge pixels may match neither test.
        sawStroke |= p[2] > 200 && p[0] == 0;
        sawFill |= p[0] > 100 && p[2] < 10;
    }
    EXPECT_TRUE(sawStroke);
    EXPECT_TRUE(sawFill);

    FontDefinition translucent = deviceFont(32);
    translucent.fontFillColor = Color3B(255, 255, 255);
    translucent.fontAlpha = 128;
    const DeviceText faint("O", translucent, Device::TextAlign::TOP_LEFT);
    int maxAlpha = 0;
    for (int i = 0; i < faint.width * faint.height; ++i) {
        const unsigned char* p = faint.pixels.getBytes() + i * 4;
        ASSERT_LE(p[0], p[3]) << "premultiplied";
        // Soft edges have less alpha than the inside of the letter, so the maximum is that of a
        // fully covered pixel, which must equal the font's alpha of 128.
        maxAlpha = std::max<int>(maxAlpha, p[3]);
    }
    EXPECT_EQ(maxAlpha, 128);
}

// A text area or an outline from a layout file may be any number: one no bitmap can hold is
// refused like any other oversized one, and none is turned into a pixel count it does not fit.
TEST(DeviceText, refuses_an_area_or_outline_no_bitmap_holds_and_takes_an_area_below_zero_as_no_limit)
{
    struct OutOfRangeCase {
        const char* name;
        Size dimensions;
        float strokeSize;
        bool made;
    };
    // Far beyond the largest int, about 2.1e9. Converting such a float to int is undefined in C++,
    // so the range has to be checked while the value is still a float.
    const float huge = 1e20f;
    // Comparisons of order with it are false, so a check that only asks whether a side is too
    // large would let it through.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    // The outline of 1.5e9 fits an int by itself, but padding on both sides makes 3e9, which does
    // not. The areas below zero show that only the upper side is refused.
    const OutOfRangeCase cases[] = {
        {"a text area wider than an int", Size(huge, 30), 0.0f, false},
        {"a text area taller than an int", Size(30, huge), 0.0f, false},
        {"a text area that is not a number", Size(notANumber, notANumber), 0.0f, false},
        {"an outline wider than an int", Size::ZERO, huge, false},
        {"an outline whose padding overflows", Size::ZERO, 1.5e9f, false},
        {"a text area far below zero, which sets no limit", Size(-huge, -huge), 0.0f, true},
    };
    for (const OutOfRangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FontDefinition definition = deviceFont();
        definition.dimensions = c.dimensions;
        definition.stroke.strokeEnabled = c.strokeSize > 0.0f;
        definition.stroke.strokeSize = c.strokeSize;
        const DeviceText text("Hello", definition, Device::TextAlign::TOP_LEFT);
        EXPECT_EQ(!text.pixels.isNull(), c.made);
    }
}

TEST(DeviceText, reduces_font_paths_falls_back_to_sans_and_draws_chinese_and_japanese)
{
    auto* renderer = SystemFontRenderer::getInstance();
    EXPECT_EQ(SystemFontRenderer::familyNameOf("fonts/Title.ttf"), "Title");
    EXPECT_EQ(SystemFontRenderer::familyNameOf("Marker Felt"), "Marker Felt");
    const std::string sans = renderer->fontFileFor("sans-serif");
    ASSERT_FALSE(sans.empty());
    // The fallback is compared with whatever file the machine gives for sans-serif, so no path is
    // written into the test.
    EXPECT_EQ(renderer->fontFileFor("No Such Font Anywhere"), sans);
    EXPECT_NE(renderer->fontFileFor("fonts/DejaVu Serif.ttf").find("DejaVuSerif"), std::string::npos);

    FontDefinition unknown = deviceFont();
    unknown.fontName = "No Such Font Anywhere";
    const DeviceText fallback("Hello", unknown, Device::TextAlign::TOP_LEFT);
    const DeviceText known("Hello", deviceFont(), Device::TextAlign::TOP_LEFT);
    // Holds where the machine's sans-serif is DejaVu Sans, the font of the known text.
    EXPECT_EQ(fallback.width, known.width);

    // Characters the sans font lacks come from a font that has them: distinct glyphs, not boxes.
    for (const char* text : {"中", "文", "日", "本"}) {
        const DeviceText glyph(text, deviceFont(32), Device::TextAlign::TOP_LEFT);
        ASSERT_FALSE(glyph.pixels.isNull()) << text;
        EXPECT_GE(glyph.width, 28) << text;
        EXPECT_GE(glyph.firstInkedRow(), 0) << text;
    }
    const DeviceText zhong("中", deviceFont(32), Device::TextAlign::TOP_LEFT);
    const DeviceText wen("文", deviceFont(32), Device::TextAlign::TOP_LEFT);
    // Equal sizes come first, so that the difference found next lies in the pixels. A box drawn
    // for a missing character would look the same for both.
    ASSERT_EQ(zhong.pixels.getSize(), wen.pixels.getSize());
    EXPECT_NE(std::vector<unsigned char>(zhong.pixels.getBytes(), zhong.pixels.getBytes() + zhong.pixels.getSize()),
              std::vector<unsigned char>(wen.pixels.getBytes(), wen.pixels.getBytes() + wen.pixels.getSize()));
    const DeviceText mixed("Level 関卡", deviceFont(24), Device::TextAlign::TOP_LEFT);
    // Two full-width characters at size 24 take about 48 pixels, so 40 more than "Level" alone
    // means that both were drawn.
    EXPECT_GT(mixed.width, DeviceText("Level", deviceFont(24), Device::TextAlign::TOP_LEFT).width + 40);
}

TEST(DeviceText, draws_a_font_of_one_bit_bitmaps_pixel_for_pixel)
{
    // A 16-pixel strike whose 'A' fills the left half of its 12 × 16 box, one bit per pixel.
    const char* base = std::getenv("TMPDIR");
    // The process id keeps test runs that share the directory from overwriting each other's font.
    const std::string path = std::string(base && base[0] ? base : "/tmp") + "/copper-half-block-" +
                             std::to_string(::getpid()) + ".bdf";
    // The temporary stream is closed at the end of this statement, so the font is complete on disk
    // before fontconfig reads it. FC00 has its six leftmost bits set, which is the inked half of a
    // row.
    std::ofstream(path) << test::oneBitFontOfA("Copper Half Block", "FC00");
    // The machine's own settings refuse fonts that do not scale; a configuration holding only
    // this one stands in for a machine that has such a font.
    FcInit();
    // Takes a reference of its own to the current configuration. Without it, making another one
    // current could free this one, and it could not be put back.
    FcConfig* machine = FcConfigReference(nullptr);
    FcConfig* withFont = FcConfigCreate();
    ASSERT_TRUE(FcConfigAppFontAddFile(withFont, reinterpret_cast<const FcChar8*>(path.c_str())));
    FcConfigSetCurrent(withFont);
    FontDefinition definition = deviceFont(16);
    definition.fontName = "Copper Half Block";
    // Both the lookup and the render must happen while the test's configuration is current.
    const std::string chosen = SystemFontRenderer::getInstance()->fontFileFor(definition.fontName);
    const DeviceText text("A", definition, Device::TextAlign::TOP_LEFT);
    // The machine's configuration is put back before the results are asserted, so a failure there
    // cannot leave later tests with a single font.
    FcConfigSetCurrent(machine);
    FcConfigDestroy(machine);
    FcConfigDestroy(withFont);
    std::remove(path.c_str());

    ASSERT_EQ(chosen, path);
    ASSERT_FALSE(text.pixels.isNull());
    ASSERT_EQ(text.width, 12);
    ASSERT_EQ(text.height, 16);
    for (int y = 0; y < 16; ++y) {
        // One-bit pixels become either 0 or 255; any value between would mean the glyph had been
        // smoothed or scaled.
        for (int x = 0; x < 12; ++x) ASSERT_EQ(text.alphaAt(x, y), x < 6 ? 255 : 0) << x << ", " << y;
    }
}

TEST(DeviceServices, reports_160_dots_per_inch_at_scale_one)
{
    EXPECT_EQ(Device::getDPI(), 160);
}

// A view that reports a chosen content scale and draws nothing.
class DeviceScaledView : public GLView {
public:
    explicit DeviceScaledView(float scale) : _scale(scale) { setFrameSize(64, 64); }
    float getContentScaleFactor() const override { return _scale; }
    void end() override { release(); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool /*open*/) override {}

private:
    float _scale;
};

TEST(DeviceServices, scales_the_dots_per_inch_with_the_view_even_after_an_early_query)
{
    ASSERT_TRUE(test::ensureGLContext(64, 64));
    // Removes a director that may still hold a view from an earlier test.
    Director::destroyInstance();
    // This early answer must not be kept, or the scaled views below would still report 160.
    EXPECT_EQ(Device::getDPI(), 160);  // no view yet
    for (float scale : {2.0f, 3.0f}) {
        auto* view = new DeviceScaledView(scale);
        Director::getInstance()->setOpenGLView(view);
        view->release();  // the director holds it now
        // 160 times the scale: 320 for 2 and 480 for 3.
        EXPECT_EQ(Device::getDPI(), int(scale * 160)) << scale;
        Director::destroyInstance();
    }
}

TEST(AccelerometerSource, maps_device_axes_to_the_screen_orientation)
{
    using Orientation = AccelerometerSource::Orientation;
    struct AxisCase {
        Orientation orientation;
        double x, y;
    };
    for (const AxisCase& c : {AxisCase{Orientation::Portrait, 0.5, 0.25}, AxisCase{Orientation::PortraitUpsideDown, -0.25, -0.5},
                              AxisCase{Orientation::LandscapeRight, -0.25, 0.5}, AxisCase{Orientation::LandscapeLeft, 0.25, -0.5}}) {
        // The different values of x and y make a swap visible as well as a wrong sign:
        // LandscapeRight turns (0.5, 0.25) into (-0.25, 0.5). The z value and the timestamp pass
        // through unchanged.
        const Acceleration screen = AccelerometerSource::toScreenAxes(Acceleration{0.5, 0.25, -1, 7}, c.orientation);
        EXPECT_EQ(screen.x, c.x) << int(c.orientation);
        EXPECT_EQ(screen.y, c.y) << int(c.orientation);
        EXPECT_EQ(screen.z, -1);
        EXPECT_EQ(screen.timestamp, 7);
    }
}

TEST(AccelerometerSource, dispatches_samples_only_while_enabled)
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    std::vector<Acceleration> received;
    // Copies the sample, so the checks can read it after the dispatch is over.
    auto* listener = EventListenerAcceleration::create([&](Acceleration* a, Event*) { received.push_back(*a); });
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    auto* source = AccelerometerSource::getInstance();

    EXPECT_FALSE(source->submitSample(1, 0, 0, 0)) << "off at start";
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.1f);
    EXPECT_FLOAT_EQ(source->getInterval(), 0.1f);
    source->setOrientation(AccelerometerSource::Orientation::LandscapeRight);
    // LandscapeRight makes x the negated y and y the old x, so (0.5, 0) arrives as (-0, 0.5). The
    // check against 0 below still passes, since -0 equals 0.
    EXPECT_TRUE(source->submitSample(0.5, 0, 0, 3));
    Device::setAccelerometerEnabled(false);
    EXPECT_FALSE(source->submitSample(1, 1, 1, 4));
    // The source is shared, so the orientation is put back for whatever uses it next.
    source->setOrientation(AccelerometerSource::Orientation::Portrait);

    // Only the sample sent while enabled arrived; those before and after were dropped, not queued.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].x, 0);
    EXPECT_EQ(received[0].y, 0.5);
    EXPECT_EQ(received[0].timestamp, 3);
    // The listener refers to the local vector, so it must be gone before the test returns.
    dispatcher->removeEventListener(listener);
}

}  // namespace
}  // namespace engine
