/*
 * Fills the video manager information in two passes. FirstPass checks the script's limits and keys
 * before writing anything. It then fills the header, menu attributes, first-play chain, title
 * search pointers, menus, parental management, title set attribute table and text data. When the
 * manager has menu VOBs, it also fills the menu cell address table and the VOBU map. SecondPass
 * runs once the title sets' sector counts are known: it lays the manager out, sets the time search
 * prohibitions and clears the menu attributes of title sets without menu VOBs.
 */
#include "navigation/vmg_filler.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "accessors/manager_accessors.h"
#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "editors/stream_editor.h"
#include "navigation/cell_address_walker.h"
#include "navigation/menu_attributes.h"
#include "navigation/record_elements.h"
#include "navigation/sector_arithmetic.h"
#include "navigation/text_data_manager.h"
#include "navigation/title_limits.h"
#include "navigation/title_set_attributes.h"
#include "navigation/vmg_header.h"
#include "navigation/vmg_layout.h"
#include "navigation/vmg_menus.h"
#include "navigation/vobu_address_map.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/nav_plan.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "records/vmgi.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// Parental levels per country.
constexpr std::uint32_t kLevels = 8;

// Titles summed over all title sets, in script order.
std::size_t CountTitles(LMEditor& script) {
    std::size_t titles = 0;
    VTSEditorArray sets;
    script.GetVTSArray(sets);
    for (std::size_t v = 0; v < sets.GetCount(); ++v) titles += sets.At(v).GetTitleCount();
    return titles;
}

// Takes two characters from the low 16 bits, high byte first. For example, a code whose high byte
// is 'D' and low byte is 'E' gives DE.
std::string CountryName(std::uint32_t code) {
    return {static_cast<char>(code >> 8 & 0xFF), static_cast<char>(code & 0xFF)};
}

}  // namespace

CVMGFiller::CVMGFiller(CVolumePlan& plan) : plan_(plan), vmgi_(plan.VMGNode().GetVMGI()) {}

void CVMGFiller::FirstPass() {
    LMEditor& script = plan_.Editor();
    // All checks run before any field of the record is touched.
    CheckVolumeLimits(plan_.VTSCount(), CountTitles(script));
    CheckTitleAndMenuLimits(script);
    VMGEditor vmg;
    script.GetVMG(vmg);
    CheckVideoManagerKeys(vmg);

    vmgi_.VMGI_MAT.Attach(nullptr, &vmgi_);
    vmgi_.VMGI_MAT.Clear();
    FillVideoManagerHeader(vmgi_.VMGI_MAT, vmg, plan_.VTSCount());
    FillMenuAttributes(vmg);
    // NTSC is judged from the manager's menu video format and passed to the first-play and menu
    // chain fillers.
    const bool ntsc =
        plan_.VMGNode().MenuDomain().VideoAttributes().VideoFormat() == VideoAttributes::kNTSC;
    FillFirstPlay(vmg, ntsc);
    if (plan_.VTSCount() != 0) FillTitleSearchPointers();
    FillVideoManagerMenus(vmgi_, plan_, vmg, ntsc, fill_);
    FillParentalManagement();
    FillTitleSetAttributeTable(vmgi_.VTS_ATRT, plan_);
    FillTextDataManager(vmgi_, vmg);
    const VOBSNode& menus = plan_.VMGNode().MenuDomain().VOBS();
    // With no menu VOBs, the cell address table and VOBU map are left as they were.
    if (!menus.IsEmpty()) {
        SizeAndClear(vmgi_.VMGM_C_ADT, 1, &vmgi_);
        FillCellAddressTable(vmgi_.VMGM_C_ADT[0], menus);
        SizeAndClear(vmgi_.VMGM_VOBU_ADMAP, 1, &vmgi_);
        FillVOBUAddressMap(vmgi_.VMGM_VOBU_ADMAP[0], menus, false);
    }
}

void CVMGFiller::FillMenuAttributes(VMGEditor& vmg) {
    const DomainPlan& menus = plan_.VMGNode().MenuDomain();
    if (menus.VOBS().IsEmpty()) return;  // the layout clears the attributes of no menus
    PGCArray pgcs;
    plan_.Editor().GetPGCArray(pgcs);
    StreamAttributesEditor script;
    vmg.GetMenuStreamAttributes(script);
    VMGI_MAT& mat = vmgi_.VMGI_MAT;
    lumora::FillMenuAttributes(
        {mat.VMGM_V_ATR, mat.VMGM_AST_Ns, mat.VMGM_AST_ATR, mat.VMGM_SPST_Ns, mat.VMGM_SPST_ATR},
        menus.VideoAttributes(), script, vmg.MenusHaveLine21Data(1, pgcs),
        vmg.MenusHaveLine21Data(2, pgcs));
}

