/*
 * Builds and queries a four-level navigation tree in which a plan holds language units, a unit
 * holds program chains, a chain holds programs and a program holds cell references. Each child
 * keeps a raw pointer to its parent, set on append and re-pointed by every copy constructor, so a
 * cell reference can climb to the DomainPlan and resolve itself in its VOB set. Children live in
 * deques, where appending at the end keeps element addresses valid, so those parent pointers stay
 * good as the tree grows. Play times are summed bottom up, with one cell counted per angle group.
 */
#include "planning/nav_plan.h"

#include <string>

#include "build/debug_log.h"
#include "planning/domain_plan.h"
#include "planning/vob_node.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// Writes the text under the category with a prefix of blanks when the category is on.
void Trace(int32_t category, int blanks, const char* text) {
    DebugLog log(category);
    if (log.IsEnabled()) log.Stream() << std::string(blanks, ' ') << text << '\n';
}

}  // namespace

void ThrowPGCReferenceNotFound(std::string_view ref) {
    ThrowCodeError(-1, "ERROR: PGC Reference '" + std::string(ref) + "' not found.\n");
}

PGNode& PGCellRef::PG() const {
    // A reference built without AppendCellRef or SetPG has no program; the check fails instead of
    // dereferencing null.
    if (!pg_) RequireFailed("mPGRef", __FILE__, __LINE__);
    return *pg_;
}

CCellNode& PGCellRef::FindCell() const {
    // Climbs program, chain, unit and plan to the domain; a null link anywhere means the reference
    // sits outside a domain plan.
    const PGCNode* chain = PG().Owner();
    const LUNode* unit = chain ? chain->Owner() : nullptr;
    const NavNode* plan = unit ? unit->Owner() : nullptr;
    const DomainPlan* domain = plan ? plan->Owner() : nullptr;
    if (!domain) ThrowError("Cell reference outside a domain plan.");
    // The identifiers are narrowed to 16 bits for the lookup, so only their low 16 bits count.
    return domain->VOBS().FindCell(static_cast<uint16_t>(vob_id_), static_cast<uint16_t>(cell_id_));
}

PGNode::PGNode(const PGNode& other)
    : owner_(other.owner_), cells_(other.cells_), pg_ref_(other.pg_ref_), is_ptt_(other.is_ptt_) {
    // The copied references still point at the source program; re-pointing them makes PG and
    // FindCell climb through the copy.
    for (PGCellRef& cell : cells_) cell.SetPG(this);
    Trace('=', 4, " Copied a PGNode:");
}

PGCellRef& PGNode::AppendCellRef() {
    PGCellRef& cell = cells_.emplace_back();
    cell.SetPG(this);
    return cell;
}

int64_t PGNode::PlayTime() const {
    int64_t sum = 0;
    size_t i = 0;
    // Angle cells sit consecutively, one per angle, and only the first of each group adds play
    // time. For example, cells A (1 angle, 10), B1, B2, B3 (3 angles, 20 each) and C (1 angle, 5)
    // give steps of 1, 3 and 1, for a sum of 35.
    while (i < cells_.size()) {
        const CCellNode& cell = cells_[i].FindCell();
        sum += cell.PlayTime();
        // An angle count of 0 lies outside the data model; it counts as a normal cell.
        const size_t step = cell.AngleCount() == 0 ? 1 : cell.AngleCount();
        // The group must fit in the references left; with 2 left and an angle count of 3 it would
        // read past the end. Because i < size, the subtraction cannot underflow.
        if (step > cells_.size() - i) ThrowError("Error while processing navigation information.");
        i += step;
    }
    return sum;
}

void PGNode::Dump(std::ostream& stream) const {
    const std::string pad(10, ' ');
    stream << pad << "##PG" << std::endl;
    stream << pad << "CellCount: " << cells_.size() << '\n';
    stream << pad << "PGRef:     " << pg_ref_ << '\n';
    stream << pad << "IsPtt:     " << static_cast<int>(is_ptt_) << '\n';
    const std::string cell_pad(12, ' ');
    for (const PGCellRef& ref : cells_) {
        const CCellNode& cell = ref.FindCell();
        // A cell without an owning VOB prints VobID 0.
        stream << cell_pad << "VobID:   " << (cell.Owner() ? cell.Owner()->ID() : 0) << '\n';
        stream << cell_pad << " CellID: " << cell.ID() << '\n';
    }
}

PGCNode::PGCNode(const PGCNode& other)
    : owner_(other.owner_),
      programs_(other.programs_),
      ref_(other.ref_),
      title_num_(other.title_num_) {
    // Re-points the copied programs at this chain, as the PGNode copy does for its references.
    for (PGNode& program : programs_) program.SetOwner(this);
    Trace('=', 2, " Copied a PGCNode:");
}

PGNode& PGCNode::AppendPG() {
    Trace('>', 2, "Appending new PGNode:");
    PGNode& program = programs_.emplace_back();
    program.SetOwner(this);
    return program;
}

