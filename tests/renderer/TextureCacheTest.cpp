/*
 * Runs a TextureCache against real PNG files and draws with the resulting GL textures to prove
 * their pixels, not just their bookkeeping. The fixture gives each of its tests a new cache and a
 * directory of files added to the search path, so a short name and a full path can reach the same
 * file. Background loads are delivered from scheduler updates, so tests that wait for one pump
 * frames by hand. Pointers handed out by the cache are borrowed: tests that need a texture to
 * outlive its cache entry retain it first. The last tests need no files and check the shared
 * instance and the configured pixel format.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "base/Value.h"
#include "image/Image.h"
#include "image/ImageTestFixtures.h"
#include "image/TextureDrawing.h"
#include "renderer/Configuration.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "storage/FileUtils.h"
#include "support/GLTestContext.h"

namespace engine {
namespace {

namespace fixtures = test::fixtures;
using fixtures::Bytes;

class TextureCacheFiles : public test::GLTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the GPU facts and the state reset below depend on
        // what it prepares.
        test::GLTestFixture::SetUp();
        Configuration::getInstance()->gatherGPUInfo();
        test::resetGLState();
        // The search paths live in a process-wide singleton, so TearDown has to put this copy back
        // or later tests would search this test's directory.
        _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(_dir.path(), true);
        // Four opaque red pixels, 2 x 2 x 4 = 16 bytes; being uniform, any pixel can be sampled to
        // recognise the file.
        fixtures::writeFile(_dir.file("red.png"), fixtures::makeRgbaPng(2, 2, Bytes{255, 0, 0, 255, 255, 0, 0, 255,
                                                                                   255, 0, 0, 255, 255, 0, 0, 255}));
        // The eight-byte PNG signature followed by two zero bytes: enough to look like a PNG, but
        // there is no complete chunk to decode, so the file exists and still fails to load.
        fixtures::writeFile(_dir.file("broken.png"), Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0});
        // Created after the configuration is gathered, since constructing a cache applies
        // configured texture settings. The fixture owns the reference that new gives.
        _cache = new TextureCache();
    }

    void TearDown() override
    {
        // Loading is stopped before the fixture gives up its reference, and the pool is drained
        // after that so autoreleased leftovers go too. A test may already have stopped the loader
        // itself, so this call has to work a second time.
        _cache->waitForQuit();
        _cache->release();
        drainPool();
        FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        // Tests reuse names such as red.png in different directories, so a remembered lookup must
        // not carry over to the next test.
        FileUtils::getInstance()->purgeCachedEntries();
    }

    // Stands in for the end of a frame: whatever was autoreleased into the current pool loses that
    // pending reference, which makes reference counts exact afterwards.
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }

    // Runs frames (scheduler updates, then the autorelease pool) until `done` or a frame limit.
    template <typename Done>
    static bool pumpFramesUntil(Done done)
    {
        // With 2 ms of sleep per frame, 2000 frames give a load at least about 4 seconds before
        // the wait is given up.
        for (int frame = 0; frame < 2000 && !done(); ++frame) {
            Director::getInstance()->getScheduler()->update(1.0f / 60);
            drainPool();
            // Asked again after the update so that no sleep is spent once a callback has arrived.
            // The predicate runs several times per frame and must therefore have no side effects.
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    fixtures::FixtureDirectory _dir{"texture-cache"};
    std::vector<std::string> _savedSearchPaths;
    TextureCache* _cache = nullptr;
};

TEST_F(TextureCacheFiles, shares_one_texture_per_file_and_finds_it_by_the_name_used)
{
    Texture2D* texture = _cache->addImage("red.png");
    ASSERT_NE(texture, nullptr);
    // The full path returns the object first loaded by its short name, so both names must lead to
    // one cache entry.
    EXPECT_EQ(_cache->addImage(_dir.file("red.png")), texture);
    EXPECT_EQ(_cache->getTextureForKey("red.png"), texture);
    EXPECT_EQ(_cache->getTextureFilePath(texture), _dir.file("red.png"));
    // The single reference is the cache's own; addImage adds none for the caller, not even one
    // waiting in the pool, which has not been drained here.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_FALSE(texture->isContain9PatchInfo());
    EXPECT_EQ(_cache->getDescription(), "<TextureCache | Number of textures = 1>");
    EXPECT_NE(_cache->getCachedTextureInfo().find("red.png\" rc=1 id="), std::string::npos);
    // 2 x 2 pixels at 4 bytes are 16 bytes, which the report shows as 0 KB.
    EXPECT_NE(_cache->getCachedTextureInfo().find("2 x 2 @ 32 bpp => 0 KB"), std::string::npos);

    // One file does not exist and the other cannot be decoded; both give null and leave no entry
    // behind, so the count stays at 1.
    EXPECT_EQ(_cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(_cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(_cache->getTextureCount(), 1u);
}

TEST_F(TextureCacheFiles, removes_only_textures_nobody_else_holds)
{
    fixtures::writeFile(_dir.file("kept.png"), fixtures::makeRgbaPng(1, 1, {1, 2, 3, 255}));
    Texture2D* kept = _cache->addImage("kept.png");
    ASSERT_NE(_cache->addImage("red.png"), nullptr);
    // This makes two references, the cache's and the test's, while red.png has only the cache's
    // and is therefore the one dropped as unused.
    kept->retain();  // a sprite using it
    _cache->removeUnusedTextures();
    EXPECT_EQ(_cache->getTextureForKey("red.png"), nullptr);
    EXPECT_EQ(_cache->getTextureForKey("kept.png"), kept);
    // Removal by key ignores other holders: the entry goes, the count falls from 2 to 1, and the
    // object lives until the release below.
    _cache->removeTextureForKey("kept.png");
    EXPECT_EQ(_cache->getTextureCount(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(TextureCacheFiles, adds_decoded_images_under_a_key)
{
    auto* image = new Image();
    // 2 x 2 pixels of 4 bytes, each byte 200, so the alpha is 200 as well and the picture is
    // partly transparent.
    const Bytes pixels(16, 200);
    ASSERT_TRUE(image->initWithRawData(pixels.data(), 16, 2, 2, 8));
    Texture2D* texture = _cache->addImage(image, "generated");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(_cache->addImage(image, "generated"), texture);
    // Drained first so that only lasting references are counted: the cache's one.
    drainPool();
    EXPECT_EQ(texture->getReferenceCount(), 1u);

    // Unloaded, it takes the pixels it is given again instead of coming back empty.
    ASSERT_TRUE(_cache->unloadTexture("generated"));
    EXPECT_EQ(_cache->addImage(image, "generated"), texture);
    ASSERT_NE(texture->getName(), 0u);
    // Every channel returns as 200. Had the colour been multiplied by its alpha on the way, it
    // would read about 157 instead.
    EXPECT_EQ(test::drawTexture(texture->getName(), 2, 2)[0][0], (test::Rgba{200, 200, 200, 200}));
    image->release();
}

TEST_F(TextureCacheFiles, an_unloaded_texture_keeps_its_object_and_size_and_reloads_its_pixels)
{
    Texture2D* texture = _cache->addImage("red.png");
    ASSERT_NE(texture, nullptr);
    texture->retain();  // a sprite frame holding it
    ASSERT_TRUE(_cache->unloadTexture("red.png"));
    EXPECT_EQ(texture->getName(), 0u) << "the GL texture is given back";
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(_cache->getTextureForKey("red.png"), texture);

    ASSERT_TRUE(_cache->reloadTexture("red.png"));
    ASSERT_NE(texture->getName(), 0u);
    EXPECT_EQ(_cache->getTextureForKey("red.png"), texture) << "the same object, which holders still use";
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(test::drawTexture(texture->getName(), 2, 2)[1][1], (test::Rgba{255, 0, 0, 255}));
    // The GL name is compared because a needless second load could otherwise go unnoticed: the
    // picture would look the same.
    const unsigned name = texture->getName();
    EXPECT_TRUE(_cache->reloadTexture("red.png"));
    EXPECT_EQ(texture->getName(), name) << "a loaded texture is left as it is";

    // What cannot be reloaded says so, and the texture stays unloaded.
    EXPECT_FALSE(_cache->unloadTexture("missing.png"));
    EXPECT_FALSE(_cache->reloadTexture("missing.png"));
    ASSERT_TRUE(_cache->unloadTexture("red.png"));
    // The file is cut down to half a PNG signature while the texture is unloaded, so a reload that
    // reads the file again has to fail.
    fixtures::writeFile(_dir.file("red.png"), Bytes{0x89, 'P', 'N', 'G'});
    EXPECT_FALSE(_cache->reloadTexture("red.png"));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}

TEST_F(TextureCacheFiles, the_report_counts_the_memory_of_loaded_textures_only)
{
    // 32 x 32 at 32 bits a pixel: 4 KB while its GL storage is held, none once unloaded.
    fixtures::writeFile(_dir.file("square.png"), fixtures::makeRgbaPng(32, 32, Bytes(32 * 32 * 4, 255)));
    ASSERT_NE(_cache->addImage("square.png"), nullptr);
    const struct {
        const char* name;
        // A null step means that the row checks the state right after addImage. The rows act on
        // one texture in turn, so their order matters.
        bool (TextureCache::*step)(const std::string&);
        int kilobytes;
    } steps[] = {
        {"loaded", nullptr, 4},
        {"unloaded", &TextureCache::unloadTexture, 0},
        {"reloaded", &TextureCache::reloadTexture, 4},
    };
    for (const auto& s : steps) {
        if (s.step) ASSERT_TRUE((_cache->*s.step)("square.png")) << s.name;
        const std::string info = _cache->getCachedTextureInfo();
        const std::string kb = std::to_string(s.kilobytes) + " KB";
        EXPECT_NE(info.find("32 x 32 @ 32 bpp => " + kb), std::string::npos) << s.name << "\n" << info;
        // The unloaded texture still counts as one in the totals line, only with 0 KB, because its
        // entry stays in the cache.
        EXPECT_NE(info.find("1 textures, for " + kb), std::string::npos) << s.name << "\n" << info;
    }
}

TEST_F(TextureCacheFiles, asking_for_an_unloaded_texture_loads_its_pixels_into_the_same_object)
{
    const test::Rgba red{255, 0, 0, 255};
    Texture2D* texture = _cache->addImage("red.png");
    ASSERT_NE(texture, nullptr);
    texture->retain();  // a sprite of the map, kept while a level plays

    // A new sprite of the same picture made meanwhile.
    ASSERT_TRUE(_cache->unloadTexture("red.png"));
    EXPECT_EQ(_cache->addImage("red.png"), texture);
    ASSERT_NE(texture->getName(), 0u);
    EXPECT_EQ(test::drawTexture(texture->getName(), 2, 2)[0][0], red);

    // The same asked for in the background: unloaded before the request, or while it loads
    // (a synchronous load of the file stored it in between).
    fixtures::writeFile(_dir.file("blue.png"), fixtures::makeRgbaPng(1, 1, Bytes{0, 0, 255, 255}));
    struct AsyncCase {
        const char* file;
        bool unloadWhileLoading;
        test::Rgba colour;
    };
    // red.png is already cached and is emptied before the request. blue.png is not cached when
    // requested; the synchronous load then creates its texture and the unload empties it, so the
    // delivery meets an existing object without pixels.
    for (const AsyncCase& c : {AsyncCase{"red.png", false, red}, AsyncCase{"blue.png", true, {0, 0, 255, 255}}}) {
        if (!c.unloadWhileLoading) ASSERT_TRUE(_cache->unloadTexture(c.file));
        Texture2D* delivered = nullptr;
        bool called = false;
        _cache->addImageAsync(c.file, [&](Texture2D* t) {
            called = true;
            delivered = t;
        });
        // A cached texture with pixels is answered inside the call, but an unloaded one must wait
        // for its file like a new load.
        EXPECT_FALSE(called) << c.file;
        if (c.unloadWhileLoading) {
            ASSERT_NE(_cache->addImage(c.file), nullptr);
            ASSERT_TRUE(_cache->unloadTexture(c.file));
        }
        ASSERT_TRUE(pumpFramesUntil([&] { return called; })) << c.file;
        ASSERT_NE(delivered, nullptr) << c.file;
        EXPECT_EQ(delivered, _cache->getTextureForKey(c.file)) << c.file;
        ASSERT_NE(delivered->getName(), 0u) << c.file;
        // One pixel is enough to draw, since each of the two pictures has a single colour.
        EXPECT_EQ(test::drawTexture(delivered->getName(), 1, 1)[0][0], c.colour) << c.file;
    }

    // A picture that can no longer be read is a failed load, not a texture that draws nothing.
    ASSERT_TRUE(_cache->unloadTexture("red.png"));
    fixtures::writeFile(_dir.file("red.png"), Bytes{0x89, 'P', 'N', 'G'});
    EXPECT_EQ(_cache->addImage("red.png"), nullptr);
    // Starts as a real pointer so that only the callback can turn it into null and end the wait.
    Texture2D* failed = texture;
    _cache->addImageAsync("red.png", [&](Texture2D* t) { failed = t; });
    ASSERT_TRUE(pumpFramesUntil([&] { return failed == nullptr; }));
    EXPECT_EQ(texture->getName(), 0u);
    texture->release();
}

TEST_F(TextureCacheFiles, a_reloaded_texture_keeps_the_filters_and_wraps_it_was_given)
{
    // Red left column, green right column, drawn twice across 8 pixels: repeated and nearest.
    fixtures::writeFile(_dir.file("stripes.png"),
                        fixtures::makeRgbaPng(2, 1, Bytes{255, 0, 0, 255, 0, 255, 0, 255}));
    const test::Rgba r{255, 0, 0, 255};
    const test::Rgba g{0, 255, 0, 255};
    // Texture coordinates run to 2.0 over 8 pixels, so each copy covers 4 pixels and each texel 2.
    // Clamping would give r r g g g g g g, and linear filtering would blend the edges, so either
    // lost setting shows.
    const std::vector<test::Rgba> tiled{r, r, g, g, r, r, g, g};
    // Set at once, or as linear filters that the alias switch then made nearest.
    for (const bool aliasAfter : {false, true}) {
        Texture2D* texture = _cache->addImage("stripes.png");
        ASSERT_NE(texture, nullptr);
        if (aliasAfter) {
            texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
            texture->setAliasTexParameters();
        } else {
            texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
        }
        // Drawn before the unload too, so that a difference afterwards can only come from
        // reloading.
        ASSERT_EQ(test::drawTexture(texture->getName(), 8, 1, GL_TEXTURE_2D, 2.0f)[0], tiled);
        ASSERT_TRUE(_cache->unloadTexture("stripes.png"));
        ASSERT_TRUE(_cache->reloadTexture("stripes.png"));
        EXPECT_EQ(test::drawTexture(texture->getName(), 8, 1, GL_TEXTURE_2D, 2.0f)[0], tiled)
            << (aliasAfter ? "linear, then the alias switch" : "nearest");
        // The second round must start from a newly loaded texture, not from one still carrying
        // this round's parameters.
        _cache->removeTextureForKey("stripes.png");
    }
}

TEST_F(TextureCacheFiles, delivers_asynchronous_loads_on_later_frames)
{
    std::vector<Texture2D*> delivered;
    _cache->addImageAsync("red.png", [&](Texture2D* t) { delivered.push_back(t); });
    // Asked for while the first request is still pending: both callbacks must run, yet only one
    // texture may result.
    _cache->addImageAsync("red.png", [&](Texture2D* t) { delivered.push_back(t); });
    EXPECT_TRUE(delivered.empty()) << "nothing is delivered before a frame runs";
    ASSERT_TRUE(pumpFramesUntil([&] { return delivered.size() == 2; }));
    ASSERT_NE(delivered[0], nullptr);
    EXPECT_EQ(delivered[0], delivered[1]) << "the second load finds the first one's texture";
    EXPECT_EQ(_cache->getTextureForKey("red.png"), delivered[0]);
    EXPECT_EQ(delivered[0]->getReferenceCount(), 1u);

    // Cached files and missing files answer at once.
    Texture2D* immediate = nullptr;
    bool called = false;
    // The callback runs inside addImageAsync here, so the result can be checked without pumping a
    // frame.
    _cache->addImageAsync("red.png", [&](Texture2D* t) { immediate = t; });
    EXPECT_EQ(immediate, delivered[0]);
    _cache->addImageAsync("absent.png", [&](Texture2D* t) { called = (t == nullptr); });
    EXPECT_TRUE(called);
}

TEST_F(TextureCacheFiles, delivers_many_loads_in_request_order_while_synchronous_loads_go_on)
{
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back("many" + std::to_string(i) + ".png");
        // 3 x 2 pixels take 24 bytes. The fill value reaches 23 * 10 = 230 at most, so it fits in
        // a byte.
        fixtures::writeFile(_dir.file(names.back()), fixtures::makeRgbaPng(3, 2, Bytes(24, std::uint8_t(i * 10))));
    }
    std::vector<std::string> order;
    for (const std::string& name : names) {
        _cache->addImageAsync(name, [&order, this, name](Texture2D* t) {
            // Null results are not recorded, so a failed load keeps the list short and the wait
            // below runs out instead of passing.
            if (t) order.push_back(_cache->getTextureFilePath(t));
        });
    }
    // A synchronous load of a file that is also pending is shared with the later delivery.
    Texture2D* sync = _cache->addImage(names[20]);
    ASSERT_TRUE(pumpFramesUntil([&] { return order.size() == names.size(); }));
    // names[20] was in the cache long before its turn, but its callback must still come 21st, not
    // early.
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(order[i], _dir.file(names[i]));
    EXPECT_EQ(_cache->getTextureForKey(names[20]), sync);
    EXPECT_EQ(_cache->getTextureCount(), names.size());
}

TEST_F(TextureCacheFiles, failed_and_unbound_loads_call_back_with_null_or_not_at_all)
{
    fixtures::writeFile(_dir.file("late.png"), fixtures::makeRgbaPng(1, 1, {1, 2, 3, 255}));
    bool brokenDelivered = false;
    // A marker that is never dereferenced; it differs from null, so a null result must have come
    // from the callback.
    Texture2D* brokenResult = reinterpret_cast<Texture2D*>(1);
    bool unboundCalled = false;
    _cache->addImageAsync("broken.png", [&](Texture2D* t) {
        brokenDelivered = true;
        brokenResult = t;
    });
    _cache->addImageAsync("late.png", [&](Texture2D*) { unboundCalled = true; });
    // Unbinding drops the callback, not the load: the wait below still expects late.png to reach
    // the cache.
    _cache->unbindImageAsync("late.png");
    ASSERT_TRUE(pumpFramesUntil([&] { return brokenDelivered && _cache->getTextureForKey("late.png"); }));
    EXPECT_EQ(brokenResult, nullptr);
    EXPECT_EQ(_cache->getTextureForKey("broken.png"), nullptr);
    EXPECT_FALSE(unboundCalled);
}

TEST_F(TextureCacheFiles, nine_patch_files_carry_cap_insets_through_either_path)
{
    // 6x4: top row marker at columns 2-3, left column marker at row 1.
    Bytes pixels(6 * 4 * 4, 0);
    // Markers are opaque pixels on a transparent border. The alpha of pixel (x, y) is at (y * 6 +
    // x) * 4 + 3, so the row marker below sits at byte 27.
    for (int x : {2, 3}) pixels[x * 4 + 3] = 255;
    pixels[(1 * 6) * 4 + 3] = 255;
    fixtures::writeFile(_dir.file("panel.9.png"), fixtures::makeRgbaPng(6, 4, pixels));
    fixtures::writeFile(_dir.file("async.9.png"), fixtures::makeRgbaPng(6, 4, pixels));

    Texture2D* sync = _cache->addImage("panel.9.png");
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->isContain9PatchInfo());
    // Two columns from column 2 and one row from row 1, counted in the file's own pixels with the
    // border included.
    EXPECT_EQ(sync->getSpriteFrameCapInset(nullptr), Rect(2, 1, 2, 1));

    Texture2D* async = nullptr;
    _cache->addImageAsync("async.9.png", [&](Texture2D* t) { async = t; });
    ASSERT_TRUE(pumpFramesUntil([&] { return async != nullptr; }));
    EXPECT_EQ(async->getSpriteFrameCapInset(nullptr), Rect(2, 1, 2, 1));
}

TEST_F(TextureCacheFiles, stopping_the_loader_drops_undelivered_requests)
{
    bool called = false;
    _cache->addImageAsync("red.png", [&](Texture2D*) { called = true; });
    _cache->waitForQuit();
    // Three frames in which a pending result would have its chance to be delivered; the callback
    // must stay silent.
    for (int frame = 0; frame < 3; ++frame) Director::getInstance()->getScheduler()->update(1.0f / 60);
    EXPECT_FALSE(called);
    bool refused = false;
    // The file is valid but not cached, so the null answer comes from the stopped loader, and it
    // comes within the call.
    _cache->addImageAsync("red.png", [&](Texture2D* t) { refused = (t == nullptr); });
    EXPECT_TRUE(refused) << "no loader runs after quitting";
}

TEST(TextureCacheSettings, the_director_owns_the_shared_cache)
{
    EXPECT_NE(TextureCache::getInstance(), nullptr);
    EXPECT_EQ(TextureCache::getInstance(), Director::getInstance()->getTextureCache());
}

TEST(TextureCacheSettings, a_new_cache_applies_the_configured_texture_settings)
{
    Configuration* conf = Configuration::getInstance();
    struct SettingCase {
        const char* text;
        Texture2D::PixelFormat expected;
    };
    // The default format is static and shared by all textures, so it is set to a known value here
    // and again at the end.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
    for (const SettingCase& c : {SettingCase{"rgba4444", Texture2D::PixelFormat::RGBA4444},
                                 SettingCase{"rgba5551", Texture2D::PixelFormat::RGB5A1},
                                 SettingCase{"something else", Texture2D::PixelFormat::RGB5A1},
                                 SettingCase{"rgba8888", Texture2D::PixelFormat::RGBA8888}}) {
        conf->setValue("engine.texture.pixel_format_for_png", Value(c.text));
        TextureCache* cache = new TextureCache();
        EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), c.expected) << c.text;
        cache->release();
    }
    // The configuration outlives the test, so the setting is emptied or later caches would pick up
    // the last row's format.
    conf->setValue("engine.texture.pixel_format_for_png", Value());
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::AUTO);
}

}  // namespace
}  // namespace engine
