/*
 * Chooses, for every 16 x 16 luma macroblock of a P or B picture, a prediction direction, a motion
 * type and vectors, or intra coding. EstimateMotion walks the macroblocks in raster order and
 * hands each to EstimateP or EstimateB, which ask an Estimator bound to the context and current
 * picture for one estimate per direction. Each estimate comes from FullSearch: a full-sample
 * spiral search on the source plane, then a half-sample refinement on the reference plane, once
 * for the frame and, unless frame prediction is forced, once per current field against both
 * reference fields. Candidates compare by SAD; the chosen prediction's SSE then decides on intra
 * coding.
 */
#include "encoders/video/motion_estimation.h"

#include <algorithm>

#include "encoders/video/block_distance.h"

namespace lumora {
namespace {

// Compared with SSE over 256 luma samples (a 16 x 16 block or two 16 x 8 fields), so a prediction
// can turn intra only at a mean squared error of at least 9 per sample.
constexpr int kIntraThreshold = 9 * 256;

// A best match: its SAD and its vector in half samples (field vectors in field units here).
struct Match {
    int distance = 0;
    int dx = 0;
    int dy = 0;
};

// One plane searched as a frame or as one field.
struct SearchPlane {
    const uint8_t* source;     // searched at full samples
    const uint8_t* reference;  // refined at half samples
    int stride;
    // Largest top-left column a block may take and still lie inside the plane.
    int max_x;  // largest top-left column
    int max_y;  // largest top-left row
};

Match FullSearch(const SearchPlane& plane, const uint8_t* current, int current_stride, int i, int j,
                 int sx, int sy, int h) {
    const int low_x = std::max(i - sx, 0), high_x = std::min(i + sx, plane.max_x);
    const int low_y = std::max(j - sy, 0), high_y = std::min(j + sy, plane.max_y);
    const auto source_at = [&](int x, int y) {
        return ReferenceBlock{plane.source + static_cast<intptr_t>(y) * plane.stride + x,
                              plane.stride, 0, 0};
    };
    int best_x = i, best_y = j;
    // The centre's SAD seeds the search, and each later call gets the best so far as its last
    // argument.
    int best = BlockSad(source_at(i, j), current, current_stride, h, 65536);
    // Rings run to the larger half-width; positions outside the clipped window, including those of
    // rings past the smaller half-width, fail the test below and are skipped.
    for (int l = 1; l <= std::max(sx, sy); ++l) {
        int x = i - l, y = j - l;
        for (int k = 0; k < 8 * l; ++k) {
            if (x >= low_x && x <= high_x && y >= low_y && y <= high_y) {
                const int d = BlockSad(source_at(x, y), current, current_stride, h, best);
                if (d < best) {
                    best = d;
                    best_x = x;
                    best_y = y;
                }
            }
            if (k < 2 * l) {
                ++x;
            } else if (k < 4 * l) {
                ++y;
            } else if (k < 6 * l) {
                --x;
            } else {
                --y;
            }
        }
    }
    // 65536 is above any 16-column SAD of 8-bit samples (at most 65280 for 16 rows), so the first
    // position tried replaces it.
    Match match{65536, 0, 0};
    const int center_x = 2 * best_x, center_y = 2 * best_y;
    for (int y = center_y - 1; y <= center_y + 1; ++y) {
        for (int x = center_x - 1; x <= center_x + 1; ++x) {
            // Half positions left of or above the plane, or past twice the last top-left position,
            // are skipped, since they would need samples beyond the plane.
            if (x < 0 || y < 0 || x > 2 * plane.max_x || y > 2 * plane.max_y) continue;
            const ReferenceBlock block{
                plane.reference + static_cast<intptr_t>(y >> 1) * plane.stride + (x >> 1),
                plane.stride, x & 1, y & 1};
            const int d = BlockSad(block, current, current_stride, h, match.distance);
            // Vectors are returned relative to (2i, 2j), in half samples.
            if (d < match.distance) match = {d, x - 2 * i, y - 2 * j};
        }
    }
    return match;
}

// Everything one direction offers a macroblock: the best frame match and, per field of the
// macroblock, the better reference field.
struct DirectionEstimate {
    Match frame;
    Match field[2];
    int field_select[2] = {0, 1};
    // Sum of both fields' chosen distances; left at 0 when Estimate stops after the frame search.
    int field_cost = 0;
};

// Holds references to the context and the current picture, so it must not outlive either; every
// method works on luma and addresses a macroblock by its top-left sample (i, j).
class Estimator {
  public:
    Estimator(const EncoderContext& c, const FrameStore& current) : c_(c), current_(current) {}

