/*
 * Fills one title set's information record from the volume plan and the script. Run calls the
 * steps in a fixed order. The management table copies the set's attributes from the video
 * manager's VTS_ATRT, so the video manager's first pass must have filled those. Title chains are
 * filled before time maps because a failed time map sets a flag in the chain already written.
 * Layout runs last, after every table has its size. Title set numbers are 1-based throughout; node
 * and script lookups use number - 1.
 */
#include "navigation/vts_filler.h"

#include <deque>
#include <string>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "navigation/cell_address_walker.h"
#include "navigation/menu_language_units.h"
#include "navigation/pgc_field_rules.h"
#include "navigation/record_elements.h"
#include "navigation/time_map_builder.h"
#include "navigation/vobu_address_map.h"
#include "navigation/vts_layout.h"
#include "planning/cell_node.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/nav_plan.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "records/record_errors.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr char kIdentifier[] = "DVDVIDEO-VTS";

// Binds the title set's menu record types to FillMenuLanguageUnits, as the video manager does, but
// marks menu presence per menu ID.
struct TitleSetMenuRecords : VideoMenuRules<TitleSetMenuRecords> {
    using Table = VTSM_PGCI_UT;
    static constexpr PGCDomainKind kDomain = PGCDomainKind::kTitleSet;
    static auto& UnitPointers(Table& table) { return table.VTSM_LU_SRP; }
    static auto& Units(Table& table) { return table.VTSM_LU; }
    static auto& ChainPointers(VTSM_LU& unit) { return unit.VTSM_PGCI_SRP; }
    static auto& Category(VTSM_PGCI_SRP& pointer) { return pointer.VTSM_PGC_CAT; }
    // Menu IDs 3 to 7 are the root, subpicture, audio, angle and part-of-title menus.
    static void MarkMenu(VTSM_LU_SRP& pointer, uint32_t menu) {
        VTSM_EXST& present = pointer.VTSM_EXST;
        BSPAtom* flags[] = {&present.rootMenu, &present.subpictureMenu, &present.audioMenu,
                            &present.angleMenu, &present.partOfTitleMenu};
        // Menu ID m sets flags[m - 3], so 5 sets audioMenu. IDs outside 3..7 set no flag.
        if (menu >= 3 && menu <= 7) flags[menu - 3]->Set(1);
    }
};

// Takes a 1-based set number and fetches the script's set at index number - 1.
VTSEditor ScriptSet(CVolumePlan& plan, uint32_t number) {
    VTSEditor set;
    plan.Editor().GetVTS(number - 1, set);
    return set;
}

}  // namespace

// The number must be valid in both the plan's title set nodes and the script's set list, since
// later steps index both with number - 1.
CVTSFiller::CVTSFiller(CVolumePlan& plan, uint32_t number) : number_(number), plan_(plan) {
    if (number == 0 || number > plan.VTSCount() || number > plan.Editor().GetVTSCount())
        ThrowSelfConsistencyFailure(
            "VTSI", "title set " + std::to_string(number) + " is not one of the volume's");
}

void CVTSFiller::Run() {
    FillManagementTable();
    FillPartsOfTitle();
    FillTitleChains();
    FillMenuChains();
    FillTimeMaps();
    FillAddressMaps();
    LayOut();
}

void CVTSFiller::FillManagementTable() {
    VTSI& vtsi = plan_.VTSNodes()[number_ - 1].GetVTSI();
    VTSI_MAT& mat = vtsi.VTSI_MAT;
    mat.Attach(nullptr, &vtsi);
    // Clears the table before setting the identifier, so fields not set here are zero.
    mat.Clear();
    for (std::size_t i = 0; i + 1 < sizeof kIdentifier; ++i)
        mat.VTS_ID[i].Set(static_cast<unsigned char>(kIdentifier[i]));
    const VTS_ATRT& attributes = plan_.VMGNode().GetVMGI().VTS_ATRT;
    // Refused when the video manager has fewer attribute entries than this set's number, since the
    // copy below indexes them by number - 1.
    if (number_ > attributes.VTS_ATR.size())
        ThrowSelfConsistencyFailure("VTSI", "the video manager holds no attributes of title set " +
                                                std::to_string(number_));
    const VTS_ATR& set = attributes.VTS_ATR[number_ - 1];
    mat.VTS_CAT.CopyFrom(set.VTS_CAT);
    mat.VTS_ATRI.CopyFrom(set.VTS_ATRI);
}

