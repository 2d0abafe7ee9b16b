/*
 * Builds the small volume that the navigation tests share: the script text, whose root the plan is
 * built on, and plan nodes that mirror it. The script and the nodes meet only through keys and
 * numbers. Each chain's ref must be a PGC key in the script, and cell references name VOB and cell
 * IDs that PlanMenu and PlanTitles create. Title chains are appended in the order p1, p2 that the
 * tests index. Sectors are fixed so the tests can predict every address: title cells use 10-pack
 * VOBUs and each menu uses one 5-pack VOBU.
 */
#include "small_volume.h"

#include <cstdint>
#include <initializer_list>

#include "planning/block_node.h"
#include "planning/cell_node.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/nav_plan.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"

namespace lumora::testing {
namespace {

// Half of the 27 000 000 ticks per second that the playback-time tests use, so two VOBUs make one
// second.
constexpr int64_t kHalfSecond = 13500000;
// Must equal the LCD value of the script's "en" units.
constexpr int32_t kEnglish = 25966;

// Appends a cell of VOBUs of 10 packs at the sectors, each in the interleaved unit of its index.
void AppendCell(CVNode& vob, uint32_t id, std::initializer_list<uint32_t> sectors,
                uint8_t angles = 1) {
    CCellNode& cell = vob.AppendCell();
    cell.SetID(id);
    cell.SetAngleCount(angles);
    int64_t time = 0;
    int16_t unit = 0;
    for (uint32_t sector : sectors) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetLBNumber(sector);
        vobu.SetPackCount(10);
        vobu.SetStartTime(time);
        vobu.SetPlayTime(kHalfSecond);
        // Each VOBU gets the next interleaved unit number, so in an angle block the cell's first
        // unit is its first VOBU alone.
        vobu.SetILVUNum(unit++);
        time += kHalfSecond;
    }
    // The play time is the sum of the VOBUs; for example, {0, 10} gives 2 x 13 500 000 ticks over
    // sectors 0 to 19.
    cell.SetPlayTime(time);
}

// One language unit whose chain plays cell 1 of VOB 1 in one program.
void PlanMenu(DomainPlan& domain, const char* ref) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetPlayTime(2 * kHalfSecond);
    CVobuNode& vobu = cell.AppendVOBU();
    // The VOBU's sector is left unset; only its 5 packs and its one-second play time are given.
    vobu.SetPackCount(5);
    vobu.SetPlayTime(2 * kHalfSecond);
    domain.VOBS().AppendBlock(block);
    LUNode& unit = domain.NavPlan().AppendLU();
    unit.SetLangCode(kEnglish);
    PGCNode& chain = unit.AppendPGC();
    chain.SetRef(ref);
    // SetCell takes the VOB ID and then the cell ID, here VOB 1 cell 1.
    chain.AppendPG().AppendCellRef().SetCell(1, 1);
}

void PlanTitles(DomainPlan& domain) {
    CBlockNode contiguous;
    contiguous.SetBlockType(CBlockNode::kContiguous);
    CVNode& first = contiguous.AppendVNode();
    first.SetID(1);
    // Cells 1 and 2 of VOB 1 fill sectors 0 to 39 back to back.
    AppendCell(first, 1, {0, 10});
    AppendCell(first, 2, {20, 30});
    domain.VOBS().AppendBlock(contiguous);

    CBlockNode angles;
    angles.SetBlockType(CBlockNode::kAngles);
    CVNode& angle1 = angles.AppendVNode();
    angle1.SetID(2);
    // The two angles' VOBUs alternate: VOB 2 is at 40 and 60, and VOB 3 is at 50 and 70.
    AppendCell(angle1, 1, {40, 60}, 2);
    CVNode& angle2 = angles.AppendVNode();
    angle2.SetID(3);
    AppendCell(angle2, 1, {50, 70}, 2);
    domain.VOBS().AppendBlock(angles);

    NavNode& nav = domain.NavPlan();
    // Title chains are appended in the order the tests index, p1 first and p2 second.
    PGCNode& p1 = nav.AppendPGC();
    p1.SetRef("p1");
    p1.SetTitleNum(1);
    PGCellRef& a = p1.AppendPG().AppendCellRef();
    a.SetCell(1, 1);
    // Cell commands 1 and 2 point into p1's table, which holds one slot per entry point.
    a.SetCellCommand(1);
    PGCellRef& b = p1.AppendPG().AppendCellRef();
    b.SetCell(1, 2);
    b.SetCellCommand(2);
    b.SetSeamless(1);
    PGCNode& p2 = nav.AppendPGC();
    p2.SetRef("p2");
    p2.SetTitleNum(2);
    PGNode& program = p2.AppendPG();
    // p2's one program plays the cells of both angle VOBs, one after the other.
    program.AppendCellRef().SetCell(2, 1);
    program.AppendCellRef().SetCell(3, 1);
}

}  // namespace

