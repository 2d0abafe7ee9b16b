#include "mux/audio_still_planner.h"

#include <stdexcept>

#include "mux/dvd_audio_au_lists.h"
#include "planning/program_end_au_list.h"
#include "planning/volume_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/session_files/session_info.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// Raised by CheckASVUAttributes when the subpicture bits gathered for a still do not match its
// aspect and display mode.
constexpr const char* kMissingSubpicture =
    "Required subpicture not provided.  See ASVU_ATR, page AU6-5 in the DVD Audio "
    "Specifications 0.9.";

// Session stream types of the units of a still.
constexpr int32_t kMPEGVideo = 1;
constexpr int32_t kSubpicture = 5;
constexpr int32_t kHighlight = 6;
constexpr int32_t kMPEGStill = 7;
constexpr int32_t kSubtitle = 8;

// Both picture types belong to the video pass. Every other type, including an unknown one, belongs
// to the second pass, and there an unknown type reaches the switch default and raises "Unexpected
// stream type.".
bool IsVideoType(int32_t type) {
    return type == kMPEGVideo || type == kMPEGStill;
}

// Adapts an open session DVDStream, which it owns, to the StillStream calls the planner makes;
// each call forwards to that stream.
class SessionStillStream : public StillStream {
  public:
    explicit SessionStillStream(DVDStream stream) : stream_(std::move(stream)) {}
    int32_t SeekToStart() override { return stream_.SeekToTime(0.0); }
    const AUInfo* CurrentAU() override { return stream_.GetCurrentAU(); }
    int32_t UniqueID() override { return stream_.GetUniqueID(); }
    // Returns -1 when the stream has no parameter manager; otherwise the value is read at time 0.
    int32_t GetParameter(std::string_view name, int32_t& value) override {
        DVDStreamParamManager* params = stream_.GetParamManager();
        if (params == nullptr) return -1;
        double time = 0.0;
        return params->GetParamValue(name, value, time, 0);
    }
    int32_t Close() override { return stream_.Close(); }

  private:
    DVDStream stream_;
};

// A null registry or a reference absent from it raises. A "MacPath" child is used as given;
// otherwise the reference is resolved against the registry's parent tree.
std::string SessionPath(AVTree* registry, const std::string& reference) {
    AVTree* file = registry != nullptr ? AsTree(registry->Get(reference)) : nullptr;
    if (file == nullptr) ThrowError("Failed to find session file " + reference + ".");
    // A hand-made script may give the path itself; the engine's own scripts keep a file
    // reference, resolved against the script's folder as every other session file is.
    if (const AVTreeNode* path = file->FindChild("MacPath")) return path->GetString();
    // Resolve reports failure through this flag rather than by throwing, so it is checked before
    // FullPath is used.
    bool missing = false;
    const FileSpec found = SessionInfo::Resolve(AsTree(registry->GetParent()), reference, missing);
    if (missing) ThrowError("Failed to find session file " + reference + ".");
    return found.FullPath();
}

// The subpicture's stream index and button bits by its decode type and the still's aspect.
void SubpictureSlot(int32_t decode_type, int32_t aspect, uint32_t& index, uint16_t& bits) {
    switch (decode_type) {
        case 0:
            index = 3;
            bits = 2;
            return;
        case 1:
            index = 1;
            bits = 4;
            return;
        case 2:
            index = 2;
            bits = 1;
            return;
        // Decode types 0, 1 and 2 fix the slot whatever the aspect. Any other type picks by
        // aspect: aspect 1 gives index 0 and bits 3, and any other aspect gives index 1 and bits
        // 4. For example, decode types 1 and 2 together OR to bits 4|1 = 5.
        default:
            index = aspect == 1 ? 0 : 1;
            bits = aspect == 1 ? 3 : 4;
    }
}

void PlanStill(CASVNode& still, CASVArrayAccessor entry, int32_t display_mode, AVTree* registry,
               StillStreamOpener& opener) {
    ASVSVideoAttributes attributes;
    // The picture goes first because ReadStillParameters sets the aspect and the still's field
    // period. SubpictureSlot and AddStillSPUAUList read those values in the second pass.
    for (bool video_pass : {true, false}) {
        for (int s = 0; s < entry.GetStreamCount(); ++s) {
            PlanASVStream(still, entry.GetStreamAt(s), registry, attributes, opener, video_pass);
        }
    }
    // The unit's display mode replaces any earlier value; CheckASVUAttributes may then adjust it
    // to fit the aspect.
    attributes.display_mode = static_cast<uint16_t>(display_mode);
    CheckASVUAttributes(attributes);
    still.SetVideoAttributes(attributes);
    Insert(still.AULists(), std::make_unique<ProgramEndAUList>(), 0);
    AddStillHLIAUList(still.AULists(), 0, still.FieldPeriod());
    // Play time is two field periods, so it depends on the field period the video pass set.
    still.Entry().SetPlayTime(2 * still.FieldPeriod());
    // Button events are taken only when some subpicture contributed button bits, and only event 0
    // is used.
    if (attributes.button != 0) still.ButtonEvents() = entry.GetButtonEvent(0);
}

}  // namespace

