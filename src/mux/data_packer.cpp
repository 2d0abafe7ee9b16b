#include "mux/data_packer.h"

#include <sstream>

#include "build/debug_log.h"
#include "mux/data_pack.h"
#include "mux/pack_dumps.h"
#include "mux/pack_queries.h"
#include "planning/planning_error.h"
#include "planning/track_es_accessor.h"
#include "runtime/errors.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora {

namespace {

constexpr uint16_t kSequenceEndBytes = 4;
constexpr uint8_t kSequenceEndCode[kSequenceEndBytes] = {0x00, 0x00, 0x01, 0xB7};
// More leading zeros than this pass the sequence-start check without a start code.
constexpr uint16_t kMostLeadingZeros = 20;

CDataPack::Kind KindOf(PlanStreamType type) {
    switch (type) {
        case PlanStreamType::kVideo:
            return CDataPack::kVideo;
        case PlanStreamType::kAC3:
            return CDataPack::kAC3;
        case PlanStreamType::kMPA:
            return CDataPack::kMPEGAudio;
        case PlanStreamType::kPCM:
            return CDataPack::kLPCM;
        case PlanStreamType::kDTS:
            return CDataPack::kDTS;
        case PlanStreamType::kSPU:
            return CDataPack::kSubpicture;
        case PlanStreamType::kDIVX:
            return CDataPack::kDIVX;
        default:
            break;
    }
    ThrowError("A pack of stream kind " + std::to_string(static_cast<int>(type)) +
               " cannot be written as a data pack.");
}

// True when the payload opens with a start code (at least two zeros, then 01) or with more
// than 20 zeros.
bool StartsWithStartCode(const uint8_t* payload, uint16_t size) {
    if (size == 0 || payload[0] != 0x00) return false;
    uint16_t zeros = 0;
    while (zeros < size && payload[zeros] == 0x00) {
        if (++zeros > kMostLeadingZeros) return true;
    }
    return zeros >= 2 && zeros < size && payload[zeros] == 0x01;
}

[[noreturn]] void FailPack(const char* message, const lumora::Pack& pack) {
    throw pgc_error(message, PGCTime(pack.PTS(), std::string(), std::string()));
}

void DumpPack(CDataPack::Kind kind, const uint8_t* buffer) {
    int32_t category = kDebugAudioPack;
    void (*dump)(std::ostream&, const uint8_t*) = DumpAudioPack;
    if (kind == CDataPack::kVideo) {
        category = kDebugVideoPack;
        dump = DumpVideoPack;
    } else if (kind == CDataPack::kSubpicture) {
        category = kDebugSubpicturePack;
        dump = DumpSubpicturePack;
    } else if (kind == CDataPack::kDIVX) {
        category = kDebugDIVXPack;
        dump = DumpDIVXPack;
    }
    if (!DebugLog::IsCategoryOn(category)) return;
    DebugLog log(category);
    if (log.IsEnabled()) dump(log.Stream(), buffer);
}

// The walk over chunk cursors: it copies the pack's AU cursor, so it allocates. Only a layout
// whose data runs past the end of the pack's first AU before any AU starts needs it.
uint16_t PayloadOffsetByChunkWalk(const Pack& pack) {
    uint32_t offset = 0;
    const ChunkIterator end = pack.ChunkEnd();
    for (ChunkIterator chunk = pack.ChunkBegin(); !(chunk == end); ++chunk) {
        const ChunkKind kind = chunk.Kind();
        if (kind == ChunkKind::kAUData && chunk.Cursor().GetOffset() == 0) break;
        if (kind == ChunkKind::kAUData || kind == ChunkKind::kSequenceEndCode)
            offset += chunk.Size();
    }
    return static_cast<uint16_t>(offset);
}

}  // namespace

uint16_t PayloadOffsetOfFirstAU(const Pack& pack) {
    // The data chunks follow each other in the stream from the pack's cursor. While they stay
    // inside the cursor's AU, each one's offset in that AU is the cursor's plus the data before
    // it; the chunk after the one that ends the AU opens the next AU at offset 0.
    const AUByteIterator& cursor = pack.Cursor();
    uint64_t au_offset = cursor.GetOffset();
    uint64_t au_bytes = 0;
    uint32_t offset = 0;
    for (const Chunk& chunk : pack.Chunks()) {
        if (chunk.kind == ChunkKind::kAUData) {
            if (au_offset == 0) break;
            if (au_bytes == 0) au_bytes = cursor.Iterator().Bytes();
            if (au_offset > au_bytes) return PayloadOffsetByChunkWalk(pack);
            if (au_offset == au_bytes) break;
            au_offset += chunk.size;
        }
        if (chunk.kind == ChunkKind::kAUData || chunk.kind == ChunkKind::kSequenceEndCode)
            offset += chunk.size;
    }
    return static_cast<uint16_t>(offset);
}

int32_t TrackPayloadSource::ReadBytes(uint8_t* buffer, uint32_t count) {
    return track_.ReadBytes(buffer, count);
}

