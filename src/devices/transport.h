// The transports that carry SCSI commands from a device to the hardware, made by a factory per
// transport type.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "devices/device_address.h"
#include "platform/scsi/sg_device.h"

namespace lumora::block_device {

/// The bytes of standard inquiry data.
inline constexpr int kInquiryBytes = 36;
/// How long an inquiry may take.
inline constexpr uint32_t kInquiryTimeLimitMs = 10000;

/// One kind of transport: runs commands on the devices at its addresses.
class transport_impl {
  public:
    virtual ~transport_impl() = default;
    /// The transport type this implementation serves.
    virtual int32_t Type() const = 0;
    /// Runs one command on the device at the address and answers its status code.
    virtual int Send(const address& at, scsi::SgCommand& command) = 0;
    /// Fills 36 inquiry bytes of the device at the address; answers the status code.
    virtual int Inquire(const address& at, uint8_t* buffer);
    /// The addresses where a device may answer, in the order to probe them.
    virtual std::vector<address> CandidateAddresses() = 0;
    /// One more than the number of host adapters.
    virtual int HostAdapterCount();
};

/// Makes a transport implementation of one type.
using transport_factory = std::function<std::unique_ptr<transport_impl>()>;

/// Installs the factory of a transport type (an empty one restores the host's own) and answers
/// the previous one; tests install an emulated recorder this way.
transport_factory SetTransportFactory(int32_t type, transport_factory factory);

/// A handle that owns the implementation of one transport type; type 1 is the host's SCSI
/// generic interface, type 2 has no counterpart here and raises 'DVer' -27800, any other type
/// raises 'DVer' 1 "Invalid transport!".
class transport {
  public:
    /// Makes the implementation of the type through its factory.
    explicit transport(int32_t type);

    /// The transport type.
    int32_t Type() const { return impl_->Type(); }
    /// Runs one command on the device at the address and answers its status code.
    int Send(const address& at, scsi::SgCommand& command) { return impl_->Send(at, command); }
    /// Fills 36 inquiry bytes of the device at the address; answers the status code.
    int Inquire(const address& at, uint8_t* buffer) { return impl_->Inquire(at, buffer); }
    /// The addresses to probe.
    std::vector<address> CandidateAddresses() { return impl_->CandidateAddresses(); }
    /// One more than the number of host adapters.
    int HostAdapterCount() { return impl_->HostAdapterCount(); }

  private:
    std::unique_ptr<transport_impl> impl_;
};

}  // namespace lumora::block_device
