// The resource builder's parts, and the program's handling of bad source input.

#include "ResourceManifest.h"
#include "support/ToolRun.h"

#include "BuildError.h"
#include "SheetPacker.h"
#include "SoundSynth.h"
#include "SourceLine.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>

namespace engine::test {
namespace {

using namespace resource_builder;

// Goes through a real file because the parser takes a path. The temporary stream closes at the end
// of its statement, so the text is on disk before it is read. Each call overwrites the same file,
// and the process id keeps test programs running side by side apart. at(0) throws if the text
// yields no line.
SourceLine sourceLine(const std::string& text)
{
    const std::string path = ::testing::TempDir() + "/source-line-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path) << text << "\n";
    return readSourceLines(path).at(0);
}

TEST(ResourceBuilderSource, number_lists_expand_ranges_steps_and_single_numbers)
{
    const SourceLine line = sourceLine("x n=1");
    EXPECT_EQ(parseNumberList("1-4", line), (std::vector<int>{1, 2, 3, 4}));
    // A step counts from the start of the range: 1, 5, 9, with the end included because the step
    // lands on it. The 12 after the comma is an item of its own.
    EXPECT_EQ(parseNumberList("1-9/4,12", line), (std::vector<int>{1, 5, 9, 12}));
    EXPECT_EQ(parseNumberList("0-2", line), (std::vector<int>{0, 1, 2}));
    // In order: nothing at all, a range running backwards, a step that would never advance, a
    // letter, an empty item between commas, and a negative number.
    for (const char* bad : {"", "4-1", "1-9/0", "a", "1,,2", "-3"}) {
        EXPECT_THROW(parseNumberList(bad, line), BuildError) << bad;
    }
}

TEST(ResourceBuilderSource, frame_names_take_the_number_in_their_padding)
{
    // %04d pads 7 to four digits, while the plain %d in the next name adds no zeros.
    EXPECT_EQ(formatFrameName("texiao%04d.png", 7), "texiao0007.png");
    EXPECT_EQ(formatFrameName("FXbackFreezed1_%d.png", 12), "FXbackFreezed1_12.png");
    EXPECT_EQ(formatFrameName("plain.png", 3), "plain.png");
    EXPECT_EQ(formatFrameName("bad%s.png", 3), "bad%s.png");  // only integer conversions
}

TEST(ResourceBuilderSource, comments_start_a_word_and_colours_are_values)
{
    // The # in #ff8800 follows an equals sign, so it belongs to the value. The later # starts a
    // word and therefore a comment, so the second fill never replaces the first. Only parts
    // without an equals sign end up in words.
    const SourceLine line = sourceLine("name recipe fill=#ff8800 # a comment fill=#000000");
    EXPECT_EQ(line.words, (std::vector<std::string>{"name", "recipe"}));
    EXPECT_EQ(line.text("fill"), "#ff8800");
    // A value that is not a number throws instead of quietly giving the 0 passed along.
    EXPECT_THROW(sourceLine("x size=big").number_("size", 0), BuildError);
}

TEST(ResourceBuilderSound, notes_have_their_equal_tempered_frequencies)
{
    const SourceLine line = sourceLine("x tone");
    EXPECT_DOUBLE_EQ(SoundSynth::noteFrequency("A4", line), 440.0);
    EXPECT_NEAR(SoundSynth::noteFrequency("A5", line), 880.0, 1e-9);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) is about 261.626.
    EXPECT_NEAR(SoundSynth::noteFrequency("C4", line), 261.626, 1e-3);
    // B flat and A sharp are the same key in equal temperament, so both spellings must agree.
    EXPECT_NEAR(SoundSynth::noteFrequency("Bb3", line), SoundSynth::noteFrequency("A#3", line), 1e-9);
    // H is no note letter here, A and C# lack an octave, A10 has two octave digits, and a
    // lower-case letter is refused.
    for (const char* bad : {"H4", "A", "A10", "a4", "C#"}) {
        EXPECT_THROW(SoundSynth::noteFrequency(bad, line), BuildError) << bad;
    }
}

TEST(ResourceBuilderSheets, trimming_keeps_exactly_the_visible_pixels)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    // Whole-number edges give no half-covered pixels, and a new ARGB32 surface starts out
    // transparent, so the visible area is exactly this rectangle.
    cairo_rectangle(cr, 5, 7, 10, 3);
    cairo_fill(cr);
    cairo_destroy(cr);
    int x = 0, y = 0, w = 0, h = 0;
    SheetPacker::trim(surface, x, y, w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{5, 7, 10, 3}));
    cairo_surface_destroy(surface);

    cairo_surface_t* empty = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    SheetPacker::trim(empty, x, y, w, h);
    // A picture with nothing visible becomes one pixel at the origin, so the result never has a
    // zero side. The variables still held the first picture's result, which shows that trim sets
    // all four again.
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 1, 1}));
    cairo_surface_destroy(empty);
}

