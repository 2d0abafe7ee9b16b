/*
 * Records for each name whether it was seen as present, removed or moved, and throws a single
 * runtime_error when a new mark contradicts the recorded state. A name can be marked present only
 * when it is unseen or removed. It can be marked removed or moved only when it is not currently
 * recorded as removed.
 */
#include "tree/name_ledger.h"

#include <stdexcept>

namespace lumora::AVUndo {

void ThrowLedgerError(std::string_view name) {
    std::string message = "Insert \"";
    message.append(name);
    message += "\" is not unique or the tree has been modified w/o AVUndo.";
    throw std::runtime_error(message);
}

const NameState* NameLedger::Find(std::string_view name) const {
    auto found = states_.find(name);
    return found == states_.end() ? nullptr : &found->second;
}

// An existing state is overwritten in place; a new key copies the name only the first time it is
// seen.
void NameLedger::Set(std::string_view name, NameState state) {
    auto found = states_.find(name);
    if (found != states_.end()) {
        found->second = state;
    } else {
        states_.emplace(std::string(name), state);
    }
}

void NameLedger::CheckPresent(std::string_view name) const {
    const NameState* state = Find(name);
    // An unseen name or a removed one passes; a name recorded as present or moved throws.
    if (state != nullptr && *state != NameState::removed) ThrowLedgerError(name);
}

void NameLedger::CheckRemovedOrMoved(std::string_view name) const {
    const NameState* state = Find(name);
    if (state != nullptr && *state == NameState::removed) ThrowLedgerError(name);
}

void NameLedger::MarkPresent(std::string_view name) {
    CheckPresent(name);
    Set(name, NameState::present);
}

// Removing twice in a row throws on the second call, while present, removed, present is accepted.
void NameLedger::MarkRemoved(std::string_view name) {
    CheckRemovedOrMoved(name);
    Set(name, NameState::removed);
}

void NameLedger::MarkMoved(std::string_view name) {
    CheckRemovedOrMoved(name);
    Set(name, NameState::moved);
}

}  // namespace lumora::AVUndo
