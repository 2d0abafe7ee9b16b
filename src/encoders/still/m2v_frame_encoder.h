// Encodes one bitmap into an MPEG still file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoders/still/still_bitmap.h"
#include "encoders/video/encoder_context.h"
#include "encoders/video/sequence_encoder.h"

namespace lumora {

/// Encodes one bitmap into a one-picture MPEG-2 (or MPEG-1) still elementary stream file.
/// Each encoder holds its own mode; its quality starts from the last quality any encoder of the
/// process was given, so a quality set stays in force for the next encoder.
class M2VFrameEncoder {
  public:
    /// NTSC, MPEG-2, 720 x 480, 4:3, interlaced.
    M2VFrameEncoder();
    virtual ~M2VFrameEncoder() = default;

    /// Sets the video mode when the combination is legal on a DVD; 0, else -1 (mode unchanged).
    int SetMode(int ntsc, int mpeg2, int width, int height, int wide, int progressive);
    /// Sets the quantiser scale code 1 to 31; 0, else -1 (quality unchanged).
    int SetQuality(int8_t quality);
    /// Sets the path of the stream file; 0, or -1 when it cannot be stored.
    int SetDestination(const std::string& path);
    /// Encodes the bitmap into the destination; 0, else -1 with no destination file left.
    int Encode(const StillBitmap& bitmap);

    /// The text of the last failure (empty after a success).
    const std::string& LastError() const { return error_; }
    /// The mode in force.
    const SequenceMode& Mode() const { return mode_; }
    /// The quality in force.
    int Quality() const { return quality_; }

  private:
    SequenceMode mode_;
    int quality_;
    std::string destination_;
    std::string error_;
    // Kept from one still to the next, released with the encoder.
    std::vector<uint8_t> rgb_;
    EncoderBuffers buffers_;
};

}  // namespace lumora
