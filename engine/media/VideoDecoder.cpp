#include "media/VideoDecoder.h"

#include "base/Log.h"
#include "base/SharedLibraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace engine::media
{

namespace
{
namespace video_decoder
{

// The protocols each kind of source may open, nested ones (playlists) included.
constexpr const char* kFileProtocols = "file";
constexpr const char* kNetworkProtocols = "http,https,tcp,tls";
// Damaged packets skipped in a row before the stream counts as unreadable.
constexpr int kMaxSkippedPackets = 64;

// Every FFmpeg function the decoder calls.
#define COPPER_VIDEO_DECODER_FUNCTIONS(X)                                                        \
    X(av_log_set_level) X(av_strerror) X(av_dict_set) X(av_dict_free) X(av_frame_alloc)          \
    X(av_frame_free) X(av_frame_unref) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)   \
    X(avformat_open_input) X(avformat_find_stream_info) X(avformat_close_input)                  \
    X(av_find_best_stream) X(av_read_frame) X(av_seek_frame) X(avcodec_alloc_context3)           \
    X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_free_context)                    \
    X(avcodec_send_packet) X(avcodec_receive_frame) X(avcodec_flush_buffers)                     \
    X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)

/// The decoder's FFmpeg functions, looked up in the libraries.
struct FFmpegFunctions {
    COPPER_VIDEO_DECODER_FUNCTIONS(COPPER_SHARED_FUNCTION_FIELD)
};

/// Opens the libraries and finds every function, once; null (logged) when they are not
/// installed. FFmpeg's own messages are silenced: each failure is logged once, by the decoder,
/// naming the source.
const FFmpegFunctions* loadFFmpeg()
{
    // The major versions the decoder is compiled against, opened on the first open() rather
    // than linked (see SharedLibraries).
    return SharedLibraries::loadOnce<FFmpegFunctions>(
        {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
         "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
         "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
         "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)},
        [](const SharedLibraries& libraries, FFmpegFunctions& functions) {
            if (!(true COPPER_VIDEO_DECODER_FUNCTIONS(COPPER_SHARED_FUNCTION_BIND))) return false;
            functions.av_log_set_level(AV_LOG_QUIET);
            return true;
        });
}

#undef COPPER_VIDEO_DECODER_FUNCTIONS

/// The functions, once loadFFmpeg() has succeeded (every FFmpeg object exists only after).
const FFmpegFunctions& ffmpeg()
{
    return *loadFFmpeg();
}

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof(text));
    return text;
}

struct FormatCloser {
    void operator()(AVFormatContext* context) const { ffmpeg().avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { ffmpeg().avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { ffmpeg().av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { ffmpeg().av_packet_free(&packet); }
};
struct ScalerFreer {
    void operator()(SwsContext* scaler) const { ffmpeg().sws_freeContext(scaler); }
};

}  // namespace video_decoder
}  // namespace

struct VideoDecoder::Streams {
    std::unique_ptr<AVFormatContext, video_decoder::FormatCloser> format;
    std::unique_ptr<AVCodecContext, video_decoder::CodecCloser> codec;
    std::unique_ptr<AVFrame, video_decoder::FrameFreer> picture{video_decoder::ffmpeg().av_frame_alloc()};
    std::unique_ptr<AVPacket, video_decoder::PacketFreer> packet{video_decoder::ffmpeg().av_packet_alloc()};
    std::unique_ptr<SwsContext, video_decoder::ScalerFreer> scaler;
    /// The converter's output: rows padded to 64 bytes plus a spare row, because the library's
    /// vector code may write a little past the end of a row (it is not instrumented, so an
    /// exact-size buffer would be corrupted silently).
    std::vector<std::uint8_t> scratch;
    int streamIndex = -1;
    bool inputEnded = false;  // the demuxer has no packets left; the decoder is being drained

    const AVStream* stream() const { return format->streams[streamIndex]; }