TEST(ResourceBuilderSheets, shelf_packing_keeps_frames_apart_and_inside_the_page)
{
    std::vector<std::pair<int, int>> sizes;
    // The formula gives varied sizes that are the same on every run: widths from 10 to 59 and
    // heights from 8 to 47.
    for (int i = 0; i < 40; ++i) sizes.emplace_back(10 + (i * 37) % 50, 8 + (i * 23) % 40);
    std::vector<int> xs, ys;
    const int height = SheetPacker::shelfPack(sizes, 128, xs, ys);
    ASSERT_GT(height, 0);
    for (std::size_t a = 0; a < sizes.size(); ++a) {
        // No gap is asked for at the page's edge, so a frame may touch it.
        EXPECT_LE(xs[a] + sizes[a].first, 128);
        EXPECT_LE(ys[a] + sizes[a].second, height);
        for (std::size_t b = a + 1; b < sizes.size(); ++b) {
            // Two frames are apart when at least 2 pixels separate them along one axis. A frame at
            // x 0 that is 10 wide allows a neighbour beside it from x 12 on.
            const bool apart = xs[a] + sizes[a].first + 2 <= xs[b] || xs[b] + sizes[b].first + 2 <= xs[a] ||
                               ys[a] + sizes[a].second + 2 <= ys[b] || ys[b] + sizes[b].second + 2 <= ys[a];
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
    // A frame wider than the page makes the whole packing fail with -1.
    EXPECT_EQ(SheetPacker::shelfPack({{200, 10}}, 128, xs, ys), -1);
}

TEST(ResourceBuilderSheets, the_page_ends_two_pixels_past_the_frames_which_keep_their_power_of_two_places)
{
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 24; ++i) sizes.emplace_back(20 + (i * 37) % 90, 12 + (i * 23) % 70);
    std::vector<int> xs, ys;
    const auto [width, height] = SheetPacker::choosePage(sizes, xs, ys);
    // The places the frames get on the smallest square-ish page of powers of two (256 wide,
    // 512 tall for these), so that each keeps what lies around it: the page's edge at the top
    // and left, clear pixels elsewhere.
    std::vector<int> fullXs, fullYs;
    const int used = SheetPacker::shelfPack(sizes, 256, fullXs, fullYs);
    // These two limits hold up the expectations below: more than 256 rows rules out a 256 x 256
    // page, and at most 512 means 256 x 512 is enough. If the sizes above are changed and no
    // longer fit this, the test stops here instead of failing on misleading positions.
    ASSERT_GT(used, 256);
    ASSERT_LE(used, 512);
    EXPECT_EQ(xs, fullXs);
    EXPECT_EQ(ys, fullYs);
    int right = 0, bottom = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        right = std::max(right, xs[i] + sizes[i].first);
        bottom = std::max(bottom, ys[i] + sizes[i].second);
    }
    EXPECT_EQ(bottom, used);
    // Cut to 2 pixels past the frames, rounded up to a multiple of 4.
    EXPECT_EQ(width, std::min(256, (right + 2 + 3) / 4 * 4));
    // Adding 3 before the integer division rounds up to a multiple of 4. The lone picture below
    // shows it: 640 + 2 + 3 = 645, 645 / 4 = 161, and 161 * 4 = 644.
    EXPECT_EQ(height, (used + 2 + 3) / 4 * 4);
    EXPECT_LT(height, 512);

    // A lone full-screen picture gets a page of its own size and the gap, not 1024 x 2048.
    EXPECT_EQ(SheetPacker::choosePage({{640, 1136}}, xs, ys), std::make_pair(644, 1140));
    // Never past the power-of-two sides: a frame that reached them keeps the page's edge there.
    EXPECT_EQ(SheetPacker::choosePage({{64, 127}}, xs, ys), std::make_pair(64, 128));
    // Nothing larger than the largest page fits.
    EXPECT_EQ(SheetPacker::choosePage({{4097, 10}}, xs, ys), std::make_pair(0, 0));
}

