/*
 * Checks Texture2D by feeding it small hand-made pictures and raw buffers, then reading the
 * outcome back as drawn texels, GL state or converted bytes. Tests that upload run on the
 * Texture2DUpload fixture, which resets the GL state and puts the class-wide default pixel formats
 * back to AUTO, so one test's choice of format does not reach the next. The conversion and
 * cap-inset tests work on memory alone and use plain TEST. Pictures from decode belong to the
 * autorelease pool, while textures are made with new and released by hand.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImageTestFixtures.h"
#include "image/TextureDrawing.h"
#include "renderer/FontDefinition.h"
#include "renderer/Configuration.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "scene/Director.h"
#include "support/GLTestContext.h"

namespace engine {
namespace {

using test::Rgba;
using test::fixtures::Bytes;
using PixelFormat = Texture2D::PixelFormat;

class Texture2DUpload : public test::GLTestFixture {
protected:
    // The base set-up goes first because the GPU query and the state reset after it need a current
    // GL context.
    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        Configuration::getInstance()->gatherGPUInfo();
        test::resetGLState();
        // Only the alpha default is set here; the opaque one relies on TearDown having put it back
        // to AUTO.
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
    }
    void TearDown() override
    {
        Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);
        Texture2D::setDefaultOpaquePixelFormat(PixelFormat::AUTO);
        // Catches a GL error that a test left unread. glGetError clears the flag it returns, so a
        // test that provokes an error on purpose must read it before it ends.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Decodes a file held in memory and hands the one reference from new to the autorelease pool,
    // so callers must not release the image. A failed decode is recorded with EXPECT_TRUE and does
    // not stop the test: the image is returned all the same.
    static Image* decode(const Bytes& bytes)
    {
        auto* image = new Image();
        EXPECT_TRUE(image->initWithImageData(bytes.data(), std::int64_t(bytes.size())));
        image->autorelease();
        return image;
    }

    // Reads the alignment from GL itself. It is context-wide state, so the value tells of the most
    // recent upload and has to be read before another one.
    static GLint unpackAlignment()
    {
        GLint value = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        return value;
    }
};

// Takes each file through the whole path of decode, upload and draw, then compares two opposite
// corners. Checking both ends catches flipped rows and wrong row lengths that a single texel could
// miss.
TEST_F(Texture2DUpload, draws_back_the_pixels_of_each_decoded_format)
{
    struct DrawCase {
        const char* name;
        Bytes file;
        // The format expected with both defaults at AUTO, that is, the one the decoded picture
        // brings along.
        PixelFormat format;
        Rgba topLeft;
        Rgba bottomRight;
        bool premultiplied;
    };
    // Only the RGBA png is premultiplied: 200 × 128 / 255 gives 100, and likewise 100 becomes 50
    // and 50 becomes 25. The grey-alpha png keeps its 90 beside an alpha of 20. Tga pixels are
    // stored blue first, so the bytes 3, 2, 1 draw as 1, 2, 3. The red field of 0xF800 is 31, and
    // 31 × 8 gives the 248 expected of the dds.
    const std::vector<DrawCase> cases = {
        {"rgba png", test::fixtures::makeRgbaPng(2, 2, {200, 100, 50, 128, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 255}),
         PixelFormat::RGBA8888, {100, 50, 25, 128}, {1, 2, 3, 255}, true},
        {"grey png", test::fixtures::makePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30, 40}), PixelFormat::I8,
         {10, 10, 10, 255}, {40, 40, 40, 255}, false},
        {"grey-alpha png", test::fixtures::makePng(1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {90, 20, 60, 255}),
         PixelFormat::AI88, {90, 90, 90, 20}, {60, 60, 60, 255}, false},
        {"3-pixel rgb tga", test::fixtures::makeTga(2, 3, 1, 24, {3, 2, 1, 6, 5, 4, 9, 8, 7}), PixelFormat::RGB888,
         {1, 2, 3, 255}, {7, 8, 9, 255}, false},
        {"dxt1 dds", test::fixtures::makeDds(4, 4, "DXT1", 1, test::fixtures::colorBlock(0xF800, 0, 0)),
         PixelFormat::RGBA8888, {248, 0, 0, 255}, {248, 0, 0, 255}, false},
    };
    for (const DrawCase& c : cases) {
        Image* image = decode(c.file);
        auto* texture = new Texture2D();
        // Nearest filtering is asked for before any pixels are uploaded, so the choice has to
        // carry over into the upload that follows.
        texture->setAliasTexParameters();
        ASSERT_TRUE(texture->initWithImage(image)) << c.name;
        EXPECT_EQ(texture->getPixelFormat(), c.format) << c.name;
        EXPECT_EQ(texture->hasPremultipliedAlpha(), c.premultiplied) << c.name;
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_EQ(texture->getContentSizeInPixels(), Size(float(image->getWidth()), float(image->getHeight())));
        // Drawn at the picture's own size, one texel per pixel; the result is indexed by row, then
        // column, with the picture's top row first.
        const auto texels = test::drawTexture(texture->getName(), image->getWidth(), image->getHeight());
        EXPECT_EQ(texels.front().front(), c.topLeft) << c.name;
        EXPECT_EQ(texels.back().back(), c.bottomRight) << c.name;
        texture->release();
    }
}

// Covers both ways to choose a format: the class-wide default, then an explicit argument, which
// wins over that default. The second initWithImage call also reuses a texture that already holds a
// picture.
TEST_F(Texture2DUpload, converts_to_the_default_alpha_format)
{
    Bytes rgb;
    for (int i = 0; i < 16; ++i) rgb.insert(rgb.end(), {200, 50, 100});
    Image* jpeg = decode(test::fixtures::makeJpeg(4, 4, 3, rgb));
    // The JPEG has no alpha, but the opaque default is still AUTO, so the alpha default decides
    // its format too.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(jpeg));
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(texture->getBitsPerPixel(), 32);
    // Only alpha is compared, since JPEG is lossy and the colours may come back slightly changed.
    for (const auto& row : test::drawTexture(texture->getName(), 4, 4)) {
        for (const Rgba& texel : row) EXPECT_EQ(texel[3], 255);
    }

    Image* png = decode(test::fixtures::makeRgbaPng(1, 1, {255, 255, 255, 255}));
    ASSERT_TRUE(texture->initWithImage(png, PixelFormat::RGBA4444));
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA4444);
    // White survives four bits per channel exactly: 255 is stored as 15, the largest value, which
    // samples as 1.0 and reads back as 255.
    EXPECT_EQ(test::drawTexture(texture->getName(), 1, 1)[0][0], (Rgba{255, 255, 255, 255}));
    texture->release();
}

// The opaque default applies only to pictures without alpha, and AUTO there means falling back to
// the alpha default.
TEST_F(Texture2DUpload, pictures_without_alpha_take_the_default_opaque_format)
{
    Bytes rgb;
    for (int i = 0; i < 15; ++i) rgb.insert(rgb.end(), {200, 48, 104});
    // Ten bytes divide by 2 but not by 4, so at GL's initial alignment of 4 each row would be
    // taken as 12 bytes long.
    Image* jpeg = decode(test::fixtures::makeJpeg(5, 3, 3, rgb));  // odd width: 10-byte rows at 565
    Image* png = decode(test::fixtures::makeRgbaPng(1, 1, {255, 255, 255, 128}));
    struct Case {
        const char* name;
        PixelFormat opaque;
        Image* image;
        PixelFormat format;
    };
    const Case cases[] = {
        {"photograph at 565", PixelFormat::RGB565, jpeg, PixelFormat::RGB565},
        {"picture with alpha keeps the alpha format", PixelFormat::RGB565, png, PixelFormat::RGBA8888},
        {"auto leaves photographs to the alpha format", PixelFormat::AUTO, jpeg, PixelFormat::RGBA8888},
    };
    // A definite alpha default makes the fallback visible: the AUTO case must end as RGBA8888, not
    // as the photograph's own RGB888.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    for (const Case& c : cases) {
        Texture2D::setDefaultOpaquePixelFormat(c.opaque);
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(c.image)) << c.name;
        EXPECT_EQ(texture->getPixelFormat(), c.format) << c.name;
        if (c.image == jpeg) {
            // The same colour within the 565 steps on every texel (a wrong row length or channel
            // order would shear or swap it).
            for (const auto& row : test::drawTexture(texture->getName(), 5, 3)) {
                for (const Rgba& texel : row) {
                    // Compared with the first decoded pixel, not with the 200, 48, 104 put in,
                    // because JPEG may shift them. One pixel can stand for the whole picture as it
                    // is a single colour. Five bits give steps of about 8 (255 / 31), hence the
                    // tolerance.
                    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(texel[ch], jpeg->getData()[ch], 8) << c.name;
                    EXPECT_EQ(texel[3], 255) << c.name;
                }
            }
        }
        texture->release();
    }
    Texture2D::setDefaultOpaquePixelFormat(PixelFormat::AUTO);
}

// Calls the converter directly, without GL, and compares exact bytes. The cases include
// conversions that are declined, where the source bytes and source format come back unchanged.
TEST(Texture2DConversion, builds_each_target_pixel_from_the_source_channels)
{
    struct ConversionCase {
        const char* name;
        Bytes source;
        PixelFormat from;
        PixelFormat to;
        // The format actually delivered. It differs from the requested one when there is no such
        // conversion or when AUTO was asked for, so a caller has to upload with this one.
        PixelFormat result;
        Bytes expected;
    };
    // The 16-bit results are listed low byte first. For 565, 255, 128, 0 becomes 31, 32, 0, packed
    // as 0xFC00 and stored as 00 FC. For 5551, 255, 0, 255, 128 becomes 31, 0, 31, 1, packed as
    // 0xF83F. Channels are cut, not rounded: 7, 3, 7 lies below one step in each field and gives
    // 0. Luminance weighs the channels: 0.299 × 255 + 0.587 × 128 is about 151.
    const std::vector<ConversionCase> cases = {
        {"rgba to 4444", {255, 128, 0, 255}, PixelFormat::RGBA8888, PixelFormat::RGBA4444, PixelFormat::RGBA4444, {0x0F, 0xF8}},
        {"rgba to 565", {255, 128, 0, 255}, PixelFormat::RGBA8888, PixelFormat::RGB565, PixelFormat::RGB565, {0x00, 0xFC}},
        {"rgba to luminance", {255, 128, 0, 255}, PixelFormat::RGBA8888, PixelFormat::I8, PixelFormat::I8, {151}},
        {"rgba to 5551", {255, 0, 255, 128}, PixelFormat::RGBA8888, PixelFormat::RGB5A1, PixelFormat::RGB5A1, {0x3F, 0xF8}},
        {"rgba to alpha", {1, 2, 3, 4, 5, 6, 7, 8}, PixelFormat::RGBA8888, PixelFormat::A8, PixelFormat::A8, {4, 8}},
        {"rgba to rgb drops alpha", {1, 2, 3, 4}, PixelFormat::RGBA8888, PixelFormat::RGB888, PixelFormat::RGB888, {1, 2, 3}},
        {"grey to rgba", {7}, PixelFormat::I8, PixelFormat::RGBA8888, PixelFormat::RGBA8888, {7, 7, 7, 255}},
        {"grey to grey-alpha", {7}, PixelFormat::I8, PixelFormat::AI88, PixelFormat::AI88, {7, 255}},
        {"grey to 4444 is opaque", {255}, PixelFormat::I8, PixelFormat::RGBA4444, PixelFormat::RGBA4444, {0xFF, 0xFF}},
        {"grey-alpha to alpha", {7, 9}, PixelFormat::AI88, PixelFormat::A8, PixelFormat::A8, {9}},
        {"grey-alpha to rgba", {7, 9}, PixelFormat::AI88, PixelFormat::RGBA8888, PixelFormat::RGBA8888, {7, 7, 7, 9}},
        {"rgb to 565, pixel by pixel", {255, 128, 0, 8, 4, 248, 7, 3, 7}, PixelFormat::RGB888, PixelFormat::RGB565,
         PixelFormat::RGB565, {0x00, 0xFC, 0x3F, 0x08, 0x00, 0x00}},
        {"rgb to rgba, pixel by pixel", {1, 2, 3, 4, 5, 6}, PixelFormat::RGB888, PixelFormat::RGBA8888,
         PixelFormat::RGBA8888, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"rgb to grey-alpha", {255, 128, 0}, PixelFormat::RGB888, PixelFormat::AI88, PixelFormat::AI88, {151, 255}},
        {"rgb to 5551 sets the alpha bit", {0, 0, 0}, PixelFormat::RGB888, PixelFormat::RGB5A1, PixelFormat::RGB5A1, {0x01, 0x00}},
        {"a trailing partial pixel is dropped", {1, 2, 3, 4, 5}, PixelFormat::RGBA8888, PixelFormat::A8, PixelFormat::A8, {4}},
        {"rgb has no alpha to keep", {1, 2, 3}, PixelFormat::RGB888, PixelFormat::A8, PixelFormat::RGB888, {1, 2, 3}},
        {"16-bit sources are not converted", {1, 2}, PixelFormat::RGB565, PixelFormat::RGBA8888, PixelFormat::RGB565, {1, 2}},
        {"auto keeps the source", {1, 2, 3}, PixelFormat::RGB888, PixelFormat::AUTO, PixelFormat::RGB888, {1, 2, 3}},
    };
    for (const ConversionCase& c : cases) {
        unsigned char* out = nullptr;
        std::int64_t outLength = 0;
        const PixelFormat result = Texture2D::convertDataToFormat(c.source.data(), std::int64_t(c.source.size()),
                                                                  c.from, c.to, &out, &outLength);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Bytes(out, out + outLength), c.expected) << c.name;
        // When nothing was converted, out points at the source, which the vector owns, and freeing
        // it would corrupt the heap. Otherwise the buffer is the caller's to free.
        if (out != c.source.data()) std::free(out);
    }
}

// GL accepts alignments of 1, 2, 4 and 8. The rows here are 9, 12, 32 and 2 bytes long, so the
// largest that divides each is 1, 4, 8 and 2. Too large a value would make GL skip padding bytes
// that the tightly packed data does not have.
TEST_F(Texture2DUpload, picks_the_widest_unpack_alignment_that_divides_a_row)
{
    struct AlignmentCase {
        int width;
        PixelFormat format;
        int bytesPerPixel;
        GLint alignment;
    };
    for (const AlignmentCase& c : {AlignmentCase{3, PixelFormat::RGB888, 3, 1}, AlignmentCase{4, PixelFormat::RGB888, 3, 4},
                                   AlignmentCase{8, PixelFormat::RGBA8888, 4, 8}, AlignmentCase{1, PixelFormat::AI88, 2, 2}}) {
        const Bytes pixels(std::size_t(c.width) * 2 * c.bytesPerPixel, 9);
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithData(pixels.data(), std::int64_t(pixels.size()), c.format, c.width, 2, Size()));
        EXPECT_EQ(unpackAlignment(), c.alignment) << c.width << " pixels of " << c.bytesPerPixel << " bytes";
        texture->release();
    }
}

TEST_F(Texture2DUpload, uploads_each_mipmap_level_at_half_the_size)
{
    // RGBA levels of 8 × 4, 4 × 2 and 2 × 1 pixels. Each is filled with its own value, so a
    // sampled texel tells which level it came from.
    const Bytes level0(8 * 4 * 4, 200), level1(4 * 2 * 4, 100), level2(2 * 1 * 4, 50);
    const Texture2D::MipmapLevel levels[] = {{level0.data(), std::int64_t(level0.size())},
                                             {level1.data(), std::int64_t(level1.size())},
                                             {level2.data(), std::int64_t(level2.size())}};
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithMipmaps(levels, 3, PixelFormat::RGBA8888, 8, 4));
    EXPECT_TRUE(texture->hasMipmaps());
    GLint minFilter = 0;
    // Asks about whatever texture is bound, so it relies on initWithMipmaps leaving this one
    // bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);

    // With the chain complete down to 1x1, a one-pixel viewport samples the smallest level.
    const Bytes level3(4, 25);
    const Texture2D::MipmapLevel complete[] = {levels[0], levels[1], levels[2], {level3.data(), 4}};
    ASSERT_TRUE(texture->initWithMipmaps(complete, 4, PixelFormat::RGBA8888, 8, 4));
    // Shrinking 8 texels to one pixel selects level log2(8) = 3, the 1 × 1 level filled with 25.
    EXPECT_EQ(test::drawTexture(texture->getName(), 1, 1)[0][0][0], 25);
    texture->release();
}

// Files may end their chain early. Such a texture must still draw, both at full size and when
// shrunk beyond its last level.
TEST_F(Texture2DUpload, draws_a_mipmap_chain_that_stops_before_one_pixel)
{
    using test::fixtures::colorBlock;
    using test::fixtures::rgb565;
    Bytes dds;  // 8x8 red, then a 4x4 green level, and no more
    // A DXT1 block covers 4 × 4 pixels, so the 8 × 8 level takes four blocks and the 4 × 4 level
    // one.
    for (int i = 0; i < 4; ++i) test::fixtures::appendBytes(dds, colorBlock(rgb565(255, 0, 0), 0, 0));
    test::fixtures::appendBytes(dds, colorBlock(rgb565(0, 255, 0), 0, 0));
    const Bytes ktx = test::fixtures::makeKtx(0x8C92, 4, 4, {colorBlock(0x001F, 0, 0), colorBlock(0, 0xF800, 3)});
    struct ChainCase {
        const char* name;
        Bytes file;
        int size;
        Rgba whole;     // drawn at full size: the first level
        Rgba smallest;  // drawn into one pixel: the last level the file holds
    };
    const ChainCase cases[] = {
        {"dds of two levels", test::fixtures::makeDds(8, 8, "DXT1", 2, dds), 8, {248, 0, 0, 255}, {0, 255, 0, 255}},
        {"ktx of two levels", ktx, 4, {248, 4, 0, 255}, {0, 0, 248, 255}},
    };
    for (const ChainCase& c : cases) {
        Image* image = decode(c.file);
        ASSERT_EQ(image->getNumberOfMipmaps(), 2) << c.name;
        auto* texture = new Texture2D();
        texture->setAliasTexParameters();
        ASSERT_TRUE(texture->initWithImage(image)) << c.name;
        EXPECT_TRUE(texture->hasMipmaps()) << c.name;
        EXPECT_EQ(test::drawTexture(texture->getName(), c.size, c.size)[c.size / 2][c.size / 2], c.whole) << c.name;
        // One pixel calls for level 3 of the 8-pixel picture or level 2 of the 4-pixel one, but
        // both files end at level 1. The last level present has to stand in, and its colour
        // differs from the first level's.
        EXPECT_EQ(test::drawTexture(texture->getName(), 1, 1)[0][0], c.smallest) << c.name;
        texture->release();
    }
}

// An upload that is refused, whether by the size check, by GL or for its format, must leave the
// texture as it was.
TEST_F(Texture2DUpload, a_failed_upload_keeps_the_previous_texture)
{
    auto* texture = new Texture2D();
    const Bytes pixels(2 * 2 * 4, 255);
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, PixelFormat::RGBA8888, 2, 2, Size()));
    const GLuint name = texture->getName();

    EXPECT_FALSE(texture->initWithData(pixels.data(), 15, PixelFormat::RGBA8888, 2, 2, Size())) << "one byte short";
    // Twice the reported limit, so the length of the data is right and only GL itself has cause to
    // refuse.
    const int tooWide = Configuration::getInstance()->getMaxTextureSize() * 2;
    const Bytes big(std::size_t(tooWide) * 4, 1);  // A8: one byte per pixel, 4 rows
    EXPECT_FALSE(texture->initWithData(big.data(), std::int64_t(big.size()), PixelFormat::A8, tooWide, 4, Size()))
        << "GL refuses the size";
    // Clears the error flag the refused upload may have raised; otherwise TearDown would report
    // it.
    glGetError();
    EXPECT_FALSE(texture->initWithData(pixels.data(), 16, PixelFormat::PVRTC4, 2, 2, Size())) << "not sampled here";
    EXPECT_FALSE(texture->initWithData(pixels.data(), 16, PixelFormat::ETC, 2, 2, Size())) << "no table row";

    EXPECT_EQ(texture->getName(), name);
    // This would be false if a failed attempt had deleted the old name before the new upload
    // succeeded.
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA8888);
    texture->release();
}

TEST_F(Texture2DUpload, switches_filters_and_replaces_regions)
{
    auto* texture = new Texture2D();
    const Bytes pixels(2 * 2 * 4, 0);
    ASSERT_TRUE(texture->initWithData(pixels.data(), 16, PixelFormat::RGBA8888, 2, 2, Size()));
    GLint mag = 0;
    // This query and the later ones read the bound texture, so the upload and each filter switch
    // must leave this texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_LINEAR);
    texture->setAliasTexParameters();
    // The repeated call checks that asking for the same filter twice does not toggle it back.
    texture->setAliasTexParameters();
    EXPECT_FALSE(texture->isAntialiasEnabled());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_NEAREST);
    texture->setAntiAliasTexParameters();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(mag, GL_LINEAR);
    texture->setAliasTexParameters();

    const Bytes red = {255, 0, 0, 255};
    EXPECT_TRUE(texture->updateWithData(red.data(), 1, 1, 1, 1));
    // Column 2 plus a width of 1 ends at 3, past the width of 2, so the update is refused and the
    // texels below stay as they were.
    EXPECT_FALSE(texture->updateWithData(red.data(), 2, 1, 1, 1)) << "outside the texture";
    const auto texels = test::drawTexture(texture->getName(), 2, 2);
    EXPECT_EQ(texels[1][1], (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texels[0][0], (Rgba{0, 0, 0, 0}));
    // The scale belongs to the shared Director and the fixture does not restore it, so it is set
    // back to 1 right after the check. Two pixels at scale 2 make one point.
    Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_EQ(texture->getContentSize(), Size(1, 1)) << "points at content scale 2";
    Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(texture->getName()) +
                                             " | Dimensions = 2 x 2 | Coordinates = (1.00, 1.00)>");
    texture->release();
}

// updateWithData has to choose its own unpack alignment. With 8 left over from another upload, GL
// would step 16 bytes for each 12-byte row and 8 for each 3-byte row, reading the wrong bytes from
// the second row on.
TEST_F(Texture2DUpload, replaces_a_region_with_tightly_packed_rows_whatever_was_uploaded_before)
{
    struct RegionCase {
        const char* name;
        PixelFormat format;
        int bytesPerPixel;
        int width;
        int height;
    };
    const RegionCase cases[] = {
        {"rgba, 12-byte rows", PixelFormat::RGBA8888, 4, 3, 2},
        {"rgb, 3-byte rows", PixelFormat::RGB888, 3, 1, 3},
    };
    for (const RegionCase& c : cases) {
        const Bytes blank(std::size_t(c.width) * c.height * c.bytesPerPixel, 0);
        auto* texture = new Texture2D();
        texture->setAliasTexParameters();
        ASSERT_TRUE(texture->initWithData(blank.data(), std::int64_t(blank.size()), c.format, c.width, c.height, Size()));
        // Another texture uploaded in between leaves GL's unpack alignment at 8.
        const Bytes eightByteRows(2 * 2 * 4, 1);
        auto* other = new Texture2D();
        ASSERT_TRUE(other->initWithData(eightByteRows.data(), 16, PixelFormat::RGBA8888, 2, 2, Size()));

        Bytes pixels;
        for (int i = 0; i < c.width * c.height; ++i) {
            // Gives every byte its own value: channels of a pixel differ by 5 and span at most 15,
            // while pixels lie 20 apart. The largest, 20 × 5 + 5 × 3 + 10 = 125, fits in a byte,
            // so any shifted row or swapped channel shows.
            for (int ch = 0; ch < c.bytesPerPixel; ++ch) pixels.push_back(std::uint8_t(20 * i + 5 * ch + 10));
        }
        ASSERT_TRUE(texture->updateWithData(pixels.data(), 0, 0, c.width, c.height)) << c.name;
        const auto texels = test::drawTexture(texture->getName(), c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t* p = pixels.data() + (std::size_t(y) * c.width + x) * c.bytesPerPixel;
                // RGB888 stores no alpha, and GL samples it as fully opaque.
                const Rgba expected{p[0], p[1], p[2], std::uint8_t(c.bytesPerPixel == 4 ? p[3] : 255)};
                EXPECT_EQ(texels[y][x], expected) << c.name << " at " << x << "," << y;
            }
        }
        other->release();
        texture->release();
    }
}

// GL edits the texture bound on the active unit. If the bind is skipped because the cache already
// has this texture on unit 0, while unit 1 is active, the edit would land on the other texture.
TEST_F(Texture2DUpload, edits_itself_after_another_texture_was_bound_on_a_second_unit)
{
    // Sets the unit in GL directly and then through the state cache, so both agree on unit 0
    // before anything is bound.
    glActiveTexture(GL_TEXTURE0);
    GL::activeTexture(GL_TEXTURE0);
    const Bytes black = {0, 0, 0, 255};
    auto* other = new Texture2D();
    ASSERT_TRUE(other->initWithData(black.data(), 4, PixelFormat::RGBA8888, 1, 1, Size()));
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(black.data(), 4, PixelFormat::RGBA8888, 1, 1, Size()));
    // As a program state's second sampler leaves it: `texture` still bound on unit 0, another
    // texture bound on unit 1, and unit 1 the active one.
    GL::bindTexture2DN(1, other->getName());

    const Bytes red = {255, 0, 0, 255};
    ASSERT_TRUE(texture->updateWithData(red.data(), 0, 0, 1, 1));
    texture->setAliasTexParameters();

    // Binds with plain GL instead of the cache, so the answer comes from GL's own state even if
    // the cache's record is out of step. It leaves the named texture bound on the active unit.
    auto magFilter = [](GLuint name) {
        glBindTexture(GL_TEXTURE_2D, name);
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        return filter;
    };
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(magFilter(texture->getName()), GL_NEAREST);
    EXPECT_EQ(magFilter(other->getName()), GL_LINEAR) << "the other texture keeps its filter";
    EXPECT_EQ(test::drawTexture(texture->getName(), 1, 1)[0][0], (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(test::drawTexture(other->getName(), 1, 1)[0][0], (Rgba{0, 0, 0, 255})) << "the other keeps its pixels";
    texture->release();
    other->release();
}

// Insets are looked up by frame first, then the texture-wide ones stored under a null frame, and
// an empty rectangle is the answer when neither exists.
TEST(Texture2DCapInsets, fall_back_to_the_texture_wide_insets)
{
    auto* texture = new Texture2D();
    // Two elements give two distinct addresses that stay valid for the whole test.
    int keys[2] = {};
    auto* frame = reinterpret_cast<SpriteFrame*>(&keys[0]);  // frames are only used as keys
    auto* otherFrame = reinterpret_cast<SpriteFrame*>(&keys[1]);
    EXPECT_FALSE(texture->isContain9PatchInfo());
    texture->addSpriteFrameCapInset(frame, Rect(1, 2, 3, 4));
    EXPECT_TRUE(texture->isContain9PatchInfo());
    // Insets stored for one frame must not serve as the texture-wide ones.
    EXPECT_EQ(texture->getSpriteFrameCapInset(nullptr), Rect());
    EXPECT_EQ(texture->getSpriteFrameCapInset(frame), Rect(1, 2, 3, 4));
    texture->addSpriteFrameCapInset(nullptr, Rect(5, 6, 7, 8));
    EXPECT_EQ(texture->getSpriteFrameCapInset(otherFrame), Rect(5, 6, 7, 8));
    texture->release();
}

// Checks text loosely by size and coverage, since the glyphs depend on the fonts of the machine
// running the test. An empty string is refused, and the same texture can still take text
// afterwards.
TEST_F(Texture2DUpload, renders_text_into_a_premultiplied_texture)
{
    FontDefinition definition;
    definition.fontName = "sans-serif";
    definition.fontSize = 24;
    auto* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithString("", definition));
    ASSERT_TRUE(texture->initWithString("Hello", definition));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA8888);
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    EXPECT_GT(w, 24);
    EXPECT_GE(h, 24);
    // Counts texels that are more than half opaque; each true comparison adds 1. A blank texture
    // of the right size would pass the size checks but fail this one.
    int covered = 0;
    for (const auto& row : test::drawTexture(texture->getName(), w, h)) {
        for (const Rgba& texel : row) covered += texel[3] > 128;
    }
    EXPECT_GT(covered, 20);

    // A value cast in from outside the enum. The same definition has just succeeded, so the
    // alignment alone can cause the refusal.
    definition.vertAlignment = static_cast<TextVAlignment>(7);
    EXPECT_FALSE(texture->initWithString("Hello", definition)) << "unknown vertical alignment";
    texture->release();
}

}  // namespace
}  // namespace engine
