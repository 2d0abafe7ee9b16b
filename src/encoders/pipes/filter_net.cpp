#include "encoders/pipes/filter_net.h"

namespace lumora::CorvoPipes {

void FilterNet::AddFilter(std::unique_ptr<Filter> filter) {
    filters_.push_back(std::move(filter));
}

}  // namespace lumora::CorvoPipes

namespace lumora::CorvoInfPipes {

void FilterNetSyncInf::Add(std::unique_ptr<FilterSyncInf> filter) {
    FilterSyncInf* added = filter.get();
    AddFilter(std::move(filter));
    sync_.push_back(added);
}

bool FilterNetSyncInf::Process(const ProgressRange& range) {
    for (FilterSyncInf* filter : sync_) filter->Begin();
    const std::vector<ProgressRange> shares = range.Split(static_cast<uint32_t>(sync_.size()));
    for (std::size_t i = 0; i < sync_.size() && !range.IsCancelled(); ++i) sync_[i]->Run(shares[i]);
    // A filter may return early on a stop, so a stop seen after the last run still means the
    // work is unfinished.
    const bool completed = !range.IsCancelled();
    // Every filter that began is ended, also after a stop, so that each can release what it
    // opened.
    for (FilterSyncInf* filter : sync_) filter->End();
    return completed;
}

}  // namespace lumora::CorvoInfPipes
