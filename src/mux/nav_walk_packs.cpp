/*
 * Holds packs in a ring that starts at 64 slots and doubles, so pack i keeps slot i & (size - 1)
 * and indexes grow without ever wrapping. Find asks the producer for packs until the index is
 * made. Forget raises the oldest held index. Append grows the ring whenever the held stretch fills
 * it.
 */
#include "mux/nav_walk_packs.h"

#include <algorithm>
#include <utility>

#include "runtime/assertion.h"

namespace lumora {

namespace {
constexpr size_t kFirstRingSize = 64;
}  // namespace

NavWalkPacks::NavWalkPacks(const std::vector<NavWalkPack>& packs) {
    for (const NavWalkPack& pack : packs) Append(pack);
}

NavWalkPacks::NavWalkPacks(Producer producer) : producer_(std::move(producer)) {}

const NavWalkPack* NavWalkPacks::Find(size_t index) {
    LUMORA_REQUIRE(index >= first_);
    while (index >= end_) {
        NavWalkPack pack;
        // A producer that reports the end is dropped, so later calls past the end answer null at
        // once.
        if (!producer_ || !producer_(pack)) {
            producer_ = nullptr;
            return nullptr;
        }
        Append(pack);
    }
    return &ring_[index & (ring_.size() - 1)];
}

void NavWalkPacks::Forget(size_t index) {
    first_ = std::max(first_, std::min(index, end_));
}

void NavWalkPacks::Append(const NavWalkPack& pack) {
    if (end_ - first_ == ring_.size()) {
        // A ring twice as large, each held pack in its slot there.
        std::vector<NavWalkPack> larger(std::max(kFirstRingSize, 2 * ring_.size()));
        for (size_t i = first_; i < end_; ++i) {
            larger[i & (larger.size() - 1)] = ring_[i & (ring_.size() - 1)];
        }
        ring_ = std::move(larger);
    }
    ring_[end_ & (ring_.size() - 1)] = pack;
    ++end_;
    mostHeld_ = std::max(mostHeld_, end_ - first_);
}

}  // namespace lumora
