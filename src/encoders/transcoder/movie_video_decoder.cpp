/*
 * Reads the best video track of a movie file through FFmpeg and turns each decoded picture into
 * packed RGB of a requested size. OpenVideo opens the container and picks the video stream for
 * both CountPictures, which only counts that stream's packets, and the decoder's constructor,
 * which then opens a codec for it. Next pulls a frame through Receive, which feeds packets until
 * the codec yields a picture, then converts that frame with PictureToRgb. Failures are raised as
 * std::runtime_error whose text starts with the file's path.
 */
#include "encoders/transcoder/movie_video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <stdexcept>

#include "encoders/ffmpeg_log.h"

namespace lumora {
namespace {

// Every message names the file first, as "\"path\": text", so callers can show it unchanged.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::runtime_error("\"" + path + "\": " + what);
}

// Adding 0.5 before the truncating cast rounds to nearest, and values outside the byte range are
// pinned: 255.7 gives 255 and -3 gives 0.
uint8_t Clamp(double value) {
    return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

// One YUV sample as BT.601 RGB; limited range unless full.
void YuvToRgb(int y, int cb, int cr, bool full, uint8_t* rgb) {
    // Limited range puts black at 16 and white at 235: luma 235 gives (235 - 16) * 255 / 219 =
    // 255, and luma 16 gives 0.
    const double luma = full ? y : (y - 16) * (255.0 / 219.0);
    // Limited chroma spans 16 to 240, which is 224 steps around 128, stretched here to 255 steps.
    const double scale = full ? 1.0 : 255.0 / 224.0;
    const double u = (cb - 128) * scale;
    const double v = (cr - 128) * scale;
    rgb[0] = Clamp(luma + 1.402 * v);
    rgb[1] = Clamp(luma - 0.344136 * u - 0.714136 * v);
    rgb[2] = Clamp(luma + 1.772 * u);
}

struct Opened {
    AVFormatContext* format = nullptr;
    int stream = -1;
};

Opened OpenVideo(const std::string& path) {
    RouteFFmpegLogToDebugOutput();
    Opened opened;
    if (avformat_open_input(&opened.format, path.c_str(), nullptr, nullptr) < 0) {
        Fail(path, "cannot be opened as a movie");
    }
    // The format context is closed before each later failure, so nothing stays open once Fail
    // throws.
    if (avformat_find_stream_info(opened.format, nullptr) < 0) {
        avformat_close_input(&opened.format);
        Fail(path, "has no readable tracks");
    }
    // FFmpeg's preferred video stream; its index filters packets in both CountPictures and
    // Receive.
    opened.stream = av_find_best_stream(opened.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (opened.stream < 0) {
        avformat_close_input(&opened.format);
        Fail(path, "has no video track");
    }
    return opened;
}

}  // namespace

void PictureToRgb(int format, bool full_range, const uint8_t* const planes[4], const int strides[4],
                  int source_width, int source_height, int width, int height,
                  std::vector<uint8_t>& rgb) {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
    // Big-endian, palette and bit-packed formats are refused, as is any format with fewer than
    // three components.
    if (d == nullptr || d->nb_components < 3 || (d->flags & AV_PIX_FMT_FLAG_BE) ||
        (d->flags & AV_PIX_FMT_FLAG_PAL) || (d->flags & AV_PIX_FMT_FLAG_BITSTREAM)) {
        throw std::runtime_error("unsupported picture format");
    }
    // Only components of exactly eight bits at shift zero can be read as one byte each.
    for (int c = 0; c < 3; ++c) {
        if (d->comp[c].depth != 8 || d->comp[c].shift != 0) {
            throw std::runtime_error("unsupported picture format");
        }
    }
    const bool is_rgb = (d->flags & AV_PIX_FMT_FLAG_RGB) != 0;
    const bool planar = (d->flags & AV_PIX_FMT_FLAG_PLANAR) != 0;
    // YUV must be planar; packed RGB is accepted because sample reads it through each component's
    // step and offset.
    if (!is_rgb && !planar) throw std::runtime_error("unsupported picture format");
    rgb.resize(static_cast<size_t>(width) * height * 3);
    // The sample of component c at picture position (x, y).
    auto sample = [&](int c, int x, int y) {
        if (c > 0 && !is_rgb) {
            // Chroma planes of subsampled YUV are smaller: with 4:2:0 both shifts are 1, so
            // picture position (7, 5) reads chroma sample (3, 2).
            x >>= d->log2_chroma_w;
            y >>= d->log2_chroma_h;
        }
        const AVComponentDescriptor& comp = d->comp[c];
        const uint8_t* row = planes[comp.plane] + static_cast<ptrdiff_t>(y) * strides[comp.plane];
        return static_cast<int>(row[static_cast<ptrdiff_t>(x) * comp.step + comp.offset]);
    };
    for (int ty = 0; ty < height; ++ty) {
        // Nearest-sample scaling by integer division, done in 64 bits so large sizes cannot
        // overflow: scaling 720 wide to 352, column 351 reads source column 351 * 720 / 352 = 717.
        const int sy = static_cast<int>(static_cast<int64_t>(ty) * source_height / height);
        uint8_t* out = rgb.data() + static_cast<size_t>(ty) * width * 3;
        for (int tx = 0; tx < width; ++tx, out += 3) {
            const int sx = static_cast<int>(static_cast<int64_t>(tx) * source_width / width);
            if (is_rgb) {
                for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sample(c, sx, sy));
            } else {
                YuvToRgb(sample(0, sx, sy), sample(1, sx, sy), sample(2, sx, sy), full_range, out);
            }
        }
    }
}

struct MovieVideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;

