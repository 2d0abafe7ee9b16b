// Nets of filters that run one after another on the caller's thread over shares of a progress
// range.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "encoders/pipes/corvo_pipes.h"
#include "runtime/progress.h"

namespace lumora::CorvoPipes {

/// An ordered list of owned filters, itself a filter; destroying the net destroys its filters.
class FilterNet : public virtual Filter {
  public:
    /// Appends the filter; the net owns it from now on.
    void AddFilter(std::unique_ptr<Filter> filter);
    std::size_t GetFilterCount() const { return filters_.size(); }
    Filter* GetFilter(std::size_t index) const { return filters_.at(index).get(); }

  private:
    std::vector<std::unique_ptr<Filter>> filters_;
};

}  // namespace lumora::CorvoPipes

namespace lumora::CorvoInfPipes {

/// A synchronous filter that does its whole work in one run, reporting into a progress range
/// and returning early when the range's cancel flag is set.
class FilterSyncInf : public virtual CorvoPipes::Filter {
  public:
    virtual void Run(const ProgressRange& range) = 0;
};

/// A net of synchronous filters run in list order.
class FilterNetSyncInf : public CorvoPipes::FilterNet {
  public:
    /// Appends the filter; the net owns it from now on.
    void Add(std::unique_ptr<FilterSyncInf> filter);
    FilterSyncInf* GetSyncFilter(std::size_t index) const { return sync_.at(index); }

    /// Begins every filter, runs each over an equal share of the range until the range is
    /// cancelled, then ends every filter; false when the run stopped before the last filter
    /// was done.
    bool Process(const ProgressRange& range);

  private:
    std::vector<FilterSyncInf*> sync_;
};

}  // namespace lumora::CorvoInfPipes
