// Writes the sequence, GOP and picture headers and extensions of the video encoder.
#pragma once

#include "encoders/video/encoder_context.h"
#include "encoders/video/macroblock.h"
#include "streams/mpeg/bit_writer.h"

namespace lumora {

/// Sequence header with the loaded quantiser matrices.
void PutSequenceHeader(BitWriter& out, const EncoderContext& context);
/// MPEG-2 sequence extension.
void PutSequenceExtension(BitWriter& out, const EncoderContext& context);
/// MPEG-2 sequence display extension.
void PutSequenceDisplayExtension(BitWriter& out, const EncoderContext& context);
/// Group of pictures header for frame number frame (time code of the first frame added).
void PutGroupHeader(BitWriter& out, const EncoderContext& context, int frame, bool closed_gop);
/// The 25-bit time code of a frame number at the context's frame rate.
uint32_t TimeCode(const EncoderContext& context, int frame);
/// The picture start code; the vbv_delay is worked out after it.
void PutPictureStartCode(BitWriter& out);
/// The picture header after its start code (and for MPEG-2 the picture coding extension).
void PutPictureHeaders(BitWriter& out, const EncoderContext& context, int picture_type,
                       int temporal_reference, int vbv_delay, const PictureFCodes& f_codes);
/// Sequence end code.
void PutSequenceEnd(BitWriter& out);

}  // namespace lumora
