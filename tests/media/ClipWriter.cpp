/*
 * Encodes runs of solid colour into a video file with FFmpeg. The output file and encoder are set
 * up first; then each picture is painted, stamped with its number and encoded, and the packets
 * that come out go to the container. At the end the encoder is drained before the trailer is
 * written. One object owns the FFmpeg state, so any early return releases what had been set up by
 * then.
 */
#include "media/ClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>

namespace engine::test {

namespace {
namespace clip_writer {

/// Everything one encoding needs; frees it all on the way out.
struct Encoding {
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;

    // Works after an open() that stopped halfway, because the FFmpeg free functions accept null.
    // The output file is closed before the container through which it is reached, and the stream
    // is not freed here because it belongs to the container.
    ~Encoding()
    {
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        if (container && container->pb) avio_closep(&container->pb);
        avformat_free_context(container);
    }

    // The order matters: encoder settings come before avcodec_open2, the stream takes its
    // parameters from the opened encoder, and the header needs both the stream and the open file.
    bool open(const std::string& path, int width, int height, int framesPerSecond)
    {
        if (avformat_alloc_output_context2(&container, nullptr, nullptr, path.c_str()) < 0) return false;
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        stream = encoder ? avformat_new_stream(container, nullptr) : nullptr;
        codec = encoder ? avcodec_alloc_context3(encoder) : nullptr;
        if (!stream || !codec) return false;
        codec->width = width;
        codec->height = height;
        codec->time_base = AVRational{1, framesPerSecond};
        codec->framerate = AVRational{framesPerSecond, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // A distance of one makes each picture a key frame, so a seek can land on any of them.
        codec->gop_size = 1;
        // Asks for constant quality instead of a bit rate. The quality is given in lambda units,
        // hence the conversion of quantiser 2.
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = FF_QP2LAMBDA * 2;
        // Some containers keep the codec's setup data in their own header instead of in the
        // packets; the encoder has to know before it is opened.
        if (container->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec, encoder, nullptr) < 0) return false;
        if (avcodec_parameters_from_context(stream->codecpar, codec) < 0) return false;
        // Only a request: writing the header may choose another time base, which is why encode()
        // rescales each packet.
        stream->time_base = codec->time_base;
        if (avio_open(&container->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        if (avformat_write_header(container, nullptr) < 0) return false;
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (!picture || !packet) return false;
        picture->format = codec->pix_fmt;
        picture->width = width;
        picture->height = height;
        return av_frame_get_buffer(picture, 0) >= 0;
    }

    /// Fills the picture with one colour through the same conversion the decoder reverses.
    bool paint(const std::array<std::uint8_t, 3>& colour)
    {
        const int width = codec->width;
        const int height = codec->height;
        std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = colour[0];
            rgba[i + 1] = colour[1];
            rgba[i + 2] = colour[2];
            rgba[i + 3] = 255;
        }
        SwsContext* scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height,
                                            AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        // The encoder may still hold the previous picture's buffer, so the frame gets its own copy
        // before it is painted over.
        if (!scaler || av_frame_make_writable(picture) < 0) {
            sws_freeContext(scaler);
            return false;
        }
        const std::uint8_t* source[1] = {rgba.data()};
        const int strides[1] = {width * 4};
        sws_scale(scaler, source, strides, 0, height, picture->data, picture->linesize);
        sws_freeContext(scaler);
        return true;
    }

    /// Sends `frame` (null: the end) and writes every packet the encoder gives back.
    bool encode(AVFrame* frame)
    {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another picture first, and EOF that it is drained
            // after the null frame; neither is a failure.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (received < 0) return false;
            if (packet->duration <= 0) packet->duration = 1;  // one picture long
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, ready for the next round.
            if (av_interleaved_write_frame(container, packet) < 0) return false;
        }
    }
};

}  // namespace clip_writer
}  // namespace

bool writeSolidColourClip(const std::string& path, int width, int height, int framesPerSecond,
                          const std::vector<ClipSegment>& segments)
{
    clip_writer::Encoding encoding;
    if (!encoding.open(path, width, height, framesPerSecond)) {
        std::fprintf(stderr, "writeSolidColourClip: cannot start %s\n", path.c_str());
        return false;
    }
    // Runs on across segments because timestamps must keep rising. It counts in units of the time
    // base: at 4 pictures a second, index 6 is shown at 1.5 s.
    std::int64_t index = 0;
    for (const ClipSegment& segment : segments) {
        for (int i = 0; i < segment.frames; ++i) {
            if (!encoding.paint(segment.colour)) return false;
            encoding.picture->pts = index++;
            if (!encoding.encode(encoding.picture)) return false;
        }
    }
    // The drain has to come first, since packets still inside the encoder cannot follow the
    // trailer.
    const bool written = encoding.encode(nullptr) && av_write_trailer(encoding.container) >= 0;
    if (!written) std::fprintf(stderr, "writeSolidColourClip: cannot finish %s\n", path.c_str());
    return written;
}

}  // namespace engine::test