    ReferenceBlock FrameBlock(const FrameStore& reference, int i, int j, const Match& m) const {
        // The half-sample position splits into a whole sample and a half flag: i = 32, dx = -3
        // gives x = 61, column 30 with the half flag set, halfway to column 31.
        const int x = 2 * i + m.dx, y = 2 * j + m.dy;
        return {reference.y.data() + static_cast<intptr_t>(y >> 1) * c_.width + (x >> 1), c_.width,
                x & 1, y & 1};
    }

    ReferenceBlock FieldBlock(const FrameStore& reference, int select, int i, int j,
                              const Match& m) const {
        // j is a multiple of 16, so 2 * (j / 2) is the macroblock's top field row in half samples;
        // a field starts select rows down and steps two frame rows at a time, hence the doubled
        // stride.
        const int x = 2 * i + m.dx, y = 2 * (j / 2) + m.dy;
        const uint8_t* field = reference.y.data() + select * c_.width;
        return {field + static_cast<intptr_t>(y >> 1) * 2 * c_.width + (x >> 1), 2 * c_.width,
                x & 1, y & 1};
    }

    const uint8_t* Current(int i, int j, int parity = 0) const {
        // With a stride of 2 * width, parity 1 walks the macroblock's bottom-field rows.
        return current_.y.data() + static_cast<intptr_t>(j + parity) * c_.width + i;
    }

    Match FrameSearch(const FrameStore& source, const FrameStore& reference, int i, int j, int sx,
                      int sy) const {
        const SearchPlane plane{source.y.data(), reference.y.data(), c_.width, c_.width - 16,
                                c_.height - 16};
        return FullSearch(plane, Current(i, j), c_.width, i, j, sx, sy, 16);
    }

    DirectionEstimate Estimate(const FrameStore& source, const FrameStore& reference, int i, int j,
                               int sx, int sy, bool frame_only) const {
        DirectionEstimate e;
        e.frame = FrameSearch(source, reference, i, j, sx, sy);
        // The field members keep their defaults when only frame prediction is allowed.
        if (frame_only) return e;
        for (int parity = 0; parity < 2; ++parity) {
            Match candidates[2];
            for (int select = 0; select < 2; ++select) {
                // Reference field select is every second row from row select, height / 2 rows
                // tall, so the last top-left row of an 8-row block is height / 2 - 8; the vertical
                // window is halved into field rows.
                const SearchPlane plane{source.y.data() + select * c_.width,
                                        reference.y.data() + select * c_.width, 2 * c_.width,
                                        c_.width - 16, c_.height / 2 - 8};
                candidates[select] =
                    FullSearch(plane, Current(i, j, parity), 2 * c_.width, i, j / 2, sx, sy / 2, 8);
            }
            const int same = parity, other = 1 - parity;
            // Ties go to the reference field of the same parity.
            const int chosen =
                candidates[same].distance <= candidates[other].distance ? same : other;
            e.field[parity] = candidates[chosen];
            e.field_select[parity] = chosen;
            e.field_cost += candidates[chosen].distance;
        }
        return e;
    }

    // Searches compare SAD; the prediction finally chosen is measured again as SSE against the
    // reference.
    int FrameSse(const FrameStore& reference, int i, int j, const Match& m) const {
        return BlockSse(FrameBlock(reference, i, j, m), Current(i, j), c_.width, 16);
    }

    int FieldSse(const FrameStore& reference, int i, int j, const DirectionEstimate& e) const {
        int sum = 0;
        for (int parity = 0; parity < 2; ++parity) {
            sum += BlockSse(FieldBlock(reference, e.field_select[parity], i, j, e.field[parity]),
                            Current(i, j, parity), 2 * c_.width, 8);
        }
        return sum;
    }

    // squared picks SSE for the final error, or SAD for comparison with the search distances.
    int InterpolatedFrame(const FrameStore& forward, const FrameStore& backward, int i, int j,
                          const Match& f, const Match& b, bool squared) const {
        const ReferenceBlock fb = FrameBlock(forward, i, j, f), bb = FrameBlock(backward, i, j, b);
        return squared ? BlockSseInterpolated(fb, bb, Current(i, j), c_.width, 16)
                       : BlockSadInterpolated(fb, bb, Current(i, j), c_.width, 16);
    }

