// The counts the build's stage object reads from the script and the volume plan.
#pragma once

#include "build/main_ui.h"

namespace lumora {

/// Counts program chains of the script and the planning, navigation and writing units of the
/// plan; a null script or plan counts 0.
class PlanStageCounts : public CStageCounts {
  public:
    int32_t GetPGCCount(const AVTree* script) const override;
    uint32_t GetPlanningUnits(const CVolumePlan* plan) const override;
    uint32_t GetNavigationUnits(const CVolumePlan* plan) const override;
    uint32_t GetWritingUnits(const CVolumePlan* plan) const override;
};

/// The one instance, which the library registers with CMainUI::SetCounts.
const CStageCounts& PlanningStageCounts();

}  // namespace lumora
