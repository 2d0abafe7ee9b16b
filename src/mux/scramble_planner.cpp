/*
 * Marks packs to be written scrambled, one call per pack: a NAV pack starts a VOBU and fixes how
 * many of its remaining packs to mark, and each later pack counts down and is marked when the
 * marks left would otherwise fall behind an even spread.
 */
#include "mux/scramble_planner.h"

#include "runtime/assertion.h"

namespace lumora {

namespace {
constexpr double kMarksPerSecond = 150.0;
constexpr uint32_t kMostMarks = 150;
constexpr double kTicksPerSecond = 27000000.0;
}  // namespace

void ScramblePlanner::Reset() {
    remaining_ = 0;
    to_mark_ = 0;
    ratio_ = 0.0;
}

bool ScramblePlanner::PlanVobu(const ProgramStreamPackIterator& iterator) {
    return PlanVobu(iterator.CurrentPack());
}

bool ScramblePlanner::PlanVobu(const Pack& pack) {
    if (pack.List().AUs().StreamType() == PlanStreamType::kNAV) {
        const ProgramStreamEntry* vobu = pack.Entry();
        LUMORA_REQUIRE(vobu != nullptr);
        // PackCount includes the navigation pack itself, so one is taken off.
        remaining_ = vobu->PackCount() - 1;
        to_mark_ = 0;
        ratio_ = 0.0;
        if (vobu->CSSFlag() && remaining_ > 0 && vobu->PlayTime() > 0) {
            // Limited before the conversion so that a huge play time cannot overflow it.
            const double per_time =
                static_cast<double>(vobu->PlayTime()) / kTicksPerSecond * kMarksPerSecond;
            const uint32_t half = static_cast<uint32_t>(remaining_) / 2;
            to_mark_ = per_time < half ? static_cast<uint32_t>(per_time) : half;
            if (to_mark_ > kMostMarks) to_mark_ = kMostMarks;
            ratio_ = static_cast<double>(to_mark_) / remaining_;
        }
        return false;
    }
    --remaining_;
    if (to_mark_ == 0) return false;
    // Marks when the packs left, this one included, equal the marks left, or when the even share
    // of the packs after it falls below them; with 100 packs and ratio 0.5, pack one leaves 99
    // (49.5 < 50, marked), pack two leaves 98 (49 < 49 fails), so every other pack is marked.
    if (static_cast<int64_t>(to_mark_) == static_cast<int64_t>(remaining_) + 1 ||
        remaining_ * ratio_ < to_mark_) {
        --to_mark_;
        return true;
    }
    return false;
}

}  // namespace lumora