TEST(ResourceBuilderSheets, the_smallest_page_keeps_a_clear_pixel_around_each_frame_and_inside_the_page)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
    };
    std::vector<std::pair<int, int>> mixed;
    for (int i = 0; i < 40; ++i) mixed.emplace_back(10 + (i * 37) % 90, 8 + (i * 23) % 70);
    const Case cases[] = {
        {"many small frames", mixed},
        // Dialog panels: one tall frame leaves a shelf page's first shelf mostly empty.
        {"panels", {{580, 760}, {420, 260}, {200, 80}, {500, 480}, {170, 170}, {240, 90}, {540, 320}}},
        {"one frame", {{64, 127}}},
    };
    for (const Case& c : cases) {
        std::vector<int> xs, ys, shelfXs, shelfYs;
        // Both packers get the same sizes, so the shelf page serves as the yardstick for the area
        // check further down.
        const auto [width, height] = SheetPacker::packSmallest(c.sizes, xs, ys);
        const auto [shelfWidth, shelfHeight] = SheetPacker::choosePage(c.sizes, shelfXs, shelfYs);
        ASSERT_GT(width, 0) << c.what;
        EXPECT_EQ(width % 4, 0) << c.what;
        EXPECT_EQ(height % 4, 0) << c.what;
        for (std::size_t a = 0; a < c.sizes.size(); ++a) {
            const auto [w, h] = c.sizes[a];
            // Unlike choosePage, which may put frames against the page's edge, this packer must
            // leave one clear pixel on every side. No frame can therefore start at 0.
            EXPECT_TRUE(xs[a] >= 1 && ys[a] >= 1 && xs[a] + w + 1 <= width && ys[a] + h + 1 <= height)
                << c.what << ": frame " << a << " and its border inside the page";
            for (std::size_t b = a + 1; b < c.sizes.size(); ++b) {
                const auto [wb, hb] = c.sizes[b];
                // The gap of 2 is one border pixel for each of the two frames, so the borders do
                // not overlap.
                const bool apart = xs[a] + w + 2 <= xs[b] || xs[b] + wb + 2 <= xs[a] || ys[a] + h + 2 <= ys[b] ||
                                   ys[b] + hb + 2 <= ys[a];
                EXPECT_TRUE(apart) << c.what << ": frames " << a << " and " << b << " with their borders";
            }
        }
        // A lone frame is left out because its border can make the page larger than the shelf
        // page. The 64 x 127 frame needs at least 66 x 129 here, while choosePage gives it 64 x
        // 128.
        if (c.sizes.size() > 1) {
            EXPECT_LT(long(width) * height, long(shelfWidth) * shelfHeight) << c.what << ": smaller than the shelf page";
        }
    }
    std::vector<int> xs, ys;
    // 4095 plus a border pixel on each side is 4097, the same width that choosePage refuses
    // without a border.
    EXPECT_EQ(SheetPacker::packSmallest({{4095, 10}}, xs, ys), std::make_pair(0, 0)) << "wider than the largest page with its border";
    // An empty list gives the same 0 x 0 as a frame that does not fit, so the page size alone does
    // not tell the two apart.
    EXPECT_EQ(SheetPacker::packSmallest({}, xs, ys), std::make_pair(0, 0));
}

