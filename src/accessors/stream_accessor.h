// The cursor over a track's streams (its array "stream"): the media pieces placed on the track,
// each pointing at one elementary stream of a session file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tree/array_accessor.h"

namespace lumora {

/// A cursor over "stream", whose owner tree is the script root. The key operations raise the
/// check "mTree != 0" when there is no current stream; getters raise the tree's not-found
/// error for an absent key.
class CStreamArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CStreamArrayAccessor() override;

    /// No session file, stream 0 of type 0, no name, all times 0, not drop-frame, clean.
    void InitElement() override;

    std::string GetSfReference() const;
    void SetSfReference(std::string_view sfID);
    int32_t GetStreamID() const;
    void SetStreamID(int32_t id);
    void SetStreamType(int32_t type);
    void SetStreamName(std::string_view name);
    double GetStreamDuration() const;
    void SetStreamDuration(double seconds);
    double GetPgcRelativeStartTime() const;
    void SetPgcRelativeStartTime(double seconds);
    double GetPgcRelativePlayTime() const;
    void SetPgcRelativePlayTime(double seconds);
    double GetEsRelativeStart() const;
    void SetEsRelativeStart(double seconds);
    void SetStreamStart(double seconds);
    void SetDropFrame(bool value);
    void SetDirty(bool value);
    /// Makes "buttons" (created when absent) a deep copy of the array the cursor is on, or
    /// empty when the cursor has none; the given array is not changed.
    void SetButtons(const CAVTreeArrayAccessor& buttons);

  private:
    AVTree* Element() const;
};

}  // namespace lumora
