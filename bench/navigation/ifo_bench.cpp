// Every information file of a full disc's plan filled, laid out and written to memory by the
// navigation run's filler steps: 9 title sets of 11 titles (99), 2 hours of 0.5 s VOBUs, the
// first title of each set in two angles, 4 s time maps and menus in 3 languages.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "navigation/filler_steps.h"
#include "planning/block_node.h"
#include "planning/cell_node.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/nav_plan.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"
#include "planning/volume_plan.h"
#include "records/byte_stream.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

constexpr int kSets = 9;
constexpr int kTitlesPerSet = 11;
constexpr int kPrograms = 5;
constexpr int kVOBUsPerCell = 29;
constexpr uint32_t kPacksPerVOBU = 180;
constexpr int64_t kHalfSecond = 13500000;
constexpr int32_t kLanguages[] = {25966, 26226, 25701};
constexpr double kTitleSeconds = kPrograms * kVOBUsPerCell * 0.5;

// Joins the set and title numbers, for example "3x7" for set 3, title 7, so the script's ids and
// the plan's chain refs are spelled the same way.
std::string Title(int v, int t) {
    return std::to_string(v) + "x" + std::to_string(t);
}

// Builds the text that ParseAVTree reads. Its PGC ids ("fp", "vm0", "m3x0", "t3x7") must match the
// refs set by PlanMenus and PlanTitles, and each title's PTT entries refer to its chain's program
// entries "e1" to "e5".
std::string Script() {
    std::ostringstream text;
    text << "DVDTitle = { VMG = { bpIDFirstPlayReference = \"fp\";\n"
            "  VMGI = { VolumeCount = 1; VolumeNumber = 1; DiscSide = 1; };\n  VMGM_LU = [";
    // A separator is written before every item except the first, and the same pattern is used in
    // each loop below.
    for (int l = 0; l < 3; ++l)
        text << (l ? ", " : "") << "u" << l << " = { LCD = " << kLanguages[l]
             << "; LU_PGCI_SRP = [ q" << l << " = { bpIDReference = \"vm" << l
             << "\"; MenuID = 2; } ]; }";
    text << " ]; };\nVTS = [";
    for (int v = 1; v <= kSets; ++v) {
        text << (v > 1 ? ",\n" : "") << "vts" << v << " = { VTSM = { VTSM_LU = [";
        for (int l = 0; l < 3; ++l)
            text << (l ? ", " : "") << "u" << l << " = { LCD = " << kLanguages[l]
                 << "; LU_PGCI_SRP = [ r" << v << "x" << l << " = { bpIDReference = \"m" << v << "x"
                 << l << "\"; MenuID = 3; } ]; }";
        text << " ]; };\n  VTS_PGCI_SRP = [";
        for (int t = 1; t <= kTitlesPerSet; ++t)
            text << (t > 1 ? ", " : "") << "s" << Title(v, t) << " = { bpIDReference = \"t"
                 << Title(v, t) << "\"; }";
        text << " ];\n  VTSTT = [";
        for (int t = 1; t <= kTitlesPerSet; ++t) {
            text << (t > 1 ? ",\n    " : "") << "tt" << Title(v, t)
                 << " = { AGL_Ns = " << (t == 1 ? 2 : 1) << "; VTS_PTT = [";
            for (int p = 1; p <= kPrograms; ++p)
                text << (p > 1 ? ", " : "") << "{ srpIDReference = \"s" << Title(v, t)
                     << "\"; pgIDReference = \"e" << p << "\"; }";
            text << " ]; }";
        }
        text << " ]; }";
    }
    text << " ];\nPGC = [ fp = { domain = \"FP\"; }";
    for (int l = 0; l < 3; ++l)
        text << ",\n  vm" << l << " = { domain = \"VMGM\"; entryType = 1; }";
    for (int v = 1; v <= kSets; ++v) {
        for (int l = 0; l < 3; ++l)
            text << ",\n  m" << v << "x" << l << " = { domain = \"VTSM\"; vtsIDReference = \"vts"
                 << v << "\"; entryType = 1; }";
        for (int t = 1; t <= kTitlesPerSet; ++t) {
            text << ",\n  t" << Title(v, t) << " = { domain = \"VTS\"; vtsIDReference = \"vts" << v
                 << "\"; ttIDReference = \"tt" << Title(v, t)
                 << "\"; entryType = 1; timeInterval = 4; userPlayTime = " << kTitleSeconds
                 << "; entryPoint = [";
            for (int p = 1; p <= kPrograms; ++p)
                text << (p > 1 ? ", " : "") << "e" << p << " = { bPointType = \"PGENTRY\"; }";
            text << " ]; }";
        }
    }
    text << " ]; }";
    return text.str();
}

// sector is an in/out cursor: each VOBU takes the current value, and the cursor then moves by
// step, so the caller continues where the cell ended. A step larger than kPacksPerVOBU leaves room
// for the other angle's VOBUs. Start times restart at 0 in every cell.
void AppendCell(CVNode& vob, uint32_t id, uint32_t& sector, uint32_t step, uint8_t angles) {
    CCellNode& cell = vob.AppendCell();
    cell.SetID(id);
    cell.SetAngleCount(angles);
    for (int i = 0; i < kVOBUsPerCell; ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetLBNumber(sector);
        vobu.SetPackCount(kPacksPerVOBU);
        vobu.SetStartTime(i * kHalfSecond);
        vobu.SetPlayTime(kHalfSecond);
        vobu.SetILVUNum(static_cast<int16_t>(i));
        sector += step;
    }
    cell.SetPlayTime(kVOBUsPerCell * kHalfSecond);
}

