// The filters and nets of filters that the encoders are built from.
#pragma once

#include <cstdint>

#include "streams/rt_stream.h"

namespace lumora::CorvoPipes {

/// The root of every filter and net of filters; derive from it virtually so that a class that
/// is both a filter and a net holds one Filter part.
class Filter {
  public:
    virtual ~Filter() = default;
    /// Called once before a run; does nothing here.
    virtual void Begin() {}
    /// Called once after a run; does nothing here.
    virtual void End() {}
};

/// Receives the progress reports of a synchronous filter and carries the cancel request to it.
class OpenTicklerImplBase {
  public:
    virtual ~OpenTicklerImplBase() = default;
    /// The number of units processed so far.
    virtual void Tickle(int64_t amount) = 0;
    /// Set by the receiver's owner to ask the work to stop.
    bool cancel_requested = false;
};

/// A progress handle passed by value: a receiver or none.
class OpenTickler {
  public:
    OpenTickler() = default;
    explicit OpenTickler(OpenTicklerImplBase* receiver) : receiver_(receiver) {}

    OpenTicklerImplBase* Get() const { return receiver_; }
    void Set(OpenTicklerImplBase* receiver) { receiver_ = receiver; }
    /// Passes the amount to the receiver; nothing without one.
    void Report(int64_t amount) const {
        if (receiver_) receiver_->Tickle(amount);
    }
    /// The receiver's cancel request; false without one.
    bool IsCancelled() const { return receiver_ && receiver_->cancel_requested; }

  private:
    OpenTicklerImplBase* receiver_ = nullptr;
};

/// A filter that does its work inside Process on the caller's thread.
class FilterSync : public virtual Filter {
  public:
    /// Processes until at least limit units are done, an input offers nothing, an output takes
    /// nothing, or the handle is cancelled after a step; reports the running count after each
    /// step and returns it.
    virtual int64_t Process(OpenTickler progress, int64_t limit) = 0;
};

/// The end of a connection between a filter and a byte stream; never owns the stream.
class DataPin {
  public:
    explicit DataPin(Filter* owner) : filter(owner) {}
    virtual ~DataPin() = default;

    /// Binds the stream the owning filter reads from or writes to (before Begin).
    void Attach(rt_stream* bound) { stream = bound; }

    rt_stream* stream = nullptr;
    Filter* filter;
};

/// A pin the owning filter reads from.
class IDataPin : public DataPin {
  public:
    using DataPin::DataPin;
};

/// A pin the owning filter writes to.
class ODataPin : public DataPin {
  public:
    using DataPin::DataPin;
};

}  // namespace lumora::CorvoPipes