void CVTSFiller::FillPartsOfTitle() {
    VTSI& vtsi = plan_.VTSNodes()[number_ - 1].GetVTSI();
    VTSEditor set = ScriptSet(plan_, number_);
    TTEditorArray titles;
    set.GetTitleArray(titles);
    if (titles.GetCount() == 0) return;
    VTS_PTT_SRPT& table = vtsi.VTS_PTT_SRPT;
    table.Attach(nullptr, &vtsi);
    table.Clear();
    // One pointer and one unit per title, each cleared before it is filled.
    SizeAndClear(table.TTU_SRP, titles.GetCount(), &table);
    SizeAndClear(table.TTU, titles.GetCount(), &table);
    auto pointers = MakeArray<SRPEditor>(set.GetVTS_PGCI_SRP());
    LMEditor& script = plan_.Editor();
    // Title units start after an 8-byte header and one 4-byte pointer per title. Each title then
    // advances the offset by 4 bytes per part. Example: titles with 3 and 2 parts start at 16 and
    // 28.
    uint64_t offset = 8 + 4 * uint64_t{titles.GetCount()};
    for (std::size_t t = 0; t < titles.GetCount(); ++t) {
        TTEditor title = titles.At(t);
        table.TTU_SRP[t].TTU_SA.SetChecked(offset, "Bytes of the part-of-title table");
        auto parts = MakeArray<PTTEditor>(title.GetVTS_PTT());
        SizeAndClear(table.TTU[t].PTT_SRP, parts.GetCount(), &table.TTU[t]);
        for (std::size_t p = 0; p < parts.GetCount(); ++p) {
            const PTTEditor part = parts.At(p);
            std::size_t chain = 0;
            // Looks up the part's chain by name with a linear search; the chain's index + 1 is its
            // PGCN.
            while (chain < pointers.GetCount() &&
                   pointers.At(chain).GetName() != part.GetSrpIDReference())
                ++chain;
            EntryPointEditor entry;
            // A name that matches no chain leaves entry invalid, so the part is refused below.
            if (chain < pointers.GetCount()) {
                PGCEditor pgc;
                script.FindPGC(pointers.At(chain).GetBpIDReference(), pgc);
                pgc.FindEntryPoint(part.GetPgIDReference(), entry);
            }
            if (!entry.IsValid()) ThrowCodeError(-1, "Counldn't find an EP described by a PTT.");
            table.TTU[t].PTT_SRP[p].PGCN.SetChecked(chain + 1, "Program chains of a title set");
            table.TTU[t].PTT_SRP[p].PGN.SetChecked(static_cast<uint32_t>(entry.GetNumber()),
                                                   "Programs of a program chain");
        }
        offset += 4 * uint64_t{parts.GetCount()};
    }
}

void CVTSFiller::FillTitleChains() {
    CVTSNode& node = plan_.VTSNodes()[number_ - 1];
    VTSI& vtsi = node.GetVTSI();
    DomainPlan& titles = node.TitleDomain();
    // No table is made when the title domain has no language units or no chains.
    if (titles.NavPlan().LUs().empty()) return;
    std::deque<PGCNode>& chains = titles.NavPlan().PGCNodes();
    if (chains.empty()) return;
    VTS_PGCIT& table = vtsi.VTS_PGCIT;
    table.Attach(nullptr, &vtsi);
    table.Clear();
    SizeAndClear(table.VTS_PGCI_SRP, chains.size(), &table);
    SizeAndClear(table.PGCI, chains.size(), &table);
    const bool ntsc = titles.VideoAttributes().VideoFormat() == VideoAttributes::kNTSC;
    for (std::size_t k = 0; k < chains.size(); ++k) {
        PGCEditor pgc;
        plan_.Editor().FindPGC(chains[k].Ref(), pgc);
        VTS_PGC_CAT& category = table.VTS_PGCI_SRP[k].VTS_PGC_CAT;
        // The category takes its entry flag from the script's chain, its title number capped at
        // 99, block mode 1 when the chain names a parental group, and the parental mask.
        category.entry.Set(pgc.GetEntryType() ? 1 : 0);
        category.titleNumber.SetChecked(chains[k].TitleNum(), "Titles of a title set", 99);
        category.blockMode.Set(pgc.GetParentalGroupIDReference().empty() ? 0 : 1);
        category.parentalMask.SetChecked(pgc.GetPTL_ID_FLD(),
                                         "Parental mask of a program chain (\"PTL_ID_FLD\")");
        // Without a filler, each chain keeps its pointer and category but stays cleared.
        if (fill_) fill_(table.PGCI[k], chains[k], ntsc, PGCDomainKind::kTitleSet);
    }
}

void CVTSFiller::FillMenuChains() {
    CVTSNode& node = plan_.VTSNodes()[number_ - 1];
    VTSI& vtsi = node.GetVTSI();
    VTSEditor set = ScriptSet(plan_, number_);
    VTSMEditor menus(set.GetVTSM());
    LUEditorArray units;
    menus.GetLUArray(units);
    // No units in the script means no menu table for this set.
    if (units.GetCount() == 0) return;
    SizeAndClear(vtsi.VTSM_PGCI_UT, 1, &vtsi);
    const bool ntsc = node.MenuDomain().VideoAttributes().VideoFormat() == VideoAttributes::kNTSC;
    FillMenuLanguageUnits<TitleSetMenuRecords>(vtsi.VTSM_PGCI_UT[0], units, plan_, ntsc, fill_);
}

