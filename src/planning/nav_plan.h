// The navigation plan of one domain: language units, program chains, programs and cell
// references into the domain's VOB set.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>

namespace lumora {

class CCellNode;
class DomainPlan;
class LUNode;
class NavNode;
class PGCNode;
class PGNode;

/// One cell of a program, named by its VOB and cell identifiers in the domain's VOB set.
class PGCellRef {
  public:
    PGCellRef() = default;

    /// The program that holds the reference; a reference without one fails a check.
    PGNode& PG() const;
    void SetPG(PGNode* program) { pg_ = program; }
    /// The cell the reference names, through the domain's VOB set.
    CCellNode& FindCell() const;

    void SetCell(uint32_t vobID, uint32_t cellID) {
        vob_id_ = vobID;
        cell_id_ = cellID;
    }
    uint32_t VobID() const { return vob_id_; }
    uint32_t CellID() const { return cell_id_; }
    void SetName(std::string_view name) { name_ = name; }
    const std::string& Name() const { return name_; }
    void SetCellCommand(uint16_t number) { cell_command_ = number; }
    uint16_t CellCommand() const { return cell_command_; }
    void SetSeamless(uint8_t flag) { seamless_ = flag; }
    uint8_t Seamless() const { return seamless_; }
    void SetAccessRestricted(uint8_t flag) { access_restricted_ = flag; }
    uint8_t AccessRestricted() const { return access_restricted_; }
    void SetStillTime(uint16_t time) { still_time_ = time; }
    uint16_t StillTime() const { return still_time_; }

  private:
    PGNode* pg_ = nullptr;
    uint32_t vob_id_ = 1;
    uint32_t cell_id_ = 1;
    std::string name_;
    uint16_t cell_command_ = 0;
    uint8_t seamless_ = 0;
    uint8_t access_restricted_ = 0;
    uint16_t still_time_ = 0;
};

/// One program: its cell references in play order.
class PGNode {
  public:
    PGNode() = default;
    /// Copies every field; the copied references name the copy.
    PGNode(const PGNode& other);
    PGNode& operator=(const PGNode&) = delete;

    PGCNode* Owner() const { return owner_; }
    void SetOwner(PGCNode* chain) { owner_ = chain; }

    /// Appends a default cell reference held by this program.
    PGCellRef& AppendCellRef();
    std::deque<PGCellRef>& CellRefs() { return cells_; }
    const std::deque<PGCellRef>& CellRefs() const { return cells_; }
    uint32_t CellRefCount() const { return static_cast<uint32_t>(cells_.size()); }

    void SetPGRef(std::string_view ref) { pg_ref_ = ref; }
    const std::string& PGRef() const { return pg_ref_; }
    void SetIsPtt(uint8_t flag) { is_ptt_ = flag; }
    uint8_t IsPtt() const { return is_ptt_; }

    /// Sum of the play times of the first cell of each angle group, in 27 MHz ticks; a group
    /// that runs past the end raises "Error while processing navigation information.".
    int64_t PlayTime() const;
    void Dump(std::ostream& stream) const;

  private:
    PGCNode* owner_ = nullptr;
    std::deque<PGCellRef> cells_;
    std::string pg_ref_;
    uint8_t is_ptt_ = 1;
};

/// One program chain: its programs, reference and title number.
class PGCNode {
  public:
    PGCNode() = default;
    /// Copies every field; the copied programs name the copy.
    PGCNode(const PGCNode& other);
    PGCNode& operator=(const PGCNode&) = delete;

    LUNode* Owner() const { return owner_; }
    void SetOwner(LUNode* unit) { owner_ = unit; }

    /// Appends a default program held by this chain.
    PGNode& AppendPG();
    PGNode& AppendPGNode() { return AppendPG(); }
    std::deque<PGNode>& PGs() { return programs_; }
    const std::deque<PGNode>& PGs() const { return programs_; }