void CVMGFiller::FillFirstPlay(VMGEditor& vmg, bool ntsc) {
    std::vector<PGCI>& firstPlay = vmgi_.VMGI_MAT.FP_PGCI;
    const std::string reference = vmg.GetBpIDFirstPlayReference();
    // No first-play reference removes the first-play chain entirely.
    if (reference.empty()) {
        firstPlay.clear();
        return;
    }
    SizeAndClear(firstPlay, 1, &vmgi_.VMGI_MAT);
    // The first-play chain plays nothing: a node with the reference alone, no programs or cells.
    PGCNode node;
    node.SetRef(reference);
    // fill_ may be empty, which leaves the chain as cleared; either way the palette is zeroed
    // after it.
    if (fill_) fill_(firstPlay[0], node, ntsc, PGCDomainKind::kVideoManager);
    for (PGC_SP_PLT& colour : firstPlay[0].PGC_GI.PGC_SP_PLT) {
        colour.Y.Set(0);
        colour.Cr.Set(0);
        colour.Cb.Set(0);
    }
}

void CVMGFiller::FillTitleSearchPointers() {
    LMEditor& script = plan_.Editor();
    const std::size_t count = CountTitles(script);
    if (count == 0) return;
    TT_SRPT& table = vmgi_.TT_SRPT;
    table.Attach(nullptr, &vmgi_);
    table.Clear();
    SizeAndClear(table.TT_SRP, count, &table);
    PGCArray pgcs;
    script.GetPGCArray(pgcs);
    VTSEditorArray sets;
    script.GetVTSArray(sets);
    // k counts titles across all sets, so pointers follow set order, then title order within a
    // set.
    std::size_t k = 0;
    for (std::size_t v = 0; v < sets.GetCount(); ++v) {
        VTSEditor set = sets.At(v);
        TTEditorArray titles;
        set.GetTitleArray(titles);
        for (std::size_t t = 0; t < titles.GetCount(); ++t, ++k) {
            TTEditor title = titles.At(t);
            TT_PB_TYEditor playback;
            title.GetPlaybackType(playback);
            TT_SRP& pointer = table.TT_SRP[k];
            // Title type 0 marks a title made of one sequential program chain, and 1 marks any
            // other.
            pointer.TT_PB_TY.titleType.Set(title.IsOneSequentialPGCTitle(pgcs) ? 0 : 1);
            pointer.TT_PB_TY.jlcInCellCommands.SetChecked(playback.GetTT_PB_TY1(), "\"TT_PB_TY1\"");
            pointer.TT_PB_TY.jlcInPrePostCommands.SetChecked(playback.GetTT_PB_TY2(),
                                                             "\"TT_PB_TY2\"");
            pointer.TT_PB_TY.jlcInButtonCommands.SetChecked(playback.GetTT_PB_TY3(),
                                                            "\"TT_PB_TY3\"");
            pointer.TT_PB_TY.jlcInTitleDomain.SetChecked(playback.GetTT_PB_TY4(), "\"TT_PB_TY4\"");
            pointer.TT_PB_TY.uop1Prohibited.Set(playback.GetUOP1() ? 1 : 0);
            // Angles are checked against 9 here as well as in CheckTitleAndMenuLimits.
            pointer.AGL_Ns.SetChecked(title.GetAGL_Ns(), "Angles of a title (\"AGL_Ns\")", 9);
            pointer.PTT_Ns.SetChecked(title.GetPTTCount(), "Parts of one title");
            pointer.TT_PTL_ID_FLD.Set(GetTitleParentalIDField(script, title.GetName()));
            // Set and title numbers are written 1-based.
            pointer.VTSN.Set(static_cast<std::uint32_t>(v + 1));
            pointer.VTS_TTN.Set(static_cast<std::uint32_t>(t + 1));
        }
    }
}

