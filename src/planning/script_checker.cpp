/*
 * Walks the authoring script through its editors and fills the volume plan. The manager menus, the
 * optional audio manager and each title set, in script order, get protection flags and two line-21
 * fields. Their language units and title search pointers then become program-chain nodes in the
 * navigation plans. A title chain outside the title of the latest entry chain stops the run
 * through the build log and a code error.
 */
#include "planning/script_checker.h"

#include <string>

#include "build/build_log.h"
#include "editors/editor_arrays.h"
#include "editors/track_types.h"
#include "planning/domain_nodes.h"
#include "planning/nav_plan.h"
#include "planning/volume_plan.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

struct Protection {
    uint8_t copyrighted = 0;
    uint8_t css = 0;
    uint8_t cgms = 0;
    uint8_t aps = 0;
};

// Reads the four values from the video attributes and narrows each to a byte.
Protection ProtectionOf(StreamAttributesEditor& attributes) {
    VideoAttributeEditor video;
    attributes.GetVideoAttributes(video);
    return {static_cast<uint8_t>(video.GetIsCopyrighted()), static_cast<uint8_t>(video.GetCss()),
            static_cast<uint8_t>(video.GetCopyrights()), static_cast<uint8_t>(video.GetApsLevel())};
}

// The audio manager passes withAPS false, so its APS stays as the node had it. The other callers
// set all four values.
void ApplyProtection(CDomainNode& node, const Protection& protection, bool withAPS) {
    node.SetCopyrighted(protection.copyrighted);
    node.SetCSSEnabled(protection.css);
    node.SetCGMS(protection.cgms);
    if (withAPS) node.SetAPS(protection.aps);
}

template <class Editor>
void SetLine21(DomainPlan& domain, Editor& editor, const PGCArray& pgcs, bool titles) {
    // Each of fields 1 and 2 is set to 1 or 0 on the domain's VOB set.
    for (int32_t field = 1; field <= 2; ++field) {
        bool present = false;
        // Editors without a title line-21 query, checked at compile time, always answer from their
        // menus whatever titles says.
        if constexpr (requires { editor.TitlesHaveLine21Data(field, pgcs); }) {
            present = titles ? editor.TitlesHaveLine21Data(field, pgcs)
                             : editor.MenusHaveLine21Data(field, pgcs);
        } else {
            present = editor.MenusHaveLine21Data(field, pgcs);
        }
        domain.VOBS().SetLine21(field, present ? 1 : 0);
    }
}

// Logs the VTS, the search pointer and both title references, then throws code -1 with a message
// that points to the build log.
[[noreturn]] void ReportOrderError(PGCEditor& pgc, SRPEditor& srp, const std::string& expected) {
    BuildLog log(kBuildLogJob);
    log.WriteEntry(false,
                   "Error!  Authoring script inconsistency.  The SRP ordering is wrong, should be "
                   "correct.\n");
    log.WriteEntry(false, "VTS: " + pgc.GetVtsIDReference() + "\n");
    log.WriteEntry(
        false, "We expected PGC: " + srp.GetBpIDReference() + " (SRP: " + srp.GetName() + ") \n");
    log.WriteEntry(false, "  to be in TT: " + expected +
                              " but was instead in TT: " + pgc.GetTtIDReference() + "\n");
    ThrowCodeError(-1, "SRP ordering error.  See build log.");
}

}  // namespace

bool PGCHasVideo(PGCEditor& pgc) {
    TrackEditorArray tracks;
    pgc.GetTrackArray(tracks);
    for (size_t i = 0; i < tracks.GetCount(); ++i) {
        TrackEditor track = tracks.At(i);
        if (track.GetTrackType() == "VIDEO" && track.GetStreamCount() > 0) return true;
    }
    return false;
}

AuthoringScriptChecker::AuthoringScriptChecker(CVolumePlan& plan, bool videoOnly)
    : plan_(plan), videoOnly_(videoOnly) {}

