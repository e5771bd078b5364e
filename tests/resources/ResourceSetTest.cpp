// The built resource set holds every name of the manifest, and each decodes through the engine.

#include "ResourceManifest.h"

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Value.h"
#include "image/Image.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "storage/ContentKey.h"
#include "storage/FileUtils.h"
#include "storage/ZipUtils.h"
#include "2d/ParticleSystemQuad.h"
#include "platform/SoundDecoder.h"
#include "support/GLTestContext.h"
#include "support/TestGLView.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

namespace engine::test {
namespace {

// Read at the first call and kept for the run, so a failure for an unreadable line lands on
// whichever test asks first.
const std::vector<ManifestEntry>& manifest()
{
    static const std::vector<ManifestEntry> entries =
        readResourceManifest(resourceSourceDirectory() + "/manifest.txt");
    return entries;
}

// Each test gets its own director, search paths and content key, and TearDown takes down the
// shared caches, so sheets or animations loaded by one test cannot satisfy a lookup in the next.
class ResourceSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The numbers are all 64, so a sprite placed at 32, 32 sits in the middle of the 64 by 64
        // pixels that the drawing tests read back.
        director = ensureDirectorWithView(64, 64, 64, 64);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies use the
        // director without checking it; TearDown still runs.
        ASSERT_NE(director, nullptr);
        const std::string root = builtResourceRoot();
        // The game's own folders, as absolute search paths.
        FileUtils::getInstance()->setSearchPaths({root + "/resources-crystal", root + "/resources-crystal/sound",
                                                  root + "/fonts", root + "/Particle", root});
        // The enciphered texture pages need the key before any sheet or image is loaded.
        ZipUtils::setContentKey(ContentKey::configured());
    }

    void TearDown() override
    {
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        Director::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::destroyInstance();
        ZipUtils::resetContentKey();
    }

    // Looks the name up through the search paths set in SetUp. A missing file is recorded as a
    // failure here and gives an empty path, so callers only need to skip it. The check is an
    // EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    std::string fullPath(const ManifestEntry& entry, const std::string& suffix = "")
    {
        const std::string path = FileUtils::getInstance()->fullPathForFilename(entry.name + suffix);
        EXPECT_FALSE(path.empty()) << entry.where << entry.name << suffix << " is not in the built set";
        return path;
    }

    // Fills the shared frame cache from every sheet of the manifest. Frames are looked up there by
    // name alone, so a test must call this before it asks for a frame or makes a sprite from one.
    void loadEverySheet()
    {
        for (const ManifestEntry& sheet : manifestEntries(manifest(), "sheet")) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.name);
            EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet.name)) << sheet.name;
        }
    }

    Director* director = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Sounds decode through the engine's sound decoder; particle lists load into a particle system.

// The number of sample frames of a sound file, 0 when it does not decode at 44,100 Hz.
long long decodeSoundFrames(const std::string& path)
{
    std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(path);
    if (!decoder || decoder->format().sampleRate != 44100) return 0;
    // Room for 4096 frames of interleaved samples: a stereo sound needs 8192 values.
    std::vector<std::int16_t> samples(std::size_t(decoder->format().channels) * 4096);
    long long frames = 0;
    // Counts frames, not samples, so one second is 44,100 for mono and stereo alike. Zero or a
    // negative result ends the loop.
    for (std::int64_t got; (got = decoder->readFrames(samples.data(), 4096)) > 0;) frames += got;
    return frames;
}

