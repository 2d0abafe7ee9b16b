/*
 * Holds the out-of-line checks of the visitors: the binder's byte-boundary test and the two bounds
 * of a bounded attach. ElementBytesLimit sets up that attach through thread-local state, which
 * limits element counts and reads of input bytes.
 */
#include "records/record_visitors.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/errors.h"

namespace lumora::record_detail {

void Binder::RequireByteBoundary() const {
    if (mBit != 0) ThrowError("Internal error: a member record is declared off a byte boundary");
}

void ClaimElementBytes(std::uint64_t count, std::uint32_t element_size) {
    // The all-ones value means no ElementBytesLimit is active, so nothing is counted.
    if (tElementBytesLeft == ~std::uint64_t{0}) return;
    if (element_size == 0) return;
    // Dividing rather than multiplying keeps count times size from overflowing. Example: with 100
    // bytes left and size 52, a count of 2 exceeds 100/52 = 1 and throws, while a count of 1
    // leaves 48.
    if (count > tElementBytesLeft / element_size)
        throw std::runtime_error("Record data ends early: its counts claim " +
                                 std::to_string(count) + " elements of " +
                                 std::to_string(element_size) + " bytes where " +
                                 std::to_string(tElementBytesLeft) + " bytes are left");
    tElementBytesLeft -= count * element_size;
}

void CopyInputBytes(Byte* to, const Byte* from, std::uint64_t n) {
    if (tInputEnd != nullptr &&
        (from > tInputEnd || n > static_cast<std::uint64_t>(tInputEnd - from)))
        throw std::runtime_error("Record data ends early: an element at byte offset beyond the " +
                                 std::to_string(n) + " bytes there");
    std::memcpy(to, from, n);
}

}  // namespace lumora::record_detail