// A source directory holding one small valid file of each kind, with one file replaced.
class BadSource : public ::testing::Test {
protected:
    // Can be called again at any time to get back to the valid source. Tests with a table of cases
    // do so for each row, which also clears what the previous row's build left behind.
    void SetUp() override
    {
        directory = ::testing::TempDir() + "/resource-builder-source-" + std::to_string(::getpid());
        std::filesystem::remove_all(directory);
        for (const char* folder : {"art", "sound", "particles", "fonts"}) std::filesystem::create_directories(directory + "/" + folder);
        write("art/pictures.txt", "sheet one.plist one.png format=2\nball.png ball colour=2\n");
        write("sound/sounds.txt", "click tone notes=C5 length=0.05\n");
        write("particles/particles.txt", "p.plist textureFileName=ball.png\n");
        // copy_file throws when the target already exists, so the remove_all above is what allows
        // a second SetUp.
        std::filesystem::copy_file(resourceSourceDirectory() + "/fonts/fonts.txt", directory + "/fonts/fonts.txt");
        write("fonts/bitmapfonts.txt", "fonts/small.fnt font=fonts/GameSans-BoldCond.ttf size=20 chars=48-58\n");
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Replaces the whole file. The temporary stream is closed when the statement ends, so the
    // builder started afterwards reads the complete text.
    void write(const std::string& name, const std::string& text) { std::ofstream(directory + "/" + name) << text; }

    // Runs the builder on the source into `output` (and a contact sheet when one is named);
    // returns its exit status and its error output.
    int run(std::string& errors, const std::string& output = "out", const std::string& contactSheet = "")
    {
        // Output goes inside the source directory, so outputFiles can find it and TearDown removes
        // it along with the sources.
        std::vector<std::string> command = {COPPER_RESOURCE_BUILDER, directory, directory + "/" + output};
        if (!contactSheet.empty()) command.push_back(directory + "/" + contactSheet);
        const ToolRun run = runTool(command);
        errors = run.errors;
        return run.status;
    }

    // The files (not folders) under the source directory that are not sources.
    std::vector<std::string> outputFiles() const
    {
        std::vector<std::string> files;
        for (const std::string& name : filesUnder(directory)) {
            // Only the ending decides what counts as a source. The length test comes first because
            // name.size() - 4 would wrap around for a shorter name.
            const bool source = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
            if (!source && std::filesystem::is_regular_file(directory + "/" + name)) files.push_back(name);
        }
        return files;
    }

    // The root that write, run and outputFiles put before their relative names, set by SetUp.
    std::string directory;
};

TEST_F(BadSource, a_valid_small_source_builds)
{
    std::string errors;
    EXPECT_EQ(run(errors, "out", "sheet.png"), 0) << errors;
    // Names of sheets and sounds are placed under resources-crystal, whereas the font names
    // checked below start at the output root itself.
    EXPECT_TRUE(std::filesystem::exists(directory + "/out/resources-crystal/one.plist"));
    EXPECT_TRUE(std::filesystem::exists(directory + "/out/resources-crystal/sound/click.mp3"));
    // Every file is in place under its own name: no temporary is left.
    for (const std::string& file : outputFiles()) EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
    EXPECT_TRUE(std::filesystem::exists(directory + "/sheet.png"));
    EXPECT_TRUE(std::filesystem::exists(directory + "/out/fonts/small.fnt"));
    EXPECT_TRUE(std::filesystem::exists(directory + "/out/fonts/small.png"));
}

TEST_F(BadSource, bad_lines_are_named_on_stderr_with_exit_status_2)
{
    struct Case {
        const char* file;
        const char* text;
        // A piece of the error output that may stand anywhere in it. Where it includes the file
        // name and a number, the row also fixes which line gets the blame.
        const char* message;
    };
    // Each row replaces one file and leaves the others valid, so the error has to come from the
    // replaced text. In the rows about double writing, the later line is blamed and the earlier
    // one is mentioned.
    const Case cases[] = {
        {"art/pictures.txt", "x.png sparkles\n", "no recipe 'sparkles'"},
        {"art/pictures.txt", "x.png ball kind=cubic\n", "no kind 'cubic'"},
        {"art/pictures.txt", "x.png ball size=0x9\n", "size=0x9"},
        // 2^32 + 1 is not a width of 1.
        {"art/pictures.txt", "x.png ball size=4294967297x9\n", "size=4294967297x9 is not WxH within 1..2048"},
        {"art/pictures.txt", "x_%d.png ball\n", "needs n="},
        {"art/pictures.txt", "x.png ball\nx.png star\n", "drawn twice"},
        {"art/pictures.txt", "../x.png ball\n", "inside the resource root"},
        {"art/pictures.txt", "sheet a.plist a.png format=4\nx.png ball\n", "format must be 2 or 3"},
        {"art/pictures.txt", "sheet a.plist a.png format=2\nx.png ball colr=3\n",
         "pictures.txt:2: unknown or unused setting 'colr' (recipe 'ball'"},
        {"art/pictures.txt", "sheet a.plist a.png format=2 backgrund=#000000\nx.png ball\n",
         "pictures.txt:1: unknown or unused setting 'backgrund'"},
        // A file two lines write would hold only what the second put there.
        {"art/pictures.txt", "sheet a.plist a.png\nx.png ball\nsheet a.plist b.png\ny.png ball\n",
         "pictures.txt:3: 'resources-crystal/a.plist' is written twice (line 1 writes it too)"},
        {"art/pictures.txt", "sheet a.plist a.png\nx.png ball\nsheet b.plist a.png\ny.png ball\n",
         "pictures.txt:3: 'resources-crystal/a.png' is written twice (line 1 writes it too)"},
        {"art/pictures.txt", "sheet a.plist a.png\nx.png ball\nfiles\na.png ball\n",
         "pictures.txt:4: 'resources-crystal/a.png' is written twice (line 1 writes it too)"},
        {"art/pictures.txt", "sheet a.plist a.png\na.png ball file\n",
         "pictures.txt:2: 'resources-crystal/a.png' is written twice (line 1 writes it too)"},
        {"sound/sounds.txt", "beep tone notes=C5\nbeep tone notes=D5\n", "sounds.txt:2: 'beep.mp3' is written twice (line 1 writes it too)"},
        {"particles/particles.txt", "p.plist\np.plist emitterType=1\n", "particles.txt:2: 'p.plist' is written twice (line 1 writes it too)"},
        {"fonts/bitmapfonts.txt",
         "fonts/x.fnt font=fonts/GameSans-BoldCond.ttf size=20 chars=48-57\nfonts/x.fnt font=fonts/GameSans-BoldCond.ttf size=30 chars=48-57\n",
         "bitmapfonts.txt:2: 'fonts/x.fnt' is written twice (line 1 writes it too)"},
        {"sound/sounds.txt", "beep tone notes=H2\n", "'H2' is not a note"},
        {"sound/sounds.txt", "beep whistle\n", "no voice 'whistle'"},
        {"sound/sounds.txt", "beep tone notes=C5\nbop tone tempo=90\n", "sounds.txt:2: unknown or unused setting 'tempo'"},
        {"sound/sounds.txt", "beep tone wave=sqare\n", "no wave 'sqare'"},
        // Numbers that are no number, or too large for what they size or count, are refused
        // before they reach a length, an index or a whole-number setting.
        {"art/pictures.txt", "x.png ball colour=1e10\n", "pictures.txt:1: colour must be a whole number from"},
        {"sound/sounds.txt", "beep tone notes=C5 length=nan\n", "sounds.txt:1: length=nan is not a number"},
        {"sound/sounds.txt", "beep tune melody=C5 tempo=nan\n", "sounds.txt:1: tempo=nan is not a number"},
        {"sound/sounds.txt", "beep tone notes=C5,D5 step=1e300\n", "sounds.txt:1: length, step or glide out of range"},
        {"fonts/bitmapfonts.txt", "fonts/x.fnt font=fonts/GameSans-BoldCond.ttf size=inf\n",
         "bitmapfonts.txt:1: size=inf is not a number"},
        {"particles/particles.txt", "p.plist sparkliness=3\n", "no key 'sparkliness'"},
        {"particles/particles.txt", "p.plist emitterType=2\n", "emitterType"},
        {"fonts/fonts.txt", "fonts/x.ttf from=/nonexistent.ttf package=p licence=/nonexistent\n", "/nonexistent.ttf is missing"},
        {"fonts/bitmapfonts.txt", "fonts/x.fnt font=fonts/none.ttf size=20\n", "not a usable TrueType font"},
        {"fonts/bitmapfonts.txt", "fonts/x.png font=fonts/GameSans-BoldCond.ttf size=20\n", "does not end in .fnt"},
        {"fonts/bitmapfonts.txt", "fonts/x.fnt font=fonts/GameSans-BoldCond.ttf size=20 chars=1-5\n", "chars must lie"},
        {"fonts/bitmapfonts.txt", "fonts/x.fnt font=fonts/GameSans-BoldCond.ttf size=20 drawn=42\n", "is not <char>:<drawn as>"},
        {"fonts/bitmapfonts.txt", "fonts/x.fnt font=fonts/GameSans-BoldCond.ttf size=20 chars=48-57 drawn=42:215\n",
         "names a character not in chars"},
    };
    for (const Case& c : cases) {
        // Without this, the bad file of an earlier row would still be there and could stop the
        // build before it reached this row's file.
        SetUp();
        write(c.file, c.text);
        std::string errors;
        EXPECT_EQ(run(errors), 2) << c.text;
        // rfind with position 0 can only match at the very start, so this checks a prefix, not a
        // mention somewhere in the text.
        EXPECT_EQ(errors.rfind("resource_builder: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.text << " gave: " << errors;
        // A failed build takes back what it wrote (sheets are written before sounds are read).
        EXPECT_EQ(outputFiles(), std::vector<std::string>{}) << c.text;
    }
}

// Every file under `folder` (hidden ones included) with its bytes.
std::map<std::string, std::string> contentsUnder(const std::string& folder)
{
    // Keys are paths relative to the folder, so two snapshots taken at different times can be
    // compared name by name.
    std::map<std::string, std::string> contents;
    for (const std::string& name : filesUnder(folder)) {
        if (!std::filesystem::is_regular_file(folder + "/" + name)) continue;
        // Binary mode keeps the bytes exactly as they are on disk, which matters for the pictures
        // and sounds.
        std::ifstream in(folder + "/" + name, std::ios::binary);
        contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

TEST_F(BadSource, a_failed_rebuild_leaves_the_earlier_set_as_it_was)
{
    std::string errors;
    // An ASSERT, because without a first complete build there would be no earlier set to compare
    // with.
    ASSERT_EQ(run(errors), 0) << errors;
    const std::map<std::string, std::string> built = contentsUnder(directory + "/out");
    // The sheet changes too, so a file the failed build replaced shows whether it came back.
    write("art/pictures.txt", "sheet one.plist one.png format=2\nball.png ball colour=3\n");
    // The bitmap fonts are read last: every other output was replaced when the bad line is met.
    write("fonts/bitmapfonts.txt", "fonts/small.fnt font=fonts/none.ttf size=20\n");
    EXPECT_EQ(run(errors), 2) << errors;
    const std::map<std::string, std::string> after = contentsUnder(directory + "/out");
    for (const auto& [name, bytes] : built) {
        // count is asked first so that a missing file fails the check instead of making at()
        // throw.
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " is gone or changed";
    }
    // The loop above finds files lost or altered; this one finds files added. Hidden files are
    // part of the snapshot, so a leftover backup would show up here.
    for (const auto& [name, bytes] : after) EXPECT_TRUE(built.count(name)) << name << " is new";

    // Once the source is mended, the rebuild replaces the sheet and leaves nothing hidden beside it.
    write("fonts/bitmapfonts.txt", "fonts/small.fnt font=fonts/GameSans-BoldCond.ttf size=20 chars=48-58\n");
    ASSERT_EQ(run(errors), 0) << errors;
    const std::map<std::string, std::string> rebuilt = contentsUnder(directory + "/out");
    // The sheet source still says colour=3 from the failed attempt, so a successful build must now
    // give a picture different from the first one.
    EXPECT_NE(rebuilt.at("resources-crystal/one.png"), built.at("resources-crystal/one.png"));
    // The first test covers a hidden name at the top, the second a hidden file or folder at any
    // depth below.
    for (const auto& [name, bytes] : rebuilt) EXPECT_TRUE(name[0] != '.' && name.find("/.") == std::string::npos) << name;
}

TEST_F(BadSource, unreadable_sources_and_unwritable_outputs_give_their_status_and_leave_no_file)
{
    struct Case {
        const char* name;
        const char* source;  // a source file that is removed, or replaced by a folder
        bool byFolder;
        const char* output;
        const char* contactSheet;
        int status;
        const char* message;
    };
    // Sources that cannot be read give status 2, like bad lines do, while outputs that cannot be
    // made or written give 1. The third row uses the plain file file.bin as the output root, so no
    // folder can be created beneath it. The last row names the existing source folder art as the
    // picture to write.
    const Case cases[] = {
        {"a folder as a source file", "sound/sounds.txt", true, "out", "", 2, "sounds.txt: cannot be read (Is a directory)"},
        {"a missing source file", "particles/particles.txt", false, "out", "", 2,
         "particles.txt: cannot be read (No such file or directory)"},
        {"a file as the output root", "", false, "file.bin", "", 1, "file.bin/resources-crystal: cannot be made"},
        {"a folder as the contact sheet", "", false, "out", "art", 1, "art: cannot be written (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Written again for each row because SetUp has just emptied the directory.
        write("file.bin", "a file");
        // Removal comes before the folder is created, since a folder cannot take a path that a
        // file still occupies. Rows that name no source leave the tree whole.
        if (*c.source) std::filesystem::remove(directory + "/" + c.source);
        if (c.byFolder) std::filesystem::create_directory(directory + "/" + c.source);
        std::string errors;
        EXPECT_EQ(run(errors, c.output, c.contactSheet), c.status) << errors;
        EXPECT_EQ(errors.rfind("resource_builder: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // The planted file must be the only one left. It survives even when it was given as the
        // output root, and a failed contact sheet takes the finished outputs away with it.
        EXPECT_EQ(outputFiles(), std::vector<std::string>{"file.bin"});
    }
}

}  // namespace
}  // namespace engine::test