    int InterpolatedField(const FrameStore& forward, const FrameStore& backward, int i, int j,
                          const DirectionEstimate& f, const DirectionEstimate& b,
                          bool squared) const {
        int sum = 0;
        for (int parity = 0; parity < 2; ++parity) {
            const ReferenceBlock fb =
                FieldBlock(forward, f.field_select[parity], i, j, f.field[parity]);
            const ReferenceBlock bb =
                FieldBlock(backward, b.field_select[parity], i, j, b.field[parity]);
            sum += squared ? BlockSseInterpolated(fb, bb, Current(i, j, parity), 2 * c_.width, 8)
                           : BlockSadInterpolated(fb, bb, Current(i, j, parity), 2 * c_.width, 8);
        }
        return sum;
    }

  private:
    const EncoderContext& c_;
    const FrameStore& current_;
};

void SetFrameVector(MacroblockInfo& mb, int s, const Match& m) {
    mb.MV[0][s][0] = m.dx;
    mb.MV[0][s][1] = m.dy;
}

// Field vectors are kept in frame units vertically.
void SetFieldVectors(MacroblockInfo& mb, int s, const DirectionEstimate& e) {
    // A field dy counts half field rows; doubling it gives frame units, so 3 (1.5 field rows) is
    // stored as 6.
    for (int parity = 0; parity < 2; ++parity) {
        mb.MV[parity][s][0] = e.field[parity].dx;
        mb.MV[parity][s][1] = 2 * e.field[parity].dy;
        mb.mv_field_sel[parity][s] = e.field_select[parity];
    }
}

// Searches the old source and measures on the old reference; field prediction wins only when
// strictly cheaper than frame, then intra, forward prediction and the zero vector are weighed.
void EstimateP(const Estimator& est, bool frame_only, const MotionData& w,
               const ReferencePictures& refs, int i, int j, MacroblockInfo& mb) {
    const FrameStore& reference = *refs.old_reference;
    const DirectionEstimate e = est.Estimate(*refs.old_source, reference, i, j, w.forward_window_x,
                                             w.forward_window_y, frame_only);
    int vmc;
    if (!frame_only && e.field_cost < e.frame.distance) {
        mb.motion_type = kMotionField;
        SetFieldVectors(mb, 0, e);
        vmc = est.FieldSse(reference, i, j, e);
    } else {
        mb.motion_type = kMotionFrame;
        SetFrameVector(mb, 0, e.frame);
        vmc = est.FrameSse(reference, i, j, e.frame);
    }
    // Intra when the prediction's SSE exceeds the variance and reaches the threshold; mb.var then
    // still holds the variance.
    if (vmc > mb.var && vmc >= kIntraThreshold) {
        mb.mb_type = kMbIntra;
        return;
    }
    const int e0 = est.FrameSse(reference, i, j, Match{});
    // The vector is kept only when the zero vector's error is above 5/4 of it and reaches the
    // threshold: vmc = 3000 with e0 = 3600 gives 14400 against 15000, so the zero vector wins; e0
    // = 4000 gives 16000 and keeps the vector.
    if (4 * e0 > 5 * vmc && e0 >= kIntraThreshold) {
        mb.mb_type = kMbForward;
        mb.var = vmc;
        return;
    }
    // No prediction flags: frame motion with a zero vector, and var becomes the zero vector's
    // error.
    mb.mb_type = 0;
    mb.motion_type = kMotionFrame;
    mb.MV[0][0][0] = mb.MV[0][0][1] = 0;
    mb.var = e0;
}

// Estimates both directions, forward from the old pictures and backward from the new, then picks
// forward, backward or interpolated prediction.
void EstimateB(const Estimator& est, bool frame_only, const MotionData& w,
               const ReferencePictures& refs, int i, int j, MacroblockInfo& mb) {
    const FrameStore& forward = *refs.old_reference;
    const FrameStore& backward = *refs.new_reference;
    const DirectionEstimate f = est.Estimate(*refs.old_source, forward, i, j, w.forward_window_x,
                                             w.forward_window_y, frame_only);
    const DirectionEstimate b = est.Estimate(*refs.new_source, backward, i, j, w.backward_window_x,
                                             w.backward_window_y, frame_only);
    int vmc;
    // With frame prediction only, the three candidates compare by SSE; ties go to forward first,
    // then to backward over interpolated.
    if (frame_only) {
        const int vmcf = est.FrameSse(forward, i, j, f.frame);
        const int vmcr = est.FrameSse(backward, i, j, b.frame);
        const int vmci = est.InterpolatedFrame(forward, backward, i, j, f.frame, b.frame, true);
        mb.motion_type = kMotionFrame;
        if (vmcf <= vmcr && vmcf <= vmci) {
            mb.mb_type = kMbForward;
            vmc = vmcf;
        } else if (vmci < vmcr) {
            mb.mb_type = kMbForward | kMbBackward;
            vmc = vmci;
        } else {
            mb.mb_type = kMbBackward;
            vmc = vmcr;
        }
        // Both vectors are stored whatever the chosen type.
        SetFrameVector(mb, 0, f.frame);
        SetFrameVector(mb, 1, b.frame);
    } else {
        // Here candidates compare by SAD, each interpolated one against both directions' frame and
        // field distances; every comparison is strict, so a tie passes to the next option and
        // backward field prediction takes whatever is left.
        const int interpolated_frame =
            est.InterpolatedFrame(forward, backward, i, j, f.frame, b.frame, false);
        const int interpolated_field = est.InterpolatedField(forward, backward, i, j, f, b, false);
        const int ff = f.frame.distance, fl = f.field_cost;
        const int bf = b.frame.distance, bl = b.field_cost;
        const bool forward_frame_beats_rest = ff < fl && ff < bf && ff < bl;
        if (interpolated_frame < interpolated_field && interpolated_frame < ff &&
            interpolated_frame < fl && interpolated_frame < bf && interpolated_frame < bl) {
            mb.mb_type = kMbForward | kMbBackward;
            mb.motion_type = kMotionFrame;
            // The chosen prediction's SSE is computed afresh for the intra decision.
            vmc = est.InterpolatedFrame(forward, backward, i, j, f.frame, b.frame, true);
        } else if (interpolated_field < ff && interpolated_field < fl && interpolated_field < bf &&
                   interpolated_field < bl) {
            mb.mb_type = kMbForward | kMbBackward;
            mb.motion_type = kMotionField;
            vmc = est.InterpolatedField(forward, backward, i, j, f, b, true);
        } else if (forward_frame_beats_rest) {
            mb.mb_type = kMbForward;
            mb.motion_type = kMotionFrame;
            vmc = est.FrameSse(forward, i, j, f.frame);
        } else if (fl < bf && fl < bl) {
            mb.mb_type = kMbForward;
            mb.motion_type = kMotionField;
            vmc = est.FieldSse(forward, i, j, f);
        } else if (bf < bl) {
            mb.mb_type = kMbBackward;
            mb.motion_type = kMotionFrame;
            vmc = est.FrameSse(backward, i, j, b.frame);
        } else {
            mb.mb_type = kMbBackward;
            mb.motion_type = kMotionField;
            vmc = est.FieldSse(backward, i, j, b);
        }
        if (mb.motion_type == kMotionFrame) {
            SetFrameVector(mb, 0, f.frame);
            SetFrameVector(mb, 1, b.frame);
        } else {
            SetFieldVectors(mb, 0, f);
            SetFieldVectors(mb, 1, b);
        }
    }
    // The same intra test as in P pictures; otherwise var becomes the chosen prediction's SSE.
    if (vmc > mb.var && vmc >= kIntraThreshold) {
        mb.mb_type = kMbIntra;
        return;
    }
    mb.var = vmc;
}

}  // namespace

void EstimateMotion(const EncoderContext& c, int picture_type, const MotionData& windows,
                    const ReferencePictures& refs, const FrameStore& current,
                    std::vector<MacroblockInfo>& macroblocks) {
    macroblocks.assign(static_cast<size_t>(c.mb_width) * c.mb_height, MacroblockInfo{});
    const Estimator estimator(c, current);
    // Indexed by picture type 1 to 3; nonzero limits the search to frame prediction.
    const bool frame_only = c.frame_pred_frame_dct[picture_type];
    int k = 0;
    // width and height are whole macroblocks, so the loops cover exactly mb_width * mb_height
    // entries, k counting them in raster order.
    for (int j = 0; j < c.height; j += 16) {
        for (int i = 0; i < c.width; i += 16, ++k) {
            MacroblockInfo& mb = macroblocks[k];
            // Only the choice of intra coding in predicted pictures looks at the variance.
            if (picture_type != kPictureI) mb.var = BlockVariance(estimator.Current(i, j), c.width);
            if (picture_type == kPictureP) {
                EstimateP(estimator, frame_only, windows, refs, i, j, mb);
            } else if (picture_type == kPictureB) {
                EstimateB(estimator, frame_only, windows, refs, i, j, mb);
            }
        }
    }
}

}  // namespace lumora
