// The forward MDCT (and analysis MDST) of AC-3 audio blocks.
#pragma once

#include <array>

namespace lumora::ac3 {

/// The A/52 forward transforms of one windowed block of 512 samples: 256 cosine (MDCT)
/// coefficients as A/52 defines them, and the matching sine (MDST) coefficients used only for
/// analysis. Long blocks use one 512-point transform, switched blocks two interleaved 256-point
/// transforms. Each is computed as a DCT-IV (DST-IV) of a quarter-length complex FFT.
class Ac3Transform {
  public:
    Ac3Transform();

    /// Windowed samples in, 256 cosine and 256 sine coefficients out (sine may be null).
    void Long(const double* windowed, double* cosine, double* sine);
    /// As Long, with the two short transforms interleaved (even bins first transform).
    void Short(const double* windowed, double* cosine, double* sine);

  private:
    struct Plan {
        int size = 0;  // complex FFT points
        std::array<double, 128> pre_re{}, pre_im{}, post_re{}, post_im{};
        std::array<int, 128> reversed{};
        // Twiddles of each butterfly stage in the order the stage uses them (span + j).
        std::array<double, 128> stage_re{}, stage_im{};
    };

    static void MakePlan(Plan& plan, int points);
    // Transforms of a 2M-sample block (standard MDCT phase) through a DCT-IV of M points.
    void Mdct(const Plan& plan, const double* x, double* cosine, double* sine, double scale);
    void DctIv(const Plan& plan, const double* in, double* out);

    Plan long_, short_;
    std::array<double, 256> fold_{}, alternate_{}, reverse_out_{};
    std::array<double, 128> work_re_{}, work_im_{};
    std::array<double, 512> rotated_{};
};

}  // namespace lumora::ac3
