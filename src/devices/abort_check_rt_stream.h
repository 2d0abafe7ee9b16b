// A filter that runs a check after every piece of the image written through it.
#pragma once

#include <cstdint>
#include <functional>

#include "streams/filter_rt_stream.h"

namespace lumora {

/// Forwards every write and calls the check each time another piece of 1.25 MiB has gone
/// through, so that a stop takes effect within one piece; the check may throw.
class abort_check_rt_stream : public filter_rt_stream {
  public:
    /// Bytes between two checks.
    static constexpr int64_t kPieceBytes = 1310720;

    /// A filter over lower (not owned) calling check.
    abort_check_rt_stream(rt_stream* lower, std::function<void()> check)
        : filter_rt_stream(lower), check_(std::move(check)) {}

    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;
    int WriteZeros(int32_t count, int32_t* done) override;

  private:
    int Counted(int result, int32_t moved);

    std::function<void()> check_;
    int64_t since_check_ = 0;
};

}  // namespace lumora
