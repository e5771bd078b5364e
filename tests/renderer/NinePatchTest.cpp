#include <gtest/gtest.h>

#include <vector>

#include "image/Image.h"
#include "image/ImageTestFixtures.h"
#include "renderer/NinePatchImageParser.h"
#include "scene/Director.h"

namespace engine {
namespace {

using test::fixtures::Bytes;

// A decoded `width` x `height` image in `format` whose marked pixels have alpha 255.
struct NinePatchImage {
    NinePatchImage(int width, int height, const std::vector<std::pair<int, int>>& marked,
                   Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888)
        : image(new Image())
    {
        Bytes file;
        if (format == Texture2D::PixelFormat::AI88) {
            Bytes pixels(std::size_t(width) * height * 2, 0);
            for (auto [x, y] : marked) pixels[(y * width + x) * 2 + 1] = 255;
            file = test::fixtures::makePng(width, height, PNG_COLOR_TYPE_GRAY_ALPHA, 8, pixels);
        } else if (format == Texture2D::PixelFormat::RGB888) {
            file = test::fixtures::makePng(width, height, PNG_COLOR_TYPE_RGB, 8, Bytes(std::size_t(width) * height * 3, 9));
        } else {
            Bytes pixels(std::size_t(width) * height * 4, 0);
            for (auto [x, y] : marked) pixels[(y * width + x) * 4 + 3] = 255;
            file = test::fixtures::makeRgbaPng(width, height, pixels);
        }
        EXPECT_TRUE(image->initWithImageData(file.data(), std::int64_t(file.size())));
    }
    ~NinePatchImage() { image->release(); }
    Image* image;
};

std::vector<std::pair<int, int>> ninePatchMarkers(int fromX, int toX, int fromY, int toY)
{
    std::vector<std::pair<int, int>> marked;
    for (int x = fromX; x <= toX; ++x) marked.push_back({x, 0});
    for (int y = fromY; y <= toY; ++y) marked.push_back({0, y});
    return marked;
}

TEST(NinePatchImageParser, reads_the_cap_insets_from_the_border_markers)
{
    NinePatchImage patch(10, 10, ninePatchMarkers(3, 5, 2, 6));
    NinePatchImageParser parser(patch.image, Rect(0, 0, 10, 10), false);
    EXPECT_EQ(parser.parseCapInset(), Rect(3, 2, 3, 5));

    Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(parser.parseCapInset(), Rect(1.5f, 1, 1.5f, 2.5f));
    Director::getInstance()->setContentScaleFactor(1.0f);
}

TEST(NinePatchImageParser, works_on_frames_grey_alpha_images_and_rotated_frames)
{
    // The same markers inside a frame at (4, 2) of a larger sheet.
    std::vector<std::pair<int, int>> marked;
    for (auto [x, y] : ninePatchMarkers(3, 5, 2, 6)) marked.push_back({x + 4, y + 2});
    NinePatchImage sheet(16, 14, marked);
    NinePatchImageParser parser;
    parser.setSpriteFrameInfo(sheet.image, Rect(4, 2, 10, 10), false);
    EXPECT_EQ(parser.parseCapInset(), Rect(3, 2, 3, 5));

    NinePatchImage grey(10, 10, ninePatchMarkers(3, 5, 2, 6), Texture2D::PixelFormat::AI88);
    EXPECT_EQ(NinePatchImageParser(grey.image, Rect(0, 0, 10, 10), false).parseCapInset(), Rect(3, 2, 3, 5));

    // A 6x4 frame stored turned a quarter turn clockwise: it occupies 4x6 pixels; its top row
    // is the image's left column read upward (length 4) and its right column is the image's top
    // row (length 6). The top markers cover columns 2 to 4, the left ones rows 1 and 2.
    NinePatchImage rotated(4, 6, {{1, 0}, {2, 0}, {3, 2}, {3, 3}, {3, 4}});
    EXPECT_EQ(NinePatchImageParser(rotated.image, Rect(0, 0, 6, 4), true).parseCapInset(), Rect(2, 1, 3, 2));
}

TEST(NinePatchImageParser, never_reports_negative_sizes_or_reads_outside_the_image)
{
    // A top-row marker that runs to the edge of the image stretches to it.
    std::vector<std::pair<int, int>> marked;
    for (int x = 4; x < 10; ++x) marked.push_back({x, 0});
    NinePatchImage open(10, 10, marked);
    const Rect insets = NinePatchImageParser(open.image, Rect(0, 0, 10, 10), false).parseCapInset();
    EXPECT_EQ(insets.origin.x, 4);
    EXPECT_EQ(insets.size.width, 6);
    EXPECT_GE(insets.size.height, 0);

    // Markers opaque from their first pixel (the shared corner) start at 0: the top row runs
    // 0 to 3, the left column holds the corner alone.
    NinePatchImage fromCorner(10, 10, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(NinePatchImageParser(fromCorner.image, Rect(0, 0, 10, 10), false).parseCapInset(), Rect(0, 0, 4, 1));

    NinePatchImage noAlpha(4, 4, {}, Texture2D::PixelFormat::RGB888);
    EXPECT_EQ(NinePatchImageParser(noAlpha.image, Rect(0, 0, 4, 4), false).parseCapInset(), Rect());
    EXPECT_EQ(NinePatchImageParser(open.image, Rect(5, 5, 10, 10), false).parseCapInset(), Rect()) << "frame outside";
    EXPECT_EQ(NinePatchImageParser().parseCapInset(), Rect());
}

TEST(NinePatchImageParser, recognises_nine_patch_file_names)
{
    struct NameCase {
        const char* path;
        bool expected;
    };
    for (const NameCase& c : {NameCase{"a.9.png", true}, NameCase{"ui/button.9.png", true}, NameCase{".9.png", false},
                              NameCase{"button.png", false}, NameCase{"button.9.jpg", false}, NameCase{"", false}}) {
        EXPECT_EQ(NinePatchImageParser::isNinePatchImage(c.path), c.expected) << c.path;
    }
}

}  // namespace
}  // namespace engine
