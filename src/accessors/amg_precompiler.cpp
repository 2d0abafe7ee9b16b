/*
 * Builds the sorted title list of the DVD-Audio manager from the script. Run chooses the path.
 * When the audio manager holds groups the author wrote, Precompile fills their records with the
 * audio and video title sets that play them. Otherwise CollectAudioTitles derives one title per
 * run of audio program chains, and GenerateTitleGroups writes those titles back as generated
 * groups. The list-building steps work on a copy that is moved into the caller's list at the end,
 * and the two that set IsATT collect those writes in a plan applied only after all reads.
 */
#include "accessors/amg_precompiler.h"

#include <algorithm>
#include <utility>

#include "accessors/accessor_support.h"
#include "accessors/ats_accessors.h"
#include "accessors/vts_accessors.h"

namespace lumora {

namespace {

// Values of PrecompiledGroupInfo::titleType: an audio-only title, a video title, and a video title
// that also serves the audio zone.
constexpr int32_t kAudioOnlyTitle = 1;
constexpr int32_t kAudioVideoTitle = 2;
constexpr int32_t kAudioAndVideoTitle = 3;

/// The "IsATT" values a step will write, one per audio program chain.
using IsATTPlan = std::vector<std::pair<CAPGCArrayAccessor, bool>>;

void ApplyIsATT(IsATTPlan& plan) {
    for (auto& [chain, value] : plan) chain.SetIsATT(value);
}

/// One record per title of the author's groups; the last title of a group carries the group's
/// return-to-menu flag.
void AddAuthoredTitles(PrecompiledTitleList& titles, const CAMGAccessor& amg) {
    const int groupCount = amg.GetATTGroupCount();
    for (int g = 0; g < groupCount; ++g) {
        const CATTGroupArrayAccessor group = amg.GetATTGroupAt(g);
        const int titleCount = group.GetATTCount();
        for (int t = 0; t < titleCount; ++t) {
            const CATTArrayAccessor title = group.GetATTAt(t);
            PrecompiledGroupInfo record;
            record.titleGroup = g + 1;
            record.titleNumber = t + 1;
            record.titleType = title.GetATTType();
            record.SetName(title.GetPgcReference());
            // Only the last title of a group carries the group's return-to-menu flag; the other
            // records keep flag 0.
            if (t == titleCount - 1) record.SetFlag(group.GetRTNmenu() ? 1 : 0);
            titles.Insert(record);
        }
    }
}

}  // namespace

void PrecompiledTitleList::Insert(const PrecompiledGroupInfo& record) {
    // upper_bound places a record after every record with an equal group and title number, so
    // duplicates stay in insertion order.
    const auto place =
        std::upper_bound(mRecords.begin(), mRecords.end(), record, PrecompiledGroupInfoLess());
    mRecords.insert(place, record);
}

void AMGPrecompiler::Run(CLumoraAccessor script, PrecompiledTitleList* list) {
    PrecompiledTitleList own;
    if (list == nullptr) list = &own;
    if (script.HasAMG()) {
        CAMGAccessor amg = script.GetAMG();
        // An audio manager marked generated, or one without groups, takes the generated path,
        // where its generated groups are removed and written again from the chains.
        if (!amg.IsATTGenerated() && amg.GetATTGroupCount() > 0) {
            Precompile(list, script);
            return;
        }
    }
    PrecompiledTitleList titles = *list;
    CollectAudioTitles(&titles, CAOSAccessor(script));
    // Without an audio manager there are no generated groups to remove; one is made only to
    // hold new groups.
    if (script.HasAMG() || !titles.Empty()) GenerateTitleGroups(script.GetAMG(), titles);
    *list = std::move(titles);
}

void AMGPrecompiler::CollectAudioTitles(PrecompiledTitleList* list, CAOSAccessor zone) {
    RequireCheck(list != nullptr, "info");
    PrecompiledTitleList titles = *list;
    IsATTPlan isATT;
    const int titleSetCount = zone.GetATSCount();
    for (int a = 0; a < titleSetCount; ++a) {
        const CATSArrayAccessor titleSet = zone.GetATSAt(a);
        // These are reset for each title set, so the first chain of a set always starts a title.
        // Chains with (title, group) of (1,1), (1,1), (2,1) get IsATT true, false, true and yield
        // two records, with atsTitleIndex 1 and 2.
        int64_t previousTitle = -1;
        int64_t previousGroup = -1;
        int32_t counter = 0;
        const int chainCount = titleSet.GetAPGCCount();
        for (int c = 0; c < chainCount; ++c) {
            CAPGCArrayAccessor chain = titleSet.GetAPGCAt(c);
            const int32_t title = static_cast<int32_t>(chain.GetTitleNumber());
            const int32_t group = static_cast<int32_t>(chain.GetTitleGroup());
            const bool startsTitle = !(title == previousTitle && group == previousGroup);
            previousTitle = title;
            previousGroup = group;
            isATT.emplace_back(chain, startsTitle);
            if (!startsTitle) continue;
            PrecompiledGroupInfo record;
            record.titleGroup = group;
            record.titleNumber = title;
            record.atsNumber = a + 1;
            record.atsTitleIndex = ++counter;
            record.SetName(chain.GetName());
            record.titleType = kAudioOnlyTitle;
            titles.Insert(record);
        }
    }
    ApplyIsATT(isATT);
    *list = std::move(titles);
}

void AMGPrecompiler::Precompile(PrecompiledTitleList* list, CLumoraAccessor script) {
    RequireCheck(list != nullptr, "info");
    PrecompiledTitleList titles = *list;

    // The groups as the author wrote them (none without an audio manager).
    if (script.HasAMG()) AddAuthoredTitles(titles, script.GetAMG());

    // The audio program chains the titles play.
    const CAOSAccessor zone(script);
    IsATTPlan isATT;
    const int titleSetCount = zone.GetATSCount();
    for (int a = 0; a < titleSetCount; ++a) {
        const CATSArrayAccessor titleSet = zone.GetATSAt(a);
        // Counts matched chains only, so a title's index is its position among the chains that
        // some record names; every record with the chain's name gets the same set and index.
        int32_t counter = 1;
        const int chainCount = titleSet.GetAPGCCount();
        for (int c = 0; c < chainCount; ++c) {
            CAPGCArrayAccessor chain = titleSet.GetAPGCAt(c);
            const std::string name = chain.GetName();
            bool matched = false;
            for (PrecompiledGroupInfo& record : titles) {
                if (record.name != name) continue;
                record.atsNumber = a + 1;
                record.atsTitleIndex = counter;
                record.titleType = kAudioOnlyTitle;
                matched = true;
            }
            isATT.emplace_back(chain, matched);
            if (matched) ++counter;
        }
    }

    // The video titles, some of which may also serve the audio zone.
    const int32_t sharedSetNumber = titleSetCount + 1;
    const int videoSetCount = script.GetVTSCount();
    for (int v = 0; v < videoSetCount; ++v) {
        const CVTSArrayAccessor videoSet = script.GetVTSAt(v);
        const bool isATS = videoSet.IsATS();
        const int titleCount = videoSet.GetTitleCount();
        for (int t = 0; t < titleCount; ++t) {
            const std::string name = videoSet.GetTitleAt(t).GetName();
            for (PrecompiledGroupInfo& record : titles) {
                if (record.name != name) continue;
                record.vtsNumber = v + 1;
                record.vtsTitleNumber = t + 1;
                if (isATS) {
                    record.titleType = kAudioAndVideoTitle;
                    record.atsNumber = sharedSetNumber;
                    record.atsTitleIndex = t + 1;
                } else {
                    record.titleType = kAudioVideoTitle;
                }
            }
        }
    }

    ApplyIsATT(isATT);
    *list = std::move(titles);
}

void AMGPrecompiler::GenerateTitleGroups(CAMGAccessor amg, const PrecompiledTitleList& list) {
    amg.RemoveGeneratedATTGroups();
    // Any group left after removing the generated ones was written by the author, so nothing is
    // added; nothing is added for an empty list either.
    if (amg.GetATTGroupCount() > 0 || list.Empty()) return;
    CATTGroupArrayAccessor group = amg.AddATTGroup();
    int32_t currentGroup = list[0].titleGroup;
    for (const PrecompiledGroupInfo& record : list) {
        // The list is sorted by group, so a new group starts at each change of titleGroup, and
        // groups are numbered by position: titleGroup values 2, 2, 5 become a group of two titles
        // followed by a group of one.
        if (record.titleGroup != currentGroup) {
            group = amg.AddATTGroup();
            currentGroup = record.titleGroup;
        }
        CATTArrayAccessor title = group.AddATT();
        title.SetPgcReference(record.name);
        title.SetATTType(record.titleType);
        // Set once per title, so each group ends with the flag of its last record.
        group.SetRTNmenu(record.GetFlag() != 0);
    }
    amg.SetATTGenerated(true);
}

}  // namespace lumora
