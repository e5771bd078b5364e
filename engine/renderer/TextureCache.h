#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "base/Ref.h"

namespace engine {

class Image;
class Texture2D;

/// One Texture2D per image file, keyed by the file's full path, so that everything naming the
/// same file shares one GL texture. Loads synchronously on the GL thread, or asynchronously:
/// one loader thread decodes images and the GL thread turns them into textures once per frame
/// (through the director's scheduler) and runs the requesters' callbacks. The director owns the
/// one cache. Every public operation belongs to the GL thread.
class TextureCache : public Ref {
public:
    /// Receives the texture of an asynchronous load, or null when it failed.
    using TextureCallback = std::function<void(Texture2D*)>;

    /// An empty cache. Applies the configuration's texture settings:
    /// "engine.texture.pixel_format_for_png" ("rgba8888", "rgba4444" or "rgba5551") becomes the
    /// default alpha pixel format and "engine.texture.pvrv2_has_alpha_premultiplied" the PVR
    /// version 2 switch, as the director creates its cache at start-up.
    TextureCache();
    /// Releases every texture. The loader thread must have been stopped (waitForQuit).
    ~TextureCache() override;

    /// The director's cache (null when the director has none).
    static TextureCache* getInstance();

    /// The texture of the file at `path`, loading it on first use (and again when it was
    /// unloaded); null (logged) when the file is missing, cannot be decoded or cannot become a
    /// texture.
    Texture2D* addImage(const std::string& path);
    /// The texture stored under `key` (an unloaded one made from `image` again), or a new one
    /// made from the decoded `image` and stored under `key`; null when the texture cannot be made.
    Texture2D* addImage(Image* image, const std::string& key);
    /// Loads `path` on the loader thread and calls `callback` on the GL thread with the texture
    /// (null on failure). A cached or missing file calls back at once, before returning; an
    /// unloaded texture is decoded again on the loader thread into the same object.
    virtual void addImageAsync(const std::string& path, const TextureCallback& callback);
    /// Drops the callbacks of pending loads of `path`; the loads still complete and are cached.
    virtual void unbindImageAsync(const std::string& path);
    /// Drops the callbacks of every pending load.
    virtual void unbindAllImageAsync();
    /// Paced delivery (off by default; headless runs turn it on so that they stay
    /// deterministic): each frame's delivery step waits for the oldest pending load and hands
    /// over exactly one texture, so a load completes a fixed number of frames after its request
    /// whatever the decoding thread's speed.
    static void setPacedDelivery(bool paced);
    static bool isPacedDelivery();

    /// The texture stored under `key` or under its full path; null when neither.
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Removes (and releases) the texture stored under `key` or its full path.
    void removeTextureForKey(const std::string& key);
    /// Removes `texture` wherever it is stored.
    void removeTexture(Texture2D* texture);
    /// Removes every texture that only the cache holds.
    void removeUnusedTextures();
    /// Removes every texture.
    void removeAllTextures();
    /// Gives back the memory of the texture of the file `path` while keeping the object, which
    /// sprites and frames hold: it keeps its size and draws nothing until reloadTexture(path).
    /// For pictures not shown for a while. False when the file's texture is not stored.
    /// addImage and addImageAsync of the file load it again.
    bool unloadTexture(const std::string& path);
    /// Decodes the file of an unloaded texture into the same object again; true at once when
    /// the texture is loaded. False (logged) when it is not stored or the file cannot be decoded.
    bool reloadTexture(const std::string& path);
    /// The key `texture` is stored under, "" when it is not stored.
    std::string getTextureFilePath(Texture2D* texture) const;
    /// Number of stored textures.
    std::size_t getTextureCount() const { return _textures.size(); }

    /// Stops and joins the loader thread; a decode in progress finishes first. Pending requests
    /// are never delivered afterwards.
    void waitForQuit();

    /// One line per texture and a total, as the debug console prints them (an unloaded texture
    /// counts no memory).
    std::string getCachedTextureInfo() const;
    /// "<TextureCache | Number of textures = N>".
    virtual std::string getDescription() const;

    /// The delivery step, scheduled every frame while loads are outstanding.
    void addImageAsyncCallBack(float dt);

private:
    struct AsyncStruct;

    void startLoaderIfNeeded();
    // Starts or stops the per-frame delivery step through the frame driver.
    void scheduleAsyncDelivery(bool on);
    void loadImage();
    Texture2D* makeTexture(Image* image, const std::string& key);
    void parseNinePatch(Image* image, Texture2D* texture, const std::string& path);
    std::unordered_map<std::string, Texture2D*>::const_iterator findKey(const std::string& key) const;

    std::unique_ptr<std::thread> _loadingThread;
    std::deque<std::shared_ptr<AsyncStruct>> _asyncStructQueue;  // GL thread only
    std::deque<std::shared_ptr<AsyncStruct>> _requestQueue;      // guarded by _requestMutex
    std::deque<std::shared_ptr<AsyncStruct>> _responseQueue;     // guarded by _responseMutex
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::condition_variable _sleepCondition;
    std::condition_variable _responseCondition;  // a decoded image joined _responseQueue
    std::condition_variable _roomCondition;      // the GL thread took a decoded image
    bool _needQuit = false;      // guarded by _requestMutex
    bool _stopDecoding = false;  // guarded by _responseMutex: the loader waits for room no more
    bool _loaderQuit = false;    // GL thread: the loader was stopped for good
    int _asyncRefCount = 0;
    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace engine
