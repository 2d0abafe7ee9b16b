/*
 * Makes the transport implementation of each type: a factory installed for the type wins, else
 * type 1 gets the host's generic-node transport and other types raise. Installed factories live in
 * one process-wide map guarded by one mutex.
 */
#include "devices/transport.h"

#include <map>
#include <mutex>

#include "devices/sg_transport.h"
#include "runtime/errors.h"
#include "runtime/recorder_target_messages.h"

namespace lumora::block_device {

namespace {
std::mutex& FactoryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<int32_t, transport_factory>& InstalledFactories() {
    static std::map<int32_t, transport_factory> factories;
    return factories;
}

std::unique_ptr<transport_impl> MakeOwnTransport(int32_t type) {
    if (type == kGenericTransport) return std::make_unique<sg_transport>();
    if (type == kTargetLibraryTransport) {
        recorder_target::kNotFound.Raise("Unable to locate PADUS library!");
    }
    ThrowDVDErrMsg(1, "Invalid transport!");
}
}  // namespace

int transport_impl::Inquire(const address& at, uint8_t* buffer) {
    const uint8_t cdb[6] = {0x12, 0, 0, 0, kInquiryBytes, 0};
    scsi::SgCommand command;
    command.cdb = cdb;
    command.cdb_length = 6;
    command.direction = scsi::Direction::kIn;
    command.data = buffer;
    command.length = kInquiryBytes;
    command.timeout_ms = kInquiryTimeLimitMs;
    return Send(at, command);
}

int transport_impl::HostAdapterCount() {
    int highest = -1;
    for (const address& at : CandidateAddresses())
        highest = std::max<int>(highest, at.host_adapter);
    // This is the highest host adapter plus two, so no candidates give 1 and adapters up to 0 give
    // 2.
    return highest + 2;
}

transport_factory SetTransportFactory(int32_t type, transport_factory factory) {
    std::lock_guard lock(FactoryMutex());
    auto& factories = InstalledFactories();
    // operator[] leaves an empty entry when none was installed, so the previous factory is empty
    // in that case; erase then removes the entry.
    transport_factory previous = factories[type];
    if (factory) {
        factories[type] = std::move(factory);
    } else {
        factories.erase(type);
    }
    return previous;
}

transport::transport(int32_t type) {
    transport_factory factory;
    {
        std::lock_guard lock(FactoryMutex());
        const auto found = InstalledFactories().find(type);
        // The factory is copied out and called after the lock is released, so a factory may itself
        // call SetTransportFactory without deadlocking.
        if (found != InstalledFactories().end()) factory = found->second;
    }
    impl_ = factory ? factory() : MakeOwnTransport(type);
    ThrowIfFalse(impl_ != nullptr);
}

}  // namespace lumora::block_device