// Whether a particle list holds every key of the format, its texture decodes, and it loads into
// a particle system with a texture.
bool loadParticleEffect(const std::string& path, std::string& why)
{
    // The spelling must match the file's keys exactly, lower-case endings such as
    // "sourcePositionx" included. Only presence is checked, so a key with an empty value passes.
    static const char* kKeys[] = {
        "maxParticles", "configName", "angle", "angleVariance", "duration", "blendFuncSource",
        "blendFuncDestination", "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
        "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
        "startColorVarianceAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue",
        "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen",
        "finishColorVarianceBlue", "finishColorVarianceAlpha", "startParticleSize",
        "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
        "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey",
        "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance", "emitterType",
        "gravityx", "gravityy", "speed", "speedVariance", "radialAcceleration", "radialAccelVariance",
        "tangentialAcceleration", "tangentialAccelVariance", "rotationIsDir", "maxRadius",
        "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond",
        "rotatePerSecondVariance", "particleLifespan", "particleLifespanVariance", "textureFileName",
        "textureImageData", "yCoordFlipped",
    };
    // Stops the build when a key is added or dropped by accident; change the number together with
    // the list.
    static_assert(sizeof kKeys / sizeof kKeys[0] == 56, "the particle format has 56 keys");
    const ValueMap map = FileUtils::getInstance()->getValueMapFromFile(path);
    // This has to come first: the map.at calls below count on their keys being present.
    for (const char* key : kKeys) {
        if (!map.count(key)) {
            why = std::string("no key ") + key;
            return false;
        }
    }
    if (map.at("maxParticles").asInt() <= 0 || map.at("particleLifespan").asFloat() <= 0) {
        why = "no particle budget or no life";
        return false;
    }
    const int emitter = map.at("emitterType").asInt();
    if (emitter != 0 && emitter != 1) {
        why = "emitter type " + std::to_string(emitter);
        return false;
    }
    Image image;
    // The texture is found by name through the search paths and decoded on its own first, so the
    // reason given tells a bad picture from a list that the particle system rejects.
    const std::string texture = FileUtils::getInstance()->fullPathForFilename(map.at("textureFileName").asString());
    if (texture.empty() || !image.initWithImageFile(texture)) {
        why = "texture " + map.at("textureFileName").asString() + " does not decode";
        return false;
    }
    ParticleSystemQuad* system = ParticleSystemQuad::create(path);
    if (!system || !system->getTexture()) {
        why = "the particle system does not load it";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

TEST(ResourceManifest, lists_the_menus_preloading_in_full)
{
    // These are counts of expanded names: a texture line with three numbers adds three, while an
    // animation line adds one however many frames it has. Adding to the manifest means updating
    // them.
    EXPECT_EQ(manifestEntries(manifest(), "texture").size(), 22u);
    EXPECT_EQ(manifestEntries(manifest(), "sheet").size(), 17u);
    const std::vector<ManifestEntry> animations = manifestEntries(manifest(), "animation");
    // Fatal because the list is indexed below. The positions follow the order of the file, so an
    // animation inserted before the sixth one shifts what animations[5] means.
    ASSERT_EQ(animations.size(), 17u);
    // "FXbombH" repeats frames 2 to 4; the crossed freeze names stay crossed.
    EXPECT_EQ(animations[5].frames, (std::vector<std::string>{"laserLoop0001.png", "laserLoop0002.png", "laserLoop0003.png",
                                                              "laserLoop0004.png", "laserLoop0002.png", "laserLoop0003.png",
                                                              "laserLoop0004.png"}));
    EXPECT_EQ(animations[0].frames.front(), "FXbackFreezed2_1.png");
    EXPECT_EQ(manifestEntries(manifest(), "sound").size(), 36u);
}

TEST_F(ResourceSet, every_texture_and_picture_file_decodes_as_an_image)
{
    for (const char* kind : {"texture", "image", "picture"}) {
        for (const ManifestEntry& entry : manifestEntries(manifest(), kind)) {
            const std::string path = fullPath(entry);
            // The failure is already recorded by fullPath, so decoding an empty path would only
            // add noise.
            if (path.empty()) continue;
            // A new image for each file, so a width left from the previous one cannot pass the
            // check below.
            Image image;
            EXPECT_TRUE(image.initWithImageFile(path)) << entry.where << entry.name;
            EXPECT_GT(image.getWidth(), 0) << entry.name;
        }
    }
}

TEST_F(ResourceSet, compressed_texture_pages_are_enciphered_and_refused_without_the_key)
{
    for (const ManifestEntry& entry : manifestEntries(manifest(), "texture")) {
        // Textures in other formats are not expected to be enciphered.
        if (entry.name.find(".pvr.ccz") == std::string::npos) continue;
        std::ifstream in(fullPath(entry), std::ios::binary);
        // Zeroed, so a file that cannot be read compares as four null characters and fails
        // plainly. The length is passed to std::string below because the array has no terminator.
        char magic[4] = {};
        in.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "CCZp") << entry.name;
        // The key is taken away just for this decode and put back before the next page. The check
        // between is not fatal, so a failure still reaches the line that restores the key.
        ZipUtils::resetContentKey();
        Image image;
        EXPECT_FALSE(image.initWithImageFile(fullPath(entry))) << entry.name;
        ZipUtils::setContentKey(ContentKey::configured());
    }
}

TEST_F(ResourceSet, every_sheet_loads_and_every_frame_and_animation_is_found)
{
    loadEverySheet();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // A picture has to be reachable both ways: as a file of its own, checked above, and here as a
    // frame of some sheet.
    for (const char* kind : {"frame", "picture"}) {
        for (const ManifestEntry& entry : manifestEntries(manifest(), kind)) {
            EXPECT_NE(frames->getSpriteFrameByName(entry.name), nullptr) << entry.where << entry.name;
        }
    }
    for (const ManifestEntry& entry : manifestEntries(manifest(), "animation")) {
        Vector<SpriteFrame*> animationFrames;
        for (const std::string& name : entry.frames) {
            SpriteFrame* frame = frames->getSpriteFrameByName(name);
            EXPECT_NE(frame, nullptr) << entry.where << entry.name << ": " << name;
            // A missing frame is left out, which also makes the size comparison below fail.
            if (frame) animationFrames.pushBack(frame);
        }
        AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames(animationFrames, 0.05f, 1), entry.name);
        Animation* animation = AnimationCache::getInstance()->getAnimation(entry.name);
        // Fatal, since the next line dereferences the animation. Repeated frames count each time:
        // the seven names of "FXbombH" must give seven animation frames.
        ASSERT_NE(animation, nullptr) << entry.name;
        EXPECT_EQ(animation->getFrames().size(), entry.frames.size()) << entry.name;
    }
}

