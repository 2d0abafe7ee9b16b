// A multiplexer factory for planning tests: it records what the plan nodes ask it to make.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "planning/mux_factory.h"
#include "planning/stream_key.h"

namespace lumora {

/// The muxer map of the fake: the requests by key.
class StreamMuxerMap : public std::map<StreamKey, StreamMuxerRequest, StreamKeyLess> {};

namespace testing_support {

/// A pack list of a fixed number of packs.
class FakePackList : public PackListBase {
  public:
    explicit FakePackList(uint32_t packs) : packs_(packs) {}
    uint32_t PackCount() const override { return packs_; }
    std::unique_ptr<PackListBase> Clone() const override {
        return std::make_unique<FakePackList>(packs_);
    }

  private:
    uint32_t packs_;
};

/// A planner that plans nothing.
class FakePlanner : public PackListPlanner {
  public:
    uint32_t PlanPacks(uint32_t) override { return 0; }
};

/// Records the planners and muxers asked for; registers itself while it lives.
class FakeMuxFactory : public MuxObjectFactory {
  public:
    FakeMuxFactory() : registration_(*this) {}

    ref_ptr<PackListPlanner> MakePackListPlanner(const StreamKey& key, AUList&,
                                                 ProgramStream&) override {
        planned_.push_back(key);
        return ref_ptr<PackListPlanner>(new FakePlanner);
    }
    void AddStreamMuxer(StreamMuxerMap& muxers, const StreamMuxerRequest& request) override {
        muxers.emplace(request.key, request);
    }
    std::unique_ptr<VOBUNavInfo> MakeVOBUNavInfo(CVNode&) override {
        ++nav_infos_;
        return std::make_unique<VOBUNavInfo>();
    }
    std::unique_ptr<IncrementalMuxState> MakeIncrementalMuxState(CVNode&) override {
        return std::make_unique<IncrementalMuxState>();
    }

    /// The keys of the planners made, in order.
    const std::vector<StreamKey>& Planned() const { return planned_; }
    /// Number of navigation states made.
    int NavInfos() const { return nav_infos_; }

  private:
    ScopedMuxObjectFactory registration_;
    std::vector<StreamKey> planned_;
    int nav_infos_ = 0;
};

}  // namespace testing_support
}  // namespace lumora
