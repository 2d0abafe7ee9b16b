#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tree/string_hash.h"

namespace lumora::AVUndo {

/// What the recorders last did with a named container child of one container.
enum class NameState { present, removed, moved };

/// Per-container record of the names of its container children, kept by the recorders to
/// detect changes made to the tree behind their back. Names compare without regard to case, as
/// the tree's own do: a container renamed by case keeps its one entry.
class NameLedger {
  public:
    /// Fails with the ledger error when the name may not be marked present now; changes nothing.
    void CheckPresent(std::string_view name) const;
    /// Fails with the ledger error when the name may not be marked removed (or moved) now.
    void CheckRemovedOrMoved(std::string_view name) const;

    /// Marks a container child as inserted; fails with the ledger error on a clash.
    void MarkPresent(std::string_view name);
    /// Marks a container child as taken out (or replaced by a value).
    void MarkRemoved(std::string_view name);
    /// Marks a named array element as moved.
    void MarkMoved(std::string_view name);

    /// The state of a name, or nullptr when the ledger does not know it.
    const NameState* Find(std::string_view name) const;

  private:
    void Set(std::string_view name, NameState state);

    std::unordered_map<std::string, NameState, NoCaseStringHash, NoCaseEqual> states_;
};

/// Throws the ledger error for a name: Insert "name" is not unique or the tree has been
/// modified w/o AVUndo.
[[noreturn]] void ThrowLedgerError(std::string_view name);

}  // namespace lumora::AVUndo
