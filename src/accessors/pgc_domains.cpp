// Placing a program chain in a domain, and its tracks in step with the domain's streams.
#include <array>
#include <string>
#include <string_view>

#include "accessors/accessor_support.h"
#include "accessors/manager_accessors.h"
#include "accessors/pgc_accessor.h"
#include "accessors/vts_accessors.h"
#include "editors/domain_code.h"
#include "editors/element_editors.h"
#include "editors/stream_editor.h"
#include "editors/track_types.h"

namespace lumora {

namespace {

constexpr const char* kSetDomain = "CPGCArrayAccessor::SetDomain";
// The most angles a title of a disc can have.
constexpr uint32_t kMaximumAngles = 9;

/// The "domain" text of a code, or null for a code that leaves "domain" as it is.
const char* DomainTextOf(int32_t code) {
    switch (code) {
        case kDomainFirstPlay:
            return "FP";
        case kDomainVMGMenu:
            return "VMGM";
        case kDomainVTSMenu:
            return "VTSM";
        case kDomainTitle:
            return "VTS";
        case kDomainOther:
            return "";
        case kDomainAMGMenu:
            return "AMGM";
        case CPGCArrayAccessor::kDomainAG:
            return "AG";
        default:
            return nullptr;
    }
}

/// The title set at a 1-based number; refused when the number names none.
CVTSArrayAccessor TitleSetAt(const CLumoraAccessor& script, int32_t vtsNumber) {
    const int count = script.GetVTSCount();
    if (vtsNumber < 1 || vtsNumber > count) {
        ThrowArgumentOutOfRange(kSetDomain, "title set number " + std::to_string(vtsNumber),
                                "1.." + std::to_string(count));
    }
    return script.GetVTSAt(vtsNumber - 1);
}

/// Works out where a menu search pointer would go in the unit of the code, when the unit
/// exists: this looks up every program chain the unit's pointers name, so a dangling one is
/// found before anything changes.
void CheckMenuInsertion(CLanguageUnitArrayAccessor units, uint32_t languageCode, bool entry,
                        int32_t menuID, const std::string& parentalGroup,
                        const CPGCArrayAccessor& pgcs) {
    if (!units.FindLanguageCode(languageCode)) return;
    units.GetSearchPointers(0).FindInsertPosition(entry, static_cast<uint32_t>(menuID),
                                                  parentalGroup, pgcs);
}

/// Inserts a menu search pointer of the program chain at its sorted place in the unit; its name.
std::string InsertMenuPointer(CLanguageUnitArrayAccessor& unit, CLumoraAccessor& script, bool entry,
                              int32_t menuID, const CPGCArrayAccessor& pgc) {
    const std::string parentalGroup = pgc.GetParentalGroupIDReference();
    CLUSRPArrayAccessor pointers = unit.GetSearchPointers(0);
    pointers.InsertSorted(script.MakeSRPID(), entry, static_cast<uint32_t>(menuID), parentalGroup,
                          pgc);
    pointers.SetMenuID(menuID);
    pointers.SetBpIDReference(pgc.GetID());
    return pointers.GetName();
}

/// The tracks a domain asks for, and the most a disc can hold of each.
struct WantedTracks {
    int32_t type;
    uint32_t wanted;
    uint32_t most;
    const char* what;
};

/// The counts of the tracks of a domain with the video count and the attribute counts given.
std::array<WantedTracks, 4> WantedTrackCounts(uint32_t video, uint32_t audio, uint32_t subpicture) {
    return {{
        {kTrackVideo, video, kMaximumAngles, "angle count "},
        {kTrackAudio, audio, CPGCArrayAccessor::kMaximumASTIndex + 1, "audio stream count "},
        {kTrackSubpicture, subpicture, CPGCArrayAccessor::kMaximumSPSTIndex + 1,
         "subpicture stream count "},
        {kTrackHilite, 1, 1, "highlight count "},
    }};
}

/// Refuses a count no disc can hold, before any track is made.
void CheckTrackCounts(const std::array<WantedTracks, 4>& wanted) {
    for (const auto& kind : wanted) {
        if (kind.wanted > kind.most) {
            ThrowArgumentOutOfRange("CPGCArrayAccessor::SynchronizeTracks",
                                    kind.what + std::to_string(kind.wanted),
                                    "0.." + std::to_string(kind.most));
        }
    }
}

/// The "streamCount" of a table of stored attributes, read without creating anything.
uint32_t StoredStreamCount(const AVTree* attributes, std::string_view table) {
    const AVTree* tree = attributes != nullptr ? AsTree(attributes->FindChild(table)) : nullptr;
    const AVTreeNode* count = tree != nullptr ? tree->FindChild("streamCount") : nullptr;
    return count != nullptr ? count->GetUInt32() : 0;
}

/// Refuses, before anything changes, the stream counts the track synchronisation would refuse
/// once the chain is in the domain: the attributes are looked up as the synchronisation looks
/// them up, but nothing absent is created (an absent table holds no streams).
void CheckTrackCountsOfDomain(const CLumoraAccessor& script, int32_t code, int32_t vtsNumber,
                              int32_t titleNumber) {
    if (code != kDomainVMGMenu && code != kDomainVTSMenu && code != kDomainTitle &&
        code != kDomainAMGMenu) {
        return;
    }
    std::string vtsID;
    uint32_t video = 1;
    if (code == kDomainVTSMenu || code == kDomainTitle) {
        const CVTSArrayAccessor titleSet = TitleSetAt(script, vtsNumber);
        vtsID = titleSet.GetName();
        // A title added by the move has one angle.
        if (code == kDomainTitle && titleNumber <= titleSet.GetTitleCount())
            video = titleSet.GetTitleAt(titleNumber - 1).GetAngleCount();
    }
    const AVTree* attributes = script.FindStreamAttributes(code, vtsID);
    CheckTrackCounts(WantedTrackCounts(video, StoredStreamCount(attributes, "Audio"),
                                       StoredStreamCount(attributes, "Subpicture")));
}

}  // namespace

void CPGCArrayAccessor::SetDomain(int32_t code, bool entry, int32_t vtsNumber, int32_t titleNumber,
                                  int32_t menuID, uint32_t languageCode, bool removeOld) {
    const std::string pgcID = GetID();
    CLumoraAccessor script = GetScriptAccessor();
    const int32_t oldCode = removeOld ? GetDomainCode() : kDomainOther;
    const std::string parentalGroup = GetParentalGroupIDReference();

    // Everything that can fail is checked first: a refused call changes nothing.
    if (removeOld) CheckRemovable();
    std::string otherFirstPlay;
    switch (code) {
        case kDomainFirstPlay: {
            otherFirstPlay = oldCode == kDomainFirstPlay ? std::string()
                                                         : script.GetVMG().GetFirstPlayReference();
            if (otherFirstPlay == pgcID) otherFirstPlay.clear();
            if (!otherFirstPlay.empty()) script.FindPGC(otherFirstPlay).CheckRemovable();
            break;
        }
        case kDomainVMGMenu: {
            CVMGLUArrayAccessor units;
            if (script.GetVMG().FindLanguageUnit(languageCode, units))
                CheckMenuInsertion(units, languageCode, entry, menuID, parentalGroup, *this);
            break;
        }
        case kDomainVTSMenu:
            CheckMenuInsertion(TitleSetAt(script, vtsNumber).GetLanguageUnitAt(0), languageCode,
                               entry, menuID, parentalGroup, *this);
            break;
        case kDomainTitle: {
            const CVTSArrayAccessor titleSet = TitleSetAt(script, vtsNumber);
            const int titles = titleSet.GetTitleCount();
            if (titleNumber > titles) {
                RequireArgument(titleNumber == titles + 1, "inVTS_TTN == vts.GetTTCount()+1",
                                kSetDomain, "title number " + std::to_string(titleNumber),
                                "1.." + std::to_string(titles + 1));
            }
            if (titleNumber < 1) {
                ThrowArgumentOutOfRange(kSetDomain, "title number " + std::to_string(titleNumber),
                                        "1.." + std::to_string(titles + 1));
            }
            titleSet.GetTitleSearchPointerAt(0).FindInsertPosition(
                entry, static_cast<uint32_t>(titleNumber), parentalGroup, *this);
            break;
        }
        case kDomainAMGMenu:
            if (script.HasAMG()) {
                CVMGLUArrayAccessor units;
                if (script.GetAMG().FindLanguageUnit(languageCode, units))
                    CheckMenuInsertion(units, languageCode, entry, menuID, parentalGroup, *this);
            }
            break;
        default:
            break;
    }
    CheckTrackCountsOfDomain(script, code, vtsNumber, titleNumber);
    // The track synchronisation at the end needs the "track" array in every domain it shapes.
    if (code >= kDomainFirstPlay && code <= kDomainAMGMenu && code != kDomainOther) GetTrackCount();

    // Out of the old domain.
    switch (oldCode) {
        case kDomainFirstPlay:
            script.GetVMG().SetFirstPlayReference("");
            break;
        case kDomainVMGMenu:
            script.GetVMG().RemoveSearchPointerOfPGC(pgcID);
            break;
        case kDomainVTSMenu:
            script.FindVTS(GetVtsIDReference()).RemoveSearchPointerOfPGC(pgcID);
            break;
        case kDomainTitle:
            script.FindVTS(GetVtsIDReference())
                .GetTitleSearchPointerAt(0)
                .Remove(GetSrpIDReference());
            break;
        case kDomainAMGMenu:
            // Without an audio manager there is no pointer to remove.
            if (script.HasAMG()) script.GetAMG().RemoveSearchPointerOfPGC(pgcID);
            break;
        default:
            break;
    }

    // Into the new one.
    std::string vtsID;
    std::string ttID;
    std::string srpID;
    switch (code) {
        case kDomainFirstPlay: {
            if (!otherFirstPlay.empty()) {
                CPGCArrayAccessor other = script.FindPGC(otherFirstPlay);
                other.SetDomain(kDomainOther, false, 0, 0, 0, 0, true);
                other.SetNeedsRefresh(true);
            }
            script.GetVMG().SetFirstPlayReference(pgcID);
            break;
        }
        case kDomainVMGMenu: {
            CVMGLUArrayAccessor unit = script.GetVMG().GetOrAddLanguageUnit(languageCode);
            srpID = InsertMenuPointer(unit, script, entry, menuID, *this);
            break;
        }
        case kDomainVTSMenu: {
            CVTSArrayAccessor titleSet = TitleSetAt(script, vtsNumber);
            vtsID = titleSet.GetName();
            CLUArrayAccessor unit = titleSet.GetOrAddLanguageUnit(languageCode);
            srpID = InsertMenuPointer(unit, script, entry, menuID, *this);
            break;
        }
        case kDomainTitle: {
            CVTSArrayAccessor titleSet = TitleSetAt(script, vtsNumber);
            vtsID = titleSet.GetName();
            CTTArrayAccessor titles = titleSet.GetTitleAt(0);
            if (titleNumber > titleSet.GetTitleCount()) {
                titles.AppendNamed(script.MakeTTID());
            } else {
                titles.SetIndex(titleNumber - 1);
            }
            ttID = titles.GetName();
            CPGCISRPArrayAccessor pointers = titleSet.GetTitleSearchPointerAt(0);
            pointers.InsertSorted(script.MakeSRPID(), entry, static_cast<uint32_t>(titleNumber),
                                  parentalGroup, *this);
            pointers.SetBpIDReference(pgcID);
            srpID = pointers.GetName();
            break;
        }
        case kDomainAMGMenu: {
            CVMGLUArrayAccessor unit = script.GetAMG().GetOrAddLanguageUnit(languageCode);
            srpID = InsertMenuPointer(unit, script, entry, menuID, *this);
            break;
        }
        default:
            break;
    }

    SetEntryType(entry);
    SetVtsIDReference(vtsID);
    SetTTIDReference(ttID);
    SetSrpIDReference(srpID);
    if (const char* text = DomainTextOf(code)) SetDomainText(text);
    SynchronizeTracks();
}

void CPGCArrayAccessor::CheckRemovable() const {
    switch (GetDomainCode()) {
        case kDomainFirstPlay:
        case kDomainVMGMenu:
            GetScriptAccessor().GetVMG();
            break;
        case kDomainVTSMenu:
            GetScriptAccessor().FindVTS(GetVtsIDReference());
            break;
        case kDomainTitle:
            GetScriptAccessor()
                .FindVTS(GetVtsIDReference())
                .FindTitleSearchPointer(GetSrpIDReference());
            break;
        default:
            break;
    }
}

bool CPGCArrayAccessor::SynchronizeTracks() {
    int32_t code = kDomainOther;
    std::string vtsID;
    GetDomainAndVTS(code, vtsID);
    CTrackArrayAccessor tracks = GetTrackAt(0);
    if (code == kDomainFirstPlay) {
        while (tracks.GetCount() > 0) tracks.RemoveAt(0);
        return false;
    }
    if (code != kDomainVMGMenu && code != kDomainVTSMenu && code != kDomainTitle &&
        code != kDomainAMGMenu) {
        return false;
    }

    CLumoraAccessor script = GetScriptAccessor();
    StreamAttributesEditor attributes = GetStreamAttributes();
    uint32_t videoCount = 1;
    if (code == kDomainTitle && !vtsID.empty())
        videoCount = script.FindVTS(vtsID).FindTitle(GetTTIDReference()).GetAngleCount();
    const auto wanted = WantedTrackCounts(
        videoCount, AudioSPUAttributeEditor(attributes.GetAudio()).GetStreamCount(),
        AudioSPUAttributeEditor(attributes.GetSubpicture()).GetStreamCount());
    // The counts come from the script: one no disc can hold is refused before any track is made.
    CheckTrackCounts(wanted);

    bool changed = false;
    for (const auto& kind : wanted) {
        const int32_t want = static_cast<int32_t>(kind.wanted);
        const int32_t have = GetLogicalTrackCount(kind.type);
        if (have == want) continue;
        changed = true;
        for (int32_t added = have; added < want; ++added) tracks.AddTrack(kind.type, false);
        while (want < GetLogicalTrackCount(kind.type)) {
            CTrackArrayAccessor last;
            if (!FindLastTrackOfType(kind.type, last)) break;
            last.RemoveCurrent();
        }
    }
    if (changed) tracks.RenumberLogicalSequences();
    return changed;
}

}  // namespace lumora