    void SetRef(std::string_view ref) { ref_ = ref; }
    const std::string& Ref() const { return ref_; }
    void SetTitleNum(uint16_t number) { title_num_ = number; }
    uint16_t TitleNum() const { return title_num_; }

    /// Sum of the programs' play times.
    int64_t PlayTime() const;
    /// Number of cell references of all programs, angle cells included.
    uint32_t CellCount() const;
    void Dump(std::ostream& stream) const;

  private:
    LUNode* owner_ = nullptr;
    std::deque<PGNode> programs_;
    std::string ref_;
    uint16_t title_num_ = 0;
};

/// One language unit: its program chains and language code.
class LUNode {
  public:
    LUNode() = default;
    /// Copies every field; the copied chains name the copy.
    LUNode(const LUNode& other);
    LUNode& operator=(const LUNode&) = delete;

    NavNode* Owner() const { return owner_; }
    void SetOwner(NavNode* plan) { owner_ = plan; }

    /// Appends a default program chain held by this unit.
    PGCNode& AppendPGC();
    std::deque<PGCNode>& PGCs() { return chains_; }
    const std::deque<PGCNode>& PGCs() const { return chains_; }
    uint32_t PGCCount() const { return static_cast<uint32_t>(chains_.size()); }
    /// The first chain whose reference equals the given one exactly; a miss raises 'OSer' -1
    /// "ERROR: PGC Reference '<ref>' not found.\n" when mustFind is set, else answers null.
    PGCNode* FindPGC(std::string_view ref, bool mustFind) const;

    void SetLangCode(int32_t code) { lang_code_ = code; }
    void SetLanguageCode(int32_t code) { lang_code_ = code; }
    int32_t LangCode() const { return lang_code_; }
    void Dump(std::ostream& stream) const;

  private:
    NavNode* owner_ = nullptr;
    std::deque<PGCNode> chains_;
    int32_t lang_code_ = 0;
};

/// The navigation plan of one domain.
class NavNode {
  public:
    NavNode() = default;
    /// Copies every unit; the copied units name the copy, the owner link stays the source's.
    NavNode(const NavNode& other);
    NavNode& operator=(const NavNode&) = delete;

    DomainPlan* Owner() const { return owner_; }
    void SetOwner(DomainPlan* plan) { owner_ = plan; }

    /// Appends a default language unit held by this plan.
    LUNode& AppendLU();
    /// Appends a program chain to the first language unit, making it when there is none.
    PGCNode& AppendPGC();
    std::deque<LUNode>& LUs() { return units_; }
    const std::deque<LUNode>& LUs() const { return units_; }
    /// The program chains of the first language unit; "No LU's in nav, so no PGCNodes." without.
    std::deque<PGCNode>& PGCNodes();
    /// Number of program chains of the first language unit (0 without one).
    uint32_t PGCCount() const;
    /// TitleNum of the first unit's last program chain; 0 without unit or chain.
    uint16_t LastTitleNum() const;
    /// The first chain of any unit whose reference equals the given one; a miss raises the
    /// reference error when mustFind is set, else answers null.
    PGCNode* FindPGC(std::string_view ref, bool mustFind) const;
    /// The chain of the first unit that refers to the cell, with the cell's start time within it
    /// in startTime; null when none does.
    PGCNode* FindPGCOfCell(const CCellNode& cell, int64_t& startTime);
    /// As FindPGCOfCell, answering null also for a plan without language unit (for messages).
    PGCNode* FindCellPGC(const CCellNode& cell, int64_t& startTime);
    /// The play time of a program chain: the sum of its programs' play times.
    static int64_t TotalTime(const PGCNode& chain) { return chain.PlayTime(); }

    void Dump(std::ostream& stream) const;

  private:
    DomainPlan* owner_ = nullptr;
    std::deque<LUNode> units_;
};

/// Raises the 'OSer' -1 error of a program-chain reference that is not found.
[[noreturn]] void ThrowPGCReferenceNotFound(std::string_view ref);

}  // namespace lumora
