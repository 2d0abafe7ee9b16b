#include "encoders/transcoder/m2v_motion_transcoder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#include "encoders/output_file.h"
#include "encoders/still/m2v_frame_encoder.h"
#include "encoders/transcoder/movie_video_decoder.h"
#include "encoders/video/sequence_encoder.h"

namespace lumora {
namespace {

// Raised out of the sequence encoder when the callback asks to stop.
struct StopRequested {};

// Search window and f_code of the motion search: +-7 pixels, within f_code 1's range.
constexpr int kSearchWindow = 7;

// Pictures of the movie in display order, decoded ahead only as far as the encoder asks: a
// B picture needs the picture after it, so a few recent pictures are kept.
class MoviePictures : public PictureSource {
  public:
    MoviePictures(const std::string& path, int count, int width, int height,
                  M2VMotionTranscoder::ProgressCallback callback, void* context)
        : decoder_(path),
          count_(count),
          width_(width),
          height_(height),
          callback_(callback),
          context_(context) {}

    RgbPicture Picture(int number) override {
        while (decoded_ <= number && !ended_) {
            std::vector<uint8_t> rgb;
            if (decoder_.Next(width_, height_, rgb)) {
                kept_[decoded_++] = std::move(rgb);
                Report();
            } else {
                ended_ = true;
            }
        }
        if (kept_.empty()) throw std::runtime_error("the movie has no picture");
        while (kept_.size() > 4 && kept_.begin()->first < number - 2) kept_.erase(kept_.begin());
        // A track that holds fewer pictures than it has packets repeats its last picture.
        auto found = kept_.find(number);
        if (found == kept_.end()) found = std::prev(kept_.end());
        return {width_, height_, found->second.data()};
    }

  private:
    // One report for each picture decoded: the share of the track read so far.
    void Report() {
        const float done = static_cast<float>(std::min(decoded_, count_)) / count_;
        if (callback_ && callback_(context_, done)) throw StopRequested{};
    }

    MovieVideoDecoder decoder_;
    int count_;
    int width_, height_;
    M2VMotionTranscoder::ProgressCallback callback_;
    void* context_;
    std::map<int, std::vector<uint8_t>> kept_;
    int decoded_ = 0;
    bool ended_ = false;
};

}  // namespace

int M2VMotionTranscoder::SetMode(int32_t videoMode, int32_t mpegFormat, uint32_t width,
                                 uint32_t height, int32_t aspect, int32_t progressive) {
    // The still encoder knows which modes and sizes a DVD takes; its mode is the sequence's.
    M2VFrameEncoder check;
    const bool representable = width <= 4096 && height <= 4096;
    if (!representable || (videoMode != 0 && videoMode != 1) ||
        check.SetMode(videoMode, mpegFormat == 1 ? 1 : 0, static_cast<int>(width),
                      static_cast<int>(height), aspect != 1 ? 1 : 0, progressive != 0) != 0) {
        error_ = "Illegal mode and size for DVD.";
        return kTranscoderFailed;
    }
    mode_ = check.Mode();
    error_.clear();
    return 0;
}

void M2VMotionTranscoder::SetCBR(uint32_t bitRate) {
    bitRate_ = bitRate;
}

void M2VMotionTranscoder::StartOnTopField(bool topFirst) {
    topFirst_ = topFirst;
}

void M2VMotionTranscoder::SetDestFile(const std::string& path) {
    destination_ = path;
}

void M2VMotionTranscoder::SetProgressCallback(ProgressCallback callback) {
    callback_ = callback;
}

int M2VMotionTranscoder::EncodeDirectShowFile(const std::string& source, void* context) {
    return Encode(source, context);
}

int M2VMotionTranscoder::EncodeQuicktimeMovie(const std::string& movie, void* context) {
    return Encode(movie, context);
}

int M2VMotionTranscoder::QualityForBitRate(uint32_t bitRate) const {
    // The encoder keeps one quantiser for the whole sequence: about 0.9 / q bits per pixel is
    // what its pictures of natural scenes take, so the rate asked for picks q.
    const double pixels = double(mode_.horizontal_size) * mode_.vertical_size *
                          FrameRateOfCode(mode_.frame_rate_code);
    if (bitRate == 0 || pixels <= 0) return 31;
    const double q = std::ceil(0.9 * pixels / bitRate);
    return static_cast<int>(std::clamp(q, 1.0, 31.0));
}

int M2VMotionTranscoder::Encode(const std::string& source, void* context) {
    try {
        if (destination_.empty()) throw std::runtime_error("no destination file was set");
        if (bitRate_ == 0) throw std::runtime_error("the bit rate must be positive");
        const int count = MovieVideoDecoder::CountPictures(source);
        if (count == 0) throw std::runtime_error("\"" + source + "\" holds no picture");
        EncoderContext c = SetEncoderDefaults(mode_, QualityForBitRate(bitRate_));
        c.frame_count = count;
        c.N = mode_.frame_rate_code == 3 ? 12 : 15;
        c.M = 3;
        c.bit_rate = bitRate_;
        c.top_field_first = topFirst_ ? 1 : 0;
        c.motion.assign(c.M, MotionData{});
        for (MotionData& m : c.motion) {
            m.forward_window_x = m.forward_window_y = kSearchWindow;
            m.backward_window_x = m.backward_window_y = kSearchWindow;
        }
        MoviePictures pictures(source, count, mode_.horizontal_size, mode_.vertical_size, callback_,
                               context);
        const std::vector<uint8_t> stream = EncodeSequence(c, pictures);
        OutputFile file(destination_, kTranscoderFailed);
        file.Write(stream.data(), stream.size(), kTranscoderFailed);
        file.Commit(kTranscoderFailed);
        error_.clear();
        return 0;
    } catch (const StopRequested&) {
        error_ = "Stopped.";
        return kTranscoderStopped;
    } catch (const std::exception& error) {
        error_ = error.what();
        return kTranscoderFailed;
    }
}

}  // namespace lumora