void PlanASVStream(CASVNode& still, CASVStreamArrayAccessor entry, AVTree* registry,
                   ASVSVideoAttributes& attributes, StillStreamOpener& opener, bool video_pass) {
    // Resolved outside the try because the catch appends this path; failures here carry no path
    // suffix.
    const std::string path = SessionPath(registry, entry.GetSfReference());
    try {
        std::unique_ptr<StillStream> stream;
        const std::string file = entry.GetStreamFilePath();
        // A nonzero code and a success that left the stream null are both reported as a missing
        // still image.
        if (const int32_t code = opener.Open(path, entry.GetStreamID(), file, stream);
            code != 0 || !stream) {
            ThrowError("Failed to find Still image " + file + " in session file.");
        }
        // Seeking to time 0 makes CurrentAU the stream's first access unit, which is the only one
        // planned.
        if (const int32_t code = stream->SeekToStart(); code != 0) {
            ThrowError("Error " + std::to_string(code) + " on LocateAU on still video.");
        }
        const AUInfo* au = stream->CurrentAU();
        if (au == nullptr) RequireFailed("auInfo", __FILE__, __LINE__);
        // A stream that belongs to the other pass is closed and skipped, and its Close code is
        // ignored.
        if (IsVideoType(au->streamType) != video_pass) {
            stream->Close();
            return;
        }
        const SessionStream place{path, stream->UniqueID()};
        uint32_t size = au->size;
        StreamKey key;
        switch (au->streamType) {
            case kMPEGVideo:
            case kMPEGStill: {
                key = {PlanStreamType::kVideo, 0};
                // A trailing sequence end is left out of the planned size, and VideoPackWriter
                // appends those 4 bytes itself. For example, 2052 becomes 2048. The size check
                // keeps the unsigned subtraction from wrapping.
                if (au->sequenceEnd != 0 && size >= 4) size -= 4;
                // The parameters and field period are read before the video AU list is added,
                // because that list takes the field period.
                ReadStillParameters(*stream, attributes);
                still.SetFieldPeriod(attributes.FieldPeriod());
                AddStillVideoAUList(still.AULists(), size, still.FieldPeriod());
                break;
            }
            case kSubpicture:
            case kSubtitle: {
                uint32_t index = 0;
                uint16_t bits = 0;
                SubpictureSlot(entry.GetDecodeType(), attributes.aspect, index, bits);
                // Bits from every subpicture of the still are OR-ed together; CheckASVUAttributes
                // later tests the combined value.
                attributes.button = static_cast<uint16_t>(attributes.button | bits);
                key = {PlanStreamType::kSPU, index};
                // A second stream for an occupied slot adds no second AU list; the duplicate check
                // below then raises.
                if (!still.HasSessionStream(key)) {
                    AddStillSPUAUList(still.AULists(), size, index, still.FieldPeriod());
                }
                break;
            }
            // A highlight adds no AU list here; PlanStill adds the still's highlight list once.
            case kHighlight:
                key = {PlanStreamType::kHLI, 0};
                break;
            default:
                ThrowError("Unexpected stream type.");
        }
        // Only one session stream is allowed per key, so a second picture, or two subpictures
        // mapped to the same index, raise here.
        if (still.HasSessionStream(key)) ThrowError("Duplicate stream.");
        still.SetSessionStream(key, place);
        if (const int32_t code = stream->Close(); code != 0) {
            ThrowError("Error " + std::to_string(code) + " on closing still video.");
        }
    } catch (const AssertionException&) {
        throw;
    } catch (const std::exception& error) {
        ThrowError(std::string(error.what()) + " -- " + path);
    }
}

// Opens the session through the bank. A negative ID means the stream is looked up by file name,
// returning -1 when there is no match; otherwise the session's OpenStream code is passed back.
int32_t SessionStillStreamOpener::Open(const std::string& session_path, int32_t stream_id,
                                       const std::string& stream_file,
                                       std::unique_ptr<StillStream>& stream) {
    DVDSession& session = bank_.Open(session_path);
    int32_t id = stream_id;
    if (id < 0) {
        const StreamInfoIterator found = session.FindStreamInfoByFile(stream_file);
        if (found == session.StreamInfoEnd()) return -1;
        id = found.GetUniqueID();
    }
    DVDStream opened;
    if (const int32_t code = session.OpenStream(id, opened); code != 0) return code;
    // The opened DVDStream is moved into the adapter, which then owns it.
    stream = std::make_unique<SessionStillStream>(std::move(opened));
    return 0;
}

