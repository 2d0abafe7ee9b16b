#pragma once

#include <cstdint>
#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"

namespace lumora {

/// Supplies the input pictures of a sequence by display number.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    /// The picture of the frame number; it stays valid until the next call.
    virtual RgbPicture Picture(int frame_number) = 0;
};

/// Encodes context.frame_count pictures into one elementary stream (checks the parameters first).
std::vector<uint8_t> EncodeSequence(const EncoderContext& context, PictureSource& pictures);

}  // namespace lumora