TEST_F(ResourceSet, format_three_sheets_give_their_frames_polygons)
{
    loadEverySheet();
    for (const char* name : {"Booster_08_anim1_001.png", "Booster_08_anim5_022.png", "PartRing.png", "StarWin.png"}) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_TRUE(frame->hasPolygonInfo()) << name;
    }
    // The counter-check: a frame without a polygon must say so, or the checks above would pass for
    // a hasPolygonInfo that is true for everything.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->getSpriteFrameByName("crystal_1.png")->hasPolygonInfo());
}

// Drawn through sheet, page format and texture, each ball shows its own colour at its centre:
// a swapped channel or a misplaced frame shows another.
TEST_F(ResourceSet, balls_drawn_from_their_sheet_show_their_colour)
{
    struct BallColour {
        const char* frame;
        int strongest;  // 0 red, 1 green, 2 blue
        int weakest;
    };
    // The third channel is not compared. For "crystal_1.png" red must beat blue, so swapping those
    // two channels turns the result round and fails.
    const BallColour cases[] = {
        {"crystal_1.png", 0, 2}, {"crystal_4.png", 1, 2}, {"crystal_5.png", 2, 0}, {"crystal_3.png", 0, 2},
    };
    loadEverySheet();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (const BallColour& c : cases) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr) << c.frame;
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        // One turn of the main loop draws the scene; the pixel can only be read after it.
        director->mainLoop();
        const Rgba pixel = readPixel(32, 36);
        // The margin of 40 keeps near-grey from passing: 200 against 100 passes, as 200 is above
        // 140, but 150 against 120 fails, as 150 is not above 160.
        EXPECT_GT(pixel[std::size_t(c.strongest)], pixel[std::size_t(c.weakest)] + 40) << c.frame << " " << pixel;
        // Taken out again so that the next ball is drawn alone.
        sprite->removeFromParent();
    }
}

