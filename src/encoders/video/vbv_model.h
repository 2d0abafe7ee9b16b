// The video buffer model that sets each picture's vbv_delay.
#pragma once

#include <cstdint>

#include "encoders/video/encoder_context.h"

namespace lumora {

/// The decoder buffer model that gives each picture its vbv_delay.
class VbvModel {
  public:
    explicit VbvModel(const EncoderContext& context) : context_(context) {}

    /// The vbv_delay of the next picture of the type when bit_count bits precede its header end.
    int NextDelay(int picture_type, int64_t bit_count);

  private:
    const EncoderContext& context_;
    double decoding_time_ = 0.0;
    double held_delay_ = 0.0;
    bool first_ = true;
};

}  // namespace lumora
