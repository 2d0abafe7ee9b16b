// Encodes a sequence of pictures into an MPEG video elementary stream.
#pragma once

#include <cstdint>
#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"
#include "encoders/video/macroblock.h"
#include "encoders/video/picture_reader.h"

namespace lumora {

/// Supplies the input pictures of a sequence by display number.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    /// The picture of the frame number; it stays valid until the next call.
    virtual RgbPicture Picture(int frame_number) = 0;
};

/// The working storage of a sequence: the seven frame stores, the picture reader's planes, the
/// macroblock decisions and the stream.
/// An encoder that keeps one from sequence to sequence (a still encoder, still after still)
/// spares the system's fresh pages, which a picture's few milliseconds of work would otherwise
/// spend largely in page faults.
struct EncoderBuffers {
    FrameStore new_reference, old_reference, aux_reference;
    FrameStore new_source, old_source, aux_source;
    FrameStore prediction;
    ReaderPlanes reader;
    std::vector<MacroblockInfo> macroblocks;
    std::vector<uint8_t> stream;  ///< the last sequence's stream

    /// Sizes the stores for the context; a sequence of one picture has no use for
    /// the stores of predicted pictures and leaves them empty.
    void Prepare(const EncoderContext& context);
};

/// Encodes context.frame_count pictures into one elementary stream (checks the parameters first).
std::vector<uint8_t> EncodeSequence(const EncoderContext& context, PictureSource& pictures);
/// The same in the given working storage; the stream is buffers.stream, valid until the
/// storage's next sequence.
const std::vector<uint8_t>& EncodeSequence(const EncoderContext& context, PictureSource& pictures,
                                           EncoderBuffers& buffers);

}  // namespace lumora
