// The cursor over a program chain's tracks (its array "track"): the part the program-chain
// accessor reads, the track's type and logical sequence, and a new track's defaults.
#pragma once

#include <cstdint>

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
    int32_t GetLogicalSequence() const;
    void SetLogicalSequence(int32_t sequence);

  private:
    AVTree* Element() const;
};

}  // namespace lumora
