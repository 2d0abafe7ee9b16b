/*
 * Drives the planning phase of a build over every domain of the volume plan. Run first cuts each
 * domain into blocks and VOBs: the VMG menu, then the AMG menu, then each title set's menus (when
 * it has them) and its titles. It then gives each domain, in the same order, its access-unit
 * lists, VOBUs, packs and search information, and plans the audio zone between the AMG menu and
 * the first title set. Each stage is reported to the stage object when there is one, a debug dump
 * file can record the plan after each stage, and each domain's pack count is checked against its
 * limit right after its pass.
 */
#include "planning/vobulator.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>

#include "accessors/lumora_accessor.h"
#include "build/debug_dump_file.h"
#include "build/debug_log.h"
#include "build/main_ui.h"
#include "files/model/errno_mapping.h"
#include "planning/au_list_dump.h"
#include "planning/au_passes.h"
#include "planning/block_plan.h"
#include "planning/block_planner.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/mux_services.h"
#include "planning/planning_error.h"
#include "planning/vob_node.h"
#include "planning/vob_planner.h"
#include "planning/vob_set.h"
#include "planning/vobu_planner.h"
#include "planning/volume_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "tree/multi_node.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

constexpr int32_t kBlockPlanDump = 3;
constexpr int32_t kVOBPlanDump = 4;
constexpr int32_t kVOBUPlanDump = 5;
constexpr int32_t kFirstAUDump = 9;
constexpr int32_t kSecondAUDump = 10;
constexpr int32_t kMuxPlanDump = 14;
constexpr int32_t kBlockDumpCategory = 46;

// The stage object's progress, when it is the build's own.
class StageProgress {
  public:
    // tickler_ is declared before range_, so it is built first; range_ gets its address only when
    // the stage object is a CMainUI, and gets null otherwise.
    explicit StageProgress(CBaseUI* stage)
        : tickler_(dynamic_cast<CMainUI*>(stage)),
          range_(dynamic_cast<CMainUI*>(stage) == nullptr ? nullptr : &tickler_, 0.0, 1.0) {}
    const ProgressRange& Range() const { return range_; }

  private:
    TickleImplBaseUI tickler_;
    ProgressRange range_;
};

void DumpDomainAULists(std::ostream& out, const VOBSNode& vobs) {
    for (const CBlockNode& block : vobs.Blocks()) {
        for (const auto& vob : block.VOBs()) {
            out << "VOB " << vob->ID() << '\n';
            // AU lists are printed per VOB, each group under a line with the VOB's ID.
            for (const auto& [key, list] : vob->AULists()) DumpAUList(out, *list);
        }
    }
}

void CheckLimit(const VOBSNode& vobs, uint32_t limit, const std::string& message) {
    // A count equal to the limit passes: 524272 packs fit a menu domain, but 524273 do not.
    if (vobs.PackCount() > limit) ThrowError(message);
}

std::unique_ptr<AVTreeNode> ReadAudioZoneFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        // errno is read at once, before any further call can change it, and is mapped to a read
        // error code.
        const int error = errno;
        RethrowBR_X(BR_X(kDomainMF, MofsCodeFromErrno(error, IoDirection::Read),
                         "The audio zone file \"" + path + "\" cannot be opened."));
    }
    return std::unique_ptr<AVTreeNode>(ParseAVTree(in));
}

}  // namespace

CVobulator::CVobulator(CVolumePlan& plan, CBaseUI* stage) : plan_(plan), stage_(stage) {}

void CVobulator::ReportStage(uint32_t stage) const {
    // Without a stage object, stage reports and advances are skipped.
    if (stage_ != nullptr) stage_->HandleStage(stage, plan_.ScriptTree(), &plan_);
}

void CVobulator::Advance() const {
    if (stage_ != nullptr) stage_->Advance();
}

void CVobulator::Run(bool full) {
    PlanAllVOBs();
    PlanAllAUs(full);
}