void CVTSFiller::FillTimeMaps() {
    CVTSNode& node = plan_.VTSNodes()[number_ - 1];
    VTSI& vtsi = node.GetVTSI();
    DomainPlan& titles = node.TitleDomain();
    // The same conditions as FillTitleChains, so there is one time map per title chain, in
    // matching order.
    if (titles.NavPlan().LUs().empty() || titles.NavPlan().PGCNodes().empty()) return;
    std::deque<PGCNode>& chains = titles.NavPlan().PGCNodes();
    SizeAndClear(vtsi.VTS_TMAPT, 1, &vtsi);
    VTS_TMAPT& table = vtsi.VTS_TMAPT[0];
    SizeAndClear(table.VTS_TMAP_SRP, chains.size(), &table);
    SizeAndClear(table.VTS_TMAP, chains.size(), &table);
    const bool ntsc = titles.VideoAttributes().VideoFormat() == VideoAttributes::kNTSC;
    CTimeMapBuilder builder(vtsi);
    for (std::size_t k = 0; k < chains.size(); ++k) {
        PGCEditor pgc;
        plan_.Editor().FindPGC(chains[k].Ref(), pgc);
        const uint32_t interval = pgc.GetTimeInterval();
        // The interval is checked before it is stored.
        CTimeMapBuilder::CheckTimeInterval(interval);
        table.VTS_TMAP[k].TMU.Set(interval);
        // An interval of 0 leaves an entry with TMU 0 and no time points.
        if (interval == 0) continue;
        const auto number = static_cast<uint32_t>(k + 1);
        builder.Begin(number, chains[k].PlayTime(), ntsc);
        for (const PGNode& program : chains[k].PGs()) {
            const std::deque<PGCellRef>& refs = program.CellRefs();
            // The other angles of a cell play the same time: only the first one is mapped.
            for (std::size_t i = 0; i < refs.size();) {
                const CCellNode& cell = refs[i].FindCell();
                builder.AddVOB(cell);
                // A cell with angle count 0 counts as one; the refs for the other angles are
                // skipped.
                const std::size_t angles = cell.AngleCount() == 0 ? 1 : cell.AngleCount();
                // The angles must all lie within the program's remaining cell references; if they
                // do not, the navigation data is inconsistent and is refused.
                if (angles > refs.size() - i)
                    ThrowError("Error while processing navigation information.");
                i += angles;
            }
        }
        if (!builder.Finish()) {
            // A map that ended empty cannot serve time search: the chain gives it up.
            DropTimeSearch(pgc);
            // Guarded because this chain table is indexed by the same k but may be smaller.
            if (k < vtsi.VTS_PGCIT.PGCI.size())
                vtsi.VTS_PGCIT.PGCI[k].PGC_GI.PGC_UOP_CTL.prohibited[0].Set(1);
        }
    }
}

void CVTSFiller::FillAddressMaps() {
    CVTSNode& node = plan_.VTSNodes()[number_ - 1];
    VTSI& vtsi = node.GetVTSI();
    const VOBSNode& menus = node.MenuDomain().VOBS();
    // Menu cell and VOBU tables exist only when the set has menu VOBs. The title tables are always
    // written, even for an empty title VOBS.
    if (!menus.IsEmpty()) {
        SizeAndClear(vtsi.VTSM_C_ADT, 1, &vtsi);
        FillCellAddressTable(vtsi.VTSM_C_ADT[0], menus);
        SizeAndClear(vtsi.VTSM_VOBU_ADMAP, 1, &vtsi);
        FillVOBUAddressMap(vtsi.VTSM_VOBU_ADMAP[0], menus, false);
    }
    vtsi.VTS_C_ADT.Attach(nullptr, &vtsi);
    vtsi.VTS_C_ADT.Clear();
    FillCellAddressTable(vtsi.VTS_C_ADT, node.TitleDomain().VOBS());
    vtsi.VTS_VOBU_ADMAP.Attach(nullptr, &vtsi);
    vtsi.VTS_VOBU_ADMAP.Clear();
    // Only the title map is sorted for angle blocks; the menu map above keeps plan order.
    FillVOBUAddressMap(vtsi.VTS_VOBU_ADMAP, node.TitleDomain().VOBS(), true);
}

void CVTSFiller::LayOut() {
    CVTSNode& node = plan_.VTSNodes()[number_ - 1];
    const VOBSNode& menus = node.MenuDomain().VOBS();
    // Passes the menu and title pack counts, plus whether the video manager has a parental table,
    // which decides whether menu chains are marked as parental blocks.
    LayOutTitleSet(node.GetVTSI(), menus.PackCount(), menus.Blocks().size(),
                   node.TitleDomain().VOBS().PackCount(),
                   !plan_.VMGNode().GetVMGI().PTL_MAIT.empty());
}

}  // namespace lumora