// At aspect 1, mode 0 becomes 3, and only button bits 0 or 3 pass. At aspect 2, mode 3 becomes 0,
// and the bits must match the mode: 5 with mode 2, 6 with mode 1, 7 with mode 0, or no bits. For
// example, aspect 2, mode 3 and bits 7 becomes mode 0 and passes.
void CheckASVUAttributes(ASVSVideoAttributes& attributes) {
    const uint16_t button = attributes.button;
    uint16_t& mode = attributes.display_mode;
    if (attributes.aspect == 1) {
        if (mode == 0) mode = 3;
        if (button != 0 && button != 3) ThrowError(kMissingSubpicture);
    } else if (attributes.aspect == 2) {
        if (mode == 3) mode = 0;
        const bool fits = button == 0 || (button == 5 && mode == 2) || (button == 6 && mode == 1) ||
                          (button == 7 && mode == 0);
        if (!fits) ThrowError(kMissingSubpicture);
    } else {
        ThrowError("Illegal video aspect ratio.");
    }
}

void ReadStillParameters(StillStream& stream, ASVSVideoAttributes& attributes) {
    // Starts at 1, so a stream that cannot report the parameter passes; only a reported 0 fails.
    int32_t progressive = 1;
    if (stream.GetParameter("ProgressiveSequence", progressive) == 0 && progressive == 0) {
        ThrowError("Still must be progressive sequence (encoded for DVD Audio).");
    }
    // Each of the five parameters below is required, and any nonzero code raises.
    const auto read = [&stream](const char* name) {
        int32_t value = 0;
        if (const int32_t code = stream.GetParameter(name, value); code != 0) {
            ThrowError("Error " + std::to_string(code) + " on getting parameters on still video.");
        }
        return value;
    };
    attributes.compression_mode = read("MPEG_Type");
    attributes.format = read("Video_Format");
    // The resolutions are narrowed to 16 bits.
    attributes.horizontal_resolution = static_cast<uint16_t>(read("H_Size"));
    attributes.vertical_resolution = static_cast<uint16_t>(read("V_Size"));
    attributes.aspect = read("Aspect");
}

void PlanASVS(ASVSPlan& plan, CASVAccessor stills, AVTree* registry, StillStreamOpener& opener) {
    for (int32_t i = 0; i < 16; ++i) {
        const PaletteColor color = stills.GetPaletteEntry(i);
        // Each palette component is narrowed to 8 bits.
        plan.Palette()[static_cast<size_t>(i)] = {static_cast<uint8_t>(color.y),
                                                  static_cast<uint8_t>(color.cr),
                                                  static_cast<uint8_t>(color.cb)};
    }
    const int unit_count = stills.GetASVUCount();
    // All units are appended before any is filled, so the references taken below are taken only
    // after the list stops growing. The stills of each unit follow the same order.
    for (int u = 0; u < unit_count; ++u) plan.AppendASVU();
    for (int u = 0; u < unit_count; ++u) {
        const CASVUArrayAccessor unit_entry = stills.GetASVUAt(u);
        CASVUNode& unit = plan.Units()[static_cast<size_t>(u)];
        // Unit numbers and still IDs count from 1.
        unit.SetNumber(u + 1);
        unit.SetName(unit_entry.GetName());
        const int still_count = unit_entry.GetASVCount();
        for (int s = 0; s < still_count; ++s) unit.AppendASV();
        for (int s = 0; s < still_count; ++s) {
            const CASVArrayAccessor still_entry = unit_entry.GetASVAt(s);
            CASVNode& still = unit.Stills()[static_cast<size_t>(s)];
            still.SetID(static_cast<uint32_t>(s + 1));
            still.SetName(still_entry.GetName());
            PlanStill(still, still_entry, unit_entry.GetDisplayMode(), registry, opener);
        }
    }
    const AudioVolumePlan* volume = plan.Owner();
    if (volume != nullptr && volume->Owner() != nullptr &&
        volume->Owner()->DiscEncryptionStatus() == 1) {
        plan.SetIsCopyrighted(stills.IsCopyrighted() ? 1 : 0);
        plan.SetCSS(stills.GetCSS() ? 1 : 0);
        plan.SetCopyrights(static_cast<uint8_t>(stills.GetCopyrights()));
    }
}

void PlanASVS(ASVSPlan& plan, CASVAccessor stills, AVTree* registry) {
    // A plan without an owning volume is a requirement failure. The opener uses the volume's
    // session bank and lasts only for this call.
    if (plan.Owner() == nullptr) RequireFailed("volumeRef", __FILE__, __LINE__);
    SessionStillStreamOpener opener(plan.Owner()->SessionBank());
    PlanASVS(plan, stills, registry, opener);
}

}  // namespace lumora
