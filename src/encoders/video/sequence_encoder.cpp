/*
 * Encodes a run of pictures into one stream. After the sequence headers it takes each picture in
 * coding order, reads the input picture of its display number, estimates motion, forms the
 * prediction, picks DCT types and codes the picture. Sources and reconstructions rotate between
 * the old, new and aux stores of EncoderBuffers. That storage can be kept across sequences, so its
 * memory is reused.
 */
#include "encoders/video/sequence_encoder.h"

#include <algorithm>
#include <utility>

#include "encoders/video/motion_estimation.h"
#include "encoders/video/picture_coder.h"
#include "encoders/video/picture_reader.h"
#include "encoders/video/picture_statistics.h"
#include "encoders/video/prediction.h"
#include "encoders/video/sequence_headers.h"
#include "encoders/video/vbv_model.h"
#include "runtime/debug_output.h"
#include "streams/mpeg/bit_writer.h"

namespace lumora {
namespace {

// Every sample of a store is written before it is read (source by the reader, prediction by
// the prediction of every macroblock, reconstruction by every block), so a store kept from an
// earlier sequence need not be cleared.
void Size(FrameStore& store, int width, int height) {
    // The chroma planes hold a quarter of the luma area: a 720 x 576 store has 360 x 288 in cb and
    // in cr.
    store.y.resize(static_cast<size_t>(width) * height);
    store.cb.resize(static_cast<size_t>(width / 2) * (height / 2));
    store.cr.resize(store.cb.size());
}

}  // namespace

void EncoderBuffers::Prepare(const EncoderContext& c) {
    for (FrameStore* store : {&new_reference, &new_source, &prediction}) {
        Size(*store, c.width, c.height);
    }
    for (FrameStore* store : {&old_reference, &aux_reference, &old_source, &aux_source}) {
        if (c.frame_count > 1) {
            Size(*store, c.width, c.height);
        } else {
            *store = FrameStore();
        }
    }
}

std::vector<uint8_t> EncodeSequence(const EncoderContext& c, PictureSource& pictures) {
    EncoderBuffers buffers;
    EncodeSequence(c, pictures, buffers);
    return std::move(buffers.stream);
}

const std::vector<uint8_t>& EncodeSequence(const EncoderContext& c, PictureSource& pictures,
                                           EncoderBuffers& stores) {
    CheckEncoderParameters(c);
    // The writer takes over the last stream's buffer and reuses its capacity.
    BitWriter out(std::move(stores.stream));
    VbvModel vbv(c);
    stores.Prepare(c);
    std::vector<MacroblockInfo>& macroblocks = stores.macroblocks;

    PutSequenceHeader(out, c);
    if (!c.mode.mpeg1) {
        PutSequenceExtension(out, c);
        PutSequenceDisplayExtension(out, c);
    }
    // Statistics need every reconstruction; without them a picture is rebuilt only when a later
    // one predicts from it (an I or P picture before the last).
    const bool statistics = DebugOutputWanted();
    const int M = c.M;
    for (int i = 0; i < c.frame_count; ++i) {
        // f0 is the coding number of the first picture of this picture's group, held at 0 or
        // above: with N = 12 and M = 3, i = 10 gives 12 - 2 = 10, and i = 1 gives 0.
        const int f0 = std::max(c.N * ((i + M - 1) / c.N) - (M - 1), 0);
        PictureSetup setup;
        MotionData windows;
        FrameStore* source;
        FrameStore* reconstruction;
        int display;
        if (i == 0 || (i - 1) % M == 0) {
            if (i > 0) {
                std::swap(stores.old_source, stores.new_source);
                std::swap(stores.old_reference, stores.new_reference);
            }
            source = &stores.new_source;
            reconstruction = &stores.new_reference;
            // A reference is shown M - 1 pictures after its coding number, clamped to the last
            // frame: with M = 3, coding number 4 shows frame 6.
            display = std::min(i == 0 ? 0 : i + M - 1, c.frame_count - 1);
            if (i == f0) {
                setup.type = kPictureI;
                PutGroupHeader(out, c, f0, i == 0);
            } else {
                setup.type = kPictureP;
                windows = c.motion[0];
                setup.f_codes.forward_hor = windows.forward_hor_f_code;
                setup.f_codes.forward_vert = windows.forward_vert_f_code;
            }
        } else {
            setup.type = kPictureB;
            source = &stores.aux_source;
            reconstruction = &stores.aux_reference;
            // A B picture shows the frame before its coding number. With M = 3, numbers 2 and 3
            // show frames 1 and 2, between references 0 and 3, with windows c.motion[1] and
            // c.motion[2].
            display = i - 1;
            windows = c.motion[(i - 2) % M + 1];
            setup.f_codes = {windows.forward_hor_f_code, windows.forward_vert_f_code,
                             windows.backward_hor_f_code, windows.backward_vert_f_code};
        }
        setup.temporal_reference = display - f0;
        setup.rebuild = statistics || (setup.type != kPictureB && i + 1 < c.frame_count);

        ReadFrame(c, pictures.Picture(display + c.first_frame), *source, stores.reader);
        const ReferencePictures references{&stores.old_source, &stores.new_source,
                                           &stores.old_reference, &stores.new_reference};
        EstimateMotion(c, setup.type, windows, references, *source, macroblocks);
        // For a P picture, the swap above left the previous reference in the old store; for a B
        // picture, the old and new stores hold the references before and after it.
        Predict(c, stores.old_reference, stores.new_reference, macroblocks, stores.prediction);
        DecideDctType(c, setup.type, stores.prediction, *source, macroblocks);
        const int64_t start = out.BitCount();
        CodePicture(c, setup, vbv, *source, stores.prediction, macroblocks, *reconstruction, out);
        if (statistics) {
            ReportPictureStatistics(c, i, display, setup.type, *source, *reconstruction,
                                    macroblocks, out.BitCount() - start);
        }
    }
    PutSequenceEnd(out);
    stores.stream = std::move(out).Release();
    return stores.stream;
}

}  // namespace lumora
