#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Reads a sound file (WAV, OGG/Vorbis, FLAC, MP3, ...) as interleaved signed 16-bit PCM at the
/// file's own rate and channel count. One decoder belongs to one thread at a time.
///
/// The factories are declared here and defined by the platform back end (platform/linux/).
class SoundDecoder {
public:
    /// What a file holds.
    struct Format {
        int channels = 0;
        int sampleRate = 0;
        std::int64_t frames = 0;   ///< length in frames as the file declares it
    };

    /// Opens the file at `path`; null (and one logged line naming the file) when it cannot be
    /// opened or is not a sound file of a supported kind.
    static std::unique_ptr<SoundDecoder> open(const std::string& path);

    /// Opens a sound file held in memory; `bytes` must outlive the decoder. Null when the bytes
    /// are not a supported sound file (nothing is logged: callers name the source).
    static std::unique_ptr<SoundDecoder> openMemory(const void* bytes, std::size_t size);

    virtual ~SoundDecoder() = default;

    /// The file's channel count, rate and declared length.
    const Format& format() const { return _format; }
    /// Bytes of one 16-bit frame (2 × channels).
    int bytesPerFrame() const { return 2 * _format.channels; }
    /// Length in seconds (0 for an empty file or a zero rate).
    double duration() const;

    /// Decodes up to `frames` frames into `out` (room for frames × channels samples); returns
    /// the frames decoded: fewer at the end of the file or when the data is corrupt, 0 at the
    /// end, -1 on a read error.
    virtual std::int64_t readFrames(std::int16_t* out, std::int64_t frames) = 0;

    /// Moves the read position to `frame`; false (position unchanged) when the file cannot seek
    /// there.
    virtual bool seekToFrame(std::int64_t frame) = 0;

protected:
    Format _format;
};

}  // namespace engine
