// The typed way to read and write the parameters of one stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "sessions/params/param_accessor.h"

namespace lumora {

class AVTree;

/// Reads and writes one stream's parameter set: defaults as integer children named after the
/// parameter, timed values through an AVTreeParamAccessor. Operations answer codes and never
/// throw.
class DVDStreamParamManager {
  public:
    /// Raises 'BRer' 1 "cannot construct without a valid tree" for a null parameter set.
    explicit DVDStreamParamManager(AVTree* params);
    virtual ~DVDStreamParamManager();
    DVDStreamParamManager(const DVDStreamParamManager&) = delete;
    DVDStreamParamManager& operator=(const DVDStreamParamManager&) = delete;

    /// Stores a copy of the tree at the time (0.0 when null); 0, or -20002 when storing fails.
    virtual int32_t SetParamTree(std::string_view name, const AVTree* value, const double* time);
    /// The "data" tree at the time (or the one the mode picks); 0, or -20001 when none.
    virtual int32_t GetParamTree(std::string_view name, AVTree*& value, double& time, int32_t mode);
    /// Stores the integer as a tree holding "data" = value; as SetParamTree.
    virtual int32_t SetParamValue(std::string_view name, int32_t value, const double* time);
    /// The timed value at the time, else at time 0 the default; 0, -20001, or -20002.
    virtual int32_t GetParamValue(std::string_view name, int32_t& value, double& time,
                                  int32_t mode);
    /// Creates or updates the default; 0, or -20002.
    virtual int32_t SetDefaultValue(std::string_view name, int32_t value);
    /// The default, else the earliest timed value; 0, or -20001.
    virtual int32_t GetDefaultValue(std::string_view name, int32_t& value);
    /// Removes the timed value at the time, or at time 0 the default; 0, -20001, or -20002.
    virtual int32_t RemoveParam(std::string_view name, double time);
    /// Removes the default; 0, or -20001 when there is none.
    virtual int32_t RemoveDefault(std::string_view name);
    /// Moves the value nearest to time 0 into the default; 0 when there is no value at all.
    virtual int32_t MakeDefault(std::string_view name);

    /// The parameter set the manager works on.
    AVTree* Params() const { return params_; }
    AVTreeParamAccessor& Accessor() const { return *accessor_; }

  private:
    std::unique_ptr<AVTreeParamAccessor> accessor_;
    AVTree* params_;
};

}  // namespace lumora