void CVMGFiller::FillParentalManagement() {
    CVMGAccessor accessor = CLumoraAccessor(plan_.ScriptTree()).GetVMG();
    // With no countries, the parental table is left as it was.
    const int countries = accessor.GetParentalCountryCount();
    if (countries <= 0) return;
    SizeAndClear(vmgi_.PTL_MAIT, 1, &vmgi_);
    PTL_MAIT& table = vmgi_.PTL_MAIT[0];
    SizeAndClear(table.PTL_MAI_SRP, static_cast<std::size_t>(countries), &table);
    SizeAndClear(table.PTL_MAI, static_cast<std::size_t>(countries), &table);
    const std::uint32_t sets = plan_.VTSCount();
    // Each country's block starts after the 8-byte header and 8 bytes per country pointer. It
    // takes 2 bytes per level for the manager plus each title set, so with 2 sets that is 2*3*8 =
    // 48 bytes.
    std::uint32_t start = 8 + 8 * static_cast<std::uint32_t>(countries);
    for (int c = 0; c < countries; ++c) {
        const std::uint32_t country = accessor.GetParentalCountry(c);
        table.PTL_MAI_SRP[c].CTY_CD.Set(country);
        table.PTL_MAI_SRP[c].PTL_MAI_SA.SetChecked(start, "Bytes of the parental management table");
        PTL_MAI& levels = table.PTL_MAI[c];
        try {
            for (std::uint32_t i = 0; i < kLevels; ++i) {
                // Entries run from level 8 down to level 1. Mask index 0 is the manager, and
                // indexes 1 to sets are the title sets.
                const std::uint32_t level = kLevels - i;
                PTL_LVLI& entry = levels.PTL_LVLI[i];
                entry.PTL_ID_FLD_VMG.Set(accessor.GetParentalMaskAt(country, level, 0));
                SizeAndClear(entry.PTL_ID_FLD_VTS, sets, &entry);
                for (std::uint32_t v = 1; v <= sets; ++v)
                    entry.PTL_ID_FLD_VTS[v - 1].field.Set(
                        accessor.GetParentalMaskAt(country, level, static_cast<int>(v)));
            }
        } catch (const std::out_of_range&) {
            ThrowRuntimeError("The parental table of country " + CountryName(country) +
                              " lacks a level or a title set of the volume's " +
                              std::to_string(sets) + "; give every level a field per title set.");
        }
        start += 2 * (sets + 1) * kLevels;
    }
}

void CVMGFiller::SecondPass() {
    const DomainPlan& menus = plan_.VMGNode().MenuDomain();
    std::vector<std::uint64_t> setSectors;
    for (const CVTSNode& set : plan_.VTSNodes()) setSectors.push_back(set.SectorCount());
    // The layout needs each title set's sector count and the menu VOBS pack and block counts.
    LayOutVideoManager(vmgi_, menus.VOBS().PackCount(), menus.VOBS().Blocks().size(), setSectors);
    SetTimeSearchProhibitions();
    std::size_t v = 0;
    for (const CVTSNode& set : plan_.VTSNodes()) {
        // The index guard skips title sets past the attribute table's records.
        if (v < vmgi_.VTS_ATRT.VTS_ATR.size() && set.MenuDomain().VOBS().IsEmpty())
            ClearTitleSetMenuAttributes(vmgi_.VTS_ATRT.VTS_ATR[v]);
        ++v;
    }
}

void CVMGFiller::SetTimeSearchProhibitions() {
    LMEditor& script = plan_.Editor();
    VTSEditorArray sets;
    script.GetVTSArray(sets);
    for (TT_SRP& pointer : vmgi_.TT_SRPT.TT_SRP) {
        // Pointers index sets and titles 1-based, as FillTitleSearchPointers wrote them.
        VTSEditor set = sets.At(pointer.VTSN.Get() - 1);
        TTEditorArray titles;
        set.GetTitleArray(titles);
        TTEditor title = titles.At(pointer.VTS_TTN.Get() - 1);
        TT_PB_TYEditor playback;
        title.GetPlaybackType(playback);
        // A title whose TT_TY is not 0 always has time search prohibited.
        if (playback.GetTT_TY() != 0) {
            pointer.TT_PB_TY.uop0Prohibited.Set(1);
            continue;
        }
        // The first program chain of the set whose title reference matches decides. Time search is
        // prohibited when that chain has no interval or the script's UOP0 is set; with no match,
        // the flag keeps its value.
        auto pointers = MakeArray<SRPEditor>(set.GetVTS_PGCI_SRP());
        for (std::size_t i = 0; i < pointers.GetCount(); ++i) {
            PGCEditor pgc;
            script.FindPGC(pointers.At(i).GetBpIDReference(), pgc);
            if (pgc.GetTtIDReference() != title.GetName()) continue;
            pointer.TT_PB_TY.uop0Prohibited.Set(pgc.GetTimeInterval() == 0 || playback.GetUOP0());
            break;
        }
    }
}

}  // namespace lumora
