// The SCSI generic nodes of the machine, with their addresses.
#pragma once

#include <string>
#include <vector>

namespace lumora::scsi {

/// One SCSI generic node: its device file and its host, channel, target and logical unit.
struct SgNode {
    std::string path;
    int host = 0;
    int channel = 0;
    int target = 0;
    int lun = 0;
};

/// Reads "H:C:T:L" (the last part of a sysfs device link); false when it is not that form.
bool ParseScsiAddress(const std::string& text, SgNode& node);

/// The nodes listed under class_folder (each entry's "device" link names its address), with
/// their device files in device_folder, in the order of their numbers; entries without a
/// readable address are left out. An absent folder gives an empty list.
std::vector<SgNode> ListSgNodes(const std::string& class_folder = "/sys/class/scsi_generic",
                                const std::string& device_folder = "/dev");

}  // namespace lumora::scsi
