// The audio manager's title list: the titles of the DVD-Audio zone in title-group order, read
// from the groups the author wrote or derived from the audio program chains and written back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "accessors/aos_accessor.h"
#include "accessors/lumora_accessor.h"
#include "accessors/manager_accessors.h"

namespace lumora {

/// One title of the audio manager.
struct PrecompiledGroupInfo {
    int32_t titleGroup = 0;      ///< 1-based group number; first sort key
    int32_t titleNumber = 0;     ///< 1-based title number within the group; second sort key
    int32_t atsNumber = 0;       ///< audio title set holding the title's program chain, 0 unknown
    int32_t atsTitleIndex = 0;   ///< 1-based position among the titles of that set, 0 unknown
    int32_t vtsNumber = 0;       ///< video title set holding the title, 0 for none
    int32_t vtsTitleNumber = 0;  ///< title number in that video title set, 0 for none
    std::string name;            ///< element name of the program chain or video title
    int32_t titleType = 0;       ///< 1 "AOTT", 2 "AVTT", 3 "AOTT/AVTT", 0 none
    uint8_t flag = 0;            ///< return to the menu after this title (last of its group)

    /// Every field 0 and the name empty.
    void Init() { *this = PrecompiledGroupInfo(); }
    void SetName(std::string_view text) { name = text; }
    uint8_t GetFlag() const { return flag; }
    void SetFlag(uint8_t value) { flag = value; }
};

/// Orders by title group, then title number.
struct PrecompiledGroupInfoLess {
    bool operator()(const PrecompiledGroupInfo& a, const PrecompiledGroupInfo& b) const {
        if (a.titleGroup != b.titleGroup) return a.titleGroup < b.titleGroup;
        return a.titleNumber < b.titleNumber;
    }
};

/// The title list: kept sorted by PrecompiledGroupInfoLess; records with equal keys are all
/// kept, a later one after the earlier ones. Records may be changed in place except their keys.
class PrecompiledTitleList {
  public:
    using iterator = std::vector<PrecompiledGroupInfo>::iterator;
    using const_iterator = std::vector<PrecompiledGroupInfo>::const_iterator;

    void Insert(const PrecompiledGroupInfo& record);
    void Clear() { mRecords.clear(); }
    bool Empty() const { return mRecords.empty(); }
    size_t Size() const { return mRecords.size(); }
    const PrecompiledGroupInfo& operator[](size_t index) const { return mRecords[index]; }

    iterator begin() { return mRecords.begin(); }
    iterator end() { return mRecords.end(); }
    const_iterator begin() const { return mRecords.begin(); }
    const_iterator end() const { return mRecords.end(); }

  private:
    std::vector<PrecompiledGroupInfo> mRecords;
};

/// Builds the audio manager's title list once per build. Each step works out everything it
/// reads before it writes, so a step that fails (a missing key) leaves the script and the
/// caller's list as they were.
class AMGPrecompiler {
  public:
    /// Reads the author's groups when there are any; otherwise derives the titles from the
    /// audio program chains and writes them as generated groups. A null list means a list of
    /// the run's own. No audio manager is created unless groups are written.
    static void Run(CLumoraAccessor script, PrecompiledTitleList* list);
    /// The author's groups, matched with the audio program chains ("IsATT" recomputed) and
    /// the video titles.
    static void Precompile(PrecompiledTitleList* list, CLumoraAccessor script);
    /// One title per run of audio program chains with equal title and group ("IsATT" set on
    /// the first of each run).
    static void CollectAudioTitles(PrecompiledTitleList* list, CAOSAccessor zone);
    /// Replaces generated groups by groups of the list, numbered by their position; groups the
    /// author wrote are left alone.
    static void GenerateTitleGroups(CAMGAccessor amg, const PrecompiledTitleList& list);
};

}  // namespace lumora
