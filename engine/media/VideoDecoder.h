#pragma once

#include <memory>
#include <string>

#include "media/VideoFrame.h"

namespace engine::media {

/// Reads the first video stream of a file or network stream and converts its pictures to RGBA,
/// one after the other. The bytes are untrusted: every failure is a return value and one logged
/// line naming the source, never a crash. Only the protocols of the source's kind are opened
/// (a file never makes the decoder fetch a URL, a stream never reads local files).
class VideoDecoder {
public:
    /// What a source is: a local file, or an HTTP(S) stream.
    enum class SourceKind { FILE, NETWORK };
    /// The outcome of readFrame.
    enum class ReadResult { FRAME, END, ERROR };

    /// Largest picture side accepted; larger streams are refused when opened.
    static constexpr int kMaxSide = 8192;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Opens `source` and its first decodable video stream, closing what was open. False (and one
    /// logged line naming the source) when it is missing, not a video, or its pictures are
    /// empty or larger than kMaxSide.
    bool open(const std::string& source, SourceKind kind = SourceKind::FILE);
    /// Forgets the open source; nothing when none is open.
    void close();
    bool isOpen() const;
    /// The source given to the last successful open; empty when none is open.
    const std::string& source() const { return _source; }

    /// Picture size in pixels; 0 when nothing is open.
    int width() const;
    int height() const;
    /// Length of the clip in seconds as the container declares it; 0 when unknown.
    double duration() const;

    /// Decodes the next picture into `frame`. END after the last one; ERROR (logged once) when
    /// the source cannot be read any further. Damaged packets inside a readable stream are
    /// skipped.
    ReadResult readFrame(VideoFrame& frame);

    /// Moves to the key frame at or before `seconds` (clamped to 0), so that the next frames read
    /// lead up to that time. False (logged) when nothing is open or the source cannot seek.
    bool seek(double seconds);

private:
    struct Streams;
    std::unique_ptr<Streams> _streams;
    std::string _source;
};

}  // namespace engine::media
