/*
 * Maps parameter numbers to names for the subpicture and highlight managers and forwards each
 * by-number call to the by-name operation of DVDStreamParamManager. ById is the shared step. It
 * looks the number up through the manager's static GetParamName. When that fails, ById returns the
 * lookup's code without running the operation, so an unknown number never touches the parameter
 * tree. The subpicture table has six names indexed 0 to 5, while the highlight manager knows only
 * number 0.
 */
#include "sessions/menu/menu_param_managers.h"

#include <array>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"

namespace lumora {

namespace code = session_code;

namespace {

// The index in this array is the parameter number every ById call uses, so reordering it renumbers
// the parameters.
constexpr std::array<const char*, 6> kSPUParamNames = {"SP_DCMetaCmds", "MPEG_Type", "Video_Format",
                                                       "H_Size",        "V_Size",    "Aspect"};

/// Runs the by-name operation when the number names a parameter of the manager.
template <class Manager, class Operation>
int32_t ById(int32_t number, Operation operation) {
    std::string name;
    // A non-zero lookup result is returned as is: number 7 on the subpicture manager gives
    // kParamMissing and the operation is never called.
    if (const int32_t result = Manager::GetParamName(number, name); result != 0) return result;
    return operation(name);
}

}  // namespace

int32_t SPUParamManager::GetParamName(int32_t number, std::string& name) {
    // Negative numbers and numbers from 6 up are rejected before indexing, so the array is never
    // read out of range.
    if (number < 0 || number >= static_cast<int32_t>(kSPUParamNames.size()))
        return code::kParamMissing;
    name = kSPUParamNames[static_cast<size_t>(number)];
    return 0;
}

int32_t SPUParamManager::SetDefaultValueById(int32_t number, int32_t value) {
    return ById<SPUParamManager>(
        number, [&](const std::string& name) { return SetDefaultValue(name, value); });
}

int32_t SPUParamManager::SetParamValueById(int32_t number, int32_t value, const double* time) {
    return ById<SPUParamManager>(
        number, [&](const std::string& name) { return SetParamValue(name, value, time); });
}

int32_t SPUParamManager::SetParamTreeById(int32_t number, const AVTree* value, const double* time) {
    return ById<SPUParamManager>(
        number, [&](const std::string& name) { return SetParamTree(name, value, time); });
}

int32_t SPUParamManager::GetDefaultValueById(int32_t number, int32_t& value) {
    return ById<SPUParamManager>(
        number, [&](const std::string& name) { return GetDefaultValue(name, value); });
}

int32_t SPUParamManager::GetParamValueById(int32_t number, int32_t& value, double& time,
                                           int32_t mode) {
    return ById<SPUParamManager>(
        number, [&](const std::string& name) { return GetParamValue(name, value, time, mode); });
}

int32_t SPUParamManager::GetParamTreeById(int32_t number, AVTree*& value, double& time,
                                          int32_t mode) {
    return ById<SPUParamManager>(
        number, [&](const std::string& name) { return GetParamTree(name, value, time, mode); });
}

int32_t SPUParamManager::GetEntryBeforeById(int32_t number, AVTree*& data, double& time) {
    return ById<SPUParamManager>(number, [&](const std::string& name) {
        try {
            // time is passed by reference, so on success it holds the found entry's time.
            data = Accessor().GetEntryBefore(name, time);
        } catch (...) {
            // Any exception from the accessor counts as no entry, so this call reports
            // kParamMissing instead of throwing.
            data = nullptr;
        }
        return data != nullptr ? 0 : code::kParamMissing;
    });
}

int32_t SPUParamManager::GetEntryAfterById(int32_t number, AVTree*& data, double& time) {
    return ById<SPUParamManager>(number, [&](const std::string& name) {
        try {
            data = Accessor().GetEntryAfter(name, time);
        } catch (...) {
            // The same rule as the search before: a throwing lookup becomes kParamMissing.
            data = nullptr;
        }
        return data != nullptr ? 0 : code::kParamMissing;
    });
}

int32_t SPUParamManager::RemoveParamById(int32_t number, double time) {
    return ById<SPUParamManager>(number,
                                 [&](const std::string& name) { return RemoveParam(name, time); });
}

int32_t SPUParamManager::MakeDefaults() {
    // Starts at 1, so SP_DCMetaCmds (number 0) never gets a default; the other five go in table
    // order, and the first non-zero result stops the loop with earlier defaults already made.
    for (int32_t number = 1; number < static_cast<int32_t>(kSPUParamNames.size()); ++number) {
        const int32_t result = MakeDefault(kSPUParamNames[static_cast<size_t>(number)]);
        if (result != 0) return result;
    }
    return 0;
}

int32_t HLIParamManager::GetParamName(int32_t number, std::string& name) {
    // Every number but 0 is unknown here, so the highlight ById calls can reach only HL_Info.
    if (number != 0) return code::kParamMissing;
    name = "HL_Info";
    return 0;
}

int32_t HLIParamManager::SetParamTreeById(int32_t number, const AVTree* value, const double* time) {
    return ById<HLIParamManager>(
        number, [&](const std::string& name) { return SetParamTree(name, value, time); });
}

int32_t HLIParamManager::GetParamTreeById(int32_t number, AVTree*& value, double& time,
                                          int32_t mode) {
    return ById<HLIParamManager>(
        number, [&](const std::string& name) { return GetParamTree(name, value, time, mode); });
}

int32_t HLIParamManager::RemoveParamById(int32_t number, double time) {
    return ById<HLIParamManager>(number,
                                 [&](const std::string& name) { return RemoveParam(name, time); });
}

}  // namespace lumora
