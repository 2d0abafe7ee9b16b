/*
 * Implements the parts of a VOBU node that need index checks or a walk through its owners, plus
 * its text dump. The angle and search-index accessors check the index against the fixed array size
 * and raise a runtime error before any out-of-range access. The CSS flag is found by climbing from
 * the owning cell through each Owner() link to the node that answers it.
 */
#include "planning/vobu_node.h"

#include <iomanip>

#include "planning/cell_node.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr int64_t kTicksPer90kHz = 300;

void CheckAngle(uint32_t index) {
    if (index >= CVobuNode::kAngleCount) ThrowError("Angle index out of range.");
}

void CheckSRI(uint8_t index) {
    if (index >= CVobuNode::kSRICount) ThrowError("Search index out of range.");
}

// The search indexes that begin a new dump line.
bool StartsSRILine(uint32_t index) {
    return index == 1 || index == 5 || index == 20 || index == 21 || index == 22 || index == 37 ||
           index == 41;
}

}  // namespace

// Every search index starts as kNoSRI, so an index that is never set names no VOBU; the angle
// arrays are zeroed by their own initializers.
CVobuNode::CVobuNode() {
    sri_indexes_.fill(kNoSRI);
}

uint32_t CVobuNode::CellID() const {
    return owner_ ? owner_->ID() : 0;
}

bool CVobuNode::CSSFlag() const {
    // A missing link anywhere in the ownership chain answers false instead of dereferencing null.
    if (!owner_ || !owner_->Owner()) return false;
    const CBlockNode* block = owner_->Owner()->Owner();
    if (!block || !block->Owner()) return false;
    return block->Owner()->CSSFlag();
}

uint32_t CVobuNode::AngleUnitStart(uint32_t index) const {
    CheckAngle(index);
    return angle_unit_starts_[index];
}

void CVobuNode::SetAngleUnitStart(uint32_t index, uint32_t packs) {
    CheckAngle(index);
    angle_unit_starts_[index] = packs;
}

uint16_t CVobuNode::AngleUnitSize(uint32_t index) const {
    CheckAngle(index);
    return angle_unit_sizes_[index];
}

void CVobuNode::SetAngleUnitSize(uint32_t index, uint16_t packs) {
    CheckAngle(index);
    angle_unit_sizes_[index] = packs;
}

uint16_t CVobuNode::SRIIndex(uint8_t index) const {
    CheckSRI(index);
    return sri_indexes_[index];
}

void CVobuNode::SetSRIIndex(uint8_t index, uint16_t value) {
    CheckSRI(index);
    sri_indexes_[index] = value;
}

void CVobuNode::Dump(std::ostream& stream) const {
    const std::string pad(12, ' ');
    stream << pad << "##VOBUNODE\n";
    // Times are printed divided by 300, so a start time of 27000000 prints as 90000.
    stream << pad << "StartTime:   " << StartTime() / kTicksPer90kHz << '\n';
    stream << pad << "PlayTime:    " << PlayTime() / kTicksPer90kHz << '\n';
    stream << pad << "StopTime:    " << StopTime() / kTicksPer90kHz << '\n';
    stream << pad << "LBNumber:    " << LBNumber() << '\n';
    stream << pad << "PackCount:   " << PackCount() << '\n';
    // The precision is raised only around the mux rate and the saved value is restored, so later
    // output on the caller's stream keeps its format.
    const std::streamsize precision = stream.precision(20);
    stream << pad << "MuxRate:     " << MuxRate() << '\n';
    stream.precision(precision);
    stream << pad << "ILVUNum:     " << ILVUNum() << '\n';
    stream << pad << "VidPlayTime: " << vid_play_time_ / kTicksPer90kHz << '\n';
    stream << pad << "SeqEnd:      " << static_cast<int>(seq_end_) << '\n';
    stream << pad << "SRI_Indexes: " << '\n';
    const std::string indent(15, ' ');
    stream << indent;
    for (uint32_t i = 0; i < kSRICount; ++i) {
        // Index 0 stays alone on the first line; breaks before 1, 5, 20, 21, 22, 37 and 41 give
        // lines of 1, 4, 15, 1, 1, 15, 4 and 1 indexes, 42 in all.
        if (StartsSRILine(i)) stream << '\n' << indent;
        stream << ' ' << std::setw(6) << sri_indexes_[i];
    }
    stream << '\n';
}

}  // namespace lumora
