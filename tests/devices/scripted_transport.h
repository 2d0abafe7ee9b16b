// A transport whose answers a test writes by operation code, and which records every request.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "devices/transport.h"

namespace lumora::testing {

/// One scripted answer: a status and the bytes that come back with it.
struct ScriptedAnswer {
    int status = 0;
    std::vector<uint8_t> data;
};

/// Answers each operation code as scripted (status 0 and no data when not); one device at
/// every address.
class ScriptedTransport : public block_device::transport_impl {
  public:
    /// A request as it arrived.
    struct Request {
        std::vector<uint8_t> cdb;
        uint32_t timeout_ms;
    };

    ScriptedTransport(std::map<uint8_t, ScriptedAnswer> answers, std::vector<Request>* requests)
        : answers_(std::move(answers)), requests_(requests) {}

    int32_t Type() const override { return block_device::kGenericTransport; }

    int Send(const block_device::address&, scsi::SgCommand& command) override {
        requests_->push_back({{command.cdb, command.cdb + command.cdb_length}, command.timeout_ms});
        const auto found = answers_.find(command.cdb[0]);
        if (found == answers_.end()) return 0;
        const auto& data = found->second.data;
        if (command.data != nullptr && !data.empty()) {
            std::memcpy(command.data, data.data(), std::min<size_t>(data.size(), command.length));
        }
        return found->second.status;
    }

    std::vector<block_device::address> CandidateAddresses() override { return {{}}; }

  private:
    std::map<uint8_t, ScriptedAnswer> answers_;
    std::vector<Request>* requests_;
};

}  // namespace lumora::testing
