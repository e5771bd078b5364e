/*
 * Turns image files and decoded images into shared textures held in one map, which owns one
 * reference to each. A synchronous load decodes and uploads in the calling thread. An asynchronous
 * one travels as one shared AsyncStruct: addImageAsync queues it, loadImage decodes it on the
 * loader thread, and addImageAsyncCallBack uploads it, stores it and calls back. Two mutexes guard
 * the request and response queues, while the map, the pending list and the outstanding count have
 * no lock and belong to the GL thread. The loader works on these members, so it is joined before
 * the object goes.
 */
#include "renderer/TextureCache.h"

#include <atomic>

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "base/StringUtils.h"
#include "image/Image.h"
#include "base/Value.h"
#include "renderer/Configuration.h"
#include "renderer/NinePatchImageParser.h"
#include "renderer/RenderHost.h"
#include "renderer/Texture2D.h"
#include "storage/FileUtils.h"

namespace engine {

// One asynchronous load. The pending list and the request or response queue share the same object,
// so a change made through one is seen through the other. The loader fills image and loadSuccess
// before queueing the response and leaves callback alone, which only the GL thread touches.
struct TextureCache::AsyncStruct {
    AsyncStruct(std::string path, TextureCallback cb) : filename(std::move(path)), callback(std::move(cb)) {}
    std::string filename;
    TextureCallback callback;
    Image* image = nullptr;  // owned; decoded on the loader thread
    bool loadSuccess = false;
    // Runs when the last queue or local lets go, so a decoded picture that was never delivered is
    // released too.
    ~AsyncStruct() { safeRelease(image); }
};

namespace {
namespace texture_cache {

// Decoded pictures the loader may have waiting for the GL thread.
constexpr std::size_t kDecodedAhead = 2;

// The texture settings of the configuration: the default alpha pixel format and whether PVR
// version 2 files carry premultiplied alpha. Other format texts leave the format unchanged.
void applyConfiguration()
{
    const Configuration* conf = Configuration::getInstance();
    const std::string format = conf->getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (format == "rgba8888") Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    if (format == "rgba4444") Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    if (format == "rgba5551") Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    Image::setPvrPremultipliedAlpha(
        conf->getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

}  // namespace texture_cache
}  // namespace

TextureCache::TextureCache() { texture_cache::applyConfiguration(); }

TextureCache::~TextureCache()
{
    // Destroying a std::thread that is still joinable ends the program, so a running loader is
    // stopped and joined first.
    if (_loadingThread && _loadingThread->joinable()) waitForQuit();
    removeAllTextures();
}

TextureCache* TextureCache::getInstance() { return RenderHost::currentTextureCache(); }

void TextureCache::scheduleAsyncDelivery(bool on)
{
    const RenderHost& host = RenderHost::current();
    // With no hook set in the host this does nothing, and addImageAsyncCallBack then runs only if
    // something else calls it.
    if (host.scheduleAsyncDelivery) host.scheduleAsyncDelivery(this, on);
}

std::string TextureCache::getDescription() const
{
    return StringUtils::format("<TextureCache | Number of textures = %d>", int(_textures.size()));
}

// ---------------------------------------------------------------------------------------------
// Synchronous loading

Texture2D* TextureCache::addImage(const std::string& path)
{
    // The resolved path is the key, so two relative names that lead to the same file share one
    // entry.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("TextureCache: \"%s\" not found", path.c_str());
        return nullptr;
    }
    const auto found = _textures.find(fullPath);
    if (found != _textures.end()) {
        // An unloaded texture (unloadTexture) is decoded again before it is handed out.
        if (found->second->getName() == 0 && !reloadTexture(fullPath)) return nullptr;
        return found->second;
    }