    /// Seconds of a stream timestamp from the start of the stream.
    double secondsOf(std::int64_t timestamp) const
    {
        const AVStream* video = stream();
        if (timestamp == AV_NOPTS_VALUE) return 0.0;
        const std::int64_t start = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
        return double(timestamp - start) * av_q2d(video->time_base);
    }

    /// Opens the container with only `protocols` allowed; 0 or an FFmpeg error code.
    int openInput(const std::string& source, const char* protocols)
    {
        AVDictionary* options = nullptr;
        video_decoder::ffmpeg().av_dict_set(&options, "protocol_whitelist", protocols, 0);
        AVFormatContext* context = nullptr;
        const int result =
            video_decoder::ffmpeg().avformat_open_input(&context, source.c_str(), nullptr, &options);
        video_decoder::ffmpeg().av_dict_free(&options);
        if (result < 0) return result;
        format.reset(context);
        return video_decoder::ffmpeg().avformat_find_stream_info(context, nullptr);
    }

    /// Opens a decoder for the best video stream; false when there is none or it cannot decode.
    bool openVideoCodec()
    {
        const AVCodec* decoder = nullptr;
        streamIndex = video_decoder::ffmpeg().av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1,
                                                                  &decoder, 0);
        if (streamIndex < 0 || !decoder) return false;
        codec.reset(video_decoder::ffmpeg().avcodec_alloc_context3(decoder));
        if (!codec ||
            video_decoder::ffmpeg().avcodec_parameters_to_context(codec.get(), stream()->codecpar) < 0)
            return false;
        codec->thread_count = 1;
        return video_decoder::ffmpeg().avcodec_open2(codec.get(), decoder, nullptr) >= 0;
    }

    bool sizeAcceptable() const
    {
        return codec->width > 0 && codec->height > 0 && codec->width <= kMaxSide && codec->height <= kMaxSide;
    }

    /// Hands the decoder the next packet of the video stream (or the end of input). 0, a
    /// skipped-packet count, or a negative FFmpeg error when the input cannot be read.
    int feed(int& skipped)
    {
        if (inputEnded) return AVERROR_EOF;
        for (;;) {
            const int read = video_decoder::ffmpeg().av_read_frame(format.get(), packet.get());
            if (read == AVERROR_EOF) {
                inputEnded = true;
                video_decoder::ffmpeg().avcodec_send_packet(codec.get(),
                                                            nullptr);  // drain the pictures held back
                return 0;
            }
            if (read < 0) return read;
            const bool ours = packet->stream_index == streamIndex;
            const int sent =
                ours ? video_decoder::ffmpeg().avcodec_send_packet(codec.get(), packet.get()) : 0;
            video_decoder::ffmpeg().av_packet_unref(packet.get());
            if (!ours) continue;
            if (sent >= 0 || sent == AVERROR(EAGAIN)) return 0;
            if (++skipped > video_decoder::kMaxSkippedPackets) return sent;  // damaged packet: skip it
        }
    }

