/*
 * Opens a movie with FFmpeg, picks its best sound stream and turns it into interleaved signed
 * 16-bit samples at 48000 Hz with the track's own channel count, which must be 1 or 2. The
 * constructor does all setup, throws a coded error on any failure, and estimates start, end and
 * frame count from the stream's or the container's duration. Read serves callers from the pending_
 * buffer and calls DecodeMore only when it is empty. DecodeMore runs FFmpeg's send and receive
 * loop: it takes frames, reads packets when the decoder asks for input, sends a null packet at the
 * end of the file, and finally flushes the resampler once. The resampler is rebuilt whenever a
 * frame's layout, format or rate differs from what it was set up for.
 */
#include "encoders/audio/movie_audio_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

#include "encoders/audio/movie_audio_errors.h"
#include "encoders/ffmpeg_log.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Every sample leaves at this rate, and estimated_frames_ is counted at it.
constexpr int kOutputRate = 48000;

// Turns an FFmpeg error code into its message for the texts thrown below.
std::string AvErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Owns the FFmpeg objects and the end-of-stage flags; the three flags become true in order: input,
// then decoder, then resampler.
struct MovieAudioDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // Index into format->streams of the chosen sound stream; -1 until the constructor finds one.
    int stream = -1;
    bool input_done = false;    // no more packets
    bool decoder_done = false;  // the decoder drained
    // Set when the resampler has had its final flush, so later DecodeMore calls answer false
    // without touching it.
    bool resampler_done = false;
    // The input the resampler is set up for; a frame that differs sets it up again.
    AVChannelLayout input_layout{};
    int input_format = AV_SAMPLE_FMT_NONE;
    int input_rate = 0;

    // Bounds on the input rate SetUpResampler accepts; any rate outside them is refused rather
    // than resampled.
    static constexpr int kLowestInputRate = 1000;
    static constexpr int kHighestInputRate = 768000;

    // Sets the resampler up from the input's layout, format and rate to the output's channels
    // at 48000 Hz; answers false when it cannot resample that input.
    bool SetUpResampler(const AVChannelLayout& layout, int sample_format, int rate, int channels) {
        // The old resampler and recorded layout go first, so an early false leaves resampler null
        // and nothing recorded.
        swr_free(&resampler);
        av_channel_layout_uninit(&input_layout);
        // A header may claim any rate; outside what sound is recorded at, the resampler would
        // build tables of gigabytes.
        if (layout.nb_channels < 1 || rate < kLowestInputRate || rate > kHighestInputRate ||
            av_channel_layout_copy(&input_layout, &layout) < 0)
            return false;
        input_format = sample_format;
        input_rate = rate;
        AVChannelLayout output;
        // Default layout for the count: 1 gives mono, 2 gives stereo.
        av_channel_layout_default(&output, channels);
        // resampler is null here, so this allocates a new context; S16 is one interleaved plane,
        // which Read later copies as-is.
        const int r =
            swr_alloc_set_opts2(&resampler, &output, AV_SAMPLE_FMT_S16, kOutputRate, &input_layout,
                                static_cast<AVSampleFormat>(sample_format), rate, 0, nullptr);
        // The output layout is only needed while setting up.
        av_channel_layout_uninit(&output);
        // Both allocation and initialisation must succeed for the resampler to be used.
        return r >= 0 && swr_init(resampler) >= 0;
    }

    // True when the frame has the input the resampler is set up for.
    bool Fits(const AVFrame& frame) const {
        // All three must match; a frame whose rate alone changed (say 44100 to 48000) still forces
        // a new setup.
        return av_channel_layout_compare(&frame.ch_layout, &input_layout) == 0 &&
               frame.format == input_format && frame.sample_rate == input_rate;
    }

    // Also runs when the constructor throws after impl_ exists, so any of these pointers may still
    // be null.
    ~Impl() {
        av_channel_layout_uninit(&input_layout);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

MovieAudioDecoder::MovieAudioDecoder(const std::string& path)
    : impl_(std::make_unique<Impl>()), path_(path) {
    // Routes FFmpeg's log before the first FFmpeg call, so messages from opening are routed too.
    RouteFFmpegLogToDebugOutput();
    // The quoted file name is added to every error text.
    const std::string quoted = " \"" + path + "\"";
    if (int r = avformat_open_input(&impl_->format, path.c_str(), nullptr, nullptr); r < 0) {
        ThrowDVDErrMsg(kMovieOpenFailed, "Cannot open the movie" + quoted + ": " + AvErrorText(r));
    }
    if (int r = avformat_find_stream_info(impl_->format, nullptr); r < 0) {
        ThrowDVDErrMsg(kMovieOpenFailed, "Cannot read the movie" + quoted + ": " + AvErrorText(r));
    }
    // Negative when the file has no sound stream; that value is also what marks the failure.
    impl_->stream = av_find_best_stream(impl_->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (impl_->stream < 0)
        ThrowDVDErrMsg(kMovieNoSound, "The movie" + quoted + " has no sound track.");
    AVStream* stream = impl_->format->streams[impl_->stream];
    // Only 1 or 2 channels go on, since the output layout and the channel set handle no other
    // count.
    channels_ = stream->codecpar->ch_layout.nb_channels;
    if (channels_ < 1 || channels_ > 2) {
        ThrowDVDErrMsg(kMovieTooManyChannels, "The sound of the movie" + quoted + " has " +
                                                  std::to_string(channels_) +
                                                  " channels; only mono and stereo convert.");
    }
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    impl_->codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (impl_->codec == nullptr ||
        avcodec_parameters_to_context(impl_->codec, stream->codecpar) < 0 ||
        avcodec_open2(impl_->codec, decoder, nullptr) < 0) {
        ThrowDVDErrMsg(kMovieDecodeFailed, "No decoder for the sound of the movie" + quoted + ".");
    }
    // The first setup uses the codec's declared input; frames that later differ trigger a new
    // setup in DecodeMore.
    if (!impl_->SetUpResampler(impl_->codec->ch_layout, impl_->codec->sample_fmt,
                               impl_->codec->sample_rate, channels_)) {
        ThrowDVDErrMsg(kMovieDecodeFailed, "Cannot resample the sound of the movie" + quoted + ".");
    }
    impl_->packet = av_packet_alloc();
    impl_->frame = av_frame_alloc();
    if (impl_->packet == nullptr || impl_->frame == nullptr)
        ThrowDVDErrMsg(kMovieDecodeFailed, "Out of memory.");

    // Stream timestamps are in time_base units: with 1/48000, a start_time of 24000 gives 0.5
    // seconds.
    const double time_base = av_q2d(stream->time_base);
    if (stream->start_time != AV_NOPTS_VALUE) start_seconds_ = stream->start_time * time_base;
    double duration = 0;
    // The stream's own duration comes first; else the container's, counted in AV_TIME_BASE units
    // (90,000,000 gives 90 s).
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        duration = stream->duration * time_base;
    } else if (impl_->format->duration > 0) {
        duration = static_cast<double>(impl_->format->duration) / AV_TIME_BASE;
    }
    end_seconds_ = start_seconds_ + duration;
    // Rounded to whole frames: 90 s gives 4,320,000; 0 when neither duration is known.
    estimated_frames_ = static_cast<int64_t>(duration * kOutputRate + 0.5);
}

MovieAudioDecoder::~MovieAudioDecoder() = default;

// Adds at least one converted frame to pending_ and answers true, or answers false once decoder
// and resampler hold nothing more.
bool MovieAudioDecoder::DecodeMore() {
    Impl& m = *impl_;
    const std::string quoted = " \"" + path_ + "\"";
    while (true) {
        if (!m.decoder_done) {
            // Frames are taken before any new packet is read, so the decoder's output is emptied
            // first.
            const int r = avcodec_receive_frame(m.codec, m.frame);
            if (r == 0) {
                // A stream may change its layout, format or rate between frames (MPEG audio
                // turning mono): what the resampler holds is delivered and it is set up again,
                // so that it never reads a channel the frame does not have.
                if (!m.Fits(*m.frame)) {
                    DrainResampler();
                    if (!m.SetUpResampler(m.frame->ch_layout, m.frame->format, m.frame->sample_rate,
                                          channels_)) {
                        av_frame_unref(m.frame);
                        ThrowDVDErrMsg(kMovieDecodeFailed,
                                       "Cannot resample the sound of" + quoted + ".");
                    }
                }
                // An upper bound on the output for this input, counting what the resampler already
                // buffers.
                const int room = swr_get_out_samples(m.resampler, m.frame->nb_samples);
                const size_t start = pending_.size();
                pending_.resize(start + static_cast<size_t>(room) * channels_);
                // pending_ holds int16 values; swr_convert writes bytes into the single
                // interleaved plane.
                uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data() + start);
                const int got = swr_convert(m.resampler, &out, room,
                                            const_cast<const uint8_t**>(m.frame->extended_data),
                                            m.frame->nb_samples);
                // The frame is released before the check below can throw.
                av_frame_unref(m.frame);
                if (got < 0)
                    ThrowDVDErrMsg(kMovieDecodeFailed,
                                   "Cannot resample the sound of" + quoted + ".");
                // Shrinks to what was actually written, which can be below room.
                pending_.resize(start + static_cast<size_t>(got) * channels_);
                if (got > 0) return true;
                // The resampler may keep all of a short frame in its buffer and write nothing;
                // decoding simply goes on.
                continue;
            }
            // EOF from the decoder comes only after the null packet has drained it.
            if (r == AVERROR_EOF) {
                m.decoder_done = true;
                continue;
            }
            if (r != AVERROR(EAGAIN)) {
                ThrowDVDErrMsg(kMovieDecodeFailed,
                               "Cannot decode the sound of" + quoted + ": " + AvErrorText(r));
            }
            // The decoder wants input.
            if (m.input_done) {
                ThrowDVDErrMsg(kMovieDecodeFailed, "The decoder stalled on" + quoted + ".");
            }
            const int read = av_read_frame(m.format, m.packet);
            if (read == AVERROR_EOF) {
                m.input_done = true;
                // A null packet puts the decoder into draining mode; its return value is not
                // checked.
                avcodec_send_packet(m.codec, nullptr);
                continue;
            }
            if (read < 0)
                ThrowDVDErrMsg(kMovieOpenFailed,
                               "Cannot read the movie" + quoted + ": " + AvErrorText(read));
            int sent = 0;
            // Packets of other streams are dropped with sent left at 0.
            if (m.packet->stream_index == m.stream) sent = avcodec_send_packet(m.codec, m.packet);
            av_packet_unref(m.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                ThrowDVDErrMsg(kMovieDecodeFailed,
                               "Cannot decode the sound of" + quoted + ": " + AvErrorText(sent));
            }
            continue;
        }
        // Reached only after the decoder has drained: the first time flushes the resampler, every
        // later call answers false.
        if (m.resampler_done) return false;
        m.resampler_done = true;
        return DrainResampler();
    }
}