    // FFmpeg's free and close calls accept null members, so an Impl left half built by a throwing
    // constructor is still torn down.
    ~Impl() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

int MovieVideoDecoder::CountPictures(const std::string& path) {
    Opened opened = OpenVideo(path);
    AVPacket* packet = av_packet_alloc();
    int count = 0;
    // The count is of the stream's packets; no packet is decoded, and packets of other streams are
    // skipped.
    while (packet != nullptr && av_read_frame(opened.format, packet) >= 0) {
        if (packet->stream_index == opened.stream) ++count;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&opened.format);
    return count;
}

MovieVideoDecoder::MovieVideoDecoder(const std::string& path)
    : impl_(std::make_unique<Impl>()), path_(path) {
    // impl_ is already built here, so when a later Fail throws, its destructor releases whatever
    // this constructor has attached to it.
    Opened opened = OpenVideo(path);
    impl_->format = opened.format;
    impl_->stream = opened.stream;
    const AVCodecParameters* parameters = impl_->format->streams[impl_->stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    impl_->codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (impl_->codec == nullptr || avcodec_parameters_to_context(impl_->codec, parameters) < 0) {
        Fail(path, "has a video track no decoder reads");
    }
    impl_->codec->thread_count = 1;
    if (avcodec_open2(impl_->codec, decoder, nullptr) < 0) {
        Fail(path, "has a video track no decoder reads");
    }
    impl_->packet = av_packet_alloc();
    impl_->frame = av_frame_alloc();
    if (impl_->packet == nullptr || impl_->frame == nullptr) Fail(path, "out of memory");
}

MovieVideoDecoder::~MovieVideoDecoder() = default;

bool MovieVideoDecoder::Receive() {
    Impl& m = *impl_;
    for (;;) {
        // A frame the codec already holds is taken first; only when it reports EAGAIN, wanting
        // input, is another packet read.
        const int received = avcodec_receive_frame(m.codec, m.frame);
        if (received == 0) return true;
        if (received == AVERROR_EOF) return false;
        if (received != AVERROR(EAGAIN)) Fail(path_, "holds a picture that cannot be decoded");
        // Once draining, EAGAIN means no further picture will come.
        if (draining_) return false;
        const int read = av_read_frame(m.format, m.packet);
        if (read < 0) {
            // End of file or a read error both start draining: the null packet makes the codec
            // flush the pictures it still holds, returned by later turns of the loop until
            // AVERROR_EOF.
            draining_ = true;
            avcodec_send_packet(m.codec, nullptr);
            continue;
        }
        // Packets of other streams are dropped unsent; each packet is unreferenced after use so
        // the next av_read_frame can fill it again.
        if (m.packet->stream_index == m.stream && avcodec_send_packet(m.codec, m.packet) < 0) {
            av_packet_unref(m.packet);
            Fail(path_, "holds a picture that cannot be decoded");
        }
        av_packet_unref(m.packet);
    }
}

bool MovieVideoDecoder::Next(int width, int height, std::vector<uint8_t>& rgb) {
    if (!Receive()) return false;
    const AVFrame& f = *impl_->frame;
    // Full range comes from the frame's color range or from the YUVJ formats, which imply it.
    const bool full = f.color_range == AVCOL_RANGE_JPEG || f.format == AV_PIX_FMT_YUVJ420P ||
                      f.format == AV_PIX_FMT_YUVJ422P || f.format == AV_PIX_FMT_YUVJ444P;
    try {
        PictureToRgb(f.format, full, f.data, f.linesize, f.width, f.height, width, height, rgb);
    } catch (const std::runtime_error& error) {
        av_frame_unref(impl_->frame);
        // The converter's "unsupported picture format" becomes "\"path\": has an unsupported
        // picture format".
        Fail(path_, std::string("has an ") + error.what());
    }
    // The frame is released on both paths, so each Receive starts from an empty frame.
    av_frame_unref(impl_->frame);
    return true;
}

}  // namespace lumora
