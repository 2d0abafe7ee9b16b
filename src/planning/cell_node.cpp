/*
 * Holds one planned cell and the VOBUs it owns. Each VOBU points back to its cell, so both the
 * copy constructor and AppendVOBU set that owner. The deque keeps references already handed out by
 * AppendVOBU valid as more VOBUs are appended.
 */
#include "planning/cell_node.h"

#include <string>

#include "build/debug_log.h"

namespace lumora {

namespace {

// Dump divides the stored times by this, so they print in 90 kHz units, truncated by integer
// division.
constexpr int64_t kTicksPer90kHz = 300;

}  // namespace

CCellNode::CCellNode(const CCellNode& other)
    : owner_(other.owner_),
      vobus_(other.vobus_),
      start_time_(other.start_time_),
      play_time_(other.play_time_),
      id_(other.id_),
      discon_(other.discon_),
      angle_count_(other.angle_count_),
      cell_value_(other.cell_value_),
      uop_mask_(other.uop_mask_) {
    // The copied VOBUs still name the source cell as their owner, so each is re-pointed to this
    // copy.
    for (CVobuNode& vobu : vobus_) vobu.SetOwner(this);
    DebugLog('=', "   Copied a CNode:\n");
}

CVobuNode& CCellNode::AppendVOBU() {
    DebugLog('>', "  Appending New VOBUNode:\n");
    CVobuNode& vobu = vobus_.emplace_back();
    vobu.SetOwner(this);
    return vobu;
}

uint32_t CCellNode::PackCount() const {
    uint32_t count = 0;
    for (const CVobuNode& vobu : vobus_) count += static_cast<uint32_t>(vobu.PackCount());
    return count;
}

uint32_t CCellNode::FirstLBN() const {
    // An empty cell answers 0, which a caller cannot tell apart from a first VOBU at sector 0.
    return vobus_.empty() ? 0 : vobus_.front().LBNumber();
}

void CCellNode::Dump(std::ostream& stream) const {
    const std::string pad(10, ' ');
    stream << pad << "##CNODE" << std::endl;
    stream << pad << "StartTime:    " << start_time_ / kTicksPer90kHz << '\n';
    stream << pad << "PlayTime:     " << play_time_ / kTicksPer90kHz << '\n';
    stream << pad << "StopTime:     " << StopTime() / kTicksPer90kHz << '\n';
    stream << pad << "LBN:          " << FirstLBN() << '\n';
    stream << pad << "ID:           " << id_ << '\n';
    stream << pad << "Discon:       " << static_cast<int>(discon_) << '\n';
    for (const CVobuNode& vobu : vobus_) vobu.Dump(stream);
}

}  // namespace lumora