void AuthoringScriptChecker::Run() {
    LMEditor root(plan_.ScriptTree(), AVUndo::AVUndoAccessor());
    VMGEditor vmg;
    root.GetVMG(vmg);
    CVMGNode& vmgNode = plan_.VMGNode();
    StreamAttributesEditor attributes;
    ApplyProtection(vmgNode, ProtectionOf(vmg.GetMenuStreamAttributes(attributes)), true);

    // The whole script's chains are passed to every line-21 query.
    PGCArray pgcs;
    root.GetPGCs(pgcs);
    SetLine21(vmgNode.MenuDomain(), vmg, pgcs, false);
    LUEditorArray units;
    PlanLanguageUnits(root, vmg.GetLUArray(units), vmgNode.MenuDomain().NavPlan());

    if (root.HasAMG()) {
        AMGEditor amg;
        root.GetAMG(amg);
        CAMGNode& amgNode = plan_.AMGNode();
        ApplyProtection(amgNode, ProtectionOf(amg.GetMenuStreamAttributes(attributes)), false);
        SetLine21(amgNode.MenuDomain(), amg, pgcs, false);
        PlanLanguageUnits(root, amg.GetLUArray(units), amgNode.MenuDomain().NavPlan());
    }

    VTSEditorArray sets;
    root.GetVTSArray(sets);
    plan_.ReserveVTS(static_cast<uint32_t>(sets.GetCount()));
    for (size_t i = 0; i < sets.GetCount(); ++i) {
        VTSEditor vts = sets.At(i);
        CVTSNode& node = plan_.AppendVTS();
        DomainPlan& titles = node.TitleDomain();
        DomainPlan& menus = node.MenuDomain();
        // One protection set read from the title stream attributes covers the whole title-set
        // node.
        ApplyProtection(node, ProtectionOf(vts.GetTitleStreamAttributes(attributes)), true);
        SetLine21(menus, vts, pgcs, false);
        SetLine21(titles, vts, pgcs, true);
        titles.VOBS().SetAssetCompliance(static_cast<int32_t>(root.GetAssetCompliance()));
        VTSMEditor vtsm;
        PlanLanguageUnits(root, vts.GetVTSM(vtsm).GetLUArray(units), menus.NavPlan());
        CheckTitleSRPOrder(root, vts, titles.NavPlan());
    }
}

void AuthoringScriptChecker::PlanLanguageUnits(LMEditor& root, LUEditorArray& units, NavNode& nav) {
    for (size_t i = 0; i < units.GetCount(); ++i) {
        LUEditor unit = units.At(i);
        LUNode& unitNode = nav.AppendLU();
        unitNode.SetLanguageCode(static_cast<int32_t>(unit.GetLCD()));
        // Counts entry chains per language unit and restarts at 0 for the next unit.
        uint16_t entries = 0;
        MenuSRPEditorArray pointers;
        unit.GetSRPArray(pointers);
        for (size_t j = 0; j < pointers.GetCount(); ++j) {
            SRPEditor srp = pointers.At(j);
            PGCEditor pgc;
            root.FindPGC(srp.GetBpIDReference(), pgc);
            // Chains skipped for lacking video are not counted, so title numbers ignore them. For
            // example, entry, non-entry and entry chains give 1, 1 and 2.
            if (videoOnly_ && !PGCHasVideo(pgc)) continue;
            if (pgc.GetEntryType()) ++entries;
            PGCNode& chain = unitNode.AppendPGC();
            chain.SetRef(pgc.GetName());
            chain.SetTitleNum(entries);
        }
    }
}

void AuthoringScriptChecker::CheckTitleSRPOrder(LMEditor& root, VTSEditor& vts, NavNode& nav) {
    uint16_t entries = 0;
    std::string expected;
    TitleSRPEditorArray pointers;
    vts.GetTitleSRPArray(pointers);
    for (size_t i = 0; i < pointers.GetCount(); ++i) {
        SRPEditor srp = pointers.At(i);
        PGCEditor pgc;
        root.FindPGC(srp.GetBpIDReference(), pgc);
        // Counting comes before the video-only skip here, so a skipped entry chain still advances
        // the title number and sets the expected title.
        if (pgc.GetEntryType()) {
            ++entries;
            expected = pgc.GetTtIDReference();
        }
        if (videoOnly_ && !PGCHasVideo(pgc)) continue;
        // Each chain must lie in the title of the latest entry chain. A chain before any entry
        // chain is compared with an empty reference.
        if (pgc.GetTtIDReference() != expected) ReportOrderError(pgc, srp, expected);
        PGCNode& chain = nav.AppendPGC();
        chain.SetRef(pgc.GetName());
        chain.SetTitleNum(entries);
    }
}

}  // namespace lumora
