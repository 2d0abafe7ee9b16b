// The planning driver: every domain of the volume plan cut into blocks, VOBs and cells, then
// given its access-unit lists, VOBUs, packs and search information under the size limits.
#pragma once

#include <cstdint>

namespace lumora {

class AVTree;
class CBaseUI;
class CVolumePlan;
class NavNode;
class VideoAttributes;
class VOBSNode;

/// Runs the planning phase of a build over a volume plan; neither reference is owned.
class CVobulator {
  public:
    /// Largest menu domain in 2048-byte sectors (one VOB file).
    static constexpr uint32_t kMenuSectorLimit = 524272;
    /// Largest title domain in sectors (nine VOB files).
    static constexpr uint32_t kTitleSectorLimit = 4718448;

    /// Stores the plan and the stage object, which may be null: stage reports are then skipped.
    CVobulator(CVolumePlan& plan, CBaseUI* stage);
    /// The VOB pass, then the access-unit pass; full is handed to every domain's multiplexing.
    void Run(bool full);
    /// Cuts every domain into blocks, VOBs and cells.
    void PlanAllVOBs();
    /// Plans every domain's access units, VOBUs and packs, checks the size limits and plans
    /// the audio zone when the script has one.
    void PlanAllAUs(bool full);
    /// The VOB pass of one domain.
    void PlanDomainVOBs(NavNode& nav, VOBSNode& vobs);
    /// The access-unit pass of one domain.
    void PlanDomainAUs(VOBSNode& vobs, VideoAttributes& attributes, bool full);

  private:
    void ReportStage(uint32_t stage) const;
    void Advance() const;
    AVTree* FindAudioZone() const;

    CVolumePlan& plan_;
    CBaseUI* stage_;
};

}  // namespace lumora
