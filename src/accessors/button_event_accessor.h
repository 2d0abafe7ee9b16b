// The cursor over an array of button events: one event per button, each holding the button's
// navigation commands in its array "Command".
#pragma once

#include "accessors/command_accessor.h"
#include "tree/array_accessor.h"

namespace lumora {

/// A cursor over button events; a new event gets a "Command" array with one default command.
/// The script root may be null (an array outside any script).
class CButtonEventAccessor : public CAVTreeArrayAccessor {
  public:
    using CAVTreeArrayAccessor::CAVTreeArrayAccessor;
    ~CButtonEventAccessor() override;

    void InitElement() override;
    /// The current event's commands at index 0, without script root; "Command" is created
    /// empty when the event has none.
    CCommandArrayAccessor GetCommandArray() const;
    /// Makes the current event's "Command" a deep copy of the given cursor's array (empty when
    /// the cursor has none); the given array is not changed.
    void SetCommandArray(CCommandArrayAccessor commands);
};

}  // namespace lumora