int64_t PGCNode::PlayTime() const {
    int64_t sum = 0;
    for (const PGNode& program : programs_) sum += program.PlayTime();
    return sum;
}

uint32_t PGCNode::CellCount() const {
    uint32_t count = 0;
    // Counts references, so each angle of a group adds one.
    for (const PGNode& program : programs_) count += program.CellRefCount();
    return count;
}

void PGCNode::Dump(std::ostream& stream) const {
    const std::string pad(8, ' ');
    stream << pad << "##PGC\n";
    stream << pad << "Ref:      " << ref_ << '\n';
    stream << pad << "TitleNum: " << title_num_ << '\n';
    for (const PGNode& program : programs_) program.Dump(stream);
}

LUNode::LUNode(const LUNode& other)
    : owner_(other.owner_), chains_(other.chains_), lang_code_(other.lang_code_) {
    for (PGCNode& chain : chains_) chain.SetOwner(this);
    Trace('=', 2, " Copied an LUNode:");
}

PGCNode& LUNode::AppendPGC() {
    Trace('<', 2, "Appending new PGCNode:");
    PGCNode& chain = chains_.emplace_back();
    chain.SetOwner(this);
    return chain;
}

PGCNode* LUNode::FindPGC(std::string_view ref, bool mustFind) const {
    for (const PGCNode& chain : chains_) {
        // The method is const but answers a mutable chain, so the cast is needed.
        if (chain.Ref() == ref) return const_cast<PGCNode*>(&chain);
    }
    if (mustFind) ThrowPGCReferenceNotFound(ref);
    return nullptr;
}

void LUNode::Dump(std::ostream& stream) const {
    const std::string pad(6, ' ');
    stream << pad << "##LU\n";
    stream << pad << "LangCode: " << lang_code_ << '\n';
    for (const PGCNode& chain : chains_) chain.Dump(stream);
}

NavNode::NavNode(const NavNode& other) : owner_(other.owner_), units_(other.units_) {
    // Re-points the copied units at this plan; the units' own copy constructors do the same
    // further down.
    for (LUNode& unit : units_) unit.SetOwner(this);
    Trace('=', 2, " Copied a NavNode:");
}

LUNode& NavNode::AppendLU() {
    Trace('<', 2, "Appending new LUNode:");
    LUNode& unit = units_.emplace_back();
    unit.SetOwner(this);
    return unit;
}

PGCNode& NavNode::AppendPGC() {
    // Makes the first unit on demand, so appending to an empty plan works.
    if (units_.empty()) AppendLU();
    return units_.front().AppendPGC();
}

std::deque<PGCNode>& NavNode::PGCNodes() {
    if (units_.empty()) ThrowError("No LU's in nav, so no PGCNodes.");
    return units_.front().PGCs();
}

uint32_t NavNode::PGCCount() const {
    // Only the first unit's chains are counted.
    return units_.empty() ? 0 : units_.front().PGCCount();
}

uint16_t NavNode::LastTitleNum() const {
    if (units_.empty() || units_.front().PGCs().empty()) return 0;
    return units_.front().PGCs().back().TitleNum();
}

PGCNode* NavNode::FindPGC(std::string_view ref, bool mustFind) const {
    for (const LUNode& unit : units_) {
        // Each unit is searched without throwing, so a miss in one unit does not stop the search
        // of the others.
        if (PGCNode* chain = unit.FindPGC(ref, false)) return chain;
    }
    if (mustFind) ThrowPGCReferenceNotFound(ref);
    return nullptr;
}

PGCNode* NavNode::FindPGCOfCell(const CCellNode& cell, int64_t& startTime) {
    // PGCNodes raises an error for a plan without units; FindCellPGC checks for that case first.
    for (PGCNode& chain : PGCNodes()) {
        // Reset for each chain, so startTime ends as the offset inside the chain that holds the
        // cell.
        startTime = 0;
        for (const PGNode& program : chain.PGs()) {
            uint32_t index = 0;
            for (const PGCellRef& ref : program.CellRefs()) {
                const CCellNode& found = ref.FindCell();
                // Compares addresses, so the match must be the very same cell object, not a cell
                // with equal identifiers.
                if (&found == &cell) return &chain;
                const uint32_t angles = found.AngleCount() == 0 ? 1 : found.AngleCount();
                // A cell adds its time when its index in the program is a multiple of its angle
                // count. For a program that opens with a 3-angle group, index 0 adds its time and
                // indexes 1 and 2 add nothing.
                if (index % angles == 0) startTime += found.PlayTime();
                ++index;
            }
        }
    }
    return nullptr;
}

PGCNode* NavNode::FindCellPGC(const CCellNode& cell, int64_t& startTime) {
    startTime = 0;
    return units_.empty() ? nullptr : FindPGCOfCell(cell, startTime);
}

void NavNode::Dump(std::ostream& stream) const {
    for (const LUNode& unit : units_) unit.Dump(stream);
}

}  // namespace lumora
