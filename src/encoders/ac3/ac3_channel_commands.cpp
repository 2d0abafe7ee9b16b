// The core's commands on the channel buffers, ahead of the encode: de-emphasis and phase shift.
#include "encoders/ac3/ac3_encoder_core.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

// 50/15 us de-emphasis, y[n] = b0·x[n] + b1·x[n-1] - a1·y[n-1]: (a1, b0, b1) by fscod.
constexpr double kDeemphasis[3][3] = {
    {-0.656129, 0.448545, -0.104808},
    {-0.630563, 0.460455, -0.0912297},
    {-0.524178, 0.515986, -0.0406166},
};

// The encoder-channel mask from the same acmod and LFE bits of the mode word that SetUp reads.
uint8_t ChannelsOf(const AC3ChannelParams& params) {
    return EncoderChannelMask(params.mode & 7, (params.mode >> 3) & 1);
}

// Every channel the mode word names has a buffer and a forward stride.
bool Described(const AC3ChannelParams& params, uint8_t mask) {
    for (int ch = 0; ch < 6; ++ch) {
        if (((mask >> ch) & 1) &&
            (params.channel[ch] == nullptr || params.stride[ch] < 1 || params.offset[ch] < 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Filters the named channels in place. It returns -1 for a negative count or an incomplete
// description, and throws for fscod 3. Filter memories persist per channel across calls, so
// successive calls continue one signal; zero samples change nothing.
int Ac3EncoderCore::Deemphasise(const AC3ChannelParams& params) {
    if (params.samples < 0) return -1;
    const int fscod = (params.mode >> 12) & 3;
    if (fscod == 3) ThrowBRErrMsg(2, "dmph: Illegal sample rate code");
    // Memories are cleared only on the first call that gets this far, even if the description is
    // then rejected.
    if (!deemphasis_ready_) {
        deemphasis_x1_.fill(0.0);
        deemphasis_y1_.fill(0.0);
        deemphasis_ready_ = true;
    }
    const uint8_t mask = ChannelsOf(params);
    if (!Described(params, mask)) return -1;
    const double* c = kDeemphasis[fscod];
    for (int ch = 0; ch < 6; ++ch) {
        if (!((mask >> ch) & 1)) continue;
        double* x = params.channel[ch] + params.offset[ch];
        const ptrdiff_t stride = params.stride[ch];
        double x1 = deemphasis_x1_[ch], y1 = deemphasis_y1_[ch];
        for (int n = 0; n < params.samples; ++n) {
            double& v = x[n * stride];
            const double y = c[1] * v + c[2] * x1 - c[0] * y1;
            x1 = v;
            y1 = y;
            v = y;
        }
        deemphasis_x1_[ch] = x1;
        deemphasis_y1_[ch] = y1;
    }
    return 0;
}

// Feeds the shifter one run of kRun samples at a time, so the count must be a multiple of kRun.
// Channels outside the mask get null start pointers. The shifter is cleared only on first use, not
// on each call.
int Ac3EncoderCore::ShiftPhase(const AC3ChannelParams& params) {
    constexpr int kRun = SurroundPhaseShifter::kRun;
    const uint8_t mask = ChannelsOf(params);
    if (params.samples < 0 || params.samples % kRun != 0 || !Described(params, mask)) return -1;
    if (!shifter_ready_) {
        shifter_->Clear();
        shifter_ready_ = true;
    }
    const bool shift = (params.mode & kModePhaseShift) != 0;
    const bool attenuate = (params.mode & kModeSurroundAttenuation) != 0;
    for (int run = 0; run < params.samples / kRun; ++run) {
        std::array<double*, 6> start{};
        for (int ch = 0; ch < 6; ++ch) {
            if ((mask >> ch) & 1) {
                start[ch] = params.channel[ch] + params.offset[ch] +
                            static_cast<ptrdiff_t>(run) * kRun * params.stride[ch];
            }
        }
        shifter_->Run(start, params.stride, mask, shift, attenuate);
    }
    return 0;
}

}  // namespace lumora::ac3