// One VOB of one cell per language, each chain of a unit playing its cell.
void PlanMenus(DomainPlan& domain, const std::string& prefix) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    for (uint32_t l = 0; l < 3; ++l) {
        CCellNode& cell = vob.AppendCell();
        cell.SetID(l + 1);
        cell.SetPlayTime(2 * kHalfSecond);
        CVobuNode& vobu = cell.AppendVOBU();
        // The three menu cells each hold one 20-pack, one-second VOBU, at sectors 0, 20 and 40.
        vobu.SetLBNumber(l * 20);
        vobu.SetPackCount(20);
        vobu.SetPlayTime(2 * kHalfSecond);
    }
    domain.VOBS().AppendBlock(block);
    for (uint32_t l = 0; l < 3; ++l) {
        LUNode& unit = domain.NavPlan().AppendLU();
        unit.SetLangCode(kLanguages[l]);
        PGCNode& chain = unit.AppendPGC();
        chain.SetRef(prefix + std::to_string(l));
        // Language unit l plays cell l + 1 of VOB 1, the only menu VOB.
        chain.AppendPG().AppendCellRef().SetCell(1, l + 1);
    }
}

// vobID and sector run across all titles of the set. Title 1 uses VOBs 1 and 2, and titles 2 to 11
// use VOBs 3 to 12, laid one after the other on the sector line.
void PlanTitles(DomainPlan& domain, int v) {
    uint32_t sector = 0;
    uint32_t vobID = 0;
    NavNode& nav = domain.NavPlan();
    for (int t = 1; t <= kTitlesPerSet; ++t) {
        PGCNode& chain = nav.AppendPGC();
        chain.SetRef("t" + Title(v, t));
        chain.SetTitleNum(static_cast<uint16_t>(t));
        CBlockNode block;
        if (t == 1) {
            // Two angles, their VOBUs interleaved one by one.
            block.SetBlockType(CBlockNode::kAngles);
            CVNode& first = block.AppendVNode();
            first.SetID(++vobID);
            CVNode& second = block.AppendVNode();
            second.SetID(++vobID);
            // The angles alternate VOBU by VOBU: with a step of 360 the first angle sits at 0,
            // 360, 720, … and the second at 180, 540, 900, ….
            uint32_t firstSector = sector;
            uint32_t secondSector = sector + kPacksPerVOBU;
            for (uint32_t c = 1; c <= kPrograms; ++c) {
                AppendCell(first, c, firstSector, 2 * kPacksPerVOBU, 2);
                AppendCell(second, c, secondSector, 2 * kPacksPerVOBU, 2);
                PGNode& program = chain.AppendPG();
                program.AppendCellRef().SetCell(first.ID(), c);
                program.AppendCellRef().SetCell(second.ID(), c);
            }
            // After 145 VOBUs per angle, secondSector is 180 + 145 × 360 = 52380. Moving back one
            // VOBU gives 52200, the end of the 290 interleaved VOBUs, where title 2 starts.
            sector = secondSector - kPacksPerVOBU;
        } else {
            block.SetBlockType(CBlockNode::kContiguous);
            CVNode& vob = block.AppendVNode();
            vob.SetID(++vobID);
            for (uint32_t c = 1; c <= kPrograms; ++c) {
                // Here the step equals the pack count, so the VOBUs lie back to back.
                AppendCell(vob, c, sector, kPacksPerVOBU, 1);
                chain.AppendPG().AppendCellRef().SetCell(vob.ID(), c);
            }
        }
        domain.VOBS().AppendBlock(block);
    }
}

struct FullDisc {
    // Members are initialized in declaration order, so script must stay declared before plan,
    // which is built from script's tree.
    FullDisc() : script(ParseScript()), plan(script.AsTree()) {
        PlanMenus(plan.VMGNode().MenuDomain(), "vm");
        for (int v = 1; v <= kSets; ++v) {
            CVTSNode& set = plan.AppendVTS();
            PlanMenus(set.MenuDomain(), "m" + std::to_string(v) + "x");
            PlanTitles(set.TitleDomain(), v);
        }
    }
    static AVTreeNodeRef ParseScript() {
        std::istringstream in(Script());
        return AVTreeNodeRef(ParseAVTree(in));
    }

    AVTreeNodeRef script;
    CVolumePlan plan;
};

void BM_FullDiscInformationFiles(benchmark::State& state) {
    // The disc plan is built once, outside the timing; each iteration runs the filler steps again
    // on the same plan.
    auto disc = std::make_unique<FullDisc>();
    size_t bytes = 0;
    for (auto _ : state) {
        // The steps run in a fixed order: the VMG is begun, each set numbered 1 to kSets is
        // filled, and then the VMG is finished.
        DVDNavigationFillerSteps steps;
        steps.BeginVMG(disc->plan);
        for (uint32_t v = 1; v <= kSets; ++v) steps.FillVTS(disc->plan, v);
        steps.FinishVMG();
        MemorySink manager;
        disc->plan.VMGNode().GetVMGI().Write(manager, false);
        // bytes starts from the manager's size on each iteration and then adds every title set's
        // size, so the counter reports one full pass.
        bytes = manager.Bytes().size();
        for (CVTSNode& set : disc->plan.VTSNodes()) {
            MemorySink titleSet;
            set.GetVTSI().Write(titleSet, false);
            bytes += titleSet.Bytes().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    // Counted once after the loop: the entries of every map in the first time map table of each
    // title set.
    size_t entries = 0;
    for (CVTSNode& set : disc->plan.VTSNodes())
        for (const VTS_TMAP& map : set.GetVTSI().VTS_TMAPT[0].VTS_TMAP)
            entries += map.MAP_ENT.MAP_EN.size();
    state.counters["ifo_bytes"] = static_cast<double>(bytes);
    state.counters["time_map_entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_FullDiscInformationFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
