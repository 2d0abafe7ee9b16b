/*
 * Every write override forwards to the lower stream and passes its result and the bytes it moved
 * to Counted. Counted adds those bytes up, runs the check once a whole piece has gone through, and
 * returns the forwarded result unchanged.
 */
#include "devices/abort_check_rt_stream.h"

namespace lumora {

int abort_check_rt_stream::Counted(int result, int32_t moved) {
    since_check_ += moved > 0 ? moved : 0;
    if (since_check_ >= kPieceBytes) {
        // The remainder carries over. At 1,300,000 bytes plus 20,000 more, the sum of 1,320,000
        // runs the check once and leaves 9,280. A single write of several pieces still runs the
        // check only once.
        since_check_ %= kPieceBytes;
        check_();
    }
    return result;
}

int abort_check_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                        int32_t* done) {
    return Counted(lower_->write_to_pos(position, buffer, length, done), *done);
}

int abort_check_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    return Counted(lower_->Write(buffer, length, done), *done);
}

int abort_check_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    return Counted(lower_->WriteFrom(source, length, moved), *moved);
}

int abort_check_rt_stream::WriteZeros(int32_t count, int32_t* done) {
    return Counted(lower_->WriteZeros(count, done), *done);
}

}  // namespace lumora
