// Timed values of stream parameters, kept sorted by time under "Tracks" of a parameter set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumora {

class AVTree;
class AVTreeArray;

/// The tolerance within which two parameter times are equal: one field period of 59.94 Hz video
/// (1001/60000 s), one unit in the last place lower.
inline constexpr double kParamTimeTolerance = 0.01668333333333333;

/// Look-up modes of AVTreeParamAccessor::GetEntryAt when no element equals the time.
enum ParamLookupMode : int32_t { kParamNearest = 0, kParamNext = 1, kParamPrevious = 2 };

/// Reads and writes the timed values of one parameter set: per parameter name an array under
/// "Tracks" of {"time", "data"} elements in ascending time.
class AVTreeParamAccessor {
  public:
    /// Raises 'BRer' 1 "cannot construct without a valid tree" for a null parameter set.
    AVTreeParamAccessor(AVTree* params, double tolerance);
    virtual ~AVTreeParamAccessor();
    AVTreeParamAccessor(const AVTreeParamAccessor&) = delete;
    AVTreeParamAccessor& operator=(const AVTreeParamAccessor&) = delete;

    /// The "data" tree of the element equal to the time, else the one the mode picks, or null;
    /// the time becomes the element's time.
    virtual AVTree* GetEntryAt(std::string_view name, double& time, int32_t mode);
    /// The "data" tree of the last element before the time, or null; the time becomes its time.
    virtual AVTree* GetEntryBefore(std::string_view name, double& time);
    /// The "data" tree of the first element after the time, or null; the time becomes its time.
    virtual AVTree* GetEntryAfter(std::string_view name, double& time);
    /// Stores a copy of the value at the time, replacing the first element equal to it; 0.
    virtual int32_t SetEntry(std::string_view name, const AVTree& value, double time);
    /// Removes the first element equal to the time; -20102 without a track, -20101 without an
    /// equal element. An emptied track, and an emptied "Tracks", are removed.
    virtual int32_t RemoveEntry(std::string_view name, double time);

    /// The parameter set.
    AVTree* Params() const { return params_; }
    double Tolerance() const { return tolerance_; }

  private:
    struct Range {
        size_t low;
        size_t high;
    };

    AVTree* Tracks();
    AVTreeArray* FindTrack(std::string_view name);
    Range EqualRange(const AVTreeArray& track, double time) const;
    bool Before(double a, double b) const { return b - a > tolerance_; }
    static AVTree* Pick(const AVTreeArray& track, size_t index, double& time);

    AVTree* params_;
    double tolerance_;
};

}  // namespace lumora