    Image* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(fullPath)) {
        texture = makeTexture(image, fullPath);
        // Must come before the release below, because the cap inset is read from the decoded
        // image.
        if (texture) parseNinePatch(image, texture, path);
    }
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    // The key is used exactly as given, without a path lookup, so it need not name a file.
    const auto found = _textures.find(key);
    if (found != _textures.end()) {
        // An unloaded texture takes the pixels given, as a file's is decoded again.
        if (found->second->getName() == 0 && !found->second->initWithImage(image)) return nullptr;
        return found->second;
    }
    Texture2D* texture = makeTexture(image, key);
    if (texture) texture->autorelease();
    if (texture) texture->retain();  // the cache's reference; the creation one is autoreleased
    return texture;
}

// A new texture from `image`, stored under `key` with the creation reference as the cache's.
Texture2D* TextureCache::makeTexture(Image* image, const std::string& key)
{
    // Starts with a reference count of one, and that reference passes to the map. On failure it is
    // released here, so callers have nothing to clean up.
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    if (!image || !texture->initWithImage(image)) {
        log("TextureCache: \"%s\" cannot become a texture", key.c_str());
        texture->release();
        return nullptr;
    }
    // emplace leaves an existing entry alone, which would strand the new texture outside the map.
    // Callers must therefore have looked up this key first, as all three do.
    _textures.emplace(key, texture);
    return texture;
}

void TextureCache::parseNinePatch(Image* image, Texture2D* texture, const std::string& path)
{
    // Whether a picture is a nine-patch is decided from its path alone; other pictures get no cap
    // inset.
    if (!NinePatchImageParser::isNinePatchImage(path)) return;
    const Rect frame(0, 0, float(image->getWidth()), float(image->getHeight()));
    NinePatchImageParser parser(image, frame, false);
    texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

// ---------------------------------------------------------------------------------------------
// Asynchronous loading

void TextureCache::addImageAsync(const std::string& path, const TextureCallback& callback)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // A stored texture is served even after waitForQuit, because this lookup comes before the
    // _loaderQuit test.
    const auto found = fullPath.empty() ? _textures.end() : _textures.find(fullPath);
    // An unloaded texture is decoded again by the loader, like a new one.
    if (found != _textures.end() && found->second->getName() != 0) {
        if (callback) callback(found->second);
        return;
    }
    // After the loader has quit, the request fails with a null callback and no log line, since the
    // file itself may well exist.
    if (fullPath.empty() || !FileUtils::getInstance()->isFileExist(fullPath) || _loaderQuit) {
        if (!_loaderQuit) log("TextureCache: \"%s\" not found", path.c_str());
        if (callback) callback(nullptr);
        return;
    }
    startLoaderIfNeeded();
    // Only the step from zero to one starts the delivery. Two requests in a row raise the count to
    // 2 but schedule once, and the step is stopped when the count is back at zero.
    if (_asyncRefCount == 0) {
        scheduleAsyncDelivery(true);
    }
    ++_asyncRefCount;
    auto request = std::make_shared<AsyncStruct>(fullPath, callback);
    _asyncStructQueue.push_back(request);
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(request);
    }
    _sleepCondition.notify_one();
}

void TextureCache::startLoaderIfNeeded()
{
    // The thread starts with the first asynchronous request. The pointer stays set after
    // waitForQuit, so a second thread is never started.
    if (_loadingThread) return;
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = false;
    }
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        _stopDecoding = false;
    }
    _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImage, this);
}

void TextureCache::loadImage()
{
    for (;;) {
        std::shared_ptr<AsyncStruct> request;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            // The predicate is tested before sleeping and after each wake-up, so a request queued
            // while the loader was busy is not missed and a spurious wake-up does no harm.
            _sleepCondition.wait(lock, [this] { return _needQuit || !_requestQueue.empty(); });
            // Quitting takes precedence over waiting requests: whatever is still queued stays
            // undecoded.
            if (_needQuit) break;
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }
        request->image = new (std::nothrow) Image();
        request->loadSuccess = request->image && request->image->initWithFullPath(request->filename);
        // Image and loadSuccess were written without a lock; pushing and popping under this mutex
        // is what makes them visible to the GL thread. The wait below gives the mutex up while
        // sleeping. With a limit of 2, the loader goes on after the first undelivered picture and
        // sleeps after the second until one is taken.
        std::unique_lock<std::mutex> lock(_responseMutex);
        _responseQueue.push_back(std::move(request));
        _responseCondition.notify_one();
        // A decoded picture waits in memory until the GL thread takes it, and the GL thread may
        // take one a frame: the loader keeps only a few ahead, or a menu that preloads twenty
        // pictures would hold all of them twice, decoded and uploaded.
        _roomCondition.wait(lock, [this] { return _stopDecoding || _responseQueue.size() < texture_cache::kDecodedAhead; });
    }
}

namespace {
namespace texture_cache_pacing {
// One flag for the whole process, not one per cache.
std::atomic<bool> paced{false};
}  // namespace texture_cache_pacing
}  // namespace

void TextureCache::setPacedDelivery(bool paced) { texture_cache_pacing::paced = paced; }
bool TextureCache::isPacedDelivery() { return texture_cache_pacing::paced; }

void TextureCache::addImageAsyncCallBack(float /*dt*/)
{
    // Read once, so a callback that switches the mode affects the next step and not the loop
    // already running.
    const bool paced = texture_cache_pacing::paced;
    for (int delivered = 0; !paced || delivered < 1; ++delivered) {
        std::shared_ptr<AsyncStruct> response;
        {
            std::unique_lock<std::mutex> lock(_responseMutex);
            // Blocks the GL thread until the loader has a picture. The count test keeps it from
            // waiting when nothing is outstanding, as no picture would come to end the wait.
            if (paced && _asyncRefCount > 0) _responseCondition.wait(lock, [this] { return !_responseQueue.empty(); });
            if (_responseQueue.empty()) break;
            response = _responseQueue.front();
            _responseQueue.pop_front();
        }
        _roomCondition.notify_one();
        // Requests complete in request order.
        if (!_asyncStructQueue.empty()) _asyncStructQueue.pop_front();

        Texture2D* texture = nullptr;
        // Looked up again because the file may have been stored since the request, by addImage or
        // by an earlier request for the same file. If that texture is loaded, the new picture is
        // dropped.
        const auto found = _textures.find(response->filename);
        if (found != _textures.end()) {
            texture = found->second;
            // Unloaded before or since the request: the picture just decoded goes into it.
            const bool unloaded = texture->getName() == 0;
            // On failure the requester gets null, but the unloaded object stays in the map for a
            // later attempt.
            if (unloaded && !(response->loadSuccess && texture->initWithImage(response->image))) texture = nullptr;
        } else if (response->loadSuccess) {
            texture = makeTexture(response->image, response->filename);
            if (texture) {
                parseNinePatch(response->image, texture, response->filename);
                // The extra reference lasts until the autorelease takes effect, so the texture
                // survives a callback that removes it from the cache.
                texture->retain();  // balanced by autorelease: the cache keeps one reference
                texture->autorelease();
            }
        }
        // The request has already left the pending list, so a callback may call
        // unbindAllImageAsync without clearing the function that is running.
        if (response->callback) response->callback(texture);
        // Lowered only after the callback. If the last load's callback requests another, the count
        // goes 1, 2, 1 and the delivery step stays scheduled.
        --_asyncRefCount;
    }
    // The count can be below zero here: a callback that calls waitForQuit sets it to 0, and the
    // decrement then makes it -1.
    if (_asyncRefCount <= 0) {
        _asyncRefCount = 0;
        scheduleAsyncDelivery(false);
    }
}

