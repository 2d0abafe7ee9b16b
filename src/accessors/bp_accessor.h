// The cursor over a program chain's entry points (its array "entryPoint").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accessors/command_accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

/// A cursor over "entryPoint"; each element is stored under a unique "bp" id. The key
/// operations raise the check "mTree != 0" when there is no current entry point.
class CBPArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CBPArrayAccessor() override;

    /// Gives a new entry point its defaults (a plain, valid, seamless entry point at time 0).
    void InitElement() override;

    /// Inserts a new entry point named id before the first one later than the time (after
    /// those at the same time), gives it the time and makes it current.
    void AddEntryPointAtTime(std::string_view id, double time);
    /// The entry point's "CellCommand" at index 0, without owner. When absent it is added only
    /// if create is true (else the cursor is on no array); a created or empty array then gets
    /// one default command.
    CCommandArrayAccessor GetCellCommandArray(bool create);

    bool IsPTT() const;
    void SetIsPTT(bool value);
    void SetIsValidBP(bool value);
    std::string GetPTTIDReference() const;
    void SetPTTIDReference(std::string_view id);
    std::string GetBPointType() const;
    void SetBPointType(std::string_view type);
    /// True when "bPointType" is exactly "PGENTRY": the entry point starts a program.
    bool IsProgramEntry() const;
    void SetUserName(std::string_view name);
    double GetPgcRelativeTime() const;
    void SetPgcRelativeTime(double seconds);
    void SetSeamlessFlag(bool value);
    void SetUserSeamlessFlag(bool value);
    void SetAccessRestrictionFlag(bool value);
    int32_t GetStillTime() const;
    void SetStillTime(int32_t seconds);
    void SetCellIDReference(std::string_view id);

  private:
    AVTree* Element() const;
};

/// The "bPointType" of an entry point that starts a program.
inline constexpr std::string_view kProgramEntryType = "PGENTRY";

}  // namespace lumora
