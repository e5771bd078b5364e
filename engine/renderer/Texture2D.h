#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Ref.h"
#include "image/PixelFormat.h"
#include "math/Rect.h"
#include "math/Size.h"

namespace engine {

class GLProgram;
class Image;
class SpriteFrame;
struct FontDefinition;

/// One OpenGL ES 2D texture: uploads pixels (raw, mipmapped, compressed, from an Image or from
/// system-font text), converting between pixel formats on the way, and remembers its size,
/// format, premultiplied alpha and the nine-patch cap insets of the frames cut from it.
/// GL thread only.
class Texture2D : public Ref {
public:
    /// Every pixel layout the engine knows (declared with the images, below the renderer).
    using PixelFormat = engine::PixelFormat;
    /// One row of the pixel-format table: the GL upload triple and what the format holds.
    using PixelFormatInfo = engine::PixelFormatInfo;
    using PixelFormatInfoMap = engine::PixelFormatInfoMap;

    /// Filtering and wrapping (GL enums).
    struct TexParams {
        std::uint32_t minFilter;
        std::uint32_t magFilter;
        std::uint32_t wrapS;
        std::uint32_t wrapT;
    };

    /// One mipmap level handed to initWithMipmaps.
    struct MipmapLevel {
        const unsigned char* address = nullptr;
        std::int64_t length = 0;
    };

    Texture2D();
    ~Texture2D() override;

    /// The process-wide format table (13 uploadable formats).
    static const PixelFormatInfoMap& getPixelFormatInfoMap();
    /// The table row of `format`, or null when it has none.
    static const PixelFormatInfo* pixelFormatInfo(PixelFormat format);

    /// Target format of initWithImage(image) and of text textures (AUTO at start).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    /// The process-wide default alpha pixel format.
    static PixelFormat getDefaultAlphaPixelFormat();
    /// Target format of initWithImage(image) for images without alpha (RGB888), such as JPEGs;
    /// AUTO (at start) leaves them to the default alpha pixel format. RGB565 halves the memory
    /// of a full-screen photograph.
    static void setDefaultOpaquePixelFormat(PixelFormat format);
    static PixelFormat getDefaultOpaquePixelFormat();

    /// Uploads `count` levels of `format`; an uncompressed chain that stops before 1x1 is
    /// completed from its last level, so that GL can sample it. False when the format has no
    /// row, a compressed format is not sampled by the GPU, a level is shorter than its size
    /// needs, or GL reports an error (then no GL name is left behind and the previous size and
    /// format are kept).
    bool initWithMipmaps(const MipmapLevel* levels, int count, PixelFormat format, int pixelsWide,
                         int pixelsHigh);
    /// One level through initWithMipmaps (contentSize is not consulted).
    bool initWithData(const void* data, std::int64_t length, PixelFormat format, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    /// Replaces a region of level 0 from tightly packed rows; false when there is no GL name or
    /// the region lies outside.
    bool updateWithData(const void* data, int x, int y, int width, int height);
    /// initWithImage(image, default alpha pixel format), or the default opaque pixel format
    /// for an RGB888 image when one is set.
    bool initWithImage(Image* image);
    /// Uploads a decoded image, converted to `format` (AUTO/NONE: its own format); false for a
    /// null image or one larger than the GPU's maximum texture size.
    bool initWithImage(Image* image, PixelFormat format);
    /// Deletes the GL texture, keeping the size and format: the texture draws nothing until an
    /// init call uploads pixels again.
    void releaseGLTexture() { replaceName(0); }
    /// Renders `text` with the system font described by `definition` and uploads it; false for
    /// an empty text, an unknown vertical alignment or failed rendering.
    bool initWithString(const char* text, const FontDefinition& definition);

    /// Binds and sets filters and wraps; they are kept for later uploads into this texture (a
    /// reload of its picture), as the alias switch below is.
    void setTexParameters(const TexParams& params);
    /// Switches to nearest filtering (once).
    void setAliasTexParameters();
    /// Switches to linear filtering (once).
    void setAntiAliasTexParameters();
    /// Generates the mipmap chain of level 0 (power-of-two sizes only); logs and ignores others.
    void generateMipmap();

    /// Size in points (pixels divided by the director's content scale factor).
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    unsigned int getName() const { return _name; }
    float getMaxS() const { return _maxS; }
    float getMaxT() const { return _maxT; }
    void setMaxS(float maxS) { _maxS = maxS; }
    void setMaxT(float maxT) { _maxT = maxT; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    bool isAntialiasEnabled() const { return _antialiasEnabled; }
    /// Bits per pixel of the format; 0 for NONE and AUTO.
    int getBitsPerPixel() const;
    /// The program every upload sets ("ShaderPositionTexture").
    GLProgram* getGLProgram() const { return _shaderProgram; }
    /// Retains `program`, releases the previous one.
    void setGLProgram(GLProgram* program);
    /// "<Texture2D | Name = .. | Dimensions = .. x .. | Coordinates = (.., ..)>".
    virtual std::string getDescription() const;

    /// Records cap insets for `spriteFrame` (null: the texture-wide insets).
    void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
    /// True once any cap insets were recorded.
    bool isContain9PatchInfo() const { return _ninePatchInfo != nullptr; }
    /// The frame's cap insets, or the texture-wide ones when the frame is null or has none.
    Rect getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;
    /// Forgets the cap insets of `spriteFrame` (when it is destroyed).
    void removeSpriteFrameCapInset(SpriteFrame* spriteFrame);

    /// Converts `length` bytes of `from` pixels to `to`. Returns the format the output holds:
    /// when it differs from `from`, *out is a new malloc'd buffer of *outLength bytes (the
    /// caller frees it); otherwise *out is `data` unchanged.
    static PixelFormat convertDataToFormat(const unsigned char* data, std::int64_t length,
                                           PixelFormat from, PixelFormat to, unsigned char** out,
                                           std::int64_t* outLength);

protected:
    /// Deletes the GL name (when any) and stores `name`; used by subclasses with other targets.
    void replaceName(unsigned int name);
    void setSizeInPixels(int wide, int high);

private:
    struct NinePatchInfo;

    bool uploadLevels(const MipmapLevel* levels, int count, const PixelFormatInfo& info, int wide,
                      int high);
    void applyFilters(bool mipmapped);

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned int _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    bool _antialiasEnabled = true;
    std::optional<TexParams> _texParams;  // set by setTexParameters, then kept up to date
    GLProgram* _shaderProgram = nullptr;
    std::unique_ptr<NinePatchInfo> _ninePatchInfo;
};

}  // namespace engine