    /// Converts the decoded picture into RGBA rows from the top.
    bool convert(VideoFrame& frame)
    {
        const int width = picture->width;
        const int height = picture->height;
        if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
        scaler.reset(video_decoder::ffmpeg().sws_getCachedContext(
            scaler.release(), width, height, AVPixelFormat(picture->format), width, height, AV_PIX_FMT_RGBA,
            SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler) return false;
        frame.width = width;
        frame.height = height;
        const std::size_t row = std::size_t(width) * 4;
        const std::size_t stride = (row + 63) / 64 * 64;
        scratch.resize(stride * (std::size_t(height) + 1) + 64);
        std::uint8_t* planes[4] = {scratch.data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(stride), 0, 0, 0};
        video_decoder::ffmpeg().sws_scale(scaler.get(), picture->data, picture->linesize, 0, height, planes,
                                          strides);
        frame.rgba.resize(row * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            std::memcpy(frame.rgba.data() + row * std::size_t(y), scratch.data() + stride * std::size_t(y),
                        row);
        }
        frame.time = secondsOf(picture->best_effort_timestamp);
        return true;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& source, SourceKind kind)
{
    close();
    if (!video_decoder::loadFFmpeg()) {
        log("VideoDecoder: cannot open '%s': the video libraries are not available", source.c_str());
        return false;
    }
    auto streams = std::make_unique<Streams>();
    if (!streams->picture || !streams->packet) return false;
    const char* protocols =
        kind == SourceKind::FILE ? video_decoder::kFileProtocols : video_decoder::kNetworkProtocols;
    const int opened = streams->openInput(source, protocols);
    if (opened < 0) {
        log("VideoDecoder: cannot open '%s': %s", source.c_str(), video_decoder::errorText(opened).c_str());
        return false;
    }
    if (!streams->openVideoCodec()) {
        log("VideoDecoder: '%s' has no video stream that can be decoded", source.c_str());
        return false;
    }
    if (!streams->sizeAcceptable()) {
        log("VideoDecoder: '%s' has pictures of %d x %d (at most %d a side)", source.c_str(),
            streams->codec->width, streams->codec->height, kMaxSide);
        return false;
    }
    _streams = std::move(streams);
    _source = source;
    return true;
}

void VideoDecoder::close()
{
    _streams.reset();
    _source.clear();
}

bool VideoDecoder::isOpen() const
{
    return _streams != nullptr;
}

int VideoDecoder::width() const
{
    return _streams ? _streams->codec->width : 0;
}

int VideoDecoder::height() const
{
    return _streams ? _streams->codec->height : 0;
}

double VideoDecoder::duration() const
{
    if (!_streams) return 0.0;
    const AVStream* stream = _streams->stream();
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        return double(stream->duration) * av_q2d(stream->time_base);
    }
    const std::int64_t whole = _streams->format->duration;
    return whole != AV_NOPTS_VALUE && whole > 0 ? double(whole) / AV_TIME_BASE : 0.0;
}

VideoDecoder::ReadResult VideoDecoder::readFrame(VideoFrame& frame)
{
    if (!_streams) return ReadResult::ERROR;
    Streams& streams = *_streams;
    int skipped = 0;
    for (;;) {
        const int received =
            video_decoder::ffmpeg().avcodec_receive_frame(streams.codec.get(), streams.picture.get());
        if (received >= 0) {
            const bool converted = streams.convert(frame);
            video_decoder::ffmpeg().av_frame_unref(streams.picture.get());
            if (converted) return ReadResult::FRAME;
            log("VideoDecoder: '%s' has a picture that cannot be converted", _source.c_str());
            return ReadResult::ERROR;
        }
        if (received == AVERROR_EOF) return ReadResult::END;
        if (received != AVERROR(EAGAIN) && ++skipped > video_decoder::kMaxSkippedPackets) {
            log("VideoDecoder: '%s' cannot be decoded: %s", _source.c_str(),
                video_decoder::errorText(received).c_str());
            return ReadResult::ERROR;
        }
        const int fed = streams.feed(skipped);
        if (fed == AVERROR_EOF) return ReadResult::END;
        if (fed < 0) {
            log("VideoDecoder: '%s' cannot be read: %s", _source.c_str(),
                video_decoder::errorText(fed).c_str());
            return ReadResult::ERROR;
        }
    }
}

bool VideoDecoder::seek(double seconds)
{
    if (!_streams) return false;
    Streams& streams = *_streams;
    const AVStream* stream = streams.stream();
    const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    // A time beyond what a timestamp holds (infinity, say) asks for the last key frame.
    const double units = double(start) + std::max(0.0, seconds) / av_q2d(stream->time_base);
    const std::int64_t target =
        units < 0x1p63 ? std::int64_t(units) : std::numeric_limits<std::int64_t>::max();
    const int result = video_decoder::ffmpeg().av_seek_frame(streams.format.get(), streams.streamIndex,
                                                             target, AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
        log("VideoDecoder: cannot seek '%s' to %.3f s: %s", _source.c_str(), seconds,
            video_decoder::errorText(result).c_str());
        return false;
    }
    video_decoder::ffmpeg().avcodec_flush_buffers(streams.codec.get());
    streams.inputEnded = false;
    return true;
}

}  // namespace engine