std::string TrackPayloadSource::Label() {
    std::string label;
    return track_.StreamLabel(label);
}

LPCMHeaderValues TrackPayloadSource::LPCMValues() {
    LPCMHeaderValues values;
    const auto* pcm = dynamic_cast<const CStreamParamPCM*>(track_.GetParamInfo());
    if (pcm == nullptr) return values;
    values.emphasis = pcm->emphasis != 0;
    values.mute = pcm->mute != 0;
    values.wordLength = static_cast<uint8_t>(pcm->bitsPerSample);
    values.channelsMinusOne = static_cast<uint8_t>(pcm->channels > 0 ? pcm->channels - 1 : 0);
    values.dynamicRange = static_cast<uint8_t>(pcm->dynamicRangeControl);
    values.frequencyCode = pcm->samplingRate == 96000 ? 1 : 0;
    return values;
}

void CDataPacker::Pack(const ProgramStreamPackIterator& iterator, uint8_t scramblingControl,
                       uint8_t* buffer, PackPayloadSource* source) {
    Pack(iterator.CurrentPack(), scramblingControl, buffer, source);
}

void CDataPacker::Pack(const lumora::Pack& pack, uint8_t scramblingControl, uint8_t* buffer,
                       PackPayloadSource* source) {
    const CDataPack::Kind kind = KindOf(pack.Key().kind);
    const ChunkPlan& layout = pack.Layout();
    const uint32_t au_bytes = pack.AUBytes();
    const bool sequence_end = kind == CDataPack::kVideo && layout.HasSequenceEnd();
    // Refused before the buffer is touched: a payload no pack can hold is a planning fault.
    LUMORA_REQUIRE(au_bytes + (sequence_end ? kSequenceEndBytes : 0) < kPackBytes);

    CDataPack data;
    data.Bind(buffer);
    DataPackFields& fields = data.Fields();
    fields.payloadLength = static_cast<uint16_t>(au_bytes + (sequence_end ? kSequenceEndBytes : 0));
    fields.streamNumber = static_cast<uint8_t>(pack.Key().index);
    fields.scr = pack.SCR();
    fields.pts = layout.PTS();
    fields.dts = layout.DTS();
    fields.scramblingControl = scramblingControl;
    fields.timeStampFlag = layout.HasPTS() ? 1 : 0;
    fields.pstdFlag = IsFirstPackOfList(pack) ? 1 : 0;
    data.BuildHeader(kind);

    switch (kind) {
        case CDataPack::kVideo:
        case CDataPack::kMPEGAudio:
            data.SetStreamId();
            break;
        case CDataPack::kAC3:
        case CDataPack::kDTS:
            data.WriteAudioPrivateHeader(static_cast<uint8_t>(layout.FrameStartCount()),
                                         PayloadOffsetOfFirstAU(pack));
            break;
        case CDataPack::kLPCM: {
            const LPCMHeaderValues values = source ? source->LPCMValues() : LPCMHeaderValues{};
            data.WriteLPCMPrivateHeader(
                static_cast<uint8_t>(layout.FrameStartCount()), PayloadOffsetOfFirstAU(pack),
                values.emphasis, values.mute, LPCMFrameNumber(pack), values.wordLength,
                values.channelsMinusOne, values.dynamicRange, values.frequencyCode);
            break;
        }
        case CDataPack::kSubpicture:
            data.WriteSubpicturePrivateHeader();
            break;
        case CDataPack::kDIVX:
            data.WriteDIVXPrivateHeader();
            break;
    }

    uint8_t* payload = data.Cursor();
    // The header was built for exactly this payload, so the room left must match it.
    LUMORA_REQUIRE(data.PayloadRoom() == fields.payloadLength);
    if (source != nullptr) {
        const int32_t code = source->ReadBytes(payload, au_bytes);
        if (code != 0) {
            std::ostringstream message;
            message << "Error reading data from stream " << source->Label() << "."
                    << " Time = " << static_cast<double>(fields.pts) / 27000000.0 << " seconds.";
            ThrowIfDVDErrMsg(code, message.str());
        }
    }
    if (sequence_end) {
        for (uint16_t i = 0; i < kSequenceEndBytes; ++i)
            payload[au_bytes + i] = kSequenceEndCode[i];
    }
    // The start checks look at bytes really read; without a source there are none.
    if (source == nullptr) {
        DumpPack(kind, buffer);
        return;
    }
    if (kind == CDataPack::kVideo && pack.Entry() != checked_vobu_) {
        checked_vobu_ = pack.Entry();
        if (!StartsWithStartCode(payload, fields.payloadLength)) {
            FailPack("Failed to find a sequence start code at the start of a GOP", pack);
        }
    }
    if (kind == CDataPack::kDTS && (au_bytes < 2 || payload[0] != 0x7F || payload[1] != 0xFE)) {
        FailPack("Failed to find DTS frame start", pack);
    }
    DumpPack(kind, buffer);
}

}  // namespace lumora
