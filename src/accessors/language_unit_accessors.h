// Language units of the menus and the search pointers that list their program chains, with the
// rule that places each search pointer at its sorted position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tree/array_accessor.h"

namespace lumora {

class CPGCArrayAccessor;

/// The default language code: two letters Z.
inline constexpr uint32_t kNoLanguageCode = 0x5A5A;

/// The search pointers of one language unit ("LU_PGCI_SRP"). They enter only at their sorted
/// place: appending is refused.
class CLUSRPArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// Refused: reports the check "false" and raises; nothing is appended.
    int AppendNamed(std::string_view name) override;
    /// "MenuID" 0 and an empty "bpIDReference".
    void InitElement() override;

    uint32_t GetMenuID() const;
    void SetMenuID(int32_t menuID);
    std::string GetBpIDReference() const;
    void SetBpIDReference(const std::string& pgcID);

    /// The index where the search pointer of a program chain with these properties belongs:
    /// entry menus first, each kind by ascending menu id (after equal ids), runs of one parental
    /// group never split. The not-found error when a pointer names no program chain of pgcs.
    int FindInsertPosition(bool isEntry, uint32_t menuID, const std::string& parentalGroup,
                           const CPGCArrayAccessor& pgcs) const;
    /// Inserts a new element of the name at its sorted position, makes it current; its index.
    int InsertSorted(std::string_view name, bool isEntry, uint32_t menuID,
                     const std::string& parentalGroup, const CPGCArrayAccessor& pgcs);
    /// Puts the pointers into sorted order. Every program chain is looked up first, so a
    /// dangling reference raises with nothing changed; the elements themselves are kept.
    void Sort(const CPGCArrayAccessor& pgcs);

  private:
    AVTree* Current() const;
};

/// A cursor over language units ("VMGM_LU", "AMGM_LU", "VTSM_LU").
class CLanguageUnitArrayAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;

    /// "LCD" 0x5A5A in hexadecimal form and an empty "LU_PGCI_SRP".
    void InitElement() override;

    uint32_t GetLanguageCode() const;
    void SetLanguageCode(uint32_t code);
    int GetSearchPointerCount() const;
    /// A cursor on the unit's search pointers at the index (none when there are none).
    CLUSRPArrayAccessor GetSearchPointers(int index) const;

    // Over all units of the array, in order:
    /// Makes the first unit whose "LCD" is the code current and answers true; false when none.
    bool FindLanguageCode(uint32_t code);
    /// Removes the first search pointer of the program chain; nothing when there is none.
    void RemoveSearchPointerOfPGC(const std::string& pgcID);
    /// Sorts the search pointers of every unit.
    void SortSearchPointers(const CPGCArrayAccessor& pgcs);

  private:
    AVTree* Current() const;
};

/// The language units of a manager.
class CVMGLUArrayAccessor : public CLanguageUnitArrayAccessor {
  public:
    using CLanguageUnitArrayAccessor::CLanguageUnitArrayAccessor;
};

/// The menu language units of a title set.
class CLUArrayAccessor : public CLanguageUnitArrayAccessor {
  public:
    using CLanguageUnitArrayAccessor::CLanguageUnitArrayAccessor;
};

/// The two characters of a language or country code, first the high byte.
std::string CodeCharacters(uint32_t code);

}  // namespace lumora
