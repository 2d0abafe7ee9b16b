/*
 * Carries SCSI commands to the host's generic nodes. A node is found by scanning the sysfs class
 * folder for the address's host, channel, target and logical unit, then opened once and kept, so
 * later commands reuse it under the same lock.
 */
#include "devices/sg_transport.h"

namespace lumora::block_device {

namespace {
bool SameAddress(const scsi::SgNode& node, const address& at) {
    return node.host == at.host_adapter && node.channel == at.channel && node.target == at.target &&
           node.lun == at.lun;
}
}  // namespace

sg_transport::sg_transport(std::string class_folder, std::string device_folder)
    : class_folder_(std::move(class_folder)), device_folder_(std::move(device_folder)) {}

scsi::SgDevice* sg_transport::Open(const address& at) {
    // One byte per field packs the address into the cache key, so 1:0:3:0 becomes 0x01000300.
    const uint32_t key = uint32_t{at.host_adapter} << 24 | uint32_t{at.channel} << 16 |
                         uint32_t{at.target} << 8 | at.lun;
    std::lock_guard lock(mutex_);
    if (const auto found = open_.find(key); found != open_.end()) return found->second.get();
    for (const scsi::SgNode& node : scsi::ListSgNodes(class_folder_, device_folder_)) {
        if (!SameAddress(node, at)) continue;
        auto device = std::make_unique<scsi::SgDevice>(node.path);
        // A node that cannot be opened is passed over and nothing is cached for it, so the next
        // call scans again.
        if (!device->IsOpen()) continue;
        return (open_[key] = std::move(device)).get();
    }
    return nullptr;
}

int sg_transport::Send(const address& at, scsi::SgCommand& command) {
    scsi::SgDevice* device = Open(at);
    return device != nullptr ? device->Execute(command) : scsi::status::kNoDevice;
}

std::vector<address> sg_transport::CandidateAddresses() {
    std::vector<address> found;
    for (const scsi::SgNode& node : scsi::ListSgNodes(class_folder_, device_folder_)) {
        // Numbers past a byte cannot be addressed.
        if (node.host > 255 || node.channel > 255 || node.target > 255 || node.lun > 255) continue;
        address at;
        at.type = kGenericTransport;
        at.host_adapter = static_cast<uint8_t>(node.host);
        at.channel = static_cast<uint8_t>(node.channel);
        at.target = static_cast<uint8_t>(node.target);
        at.lun = static_cast<uint8_t>(node.lun);
        // Probing opens and caches each listed node, so a later Send at that address skips the
        // scan.
        if (Open(at) != nullptr) found.push_back(at);
    }
    return found;
}

}  // namespace lumora::block_device