void CVobulator::PlanAllVOBs() {
    PlanDomainVOBs(plan_.VMGNode().MenuDomain().NavPlan(), plan_.VMGNode().MenuDomain().VOBS());
    PlanDomainVOBs(plan_.AMGNode().MenuDomain().NavPlan(), plan_.AMGNode().MenuDomain().VOBS());
    for (CVTSNode& titleSet : plan_.VTSNodes()) {
        if (titleSet.HasMenus()) {
            PlanDomainVOBs(titleSet.MenuDomain().NavPlan(), titleSet.MenuDomain().VOBS());
        }
        PlanDomainVOBs(titleSet.TitleDomain().NavPlan(), titleSet.TitleDomain().VOBS());
    }
}

void CVobulator::PlanDomainVOBs(NavNode& nav, VOBSNode& vobs) {
    DebugLog(kDebugAny, "Starting BlockPlanner\n");
    StageProgress progress(stage_);
    BlockPlanCollection collection;
    {
        // The block planner lives in its own scope, so it and its dump end before the VOB planner
        // runs, while the collection outlives them for VobPlanner.
        BlockPlanner planner;
        ReportStage(kStagePlanningBlocks);
        planner.Run(plan_.ScriptTree(), nav, vobs, collection, progress.Range());
        DebugDumpFile dump(kBlockPlanDump, "After execution of BlockPlanner");
        if (dump.IsEnabled()) DumpBlockPlan(dump.Stream() << "BlockPlan collection\n", collection);
    }
    DebugLog(kDebugAny, "Starting VobPlanner\n");
    ReportStage(kStagePlanningVOB);
    VobPlanner planner(plan_);
    planner.Run(collection, vobs, nav);
    DebugDumpFile dump(kVOBPlanDump, "After execution of VOBPlanner");
    if (dump.IsEnabled()) DumpVolumePlan(dump.Stream(), plan_);
}

AVTree* CVobulator::FindAudioZone() const {
    AVTree* root = plan_.ScriptTree();
    if (root == nullptr) return nullptr;
    // A script that already holds an AudioZone child uses that child as it is.
    if (const AVTreeNode* zone = root->FindChild("AudioZone")) return zone->AsTree();
    // Otherwise the zone comes from the file named by the spec's MacPath, and an empty path means
    // there is no audio zone.
    const AVTreeNode* spec = root->FindChild("audioLumoraSpec");
    if (spec == nullptr) return nullptr;
    const AVTree* specTree = spec->AsTree();
    if (specTree == nullptr) return nullptr;
    const std::string path = specTree->Get("MacPath")->GetString();
    if (path.empty()) return nullptr;
    const std::unique_ptr<AVTreeNode> parsed = ReadAudioZoneFile(path);
    // A file that does not parse into a tree fails the requirement.
    if (parsed == nullptr || parsed->AsTree() == nullptr) RequireFailed("aos", __FILE__, __LINE__);
    // The parsed zone is cloned into the script as AudioZone, so a later call finds the child
    // instead of reading the file again.
    return root->AddCloneNamedAsTree(*parsed, "AudioZone");
}

