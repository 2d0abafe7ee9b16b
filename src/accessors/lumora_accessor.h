// The accessor on the root of an authoring script: the default skeleton, volume settings, the
// managers, title sets and program chains, unique element ids, register names and session files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tree/multi_node.h"

namespace lumora {

/// A value object over the root tree of a script ("DVDTitle"); copies refer to the same tree,
/// which must outlive them.
class CLumoraAccessor {
  public:
    CLumoraAccessor() = default;
    explicit CLumoraAccessor(AVTree* tree) : mTree(tree) {}
    CLumoraAccessor(const CLumoraAccessor&) = default;
    CLumoraAccessor& operator=(const CLumoraAccessor&) = default;
    virtual ~CLumoraAccessor();

    void SetTree(AVTree* tree) { mTree = tree; }
    AVTree* GetTree() const { return mTree; }

    /// Writes root "VersionNumber".
    void SetVersionNumber(int32_t version);

    /// The prefix followed by the next value of its counter under "uniqueCounts" (both created
    /// when absent); counters only grow, so an id is never handed out twice in one script.
    std::string MakeUniqueID(std::string_view prefix);
    std::string MakeVTSID() { return MakeUniqueID("vts"); }
    std::string MakeTTID() { return MakeUniqueID("tt"); }
    std::string MakePTTID() { return MakeUniqueID("ptt"); }
    std::string MakeSRPID() { return MakeUniqueID("srp"); }
    std::string MakePGCID() { return MakeUniqueID("pgc"); }
    std::string MakeBPID() { return MakeUniqueID("bp"); }
    std::string MakeTrackID() { return MakeUniqueID("trk"); }
    std::string MakeSessionFileID() { return MakeUniqueID("sf"); }
    std::string MakeStreamID() { return MakeUniqueID("strm"); }
    std::string MakeATTGroupID() { return MakeUniqueID("attg"); }
    std::string MakeATTID() { return MakeUniqueID("att"); }

  protected:
    /// The root after the check "mTree != 0".
    AVTree* Root() const;

  private:
    AVTree* mTree = nullptr;
};

}  // namespace lumora