TEST_F(ResourceSet, board_pieces_are_told_apart_at_a_glance)
{
    loadEverySheet();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // Frames stacked at the view's centre, as a cell draws them, read back.
    auto draw = [&](std::initializer_list<const char*> frames) {
        std::vector<Sprite*> made;
        for (const char* frame : frames) {
            Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
            // Not an ASSERT, because the lambda returns a value; a missing frame is reported,
            // skipped, and the rest of the stack is still drawn.
            EXPECT_NE(sprite, nullptr) << frame;
            if (sprite == nullptr) continue;
            // All frames share one position and are added in list order, so a later name covers an
            // earlier one: tile first, then jelly, then ball.
            sprite->setPosition(32, 32);
            scene->addChild(sprite);
            made.push_back(sprite);
        }
        director->mainLoop();
        std::vector<std::uint8_t> pixels = readPixels(0, 0, 64, 64);
        // Empties the scene, so each call to draw shows its own frames and nothing of the call
        // before.
        for (Sprite* sprite : made) sprite->removeFromParent();
        return pixels;
    };
    // The mean colour of the square of side 5 around each of the points.
    auto meanAround = [](const std::vector<std::uint8_t>& pixels, std::initializer_list<std::pair<int, int>> points) {
        // Points must lie at least 2 pixels inside the 64 by 64 view, as the index is not checked,
        // and the list must not be empty, as the sum is divided by the count. Four points give 4 x
        // 25 = 100 pixels.
        std::array<double, 3> sum{0, 0, 0};
        int count = 0;
        for (const auto& [x, y] : points) {
            for (int py = y - 2; py <= y + 2; ++py) {
                for (int px = x - 2; px <= x + 2; ++px, ++count) {
                    // Four bytes to a pixel, 64 pixels to a row: the red of pixel 9, 9 is at (9 *
                    // 64 + 9) * 4 = 2340. The fourth byte, alpha, is left out.
                    for (int c = 0; c < 3; ++c) sum[std::size_t(c)] += pixels[std::size_t((py * 64 + px) * 4 + c)];
                }
            }
        }
        for (double& channel : sum) channel /= count;
        return sum;
    };
    // The sum of the channel differences, from 0 to 765. Colours 100, 100, 100 and 130, 90, 150
    // differ by 30 + 10 + 50 = 90, which just misses a limit of "more than 90".
    auto difference = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };

    // Jelly shows in the corners a sweet leaves free, and two layers are told from one.
    const std::initializer_list<std::pair<int, int>> corners = {{9, 9}, {54, 9}, {9, 54}, {54, 54}};
    // The tile and the ball are the same in all three stacks, so a difference in the corners can
    // only come from the jelly layer between them.
    const auto bare = meanAround(draw({"gezi1.png", "crystal_1.png"}), corners);
    const auto oneLayer = meanAround(draw({"gezi1.png", "Back1x.png", "crystal_1.png"}), corners);
    const auto twoLayers = meanAround(draw({"gezi1.png", "Back2x.png", "crystal_1.png"}), corners);
    EXPECT_GT(difference(oneLayer, bare), 90.0) << "jelly beside a sweet";
    EXPECT_GT(difference(twoLayers, oneLayer), 40.0) << "two layers of jelly against one";

    // A crate is a wooden box, not the board's blue tile under a chain.
    for (const char* crate : {"BackBlocked1.png", "BackBlocked2.png"}) {
        // Three points along the middle row. Brown is taken as red exceeding blue by more than 60,
        // which a blue tile cannot reach.
        const auto wood = meanAround(draw({crate}), {{16, 32}, {48, 32}, {32, 32}});
        EXPECT_GT(wood[0], wood[2] + 60.0) << crate << " is brown";
    }
    // Compared 12 rows to either side of the middle, so the two crates must differ there and not
    // merely somewhere in the picture.
    EXPECT_GT(difference(meanAround(draw({"BackBlocked1.png"}), {{32, 20}, {32, 44}}),
                         meanAround(draw({"BackBlocked2.png"}), {{32, 20}, {32, 44}})),
              40.0)
        << "a crate of two hits is bound with bands";

    // A time bomb's clock face carries no number of its own: the ball's label shows the count.
    // Its face (radius 0.42 of the ball's, centred a little below the middle) stays mostly white.
    // The hands point up and to the lower right, so the face's upper left, where a digit's
    // strokes would run, is left blank.
    const std::vector<std::uint8_t> timer = draw({"bomb_timer_3.png"});
    int dark = 0;
    int inside = 0;
    // A patch of 7 by 7 pixels, 49 in all, left of the view's centre column.
    for (int y = 31; y <= 37; ++y) {
        for (int x = 24; x <= 30; ++x) {
            ++inside;
            const std::size_t at = std::size_t((y * 64 + x) * 4);
            // Dark means the three channels add up to less than 450, an average below 150: a grey
            // of 150 is still light, one of 149 is dark. A single dark pixel fails the test.
            dark += timer[at] + timer[at + 1] + timer[at + 2] < 450 ? 1 : 0;
        }
    }
    EXPECT_EQ(dark, 0) << "the clock face shows hands, no digit";
}

