// The transport over the host's SCSI generic nodes.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "devices/transport.h"
#include "platform/scsi/sg_enumeration.h"

namespace lumora::block_device {

/// Transport type 1: commands go through SG_IO to the node of the address's host, channel,
/// target and logical unit; a node that cannot be opened is passed over.
class sg_transport : public transport_impl {
  public:
    /// Finds the nodes under the given sysfs class folder and device folder.
    explicit sg_transport(std::string class_folder = "/sys/class/scsi_generic",
                          std::string device_folder = "/dev");

    int32_t Type() const override { return kGenericTransport; }
    /// Answers -9999 when no openable node has the address.
    int Send(const address& at, scsi::SgCommand& command) override;
    /// The addresses of the nodes that can be opened.
    std::vector<address> CandidateAddresses() override;

  private:
    scsi::SgDevice* Open(const address& at);

    std::string class_folder_;
    std::string device_folder_;
    std::mutex mutex_;
    // The open node of each address, found once: commands do not rescan sysfs.
    std::map<uint32_t, std::unique_ptr<scsi::SgDevice>> open_;
};

/// The name the recorder layer was first written against.
using win_transport = sg_transport;

}  // namespace lumora::block_device