void CVobulator::PlanAllAUs(bool full) {
    DomainPlan& vmgm = plan_.VMGNode().MenuDomain();
    PlanDomainAUs(vmgm.VOBS(), vmgm.VideoAttributes(), full);
    // Each menu domain is limited to kMenuSectorLimit packs and each title domain to
    // kTitleSectorLimit.
    CheckLimit(vmgm.VOBS(), kMenuSectorLimit, "Material in VMGM exceeds the one Gig limit.");
    Advance();

    StageProgress progress(stage_);
    DomainPlan& amgm = plan_.AMGNode().MenuDomain();
    PlanDomainAUs(amgm.VOBS(), amgm.VideoAttributes(), full);
    CheckLimit(amgm.VOBS(), kMenuSectorLimit, "Material in AMGM exceeds the one Gig limit.");

    // The audio zone is planned after the AMG menu and before any title set; a script with a zone
    // but no registered planner is an error.
    if (FindAudioZone() != nullptr) {
        PlanningMuxServices* services = RegisteredPlanningMuxServices();
        if (services == nullptr || !services->HasAudioZonePlanner()) {
            RethrowBR_X(BR_X(kDomainDVD, kPlanningErrorCode,
                             "The script has an audio zone, but no audio zone planner is "
                             "available."));
        }
        ReportStage(kStagePlanningAudioZone);
        CLumoraAccessor script(plan_.ScriptTree());
        script.SetBuildJoliet(false);
        services->PlanAudioZone(plan_, script, progress.Range());
    }

    uint32_t number = 1;
    for (CVTSNode& titleSet : plan_.VTSNodes()) {
        // Title sets are numbered from 1 in the limit messages.
        const std::string set = std::to_string(number++);
        if (titleSet.HasMenus()) {
            DomainPlan& menus = titleSet.MenuDomain();
            PlanDomainAUs(menus.VOBS(), menus.VideoAttributes(), full);
            CheckLimit(menus.VOBS(), kMenuSectorLimit,
                       "Material in VTSM for title set " + set + " exceeds the one Gig limit.");
            Advance();
        }
        DomainPlan& titles = titleSet.TitleDomain();
        PlanDomainAUs(titles.VOBS(), titles.VideoAttributes(), full);
        CheckLimit(titles.VOBS(), kTitleSectorLimit,
                   "Material in VTS title for title set " + set + " exceeds the nine Gig limit.");
        Advance();
    }
}

void CVobulator::PlanDomainAUs(VOBSNode& vobs, VideoAttributes& attributes, bool full) {
    DebugLog(kDebugAny, "Starting BlockPlanner\n");
    StageProgress progress(stage_);

    DebugLog(kDebugAny, "Starting FirstPassAUPlanner\n");
    ReportStage(kStagePlanningVideo);
    // PlanVOBUs below reads each VOB's video access-unit list and raises an error when it is
    // absent.
    FirstPassAUPlanning(vobs, attributes, progress.Range());
    {
        // Each dump sits in its own scope, so it ends before the next stage starts.
        DebugDumpFile dump(kFirstAUDump, "After execution of FirstAUPlanner");
        if (dump.IsEnabled()) DumpDomainAULists(dump.Stream(), vobs);
    }

    DebugLog(kDebugAny, "Starting VobuPlanner\n");
    ReportStage(kStagePlanningVOBU);
    PlanVOBUs(vobs);
    {
        DebugDumpFile dump(kVOBUPlanDump, "After execution of GOPGrouping");
        if (dump.IsEnabled()) DumpVolumePlan(dump.Stream(), plan_);
    }

    DebugLog(kDebugAny, "Starting SecondPassAUPlanner\n");
    ReportStage(kStagePlanningAudioSPU);
    SecondPassAUPlanning(vobs, attributes, progress.Range());
    {
        DebugDumpFile dump(kSecondAUDump, "After execution of SecondAUPlanner");
        if (dump.IsEnabled()) DumpDomainAULists(dump.Stream(), vobs);
    }

    DebugLog(kDebugAny, "Starting MuxPlanner\n");
    ReportStage(kStagePlanningMultiplexing);
    // Multiplexing requires registered mux services, unlike the audio zone, which checks
    // RegisteredPlanningMuxServices for null.
    PlanningMuxServices& services = RequirePlanningMuxServices();
    services.PlanMultiplexing(vobs, progress.Range(), full);
    {
        DebugDumpFile dump(kMuxPlanDump, "After execution of MuxPlanner");
        if (dump.IsEnabled()) services.DumpDomainPacks(dump.Stream(), vobs);
    }
    // Search information is computed only after the packs are planned.
    services.ComputeVOBUSearchInfo(vobs);
    if (DebugLog::IsCategoryOn(kBlockDumpCategory)) {
        DebugLog log(kBlockDumpCategory);
        vobs.Dump(log.Stream());
        log.Stream() << '\n';
    }
}

}  // namespace lumora
