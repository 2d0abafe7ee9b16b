/*
 * Turns positioned stream reads and writes into block transfers on a device. CheckTransfer
 * requires block-aligned positions and lengths and turns the position into a 32-bit block address.
 * Guarded turns what a transfer throws into a stream code. Writes the device refuses as too large
 * are retried in halved pieces, and the size that worked is kept in chunk_size_ for later writes.
 */
#include "streams/device_rt_stream.h"

#include <algorithm>
#include <limits>

#include "runtime/errors.h"

namespace lumora {

namespace {
// Below this size a refused transfer is not split further.
constexpr int32_t kSmallestChunk = 32768;

// Runs one device transfer and answers the code of the error it throws, or 0.
template <class Transfer>
int Guarded(Transfer transfer) {
    try {
        transfer();
        return stream_code::kOk;
    } catch (const BR_X& error) {
        // A thrown code of 0 becomes kUnsupported, so a failed transfer never reads as success.
        return error.GetCode() != 0 ? error.GetCode() : stream_code::kUnsupported;
    } catch (const std::exception&) {
        return stream_code::kUnsupported;
    }
}
}  // namespace

int device_rt_stream::CheckTransfer(int64_t position, int32_t length, int32_t* lba) {
    const int32_t block = device_->BlockSize();
    if (block <= 0 || position < 0 || length < 0) return stream_code::kBadParameter;
    if (length % block != 0 || position % block != 0) return stream_code::kUnaligned;
    const int64_t address = position / block;
    // Device addresses are 32-bit, so a position beyond that range is refused rather than
    // truncated.
    if (address > std::numeric_limits<int32_t>::max()) return stream_code::kBadParameter;
    *lba = static_cast<int32_t>(address);
    return stream_code::kOk;
}

int device_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    int32_t lba = 0;
    const int check = CheckTransfer(position, length, &lba);
    // A zero length passes the checks and answers 0 without touching the device.
    if (check != 0 || length == 0) return check;
    const int result = Guarded([&] { device_->ReadBlocks(length, buffer, lba); });
    if (result == 0) *done = length;
    return result;
}

int device_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                   int32_t* done) {
    *done = 0;
    int32_t lba = 0;
    const int check = CheckTransfer(position, length, &lba);
    if (check != 0 || length == 0) return check;
    const int32_t block = device_->BlockSize();
    const auto* cursor = static_cast<const uint8_t*>(buffer);

    int32_t piece = chunk_size_ > 0 ? std::min(chunk_size_, length) : length;
    auto write = [&](int32_t bytes, int32_t at, int32_t address) {
        return Guarded([&] { device_->WriteBlocks(bytes, cursor + at, address); });
    };
    int result = write(piece, 0, lba);
    // Halve a refused size until the device takes it; the accepted size is kept for later
    // calls, a refused one never is.
    while (result == stream_code::kTransferTooLarge && piece > kSmallestChunk) {
        // Each halving rounds down to whole blocks, never below one. Example: block 2048,
        // chunk_size_ 0, length 262144: 262144 and 131072 refused, 65536 accepted, so chunk_size_
        // becomes 65536 and the rest goes in three writes at lba + 32, + 64 and + 96.
        piece = std::max(block, (piece / 2) / block * block);
        result = write(piece, 0, lba);
    }
    if (result != 0) return result;
    if (piece < length) chunk_size_ = piece;
    *done = piece;

    while (*done < length) {
        const int32_t next = std::min(chunk_size_, length - *done);
        result = write(next, *done, lba + *done / block);
        if (result != 0) return result;
        *done += next;
    }
    return stream_code::kOk;
}

int device_rt_stream::GetEndPosition(int64_t* end) {
    *end = (static_cast<int64_t>(device_->LastBlock()) + 1) * device_->BlockSize();
    return stream_code::kOk;
}

}  // namespace lumora
