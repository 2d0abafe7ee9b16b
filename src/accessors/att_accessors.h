// Cursors over the audio manager's title groups ("ATTG") and their titles ("ATT").
#pragma once

#include <cstdint>
#include <string>

#include "tree/accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

/// Cursor over the titles of a title group; the owner is the script root.
class CATTArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// "ATTType": "AOTT" 1, "AVTT" 2, "AOTT/AVTT" 3; empty (absent) by default.
    static const AccessorComponentKey<std::string> kATTType;

    void InitElement() override {}

    std::string GetPgcReference() const;
    void SetPgcReference(const std::string& pgcID);
    /// 1, 2 or 3 for the three stored texts, 0 for any other.
    int32_t GetATTType() const;
    /// 1, 2 or 3 stores its text; any other value removes the key.
    void SetATTType(int32_t type);

  private:
    AVTree* Current() const;
};

/// Cursor over the title groups of the audio manager; the owner is the script root.
class CATTGroupArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    static const AccessorComponentKey<bool> kRTNmenu;

    void InitElement() override {}

    /// The titles of the current group, 0 when it has no "ATT".
    int GetATTCount() const;
    CATTArrayAccessor GetATTAt(int index) const;
    /// Appends a title named by the script's next "att" id; the cursor stands on it.
    CATTArrayAccessor AddATT();
    bool GetRTNmenu() const;
    void SetRTNmenu(bool value);

  private:
    AVTree* Current() const;
};

}  // namespace lumora
