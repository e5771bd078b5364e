#pragma once

#include "platform/SoundDecoder.h"

#include <cstddef>
#include <string>
#include <vector>

struct sf_private_tag;

namespace engine {

/// The sound decoder on libsndfile: every container and codec the Debian build reads (WAV,
/// OGG/Vorbis, FLAC, MP3 through mpg123, ...), converted to 16-bit samples by the library.
class SndfileSoundDecoder : public SoundDecoder {
public:
    /// Highest rate and channel count a file may declare; anything above is refused.
    static constexpr int kMaxSampleRate = 384000;
    static constexpr int kMaxChannels = 8;

    /// Opens a file; null when libsndfile refuses it or its format is out of range.
    static std::unique_ptr<SndfileSoundDecoder> openFile(const std::string& path,
                                                         std::string* error);
    /// Opens bytes in memory (not copied); null as for openFile.
    static std::unique_ptr<SndfileSoundDecoder> openBytes(const void* bytes, std::size_t size,
                                                          std::string* error);

    ~SndfileSoundDecoder() override;

    std::int64_t readFrames(std::int16_t* out, std::int64_t frames) override;
    bool seekToFrame(std::int64_t frame) override;

    // Read position inside the bytes of a memory decoder (used by libsndfile's callbacks).
    struct MemoryCursor {
        const unsigned char* bytes = nullptr;
        std::int64_t size = 0;
        std::int64_t position = 0;
    };

private:
    SndfileSoundDecoder() = default;
    // Checks the opened file's format; false (with `error` set) when it is out of range.
    bool takeFormat(std::string* error);
    // readFrames for a file of floating-point samples: read as floats, scaled to 16 bits.
    std::int64_t readFloatFrames(std::int16_t* out, std::int64_t frames);

    sf_private_tag* _file = nullptr;
    MemoryCursor _cursor;
    bool _floatSamples = false;        // the file stores floating-point samples
    std::vector<float> _floatFrames;   // their frames of the current read
};

}  // namespace engine
