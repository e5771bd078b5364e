#pragma once

#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "image/PixelFormat.h"

namespace engine {

struct DecodedPixels;
struct TextureFileLevels;

/// Pixel data decoded from an image file, ready to become a texture. Unwraps CCZ and gzip
/// containers, recognises the format by its first bytes and decodes PNG, JPEG, TIFF and WebP
/// through their libraries, and PVR (v2, v3), PKM, DDS, KTX and TGA itself; block-compressed
/// levels the GPU cannot sample are decoded in software. Never touches GL, so it may run on the
/// texture loader thread. Every reader treats its bytes as untrusted: a damaged or hostile file
/// gives false and a logged error.
class Image : public Ref {
public:
    /// The file formats told apart by detectFormat.
    enum class Format { JPG, PNG, TIFF, WEBP, PVR, ETC, S3TC, ATITC, TGA, RAW_DATA, UNRECOGNIZED };

    /// One level of the payload.
    struct MipmapInfo {
        unsigned char* address = nullptr;
        int len = 0;
    };

    /// At most this many levels are recorded.
    static constexpr int kMaxMipmaps = 16;

    Image();
    ~Image() override;

    /// Sets which optional formats the GPU takes as they are (the renderer's configuration
    /// calls this once it has read the GPU's extensions); other compressed payloads are decoded
    /// in software. Safe to read from the loader thread.
    static void setTextureFormatSupport(const TextureFormatSupport& support);
    /// The support last set (all false at start).
    static TextureFormatSupport getTextureFormatSupport();

    /// Resolves `path` through the search paths, reads it and decodes it; false when the file is
    /// missing or cannot be decoded.
    bool initWithImageFile(const std::string& path);
    /// Reads and decodes a file by its full path (no search-path lookup; the loader thread's form).
    bool initWithFullPath(const std::string& fullPath);
    /// Decodes an image file held in memory; false when it cannot be decoded.
    bool initWithImageData(const unsigned char* data, std::int64_t dataLen);
    /// Copies width * height * 4 bytes of RGBA8888; false for a zero size or when `dataLen` is
    /// shorter than that.
    bool initWithRawData(const unsigned char* data, std::int64_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    /// Writes the image as PNG or JPEG (chosen by the extension, ".png" / ".jpg" / ".jpeg");
    /// RGBA8888 and RGB888 only. `isToRGB` drops the alpha channel of a PNG; a PNG that keeps it
    /// holds straight alpha, premultiplied pixels divided back. False on failure.
    bool saveToFile(const std::string& filename, bool isToRGB = true);

    unsigned char* getData() const { return _data; }
    std::int64_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    const std::string& getFilePath() const { return _filePath; }
    /// Bits per pixel of the render format (its table row); 0 when it has none.
    int getBitsPerPixel() const;
    /// Whether the render format carries alpha.
    bool hasAlpha() const;
    /// Whether the payload is GPU-compressed.
    bool isCompressed() const;

    /// Whether PVR version 2 files carry premultiplied alpha (process-wide, off at start).
    static void setPvrPremultipliedAlpha(bool haveAlphaPremultiplied);

    /// The format recognised from the first bytes.
    static Format detectFormat(const unsigned char* data, std::int64_t dataLen);

private:
    using LibraryDecoder = bool (*)(const unsigned char*, std::int64_t, DecodedPixels*);

    bool decode(const unsigned char* data, std::int64_t dataLen);
    bool initWithDecoder(LibraryDecoder decoder, const unsigned char* data, std::int64_t dataLen);
    bool initWithPngData(const unsigned char* data, std::int64_t dataLen);
    bool initWithJpgData(const unsigned char* data, std::int64_t dataLen);
    bool initWithTiffData(const unsigned char* data, std::int64_t dataLen);
    bool initWithWebpData(const unsigned char* data, std::int64_t dataLen);
    bool initWithPVRData(const unsigned char* data, std::int64_t dataLen);
    bool initWithETCData(const unsigned char* data, std::int64_t dataLen);
    bool initWithS3TCData(const unsigned char* data, std::int64_t dataLen);
    bool initWithATITCData(const unsigned char* data, std::int64_t dataLen);
    bool initWithTGAData(const unsigned char* data, std::int64_t dataLen);

    // Takes over the levels a texture-file reader produced when `read` is true; frees them
    // otherwise. Returns `read`.
    bool adoptLevels(TextureFileLevels& levels, bool read);

    bool addMipmap(unsigned char* address, std::int64_t length);
    void adoptPayload(unsigned char* data, std::int64_t length);
    void releasePayload();
    bool savePng(const std::string& filename, bool isToRGB);
    bool saveJpg(const std::string& filename);

    unsigned char* _data = nullptr;
    std::int64_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    bool _unpack = false;
    Format _fileType = Format::UNRECOGNIZED;
    PixelFormat _renderFormat = PixelFormat::NONE;
    MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _hasPremultipliedAlpha = true;
    std::string _filePath;
};

}  // namespace engine
