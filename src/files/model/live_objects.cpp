/*
 * Keeps process-wide tallies of live objects by type and kind; CountLiveObject and
 * UncountLiveObject move them by one and LiveObjectTotal reads them. Handles count themselves
 * under kHandleCountType, so each kind has one total with handles and one without.
 */
#include "files/model/live_objects.h"

#include <array>

#include "files/model/base_common.h"
#include "files/model/mofs_codes.h"

namespace lumora {
namespace {

constexpr int32_t kTypes = 19;
constexpr int32_t kKinds = 5;

// byType holds one counter per type and kind, all sums every type, and withoutHandles sums every
// type except kHandleCountType.
struct Counters {
    std::array<std::array<int32_t, kKinds>, kTypes> byType{};
    std::array<int32_t, kKinds> withoutHandles{};
    std::array<int32_t, kKinds> all{};
};

// As a function-local static, the zeroed table exists before the first count, even one made from
// another static constructor.
Counters& counters() {
    static Counters table;
    return table;
}

void adjust(int32_t type, ObjectKind kind, int32_t delta) {
    const auto k = static_cast<int32_t>(kind);
    // An out-of-range type or kind reports mofs::kInternal and changes no counter.
    if (type < 0 || type >= kTypes || k < 0 || k >= kKinds) {
        ReportMofsStatus(mofs::kInternal);
        return;
    }
    Counters& table = counters();
    table.byType[type][k] += delta;
    table.all[k] += delta;
    if (type != kHandleCountType) table.withoutHandles[k] += delta;
}

}  // namespace

void CountLiveObject(int32_t type, ObjectKind kind) {
    adjust(type, kind, 1);
}

void UncountLiveObject(int32_t type, ObjectKind kind) {
    adjust(type, kind, -1);
}

int32_t LiveObjectTotal(ObjectKind kind, bool withHandles) {
    const auto k = static_cast<std::size_t>(kind);
    return withHandles ? counters().all[k] : counters().withoutHandles[k];
}

}  // namespace lumora
