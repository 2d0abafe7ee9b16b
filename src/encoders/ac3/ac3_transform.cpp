#include "encoders/ac3/ac3_transform.h"

#include <cmath>

namespace lumora::ac3 {
namespace {

constexpr double kScale = 2.0;

}  // namespace

Ac3Transform::Ac3Transform() {
    MakePlan(long_, 128);
    MakePlan(short_, 64);
}

void Ac3Transform::MakePlan(Plan& plan, int points) {
    plan.size = points;
    const int m = 2 * points;  // DCT-IV length
    int bits = 0;
    while ((1 << bits) < points) ++bits;
    for (int n = 0; n < points; ++n) {
        const double pre = -M_PI * (4 * n + 1) / (4.0 * m);
        const double post = -M_PI * n / m;
        plan.pre_re[n] = std::cos(pre);
        plan.pre_im[n] = std::sin(pre);
        plan.post_re[n] = std::cos(post);
        plan.post_im[n] = std::sin(post);
        int r = 0;
        for (int b = 0; b < bits; ++b) r |= ((n >> b) & 1) << (bits - 1 - b);
        plan.reversed[n] = r;
    }
    for (int span = 1; span < points; span <<= 1) {
        for (int j = 0; j < span; ++j) {
            plan.stage_re[span + j] = std::cos(-M_PI * j / span);
            plan.stage_im[span + j] = std::sin(-M_PI * j / span);
        }
    }
}

void Ac3Transform::DctIv(const Plan& plan, const double* in, double* out) {
    const int points = plan.size;
    const int m = 2 * points;
    double* re = work_re_.data();
    double* im = work_im_.data();
    for (int n = 0; n < points; ++n) {
        const double a = in[2 * n], b = in[m - 1 - 2 * n];
        const int r = plan.reversed[n];
        re[r] = a * plan.pre_re[n] - b * plan.pre_im[n];
        im[r] = a * plan.pre_im[n] + b * plan.pre_re[n];
    }
    // The first two stages together: their twiddles are 1 and -i.
    for (int start = 0; start < points; start += 4) {
        double* r = re + start;
        double* i = im + start;
        const double sr01 = r[0] + r[1], dr01 = r[0] - r[1];
        const double si01 = i[0] + i[1], di01 = i[0] - i[1];
        const double sr23 = r[2] + r[3], dr23 = r[2] - r[3];
        const double si23 = i[2] + i[3], di23 = i[2] - i[3];
        r[0] = sr01 + sr23;
        i[0] = si01 + si23;
        r[2] = sr01 - sr23;
        i[2] = si01 - si23;
        // (dr23 + j·di23)·(-j) = di23 - j·dr23
        r[1] = dr01 + di23;
        i[1] = di01 - dr23;
        r[3] = dr01 - di23;
        i[3] = di01 + dr23;
    }
    for (int span = 4; span < points; span <<= 1) {
        const double* stage_re = plan.stage_re.data() + span;
        const double* stage_im = plan.stage_im.data() + span;
        for (int start = 0; start < points; start += 2 * span) {
            for (int j = 0; j < span; ++j) {
                const int top = start + j, bottom = top + span;
                const double wr = stage_re[j], wi = stage_im[j];
                const double tr = re[bottom] * wr - im[bottom] * wi;
                const double ti = re[bottom] * wi + im[bottom] * wr;
                re[bottom] = re[top] - tr;
                im[bottom] = im[top] - ti;
                re[top] += tr;
                im[top] += ti;
            }
        }
    }
    for (int k = 0; k < points; ++k) {
        out[2 * k] = re[k] * plan.post_re[k] - im[k] * plan.post_im[k];
        out[m - 1 - 2 * k] = -(re[k] * plan.post_im[k] + im[k] * plan.post_re[k]);
    }
}

void Ac3Transform::Mdct(const Plan& plan, const double* x, double* cosine, double* sine,
                        double scale) {
    const int m = 2 * plan.size;  // coefficients
    const int q = m / 2;          // a quarter of the block
    // Folding for the phase (n + 1/2 + N/4)(k + 1/2): the four quarters a b c d become
    // (-c_r - d, a - b_r) for the cosine and (c_r - d, a + b_r) for the sine kernel.
    for (int n = 0; n < q; ++n) {
        fold_[n] = -x[3 * q - 1 - n] - x[3 * q + n];
        fold_[q + n] = x[n] - x[2 * q - 1 - n];
    }
    DctIv(plan, fold_.data(), cosine);
    for (int k = 0; k < m; ++k) cosine[k] *= scale;
    if (sine == nullptr) return;
    // DST-IV(v)[k] = DCT-IV((-1)^n v[n])[M - 1 - k].
    for (int n = 0; n < q; ++n) {
        const double first = x[3 * q - 1 - n] - x[3 * q + n];
        const double second = x[n] + x[2 * q - 1 - n];
        alternate_[n] = (n & 1) ? -first : first;
        alternate_[q + n] = ((q + n) & 1) ? -second : second;
    }
    DctIv(plan, alternate_.data(), reverse_out_.data());
    for (int k = 0; k < m; ++k) sine[k] = scale * reverse_out_[m - 1 - k];
}

void Ac3Transform::Long(const double* windowed, double* cosine, double* sine) {
    // A/52: X[k] = -2/N sum x[n] cos(2pi/4N (2n+1)(2k+1) + pi/4 (2k+1)), N = 512, doubled
    // because the input arrives halved (0.49975) and decoders give back the coefficients' level.
    Mdct(long_, windowed, cosine, sine, kScale * -2.0 / 512.0);
}

void Ac3Transform::Short(const double* windowed, double* cosine, double* sine) {
    // The short transforms have the phase terms 0 and pi/2 (2k+1) instead of pi/4 (2k+1): a
    // circular shift of N/4 of their 256 samples (with the sign change of the kernel's
    // anti-period) brings each to the standard phase.
    constexpr int kN = 256;
    double* first = rotated_.data();
    double* second = rotated_.data() + kN;
    for (int n = 0; n < kN; ++n) {
        if (n >= kN / 4) {
            first[n - kN / 4] = windowed[n];
        } else {
            first[n + 3 * kN / 4] = -windowed[n];
        }
        if (n < 3 * kN / 4) {
            second[n + kN / 4] = windowed[kN + n];
        } else {
            second[n - 3 * kN / 4] = -windowed[kN + n];
        }
    }
    double c1[128], c2[128], s1[128], s2[128];
    Mdct(short_, first, c1, sine ? s1 : nullptr, kScale * -2.0 / kN);
    Mdct(short_, second, c2, sine ? s2 : nullptr, kScale * -2.0 / kN);
    for (int k = 0; k < 128; ++k) {
        cosine[2 * k] = c1[k];
        cosine[2 * k + 1] = c2[k];
        if (sine) {
            sine[2 * k] = s1[k];
            sine[2 * k + 1] = s2[k];
        }
    }
}

}  // namespace lumora::ac3