// extra is pasted at the end of p1's keys, just before its closing brace.
std::string SmallVolumeScript(const std::string& extra) {
    return R"(DVDTitle = {
  VMG = { bpIDFirstPlayReference = "fp"; VMGI = { VolumeCount = 1; VolumeNumber = 1; DiscSide = 1; };
    VMGM_LU = [ en = { LCD = 25966; LU_PGCI_SRP = [ s10 = { bpIDReference = "vm"; MenuID = 2; } ]; } ]; };
  VTS = [ vts1 = {
    VTSM = { VTSM_LU = [ en = { LCD = 25966; LU_PGCI_SRP = [
      s4 = { bpIDReference = "m1"; MenuID = 3; } ]; } ]; };
    VTS_PGCI_SRP = [ s1 = { bpIDReference = "p1"; }, s2 = { bpIDReference = "p2"; } ];
    VTSTT = [ tt1 = { VTS_PTT = [ { srpIDReference = "s1"; pgIDReference = "a"; },
                                  { srpIDReference = "s1"; pgIDReference = "b"; } ]; },
              tt2 = { AGL_Ns = 2; VTS_PTT = [ { srpIDReference = "s2"; pgIDReference = "z"; } ]; } ];
  } ];
  PGC = [
    fp = { domain = "FP"; timeInterval = 3;
           PreCommand = [ { components = { commandType = 3; specificCommand = 1; }; } ]; },
    vm = { domain = "VMGM"; entryType = 1; timeInterval = 5;
           PGC_NV_CTL = { srpIDReferenceNextPGCN = "s10"; srpIDReferenceGoUpPGCN = "s10"; }; },
    m1 = { domain = "VTSM"; vtsIDReference = "vts1"; entryType = 1; },
    p1 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1"; entryType = 1;
           timeInterval = 1; userPlayTime = 2.0; UOP = [ false, true, false, false, true ];
           PGC_NV_CTL = { srpIDReferenceNextPGCN = "s2"; stillTime = 5; };
           PGC_AST_CTLT = [ { AvailabilityFlag = 1; DecodingAudioStreamNumber = 0; } ];
           PGC_SPST_CTLT = [ { AvailabilityFlag = 1; DecodingSPStream4To3 = 2; },
                             { DecodingSPStream4To3 = 3; } ];
           PGC_PLT = [ { Luminance = 235; Cr = 128; Cb = 128; }, { Luminance = 16; Cr = 120; Cb = 130; } ];
           PreCommand = [ { components = { commandType = 3; specificCommand = 1; }; } ];
           PostCommand = [ { components = { commandType = 3; specificCommand = 1; }; } ];
           entryPoint = [
             a = { bPointType = "PGENTRY"; CellCommand = [
               { components = { commandType = 3; specificCommand = 1; }; }, { }, { } ]; },
             b = { bPointType = "PGENTRY"; CellCommand = [ { } ]; } ];
           )" +
           extra + R"( },
    p2 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt2"; entryType = 1;
           PGC_PLT = [ { Luminance = 235; Cr = 128; Cb = 128; } ];
           entryPoint = [ z = { bPointType = "PGENTRY"; } ]; }
  ];
})";
}

// script is declared before plan, so it is built first and its root exists when plan is made.
SmallVolume::SmallVolume(const std::string& extra)
    : script(SmallVolumeScript(extra)), plan(script.Root()) {
    // The nodes follow the script: first the manager menu "vm", then the single title set with its
    // menu "m1" and its titles.
    PlanMenu(plan.VMGNode().MenuDomain(), "vm");
    CVTSNode& set = plan.AppendVTS();
    PlanMenu(set.MenuDomain(), "m1");
    PlanTitles(set.TitleDomain());
}

}  // namespace lumora::testing
