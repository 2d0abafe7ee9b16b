// A VOB of one VOBU planned straight into a domain, for the writer tests: its navigation pack
// and AC-3 packs of generated data, with no track behind them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mux/pack_list_map.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/block_node.h"
#include "planning/domain_plan.h"
#include "planning/pci_au_list.h"
#include "planning/vob_node.h"

namespace lumora::testing {

/// Adds a PAL VOB of one half-second VOBU (a navigation pack and the AC-3 packs) to the domain;
/// the unit lists the packs read from are kept in `lists`, which must outlive the writing.
inline void AddOneVobuVOB(DomainPlan& domain, uint32_t audio_packs,
                          std::vector<std::unique_ptr<AUList>>& lists) {
    constexpr int64_t kHalfSecond = 13500000;
    constexpr int64_t kField = 540000;
    domain.VideoAttributes().SetVideoFormat(VideoAttributes::kPAL);
    CVNode& vob = domain.VOBS().AppendBlock(CBlockNode()).AppendVNode();
    vob.SetID(1);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetAngleCount(1);
    CVobuNode& vobu = cell.AppendVOBU();
    vobu.SetPlayTime(kHalfSecond);
    vobu.SetPackCount(1 + audio_packs);

    auto nav = std::make_unique<PCIAUList>(PlanStreamType::kNAV, kField);
    nav->AddAU({0, kHalfSecond, 0, 0, 0, 0});
    auto ac3 = std::make_unique<AudioAUList>(PlanStreamType::kAC3);
    for (uint32_t i = 0; i < audio_packs; ++i) ac3->AddAU({1000, i * int64_t{42336000}});
    PackList* nav_list = RegisterPackList(
        vob.PackLists(),
        std::make_unique<PackList>(
            *nav, &vob, std::make_unique<FixedChunkPlan>(23, 0, PCIAUList::kNAVUnitBytes)));
    nav_list->Append({PCIAUList::kNAVUnitBytes, &vobu});
    nav_list->SizeSCRTable(1);
    nav_list->SetSCR(0, 0);
    PackList* ac3_list = RegisterPackList(
        vob.PackLists(),
        std::make_unique<PackList>(*ac3, &vob, std::make_unique<FixedChunkPlan>(23, 4, 1000)));
    for (uint32_t i = 0; i < audio_packs; ++i) ac3_list->Append({1000, &vobu});
    ac3_list->SizeSCRTable(audio_packs);
    for (uint32_t i = 0; i < audio_packs; ++i) ac3_list->SetSCR(i, 1000 + i);
    lists.push_back(std::move(nav));
    lists.push_back(std::move(ac3));
}

}  // namespace lumora::testing