TEST_F(ResourceSet, every_sound_decodes_as_44100_hertz_audio)
{
    for (const ManifestEntry& entry : manifestEntries(manifest(), "sound")) {
        // The manifest lists sounds without an extension, so it is added for the lookup.
        const std::string path = fullPath(entry, ".mp3");
        if (path.empty()) continue;
        // 44100 / 50 is 882 frames, or 20 milliseconds. A file that does not open or has another
        // sample rate counts 0 and fails here too.
        EXPECT_GT(decodeSoundFrames(path), 44100 / 50) << entry.name;
    }
}

TEST_F(ResourceSet, every_particle_effect_loads_with_all_its_keys_and_its_texture)
{
    for (const ManifestEntry& entry : manifestEntries(manifest(), "particle")) {
        const std::string path = fullPath(entry);
        std::string why;
        // An empty path stops the condition before the load. The condition runs before the message
        // is put together, so the reason is already filled in when it is printed.
        EXPECT_TRUE(!path.empty() && loadParticleEffect(path, why)) << entry.name << ": " << why;
    }
}

TEST_F(ResourceSet, every_font_is_a_truetype_file_with_its_licence_beside_it)
{
    for (const ManifestEntry& entry : manifestEntries(manifest(), "font")) {
        // Joined to the root directly instead of searched for, so the font's name in the manifest
        // must carry its folder.
        const std::string path = builtResourceRoot() + "/" + entry.name;
        std::ifstream in(path, std::ios::binary);
        unsigned char magic[4] = {};
        in.read(reinterpret_cast<char*>(magic), 4);
        // A TrueType file opens with the bytes 0, 1, 0, 0; an OpenType font that starts with
        // "OTTO" is turned down. The stream is tested as well because a missing file or one
        // shorter than four bytes leaves it failed.
        EXPECT_TRUE(in && magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0) << path;
    }
    for (const char* licence : {"fonts/LICENSE.fonts-dejavu-extra", "fonts/LICENSE.fonts-dejavu-core"}) {
        std::ifstream in(builtResourceRoot() + "/" + licence);
        std::string first;
        // The licence must exist and have text on its first line; an empty file or a blank first
        // line fails.
        EXPECT_TRUE(std::getline(in, first) && !first.empty()) << licence;
    }
}

}  // namespace
}  // namespace engine::test
