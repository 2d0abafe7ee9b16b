// The parameter managers of subpicture and highlight streams: parameters reached by number.
#pragma once

#include <cstdint>
#include <string>

#include "sessions/params/param_manager.h"

namespace lumora {

/// Subpicture parameters by number: 0 "SP_DCMetaCmds", 1 "MPEG_Type", 2 "Video_Format",
/// 3 "H_Size", 4 "V_Size", 5 "Aspect". Any other number answers -20001 without touching the tree.
class SPUParamManager : public DVDStreamParamManager {
  public:
    using DVDStreamParamManager::DVDStreamParamManager;

    virtual int32_t SetDefaultValueById(int32_t number, int32_t value);
    virtual int32_t SetParamValueById(int32_t number, int32_t value, const double* time);
    virtual int32_t SetParamTreeById(int32_t number, const AVTree* value, const double* time);
    virtual int32_t GetDefaultValueById(int32_t number, int32_t& value);
    virtual int32_t GetParamValueById(int32_t number, int32_t& value, double& time, int32_t mode);
    virtual int32_t GetParamTreeById(int32_t number, AVTree*& value, double& time, int32_t mode);
    /// The data of the last entry before the time, the time moved to it; -20001 when none.
    virtual int32_t GetEntryBeforeById(int32_t number, AVTree*& data, double& time);
    /// The data of the first entry after the time, the time moved to it; -20001 when none.
    virtual int32_t GetEntryAfterById(int32_t number, AVTree*& data, double& time);
    virtual int32_t RemoveParamById(int32_t number, double time);

    /// 0 with the name set, or -20001 for an unknown number.
    static int32_t GetParamName(int32_t number, std::string& name);
    /// Moves the earliest value of the five picture parameters into their defaults, stopping at
    /// the first failure (-19016 when it carries no code).
    int32_t MakeDefaults();
};

/// Highlight parameters by number: 0 "HL_Info" only.
class HLIParamManager : public DVDStreamParamManager {
  public:
    using DVDStreamParamManager::DVDStreamParamManager;

    virtual int32_t SetParamTreeById(int32_t number, const AVTree* value, const double* time);
    virtual int32_t GetParamTreeById(int32_t number, AVTree*& value, double& time, int32_t mode);
    virtual int32_t RemoveParamById(int32_t number, double time);

    static int32_t GetParamName(int32_t number, std::string& name);
};

}  // namespace lumora
