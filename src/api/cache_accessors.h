// Accessors of the state that filters keep in a media file's cache map.
#pragma once

#include "tree/accessor.h"

namespace lumora::MediaScript {

/// A cache node of one filter's data: "Completed" (default false) tells that the data is whole.
class BasicCacheDataAccessor : public CAVTreeAccessor {
  public:
    explicit BasicCacheDataAccessor(AVTree* node) : CAVTreeAccessor(node) {}
    ~BasicCacheDataAccessor() override;

    /// Writes the keys' defaults: SetCompleted(false).
    virtual void SetDefaults();
    /// True writes "Completed" true; false removes it (the default is never stored).
    void SetCompleted(bool completed);
    bool IsCompleted() const;

    void CheckValid() const override;
};

/// The accessor of a stream's filter state; it has no keys of its own.
class FilterStateAccessor : public CAVTreeAccessor {
  public:
    explicit FilterStateAccessor(AVTree* node = nullptr) : CAVTreeAccessor(node) {}
    ~FilterStateAccessor() override;

    /// Writes nothing: the state has no keys with defaults.
    virtual void SetDefaults() {}

    void CheckValid() const override;
};

}  // namespace lumora::MediaScript
