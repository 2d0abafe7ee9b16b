/*
 * Encodes one bitmap as a one-picture MPEG sequence file. SetMode checks the flags and size with
 * LegalSize and fills a SequenceMode. SetQuality also stores its value in a process-wide atomic
 * that the next encoder starts from. Encode copies the bitmap into the reusable RGB buffer through
 * BitmapPicture, runs EncodeSequence and writes the result through OutputFile. Each public call
 * returns 0 or -1 and leaves its text in error_.
 */
#include "encoders/still/m2v_frame_encoder.h"

#include <unistd.h>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <vector>

#include "encoders/output_file.h"
#include "encoders/video/sequence_encoder.h"

namespace lumora {
namespace {

std::atomic<int> g_last_quality{1};

constexpr char kIllegalMode[] = "Illegal mode and size for DVD.";

// Width 352 takes the system's full or half height and no wide flag; 704 and 720 take only the
// full height and need MPEG-2. PAL 352 x 288 passes, NTSC 720 x 480 with MPEG-1 fails.
bool LegalSize(bool ntsc, bool mpeg2, int width, int height, bool wide) {
    const int full = ntsc ? 480 : 576;
    const int half = ntsc ? 240 : 288;
    if (width == 352) return (height == full || height == half) && !wide;
    if (width == 704 || width == 720) return height == full && mpeg2;
    return false;
}

// The bitmap's pixels as one RGB picture in memory (in the encoder's buffer), handed to the core
// as its only frame.
class BitmapPicture : public PictureSource {
  public:
    BitmapPicture(const StillBitmap& bitmap, std::vector<uint8_t>& rgb)
        : width_(bitmap.Width()), height_(bitmap.Height()), rgb_(rgb) {
        // Three bytes per pixel, rows packed top to bottom: 720 x 480 needs 1,036,800 bytes.
        rgb_.resize(static_cast<size_t>(width_) * height_ * 3);
        for (int row = 0; row < height_; ++row) {
            bitmap.ReadRowRgb(row, rgb_.data() + static_cast<size_t>(row) * width_ * 3);
        }
    }
    // The frame index is ignored: every request gets the same picture.
    RgbPicture Picture(int) override { return {width_, height_, rgb_.data()}; }

  private:
    int width_;
    int height_;
    // A reference to the encoder's rgb_, so the buffer outlives the picture and is reused by the
    // next Encode.
    std::vector<uint8_t>& rgb_;
};

// Any failure to create or write the destination.
constexpr int32_t kStillWriteError = -1;

}  // namespace

M2VFrameEncoder::M2VFrameEncoder() : quality_(g_last_quality.load()) {
    SetMode(1, 1, 720, 480, 0, 0);
}

int M2VFrameEncoder::SetMode(int ntsc, int mpeg2, int width, int height, int wide,
                             int progressive) {
    // Only 0 or 1 is accepted for these flags; progressive counts any nonzero value as set.
    const bool flags_valid =
        (ntsc == 0 || ntsc == 1) && (mpeg2 == 0 || mpeg2 == 1) && (wide == 0 || wide == 1);
    if (!flags_valid || !LegalSize(ntsc, mpeg2, width, height, wide)) {
        error_ = kIllegalMode;
        return -1;
    }
    SequenceMode mode;
    mode.horizontal_size = width;
    mode.vertical_size = height;
    mode.display_horizontal_size = wide ? 540 : width;
    mode.display_vertical_size = height;
    mode.aspect_ratio_information = wide ? 3 : (mpeg2 ? 2 : (ntsc ? 12 : 8));
    mode.mpeg1 = mpeg2 == 0;
    mode.progressive_sequence = progressive != 0;
    mode.video_format = ntsc ? 2 : 1;
    mode.frame_rate_code = ntsc ? 4 : 3;
    mode_ = mode;
    error_.clear();
    return 0;
}

int M2VFrameEncoder::SetQuality(int8_t quality) {
    if (quality < 1 || quality > 31) {
        error_ = "Illegal quality setting.";
        return -1;
    }
    quality_ = quality;
    g_last_quality.store(quality);
    error_.clear();
    return 0;
}

int M2VFrameEncoder::SetDestination(const std::string& path) {
    try {
        destination_ = path;
        return 0;
    } catch (const std::exception& error) {
        // The text is kept to its first 255 characters.
        error_ = std::string(error.what()).substr(0, 255);
        return -1;
    }
}

int M2VFrameEncoder::Encode(const StillBitmap& bitmap) {
    try {
        // Checked here because the mode fixes the picture size; StillEncodeStep sets the mode from
        // the bitmap's own size, so there the two match.
        if (bitmap.Width() != mode_.horizontal_size || bitmap.Height() != mode_.vertical_size) {
            throw std::invalid_argument("Bitmap size does not match the mode.");
        }
        BitmapPicture picture(bitmap, rgb_);
        const std::vector<uint8_t>& stream =
            EncodeSequence(SetEncoderDefaults(mode_, quality_), picture, buffers_);
        // OutputFile removes its own partial file on a throw. The unlink in the catch also covers
        // failures before it opens, when an earlier file stands at the destination.
        OutputFile file(destination_, kStillWriteError);
        file.Write(stream.data(), stream.size(), kStillWriteError);
        file.Commit(kStillWriteError);
        error_.clear();
        return 0;
    } catch (const std::exception& error) {
        // An earlier stream at the destination no longer matches the caller's request.
        ::unlink(destination_.c_str());
        error_ = std::string(error.what()).substr(0, 255);
        return -1;
    }
}

}  // namespace lumora
