#include "mux/buffer_verifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>

#include "runtime/errors.h"

namespace lumora {

namespace {

// 27 MHz ticks times bit/s over 8 bits per byte.
constexpr double kTickBits = 216000000.0;

[[noreturn]] void Underrun(const StreamKey& key, std::string_view what, int64_t time,
                           int64_t content) {
    std::ostringstream text;
    WriteStreamKey(text, key);
    text << " buffer verifier self-consistancy failure: " << what << ":  SCR = " << time
         << ", content = " << content << " bytes.";
    ThrowRuntimeError(text.str());
}

// t - s, held at the largest value when t is the cursor's "no decode time yet" mark (a sequence
// end code after the stream's last picture is buffer data without a decode time of its own).
int64_t Elapsed(int64_t t, int64_t s) {
    int64_t d = 0;
    if (__builtin_sub_overflow(t, s, &d)) return std::numeric_limits<int64_t>::max();
    return d;
}

}  // namespace

int64_t BytesDelivered(int64_t d, double rate) {
    return static_cast<int64_t>(std::fabs(std::trunc(static_cast<double>(d) * rate / kTickBits)));
}

BufferVerifier::BufferVerifier(const StreamKey& key, std::vector<ProgramStream*> streams,
                               uint32_t capacity, int32_t content)
    : key_(key),
      content_(content),
      capacity_(capacity),
      cursor_(key, std::move(streams)),
      last_scr_(std::numeric_limits<int64_t>::max()) {}

bool BufferVerifier::Exceeds(int64_t content) const {
    // A negative content reads as a huge unsigned count, which is never taken for room.
    return capacity_ < static_cast<uint32_t>(content);
}

bool BufferVerifier::AddPack(int32_t a, int32_t b, int64_t s, double rate) {
    bool overflow = Exceeds(content_);
    content_ -= a;
    while (!cursor_.AtEnd() && cursor_.AUTime() >= s) {
        const int64_t t = cursor_.AUTime();
        last_scr_ = t;
        const int64_t part = std::clamp<int64_t>(BytesDelivered(Elapsed(t, s), rate) - b, 0, a);
        if (content_ + part < 0) Underrun(key_, "Mid pack underrun", t, content_ + part);
        content_ += static_cast<int32_t>(cursor_.Drain(t));
        if (Exceeds(content_ + part)) overflow = true;
    }
    last_scr_ = s;
    if (content_ < 0) Underrun(key_, "Start of pack underrun", s, content_);
    return overflow;
}

bool BufferVerifier::IsOverflowing(int64_t time) {
    if (time < last_scr_) content_ += static_cast<int32_t>(cursor_.Drain(last_scr_));
    return Exceeds(content_);
}

int64_t BufferVerifier::FillTime() const {
    const uint32_t size = cursor_.AUSize();
    if (size == 0) return 0;
    const auto room = static_cast<uint32_t>(static_cast<int64_t>(capacity_) - content_);
    const int64_t from = cursor_.PreviousAUSize() == 0 ? last_scr_ : cursor_.PreviousAUTime();
    // The span can exceed 64 bits when no pack is counted yet; the wide product keeps it exact.
    const __int128 span = static_cast<__int128>(from) - cursor_.AUTime();
    const __int128 result = from - static_cast<__int128>(room) * span / size;
    const __int128 low = std::numeric_limits<int64_t>::min();
    const __int128 high = std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(std::clamp(result, low, high));
}

std::unique_ptr<BufferVerifier> BufferVerifier::Clone() const {
    return std::make_unique<BufferVerifier>(*this);
}

}  // namespace lumora
