// The video format of a domain, read from the parameters of the first video stream its search
// pointers lead to.
#include <memory>
#include <string>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/script_sessions.h"
#include "editors/stream_editor.h"
#include "editors/track_editor.h"
#include "runtime/debug_output.h"

namespace lumora {

namespace {

constexpr int32_t kNTSCVideoFormat = 2;
constexpr int32_t kSixteenByNineAspect = 2;

// The parameters of the stream, or false when its session file or the stream cannot be opened or
// the stream has no MPEG video parameters.
bool ReadVideoParameters(AVTree* script, const StreamEditor& stream, int32_t& videoFormat,
                         int32_t& aspect) {
    // Every step can fail, and each failure answers false with the outputs untouched.
    ScriptSessions* sessions = GetScriptSessions();
    if (sessions == nullptr) return false;
    // The session and the opened stream are owned by unique_ptrs and released when the function
    // returns.
    const std::unique_ptr<ScriptSession> session =
        sessions->OpenSession(script, stream.GetSfReference());
    if (session == nullptr) return false;
    std::unique_ptr<ScriptStream> opened;
    // A non-zero status and a null stream both count as failure.
    if (session->OpenStream(stream.GetStreamID(), opened) != 0 || opened == nullptr) return false;
    return opened->GetVideoParameters(videoFormat, aspect);
}

// Over the units' search pointers in order, until one answers.
bool UnitsVideoFormat(const LUEditorArray& units, bool& aspectNotTwo, bool& ntsc,
                      const PGCArray& pgcs) {
    // Units are tried in order, and those without a search-pointer table are skipped. The first
    // unit whose pointers yield a format decides.
    for (LUEditor unit : units) {
        if (!unit.HasChild("LU_PGCI_SRP")) continue;
        MenuSRPEditorArray pointers;
        if (unit.GetSRPArray(pointers).GetVideoFormat(aspectNotTwo, ntsc, pgcs)) return true;
    }
    return false;
}

}  // namespace

// The first pointer whose chain has a video track with at least one stream decides alone. If that
// stream's parameters cannot be read, the answer is false without trying later pointers. The
// outputs are written only on success: an aspect of 2 gives aspectNotTwo false, and a format of 2
// gives ntsc true.
bool SRPEditorArray::GetVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const {
    for (const SRPEditor& pointer : *this) {
        PGCEditor pgc = pgcs.Find(pointer.GetBpIDReference());
        if (!pgc.HasChild("track")) continue;
        TrackEditor video;
        if (!pgc.FindTrackOfType(kTrackVideo, video).IsValid() || !video.HasChild("stream") ||
            video.GetStreamCount() == 0) {
            continue;
        }
        StreamEditor first;
        video.GetStream(0, first);
        int32_t videoFormat = 0;
        int32_t aspect = 0;
        if (!ReadVideoParameters(pgcs.GetLMEditor().AsTree(), first, videoFormat, aspect)) {
            return false;
        }
        aspectNotTwo = aspect != kSixteenByNineAspect;
        ntsc = videoFormat == kNTSCVideoFormat;
        return true;
    }
    return false;
}

bool VMGEditor::GetMenuVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const {
    if (!HasChild("VMGM_LU")) return false;
    LUEditorArray units;
    return UnitsVideoFormat(VMGEditor(*this).GetLUArray(units), aspectNotTwo, ntsc, pgcs);
}

bool AMGEditor::GetMenuVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const {
    if (!HasChild("AMGM_LU")) return false;
    LUEditorArray units;
    return UnitsVideoFormat(AMGEditor(*this).GetLUArray(units), aspectNotTwo, ntsc, pgcs);
}

bool VTSEditor::GetMenuVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const {
    // Both the menu element and its unit table must be present before any unit is read.
    if (!HasChild("VTSM/VTSM_LU")) return false;
    VTSMEditor menus;
    LUEditorArray units;
    return UnitsVideoFormat(VTSEditor(*this).GetVTSM(menus).GetLUArray(units), aspectNotTwo, ntsc,
                            pgcs);
}

bool VTSEditor::GetTitleVideoFormat(bool& aspectNotTwo, bool& ntsc, const PGCArray& pgcs) const {
    if (!HasChild("VTS_PGCI_SRP")) return false;
    TitleSRPEditorArray pointers;
    return VTSEditor(*this).GetTitleSRPArray(pointers).GetVideoFormat(aspectNotTwo, ntsc, pgcs);
}

const DomainVideoFormat* DomainVideoFormatCache::Find(int32_t domainCode,
                                                      const std::string& vts) const {
    // The key pairs the domain code with the set name, so the same code under two sets is stored
    // twice.
    const auto found = formats_.find({domainCode, vts});
    return found == formats_.end() ? nullptr : &found->second;
}

void DomainVideoFormatCache::Store(int32_t domainCode, const std::string& vts,
                                   const DomainVideoFormat& format) {
    // Storing again under the same domain and set replaces the earlier format.
    formats_[{domainCode, vts}] = format;
}

bool GetDomainVideoFormat(const PGCArray& pgcs, int32_t domainCode, const std::string& vts,
                          bool& ntsc, bool& aspectNotTwo) {
    // These defaults stand whenever no stream answers, which is what the debug message reports.
    ntsc = true;
    aspectNotTwo = true;
    LMEditor root = pgcs.GetLMEditor();
    bool found = false;
    switch (domainCode) {
        case kDomainVMGMenu:
            if (root.HasChild("VMG")) {
                VMGEditor manager;
                found = root.GetVMG(manager).GetMenuVideoFormat(aspectNotTwo, ntsc, pgcs);
            }
            break;
        case kDomainVTSMenu: {
            VTSEditor set;
            found = root.FindVTS(vts, set).GetMenuVideoFormat(aspectNotTwo, ntsc, pgcs);
            break;
        }
        case kDomainTitle: {
            VTSEditor set;
            found = root.FindVTS(vts, set).GetTitleVideoFormat(aspectNotTwo, ntsc, pgcs);
            break;
        }
        case kDomainAMGMenu:
            if (root.HasAMG()) {
                AMGEditor manager;
                found = root.GetAMG(manager).GetMenuVideoFormat(aspectNotTwo, ntsc, pgcs);
            }
            break;
        default:
            // An unknown domain code answers false with the defaults and prints nothing.
            return false;
    }
    if (!found) {
        DebugPrintf("No video stream answered for domain %d \"%s\": taken as NTSC 4:3", domainCode,
                    vts.c_str());
    }
    return found;
}

bool GetPGCDomainVideoFormat(const PGCEditor& pgc, bool& ntsc, bool& aspectNotTwo,
                             DomainVideoFormatCache* cache) {
    int32_t code = 0;
    std::string vts;
    pgc.GetDomainAndVTS(code, vts);
    if (cache != nullptr) {
        // A hit returns the stored result, failures included, so a domain that found nothing is
        // not searched again.
        if (const DomainVideoFormat* known = cache->Find(code, vts)) {
            ntsc = known->ntsc;
            aspectNotTwo = known->aspectNotTwo;
            return known->found;
        }
    }
    PGCArray pgcs;
    pgc.GetLMEditor().GetPGCs(pgcs);
    const bool found = GetDomainVideoFormat(pgcs, code, vts, ntsc, aspectNotTwo);
    // Unfound results are stored too, together with the default values left in the outputs.
    if (cache != nullptr) cache->Store(code, vts, {found, ntsc, aspectNotTwo});
    return found;
}

bool PGCIsNTSC(const PGCEditor& pgc, DomainVideoFormatCache* cache) {
    bool ntsc = true;
    bool aspectNotTwo = true;
    // The found flag is ignored, so a domain that nothing answers reads as NTSC.
    GetPGCDomainVideoFormat(pgc, ntsc, aspectNotTwo, cache);
    return ntsc;
}

bool PGCHasNonZeroAspect(const PGCEditor& pgc, DomainVideoFormatCache* cache) {
    bool ntsc = true;
    bool aspectNotTwo = true;
    GetPGCDomainVideoFormat(pgc, ntsc, aspectNotTwo, cache);
    // As with PGCIsNTSC, a domain that nothing answers reads as true here.
    return aspectNotTwo;
}

}  // namespace lumora