// Asked with 0 input samples, swr_get_out_samples gives how many samples the resampler still
// buffers.
bool MovieAudioDecoder::DrainResampler() {
    SwrContext* resampler = impl_->resampler;
    const int room = swr_get_out_samples(resampler, 0);
    if (room <= 0) return false;
    const size_t start = pending_.size();
    pending_.resize(start + static_cast<size_t>(room) * channels_);
    uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data() + start);
    // A null input tells swr_convert to flush what it buffers.
    const int got = swr_convert(resampler, &out, room, nullptr, 0);
    // A negative result counts as nothing written.
    pending_.resize(start + static_cast<size_t>(std::max(got, 0)) * channels_);
    return got > 0;
}

// Fewer than frames come back only at the end of the track; after that every call answers 0.
int64_t MovieAudioDecoder::Read(int16_t* samples, int64_t frames) {
    int64_t done = 0;
    while (done < frames) {
        // Stereo with 1000 values and pending_first_ at 600 gives 200 frames left.
        const int64_t available =
            static_cast<int64_t>(pending_.size() - pending_first_) / channels_;
        if (available == 0) {
            // The drained buffer is emptied and reused rather than growing without limit.
            pending_.clear();
            pending_first_ = 0;
            // finished_ keeps later calls from decoding again after the track ended.
            if (finished_ || !DecodeMore()) {
                finished_ = true;
                break;
            }
            continue;
        }
        const int64_t take = std::min(available, frames - done);
        std::memcpy(samples + done * channels_, pending_.data() + pending_first_,
                    static_cast<size_t>(take * channels_) * sizeof(int16_t));
        pending_first_ += static_cast<size_t>(take * channels_);
        done += take;
    }
    return done;
}

}  // namespace lumora
