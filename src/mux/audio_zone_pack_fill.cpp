/*
 * Does the per-pack work that needs no stream source. It writes the program-end sector, hands out
 * the RTI counter with wraparound, maps highlight button numbers to table entries, and tracks MLP
 * references. MLPReferenceTracker keeps two cursors and its last findings between calls, so Next
 * must be called once per pack, in file order.
 */
#include "mux/audio_zone_pack_fill.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "mux/pack_writers.h"

namespace lumora {

namespace {

// One second of the 27 MHz clock.
constexpr int64_t kOneSecond = 27000000;
constexpr int64_t kPacksPerStep = 4;
constexpr int64_t kLargestReference = 0xFE;

// A distance in steps of four packs; FF means "none", so a longer one is held at FE.
uint8_t ReferenceByte(int64_t packs) {
    // For example, 10 packs give 2, 2000 packs give 500, which is held at 0xFE, and a negative
    // distance gives 0.
    return static_cast<uint8_t>(std::clamp<int64_t>(packs / kPacksPerStep, 0, kLargestReference));
}

}  // namespace

void WriteProgramEndSector(uint8_t* sector) {
    PutU32BE(sector, 0x000001B9);
    std::memset(sector + 4, 0xFF, kPackSize - 4);
}

uint16_t RTIPayloadFiller::Take() {
    const uint16_t value = counter_;
    // Returns the current value, then steps it, wrapping 83FF back to 8000.
    counter_ = counter_ == kLast ? kFirst : static_cast<uint16_t>(counter_ + 1);
    return value;
}

void RTIPayloadFiller::Fill(uint8_t* payload, std::size_t n) {
    std::size_t i = 0;
    // For example, n = 5 from a counter of 8000 writes 00 80 01 80 02; the next value is 8003.
    for (; i + 1 < n; i += 2) {
        const uint16_t value = Take();
        payload[i] = static_cast<uint8_t>(value & 0xFF);
        payload[i + 1] = static_cast<uint8_t>(value >> 8);
    }
    if (i < n) payload[i] = static_cast<uint8_t>(Take() & 0xFF);
}

unsigned HighlightButtonEntry(unsigned group, unsigned groups, unsigned button) {
    unsigned first = 0;
    // Only these group and group-count pairs have a first entry; every other pair leaves first at
    // 0 and raises.
    if (group == 1 && groups >= 1 && groups <= 3) first = 1;
    if (group == 2 && groups == 2) first = 19;
    if (group == 2 && groups == 3) first = 13;
    if (group == 3 && groups == 3) first = 25;
    if (first == 0) {
        throw std::out_of_range("Button group " + std::to_string(group) + " of " +
                                std::to_string(groups) + " has no entries.");
    }
    // For example, button 4 of group 2 of 3 is entry 13 + 3 = 16.
    const unsigned entry = first + button - 1;
    // Button 0 is refused as well as entries past 36. For example, button 13 of group 3 of 3 would
    // be entry 37.
    if (button == 0 || entry > kHighlightButtonEntries) {
        throw std::out_of_range("Button " + std::to_string(button) + " of group " +
                                std::to_string(group) + " is past the 36 button entries.");
    }
    return entry;
}

MLPReferenceTracker::MLPReferenceTracker(std::size_t count, PackAt at, int64_t firstLBN)
    : count_(count),
      at_(std::move(at)),
      first_lbn_(firstLBN),
      last_unit_time_(std::numeric_limits<int64_t>::max()) {}

MLPReferences MLPReferenceTracker::Next(int64_t t, bool hasTimeStamp, int64_t p) {
    // The back cursor passes every pack up to one second before t and keeps the position of the
    // last MLP pack among them.
    while (back_cursor_ < count_) {
        const MLPPackInfo pack = at_(back_cursor_);
        if (pack.isMLP && pack.time > t - kOneSecond) break;
        if (pack.isMLP) back_ = pack.position;
        ++back_cursor_;
    }
    // The forward cursor passes packs up to one second after t and keeps the last time-stamped MLP
    // pack. It also records the last unit time of a stream's final pack.
    while (forward_cursor_ < count_) {
        const MLPPackInfo pack = at_(forward_cursor_);
        if (pack.isMLP && pack.time > t + kOneSecond) break;
        if (pack.isMLP && pack.hasTimeStamp) forward_ = pack.position;
        if (pack.isMLP && pack.lastOfStream) last_unit_time_ = pack.lastUnitTime;
        ++forward_cursor_;
    }
    // Within a second of the stream's last unit, no forward reference is given.
    if (last_unit_time_ != std::numeric_limits<int64_t>::max() && t > last_unit_time_ - kOneSecond)
        forward_ = -1;

    MLPReferences refs;
    // Only a pack after this one is a forward reference.
    const bool ahead = forward_ >= 0 && first_lbn_ + forward_ > p;
    refs.forward = ahead ? ReferenceByte(first_lbn_ + forward_ - p) : uint8_t{0xFF};
    // Only time-stamped packs compute a new backward reference; the others repeat the previous
    // value.
    if (hasTimeStamp)
        last_backward_ = back_ < 0 ? uint8_t{0xFF} : ReferenceByte(p - back_ - first_lbn_);
    refs.backward = last_backward_;
    return refs;
}

}  // namespace lumora
