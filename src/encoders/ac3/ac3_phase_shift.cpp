#include "encoders/ac3/ac3_phase_shift.h"

#include <algorithm>
#include <cmath>

namespace lumora::ac3 {
namespace {

constexpr int kN = SurroundPhaseShifter::kPoints;
constexpr int kLeftSurround = 3;
constexpr int kRightSurround = 4;
constexpr double kMinus3Db = 0.707106781;
constexpr double kKaiserBeta = 5.0;  // side lobes near -55 dB, ripple about 0.02 dB

// The zeroth-order modified Bessel function of the first kind, by its power series.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; term > 1e-17 * sum; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// Radix-2 complex FFTs of kN points on separate real and imaginary arrays, kernel e^-j. The
// decimation-in-frequency form leaves its output in bit-reversed order and the
// decimation-in-time form takes its input in that order, so a spectrum that is only multiplied
// by another in the same order never needs reordering. An unscaled inverse is a transform with
// the real and imaginary arrays swapped.
class Fft {
  public:
    Fft() {
        // Twiddles of the stage with butterfly span h at h + j: e^(-j·pi·j/h).
        for (int h = 1; h < kN; h *= 2) {
            for (int j = 0; j < h; ++j) {
                cos_[h + j] = std::cos(M_PI * j / h);
                sin_[h + j] = -std::sin(M_PI * j / h);
            }
        }
    }

    // Natural order in, bit-reversed order out.
    void FromNatural(double* re, double* im) const {
        for (int h = kN / 2; h >= 1; h /= 2) {
            for (int start = 0; start < kN; start += 2 * h) {
                for (int j = 0; j < h; ++j) {
                    const int a = start + j, b = a + h;
                    const double dr = re[a] - re[b], di = im[a] - im[b];
                    re[a] += re[b];
                    im[a] += im[b];
                    const double wr = cos_[h + j], wi = sin_[h + j];
                    re[b] = dr * wr - di * wi;
                    im[b] = dr * wi + di * wr;
                }
            }
        }
    }

    // Bit-reversed order in, natural order out.
    void FromReversed(double* re, double* im) const {
        for (int h = 1; h < kN; h *= 2) {
            for (int start = 0; start < kN; start += 2 * h) {
                for (int j = 0; j < h; ++j) {
                    const int a = start + j, b = a + h;
                    const double wr = cos_[h + j], wi = sin_[h + j];
                    const double tr = re[b] * wr - im[b] * wi;
                    const double ti = re[b] * wi + im[b] * wr;
                    re[b] = re[a] - tr;
                    im[b] = im[a] - ti;
                    re[a] += tr;
                    im[a] += ti;
                }
            }
        }
    }

  private:
    std::array<double, kN> cos_{}, sin_{};
};

const Fft& SharedFft() {
    static const Fft fft;
    return fft;
}

// The transformer's frequency response over kN points in bit-reversed order, divided by kN for
// the unscaled inverse.
struct Response {
    std::array<double, kN> re{}, im{};
};

const Response& SharedResponse() {
    static const Response response = [] {
        Response r;
        const auto& taps = SurroundPhaseShifter::Taps();
        for (int n = 0; n < SurroundPhaseShifter::kTaps; ++n) r.re[n] = taps[n] / kN;
        SharedFft().FromNatural(r.re.data(), r.im.data());
        return r;
    }();
    return response;
}

}  // namespace

const std::array<double, SurroundPhaseShifter::kTaps>& SurroundPhaseShifter::Taps() {
    static const std::array<double, kTaps> taps = [] {
        std::array<double, kTaps> h{};
        const double scale = 1.0 / BesselI0(kKaiserBeta);
        for (int n = 0; n < kTaps; ++n) {
            const int m = n - kDelay;
            if (m % 2 == 0) continue;  // the ideal transformer is zero at even distances
            const double u = static_cast<double>(m) / kDelay;
            const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - u * u)) * scale;
            h[n] = 2.0 / (M_PI * m) * window;
        }
        return h;
    }();
    return taps;
}

SurroundPhaseShifter::SurroundPhaseShifter() {
    SharedResponse();  // the tables are made once, not in the first run
}

void SurroundPhaseShifter::Clear() {
    for (auto& h : history_) h.fill(0.0);
}

void SurroundPhaseShifter::Run(const std::array<double*, 6>& start,
                               const std::array<int, 6>& stride, uint8_t mask, bool shift,
                               bool attenuate) {
    for (int ch = 0; ch < 6; ++ch) {
        if (!((mask >> ch) & 1)) continue;
        const bool surround = ch == kLeftSurround || ch == kRightSurround;
        const double gain = attenuate && surround ? kMinus3Db : 1.0;
        for (int i = 0; i < kRun; ++i) input_[ch][i] = gain * start[ch][i * stride[ch]];
    }
    const bool shifting = shift && (mask & ((1 << kLeftSurround) | (1 << kRightSurround))) != 0;
    if (shifting) {
        const auto fill = [&](int ch, std::array<double, kPoints>& part) {
            if ((mask >> ch) & 1) {
                std::copy(history_[ch].begin(), history_[ch].end(), part.begin());
                std::copy(input_[ch].begin(), input_[ch].end(), part.begin() + kHistory);
            } else {
                part.fill(0.0);
            }
        };
        fill(kLeftSurround, re_);
        fill(kRightSurround, im_);
        const Fft& fft = SharedFft();
        const Response& h = SharedResponse();
        fft.FromNatural(re_.data(), im_.data());
        for (int k = 0; k < kN; ++k) {
            const double r = re_[k] * h.re[k] - im_[k] * h.im[k];
            im_[k] = re_[k] * h.im[k] + im_[k] * h.re[k];
            re_[k] = r;
        }
        fft.FromReversed(im_.data(), re_.data());
    }
    for (int ch = 0; ch < 6; ++ch) {
        if (!((mask >> ch) & 1)) continue;
        double* out = start[ch];
        const int s = stride[ch];
        if (shifting && (ch == kLeftSurround || ch == kRightSurround)) {
            // Overlap-save: the last kRun outputs of the circular convolution are exact.
            const double* y = (ch == kLeftSurround ? re_.data() : im_.data()) + kHistory;
            for (int i = 0; i < kRun; ++i) out[i * s] = y[i];
        } else {
            // The input kDelay samples back: still in the history, or already in this run.
            const auto& past = history_[ch];
            for (int i = 0; i < kRun; ++i) {
                const int at = kHistory - kDelay + i;
                out[i * s] = at < kHistory ? past[at] : input_[ch][at - kHistory];
            }
        }
        auto& past = history_[ch];
        std::copy(past.begin() + kRun, past.end(), past.begin());
        std::copy(input_[ch].begin(), input_[ch].end(), past.end() - kRun);
    }
}

}  // namespace lumora::ac3