void TextureCache::unbindImageAsync(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // The pending list holds a request until it is delivered, so this also reaches loads being
    // decoded or already waiting as responses.
    for (auto& request : _asyncStructQueue) {
        if (request->filename == fullPath) request->callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync()
{
    for (auto& request : _asyncStructQueue) request->callback = nullptr;
}

void TextureCache::waitForQuit()
{
    {
        // The loader may be asleep in either of its two waits, so both flags are set and both
        // conditions signalled. Each flag changes under the mutex of its wait; otherwise the
        // signal could fall between the loader's test and its sleep and be lost, and join would
        // hang.
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = true;
    }
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        _stopDecoding = true;
    }
    _sleepCondition.notify_one();
    _roomCondition.notify_one();
    // After a first call the thread is no longer joinable, so calling again is harmless.
    if (_loadingThread && _loadingThread->joinable()) _loadingThread->join();
    _loaderQuit = true;
    if (_asyncRefCount > 0) {
        // Nothing further will be delivered: stop the delivery step.
        _asyncRefCount = 0;
        // Callbacks of the dropped requests are not run, not even with null.
        _asyncStructQueue.clear();
        scheduleAsyncDelivery(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Lookup and removal

std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::findKey(const std::string& key) const
{
    // The key is tried as given first, because addImage with an image stores under names that need
    // not be files; only a miss goes to the file lookup.
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return it;
}

bool TextureCache::unloadTexture(const std::string& path)
{
    const auto it = findKey(path);
    if (it == _textures.end()) return false;
    // The map entry and its reference stay. The GL name of 0 is what the load methods later take
    // as the sign of an unloaded texture.
    it->second->releaseGLTexture();
    return true;
}

bool TextureCache::reloadTexture(const std::string& path)
{
    const auto it = findKey(path);
    if (it == _textures.end()) {
        log("TextureCache: \"%s\" is not stored; nothing to reload", path.c_str());
        return false;
    }
    Texture2D* texture = it->second;
    if (texture->getName() != 0) return true;
    Image* image = new (std::nothrow) Image();
    if (!image) return false;
    // Decodes from the stored key, not from the argument, so a texture stored under a name that is
    // no file cannot be brought back this way.
    const bool ok = image->initWithImageFile(it->first) && texture->initWithImage(image);
    image->release();
    if (!ok) log("TextureCache: \"%s\" cannot be loaded again", path.c_str());
    return ok;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    const auto it = findKey(key);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    const auto it = findKey(key);
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference. A texture just delivered with a pending
        // autorelease still counts 2 and is kept.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // Textures that others have retained live on; they merely stop being found here.
    for (auto& entry : _textures) entry.second->release();
    _textures.clear();
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    for (const auto& entry : _textures) {
        if (entry.second == texture) return entry.first;
    }
    return "";
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    unsigned long totalBytes = 0;
    for (const auto& entry : _textures) {
        const Texture2D* texture = entry.second;
        const int bpp = texture->getBitsPerPixel();
        // An unloaded texture keeps its size but holds no GL storage.
        const unsigned long pixels = texture->getName() != 0 ? (unsigned long)(texture->getPixelsWide()) * texture->getPixelsHigh() : 0;
        // Bits to bytes: 1024 x 1024 pixels at 32 bits are 4194304 bytes, printed as 4096 KB.
        const unsigned long bytes = pixels * bpp / 8;
        totalBytes += bytes;
        std::string line = StringUtils::format("\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n",
                                               entry.first.c_str(), (unsigned long)texture->getReferenceCount(),
                                               (unsigned long)texture->getName(), (unsigned long)texture->getPixelsWide(),
                                               (unsigned long)texture->getPixelsHigh(), long(bpp), bytes / 1024);
        if (line.size() > 4095) line.resize(4095);
        info += line;
    }
    info += StringUtils::format("TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                                long(_textures.size()), totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
    return info;
}

}  // namespace engine
