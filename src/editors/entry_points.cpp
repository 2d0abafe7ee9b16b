/*
 * Numbers entry points as cells or programs by their place among siblings, names them for display,
 * counts their cell commands, and maps a program number to its span of cells. Entry-point arrays
 * and time-marker arrays share the two templates in the anonymous namespace, so both keep the same
 * ordering by PGC-relative time when an element is inserted or moved. Numbers are worked out from
 * the present order on each call, so inserting or moving an element renumbers the ones after it.
 */
#include <string>

#include "editors/editor_arrays.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

constexpr char kJumpPoint[] = "JUMPPT";
constexpr char kProgramEntry[] = "PGENTRY";

// Entry points and time markers share the rule: a new element goes after every element not
// later than its time, so elements of equal time keep the order they were added in.
template <class Array>
auto InsertInTimeOrder(Array& array, double time) {
    // Stops at the first element strictly later than time; e.g. times 1,2,2,3 and time 2 give
    // index 3.
    size_t index = 0;
    for (const size_t count = array.GetCount(); index < count; ++index) {
        if (array.At(index).GetPgcRelativeTime() > time) break;
    }
    auto element = array.Insert(index);
    element.SetPgcRelativeTime(time);
    return element;
}

// Moves the element before the first other element not earlier than it (to the end when none).
template <class Array, class Element>
bool RepositionInTimeOrder(Array& array, const Element& element) {
    const size_t own = element.GetIndexInParent();
    const double time = element.GetPgcRelativeTime();
    const size_t count = array.GetCount();
    size_t target = 0;
    // The element's own slot is skipped so it is never compared with itself; e.g. times 1,5,3 with
    // own index 1 find no other element at or after 5, so target ends at count 3.
    for (; target < count; ++target) {
        if (target != own && array.At(target).GetPgcRelativeTime() >= time) break;
    }
    array.MoveElement(own, target);
    return true;
}

}  // namespace

bool EntryPointEditor::IsJumpPoint() const {
    return GetBPointType() == kJumpPoint;
}

bool EntryPointEditor::IsProgramEntry() const {
    return GetBPointType() == kProgramEntry;
}

int32_t EntryPointEditor::GetNumber() const {
    CheckValid();
    const size_t own = GetIndexInParent();
    // Jump points count every sibling, so a jump point's number is its 1-based position: the third
    // entry is cell 3.
    if (IsJumpPoint()) return static_cast<int32_t>(own + 1);
    AVTreeMultiNode* parent = GetNode()->GetParent();
    // An entry with no parent array is numbered 1.
    if (parent == nullptr) return 1;
    // A read-only walk: a view without history, so nothing can be recorded.
    const EntryPointEditorArray siblings(EditorRecord(parent, GetAux(), AVUndo::AVUndoAccessor()),
                                         &EntryPointEditorBase::ClassKey());
    // Counts the program entries before this one; e.g. entries PG, Cell, PG give the third the
    // number 2.
    int32_t programs = 0;
    for (size_t i = 0; i < own; ++i) {
        if (siblings.At(i).IsProgramEntry()) ++programs;
    }
    return programs + 1;
}

std::string EntryPointEditor::GetDisplayName() const {
    const std::string number = std::to_string(GetNumber());
    const std::string user = GetUserName();
    // A user name replaces the default label but keeps the number, e.g. "Intro (3)"; otherwise the
    // label is "Cell 3" or "PG 3".
    if (!user.empty()) return user + " (" + number + ")";
    return (IsJumpPoint() ? "Cell " : "PG ") + number;
}

CommandArray& EntryPointEditor::GetCellCommands(CommandArray& array) {
    const EditorArrayHandle handle = GetCellCommand();
    // Assigns into the caller's array and returns it, so the call can be chained.
    return array = CommandArray(handle, handle.GetClassKey());
}

uint32_t EntryPointEditor::GetCellCommandCount() const {
    CheckValid();
    // A missing or non-array "CellCommand" child counts as zero cell commands.
    const AVTreeNode* commands = GetNode()->FindPath("CellCommand");
    if (commands == nullptr || commands->NodeType() != tArray) return 0;
    return static_cast<uint32_t>(static_cast<const AVTreeMultiNode*>(commands)->Count());
}

bool EntryPointEditor::HasCellCommands() const {
    return GetCellCommandCount() > 0;
}

uint32_t EntryPointEditorArray::GetProgramCount() const {
    return static_cast<uint32_t>(
        CountIf([](const EntryPointEditor& entry) { return entry.IsProgramEntry(); }));
}

bool EntryPointEditorArray::GetProgramCells(uint32_t program, uint32_t& firstCell,
                                            uint32_t& lastCell) const {
    // Programs are 1-based; 0 fails at once and leaves both outputs untouched.
    if (program == 0) return false;
    const size_t count = GetCount();
    uint32_t programs = 0;
    uint32_t first = 0;
    // When no later program entry exists, the span runs to the last entry, whose 1-based cell
    // number is count.
    uint32_t walked = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        if (!At(i).IsProgramEntry()) continue;
        // Reaching the next program entry ends the span, and its 0-based index is the 1-based
        // number of the cell just before it. E.g. PG,Cell,Cell,PG,Cell: program 1 gives cells
        // 1..3, program 2 gives 4..5, and program 3 gives 0,0 and false.
        if (first != 0) {
            walked = static_cast<uint32_t>(i);
            break;
        }
        if (++programs == program) first = static_cast<uint32_t>(i + 1);
    }
    firstCell = first;
    lastCell = first != 0 ? walked : 0;
    return first != 0;
}

EntryPointEditor EntryPointEditorArray::InsertAtTime(double time) {
    return InsertInTimeOrder(*this, time);
}

bool EntryPointEditorArray::Reposition(const EntryPointEditor& entry) {
    return RepositionInTimeOrder(*this, entry);
}

TimeMarkerEditor TimeMarkerEditorArray::InsertAtTime(double time) {
    return InsertInTimeOrder(*this, time);
}

bool TimeMarkerEditorArray::Reposition(const TimeMarkerEditor& marker) {
    return RepositionInTimeOrder(*this, marker);
}

}  // namespace lumora
