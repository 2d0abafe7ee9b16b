// The pass that runs before a script is written: the seamless flag of every entry point and the
// audio and subpicture stream-control tables of every program chain.
#include <array>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/track_editor.h"
#include "runtime/assertion.h"
#include "runtime/debug_output.h"

namespace lumora {

namespace {

// Fixed lengths of the audio and subpicture stream-control tables, indexed 0 to 7 and 0 to 31.
constexpr size_t kAudioStreams = 8;
constexpr size_t kSubpictureStreams = 32;

struct AudioControl {
    bool available = false;
    uint32_t number = 0;
};

struct SubpictureControl {
    bool available = false;
    uint32_t fourThree = 0;
    uint32_t wide = 0;
    uint32_t letterbox = 0;
    uint32_t panScan = 0;
};

// The subpicture numbers of one logical stream within one program chain; -1 when no track of
// that display mode carries it.
struct SubpictureRow {
    int32_t panScan = -1;
    int32_t wide = -1;
    int32_t letterbox = -1;
};

// The 0-based table entry of the track's "logicalSequence", or -1 when the sequence has no entry
// (0, or beyond the table) or the track is of another type.
int32_t EntryOfTrack(const TrackEditor& track, int32_t type) {
    // Example: audio logicalSequence 3 gives entry 2, while 9 for audio or 33 for subpicture gives
    // -1.
    const uint32_t sequence = track.GetLogicalSequence();
    const size_t entries = type == kTrackAudio ? kAudioStreams : kSubpictureStreams;
    if (sequence == 0 || sequence > entries) return -1;
    return static_cast<int32_t>(sequence - 1);
}

std::vector<TrackEditor> TracksOf(PGCEditor& pgc) {
    std::vector<TrackEditor> list;
    if (!pgc.HasChild("track")) return list;
    TrackEditorArray tracks;
    for (TrackEditor track : pgc.GetTrackArray(tracks)) list.push_back(track);
    return list;
}

bool HasStreams(TrackEditor& track) {
    return track.HasChild("stream") && track.GetStreamCount() > 0;
}

// A negative number cannot go into the unsigned decoding keys.
uint32_t Unsigned(int32_t number) {
    return number < 0 ? 0u : static_cast<uint32_t>(number);
}

// An unused entry stays unavailable with every number 0. Missing modes borrow the pan-scan number,
// or for a wide picture without pan-scan the wide, then the letterbox number; e.g. wide aspect
// with row {-1, 2, -1} gives wide, letterbox and panScan all 2. A 4:3 picture fills only
// fourThree.
SubpictureControl ControlOfRow(const SubpictureRow& row, bool used, bool aspectNotTwo) {
    if (!used) return {};
    int32_t fallback = row.panScan;
    if (row.panScan < 0 && !aspectNotTwo) fallback = row.wide >= 0 ? row.wide : row.letterbox;
    // The failed check is reported and the code goes on; pick then clamps -1 to 0.
    if (fallback < 0) ReportFailedCheck("defaultStream >= 0", __FILE__, __LINE__);
    const auto pick = [fallback](int32_t number) {
        return Unsigned(number >= 0 ? number : fallback);
    };
    SubpictureControl control;
    control.available = true;
    if (aspectNotTwo) {
        control.fourThree = pick(row.panScan);
    } else {
        control.wide = pick(row.wide);
        control.letterbox = pick(row.letterbox);
        control.panScan = pick(row.panScan);
    }
    return control;
}

// The tables get their full length, so that every entry can be written.
void CompleteStreamControlTables(PGCEditor& pgc) {
    // Entries are appended until the tables hold 8 and 32; longer tables are left as they are. The
    // setters write by index into existing entries, so this must run first.
    EditorArray<AudioStreamControlEditor> audio;
    for (size_t n = pgc.GetAudioStreamControlArray(audio).GetCount(); n < kAudioStreams; ++n) {
        audio.Insert(n);
    }
    EditorArray<SPStreamControlEditor> subpicture;
    for (size_t n = pgc.GetSubpictureStreamControlArray(subpicture).GetCount();
         n < kSubpictureStreams; ++n) {
        subpicture.Insert(n);
    }
}

}  // namespace

void UpdateSeamlessFlags(PGCEditor& pgc) {
    // A chain without entry points is left untouched, so no empty array is created.
    if (!pgc.HasChild("entryPoint")) return;
    EntryPointEditorArray entries;
    for (EntryPointEditor entry : pgc.GetEntryPointArray(entries)) {
        entry.SetSeamlessFlag(pgc.IsEntryPointSeamless(entry));
    }
}

void UpdatePGCStreamControls(const PGCArray& pgcs, PGCEditor& pgc, DomainVideoFormatCache* cache) {
    int32_t code = 0;
    std::string vts;
    pgc.GetDomainAndVTS(code, vts);
    // Other domains return before the format is read or any table is touched.
    if (code != kDomainVMGMenu && code != kDomainVTSMenu && code != kDomainTitle) return;
    bool ntsc = true;
    bool aspectNotTwo = true;
    // Both flags start true, which is also what stays when no video stream answers, so an unknown
    // format counts as NTSC and 4:3.
    GetPGCDomainVideoFormat(pgc, ntsc, aspectNotTwo, cache);

    std::vector<std::vector<TrackEditor>> domain;
    for (PGCEditor other : pgcs) {
        int32_t otherCode = 0;
        std::string otherVTS;
        other.GetDomainAndVTS(otherCode, otherVTS);
        // The domain is every chain of pgcs with the same code and title-set key, the chain itself
        // included when pgcs holds it.
        if (otherCode == code && otherVTS == vts) domain.push_back(TracksOf(other));
    }

    // First pass: an entry is used when any chain of the domain has a track of that type and
    // sequence with at least one stream.
    std::array<bool, kAudioStreams> audioUsed{};
    std::array<bool, kSubpictureStreams> subpictureUsed{};
    for (std::vector<TrackEditor>& tracks : domain) {
        for (TrackEditor& track : tracks) {
            const int32_t type = track.GetTrackTypeIndex();
            if (type != kTrackAudio && type != kTrackSubpicture) continue;
            const int32_t entry = EntryOfTrack(track, type);
            if (entry < 0) {
                // The sequence check comes before the stream check, so an out-of-range track is
                // logged even when it has no streams.
                DebugPrintf("Track \"%s\" skipped: logical sequence %u has no stream control",
                            track.GetName().c_str(), track.GetLogicalSequence());
                continue;
            }
            if (!HasStreams(track)) continue;
            if (type == kTrackAudio) audioUsed[entry] = true;
            if (type == kTrackSubpicture) subpictureUsed[entry] = true;
        }
    }

    std::array<AudioControl, kAudioStreams> audio{};
    std::array<SubpictureControl, kSubpictureStreams> subpicture{};
    for (const std::vector<TrackEditor>& tracks : domain) {
        // Rows are per chain, since subpicture numbers are positions among that chain's own
        // tracks.
        std::array<SubpictureRow, kSubpictureStreams> rows{};
        int32_t runType = 0;
        int32_t runStart = 0;
        for (size_t index = 0; index < tracks.size(); ++index) {
            const TrackEditor& track = tracks[index];
            const int32_t type = track.GetTrackTypeIndex();
            const int32_t position = static_cast<int32_t>(index);
            // A run is a stretch of consecutive tracks of one type, and any type, video included,
            // starts a new one. Example: video, audio, subpicture, subpicture gives the
            // subpictures numbers 0 and 1 (positions 2 and 3 minus runStart 2).
            if (type != runType) {
                runType = type;
                runStart = position;
            }
            if (type != kTrackAudio && type != kTrackSubpicture) continue;
            const int32_t entry = EntryOfTrack(track, type);
            if (entry < 0) continue;
            if (type == kTrackAudio) {
                const bool used = audioUsed[entry];
                // An audio entry's stream number is its own index when used, so sequence 3 maps to
                // stream 2.
                audio[entry] = {used, used ? static_cast<uint32_t>(entry) : 0u};
                continue;
            }
            SubpictureRow& row = rows[entry];
            // Decode types other than these three leave the row unchanged.
            switch (track.GetDecodeTypeCode()) {
                case kDecodePanScan:
                    row.panScan = position - runStart;
                    break;
                case kDecodeWide:
                    row.wide = position - runStart;
                    break;
                case kDecodeLetterbox:
                    row.letterbox = position - runStart;
                    break;
                default:
                    break;
            }
        }
        for (size_t entry = 0; entry < kSubpictureStreams; ++entry) {
            subpicture[entry] = ControlOfRow(rows[entry], subpictureUsed[entry], aspectNotTwo);
        }
    }

    CompleteStreamControlTables(pgc);
    // All 8 audio and 32 subpicture entries are written, unused ones as unavailable with zeros.
    for (uint32_t entry = 0; entry < kAudioStreams; ++entry) {
        pgc.SetAudioStreamControl(entry, audio[entry].available, audio[entry].number);
    }
    for (uint32_t entry = 0; entry < kSubpictureStreams; ++entry) {
        const SubpictureControl& control = subpicture[entry];
        pgc.SetSubpictureStreamControl(entry, control.available, control.fourThree, control.wide,
                                       control.letterbox, control.panScan);
    }
}

void UpdateAllPGCs(LMEditor& root) {
    if (!root.HasChild("PGC")) return;
    PGCArray pgcs;
    root.GetPGCArray(pgcs);
    DomainVideoFormatCache cache;
    // One cache across the loop reads each domain's format once; a chain's seamless flags are
    // written before its stream controls.
    for (PGCEditor pgc : pgcs) {
        UpdateSeamlessFlags(pgc);
        UpdatePGCStreamControls(pgcs, pgc, &cache);
    }
}

}  // namespace lumora
