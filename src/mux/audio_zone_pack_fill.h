// The per-pack work of the audio zone's pack writers that does not depend on a stream's source:
// the program-end sector, the real-time information counter, the highlight button entries and
// the forward and backward references of MLP packs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace lumora {

/// Overwrites a sector with the MPEG program end code and 2044 bytes FF (no pack header).
void WriteProgramEndSector(uint8_t* sector);

/// Fills real-time information payloads with a 16-bit counter stored low byte first, running
/// from 8000 to 83FF and round again across packs.
class RTIPayloadFiller {
  public:
    static constexpr uint16_t kFirst = 0x8000;
    static constexpr uint16_t kLast = 0x83FF;

    /// Writes n bytes of counter values; an odd last byte takes the low byte of the next value,
    /// which then counts as used.
    void Fill(uint8_t* payload, std::size_t n);
    uint16_t Counter() const { return counter_; }

  private:
    uint16_t Take();
    uint16_t counter_ = kFirst;
};

/// Button entries of the highlight information table.
inline constexpr unsigned kHighlightButtonEntries = 36;

/// The 1-based button entry of button j (1-based) of group g of `groups` groups: groups start
/// at entries 1; 1 and 19; 1, 13 and 25. An entry past 36 or a group outside 1..3 raises
/// std::out_of_range.
unsigned HighlightButtonEntry(unsigned group, unsigned groups, unsigned button);

/// What the reference walk needs of one pack of an audio title set's stream.
struct MLPPackInfo {
    bool isMLP = false;
    bool hasTimeStamp = false;
    int64_t time = 0;           ///< PTS (or the pack's first unit time), 27 MHz
    int64_t position = 0;       ///< in the AOB, from 0
    bool lastOfStream = false;  ///< the last pack of an MLP stream's pack list
    int64_t lastUnitTime = 0;   ///< time of that pack's last access unit, 27 MHz
};

/// The reference bytes 6 and 7 of one MLP pack.
struct MLPReferences {
    uint8_t forward = 0xFF;
    uint8_t backward = 0xFF;
};

/// Walks two look-ahead cursors over an AOB's packs, once and in order, and gives each MLP pack
/// the distance (in units of 4 packs) to a time-stamped MLP pack up to one second ahead and to
/// the last one more than a second behind.
class MLPReferenceTracker {
  public:
    using PackAt = std::function<MLPPackInfo(std::size_t)>;

    /// `count` packs readable through `at`; `firstLBN` is the AOB's first block in its set.
    MLPReferenceTracker(std::size_t count, PackAt at, int64_t firstLBN);

    /// References of the pack at set position p with time t; packs come in file order.
    MLPReferences Next(int64_t t, bool hasTimeStamp, int64_t p);

  private:
    std::size_t count_;
    PackAt at_;
    int64_t first_lbn_;
    std::size_t back_cursor_ = 0;
    std::size_t forward_cursor_ = 0;
    int64_t forward_ = -1;
    int64_t back_ = -1;
    int64_t last_unit_time_;
    uint8_t last_backward_ = 0xFF;
};

}  // namespace lumora
