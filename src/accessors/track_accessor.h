// The cursor over a program chain's tracks (its array "track"): a new track's defaults, its
// keys, tracks added at their place by type, logical sequences, and the streams on a track.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accessors/lumora_accessor.h"
#include "accessors/stream_accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

/// A cursor over "track", whose owner tree is the program-chain element. The key operations
/// raise the check "mTree != 0" when there is no current track.
class CTrackArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CTrackArrayAccessor() override;

    /// Gives a new track its defaults: no name, type "NONE", sequence 0, unlocked, dirty, size
    /// 0, inactive, decode type "PANSCAN", no streams.
    void InitElement() override;

    /// The type code of "trackType" (0 for "NONE" and any other text; compared exactly).
    int32_t GetTrackType() const;
    /// Writes the type's text; "NONE" for a code without one.
    void SetTrackType(int32_t type);
    /// Writes the decode type's text; a code without one changes nothing.
    void SetDecodeType(int32_t type);
    void SetTrackName(std::string_view name);
    int32_t GetLogicalSequence() const;
    void SetLogicalSequence(int32_t sequence);
    void SetTrackSize(int64_t size);
    void SetActive(bool value);
    bool IsLocked() const;
    void SetLock(bool value);
    void SetDirty();

    /// Appends a new track of type "NONE" under a new "trk" id; its index.
    int AppendTrack(bool renumber);
    /// Inserts a track of the type after every track of the same or a smaller type code.
    int AddTrack(int32_t type, bool renumber);
    /// Inserts a new track of the type under a new "trk" id before the index; its index.
    int InsertTrackAt(int index, int32_t type, bool renumber);
    /// Numbers the tracks of each run of one type 1, 2, ...; consecutive subpicture tracks
    /// that shared a non-zero number keep sharing one.
    void RenumberLogicalSequences();

    /// The elements of the current track's "stream"; the not-found error when it is absent.
    int GetStreamCount() const;
    /// A stream cursor at the index, with the script root as owner.
    CStreamArrayAccessor GetStreamAt(int index) const;
    /// Inserts a new stream starting at the time before the first stream that starts at or
    /// after it; the cursor stands on the new stream.
    CStreamArrayAccessor AddStreamAtTime(double time);
    /// Positions the cursor on the stream that starts within the tolerance of the time or
    /// contains it; failing that, with a tolerance, on the stream nearest to the time among
    /// those that overlap the tolerance window. False when there is none.
    bool FindStreamAtTime(double time, CStreamArrayAccessor& cursor, double tolerance) const;
    /// Moves the cursor's stream to its place by start time; false on a locked track, a track
    /// without streams, or a cursor on another track's streams.
    bool MoveStreamToTimeOrder(const CStreamArrayAccessor& stream);

    /// The root accessor on the script that holds the program chain of this track.
    CLumoraAccessor GetScriptAccessor() const;
    std::string NewTrackID() const;
    std::string NewStreamID() const;

  private:
    AVTree* Element() const;
    AVTreeArray* Streams() const;
    /// The script root above the owner, each step checked with the given expressions.
    AVTree* ScriptRoot(const char* ownerCheck, const char* arrayCheck, const char* rootCheck) const;
};

}  // namespace lumora
