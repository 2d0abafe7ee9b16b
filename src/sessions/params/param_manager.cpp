/*
 * Answers typed reads and writes of one stream's parameters as result codes. Untimed defaults,
 * stored as integer children of the parameter set, sit alongside the timed values that the
 * accessor keeps under "Tracks". A time within kZeroTime of zero links the two: reading or
 * removing at time 0 falls back to the default when no timed value answers. MakeDefault moves the
 * earliest timed value into the default. Exceptions from the tree are caught and turned into
 * codes.
 */
#include "sessions/params/param_manager.h"

#include <cmath>

#include "sessions/core/session_codes.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// Below this magnitude a time is time 0, where defaults apply.
constexpr double kZeroTime = 0.00001;

bool IsTimeZero(double time) {
    return std::fabs(time) < kZeroTime;
}

}  // namespace

// The accessor and the manager work on the same parameter set: timed values live under its
// "Tracks", and defaults are direct children beside it.
DVDStreamParamManager::DVDStreamParamManager(AVTree* params)
    : accessor_(std::make_unique<AVTreeParamAccessor>(params, kParamTimeTolerance)),
      params_(params) {}

DVDStreamParamManager::~DVDStreamParamManager() = default;

int32_t DVDStreamParamManager::SetParamTree(std::string_view name, const AVTree* value,
                                            const double* time) {
    if (value == nullptr) return session_code::kParamNotStored;
    try {
        // A null time stores the value at 0.0, the time at which GetParamValue and RemoveParam
        // also fall back to the default.
        return accessor_->SetEntry(name, *value, time != nullptr ? *time : 0.0);
    } catch (...) {
        return session_code::kParamNotStored;
    }
}

int32_t DVDStreamParamManager::GetParamTree(std::string_view name, AVTree*& value, double& time,
                                            int32_t mode) {
    // The accessor catches its own failures and answers null, so no try is needed here. On success
    // the time becomes the found element's time.
    value = accessor_->GetEntryAt(name, time, mode);
    return value != nullptr ? 0 : session_code::kParamMissing;
}

int32_t DVDStreamParamManager::SetParamValue(std::string_view name, int32_t value,
                                             const double* time) {
    try {
        AVTree holder;
        // The value is stored as {"time", "data": {"data": value}}, and the inner "data" is what
        // GetParamValue and GetDefaultValue read.
        holder.AddIntC("data", value);
        return SetParamTree(name, &holder, time);
    } catch (...) {
        return session_code::kParamNotStored;
    }
}

int32_t DVDStreamParamManager::GetParamValue(std::string_view name, int32_t& value, double& time,
                                             int32_t mode) {
    try {
        // A copy of the time goes to the accessor, so the caller's time changes only when a timed
        // value is found.
        double found = time;
        if (const AVTree* data = accessor_->GetEntryAt(name, found, mode)) {
            value = static_cast<int32_t>(data->Get("data")->GetUInt32());
            time = found;
            return 0;
        }
        // At time 0, when the mode finds no timed value, the default answers. For example, a read
        // at 0.000001 with an empty track gives the default.
        if (IsTimeZero(time)) return GetDefaultValue(name, value);
        return session_code::kParamMissing;
    } catch (...) {
        return session_code::kParamNotStored;
    }
}

int32_t DVDStreamParamManager::SetDefaultValue(std::string_view name, int32_t value) {
    try {
        params_->SetIntByName(name, value);
        return 0;
    } catch (...) {
        return session_code::kParamNotStored;
    }
}

int32_t DVDStreamParamManager::GetDefaultValue(std::string_view name, int32_t& value) {
    try {
        if (const AVTreeNode* node = params_->FindChild(name)) {
            value = static_cast<int32_t>(node->GetUInt32());
            return 0;
        }
        // Without a default, the track's first and therefore earliest element answers. This path
        // reads "Tracks" with FindChild, so it never adds one.
        const AVTree* tracks = AsTree(params_->FindChild("Tracks"));
        const AVTreeArray* track = tracks != nullptr ? AsArray(tracks->FindChild(name)) : nullptr;
        if (track == nullptr || track->Count() == 0) return session_code::kParamMissing;
        const AVTree* data = AsTree(track->GetChild(0)->FindPath("data"));
        const AVTreeNode* integer = data != nullptr ? data->FindChild("data") : nullptr;
        if (integer == nullptr) return session_code::kParamMissing;
        value = static_cast<int32_t>(integer->GetUInt32());
        return 0;
    } catch (...) {
        return session_code::kParamMissing;
    }
}

int32_t DVDStreamParamManager::RemoveParam(std::string_view name, double time) {
    try {
        if (accessor_->RemoveEntry(name, time) == 0) return 0;
        if (IsTimeZero(time)) return RemoveDefault(name);
        return session_code::kParamMissing;
    } catch (...) {
        // A failure inside the tree is not a removal: say so rather than answer success.
        return session_code::kParamNotStored;
    }
}

int32_t DVDStreamParamManager::RemoveDefault(std::string_view name) {
    try {
        params_->RemoveNamed(name);
        return 0;
    } catch (...) {
        return session_code::kParamMissing;
    }
}

int32_t DVDStreamParamManager::MakeDefault(std::string_view name) {
    double time = 0.0;
    int32_t value = 0;
    // The element nearest time 0 is the track's first, and its time comes back in time, which is
    // then the time removed. Example: with values at 0.5 and 2.0, the default takes the 0.5 value
    // and only the 2.0 entry stays timed.
    if (GetParamValue(name, value, time, kParamNearest) != 0) return 0;
    if (const int32_t result = SetDefaultValue(name, value); result != 0) return result;
    try {
        return accessor_->RemoveEntry(name, time);
    } catch (...) {
        return session_code::kParamNotStored;
    }
}

}  // namespace lumora
