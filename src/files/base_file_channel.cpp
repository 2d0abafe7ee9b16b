/*
 * Base behaviour of a file channel on a volume. The channel counts itself among the live objects
 * of its volume type for its whole lifetime. It keeps the permission word, directory id, position
 * and retry settings. Most operations first validate the channel and then answer through
 * notImplemented. Queries such as isOpen, getPos and queryOpen validate and then read stored
 * fields. dump goes to dumpBase, which prints every field and can descend into the volume.
 */
#include "files/base_file_channel.h"

#include <cstdio>
#include <string>

#include "files/fs_types.h"
#include "files/live_objects.h"
#include "files/mofs_codes.h"

namespace lumora {

// fThreading comes from the threading bit of the permission word. The live-object count made here
// is paired with UncountLiveObject in the destructor.
BASE_FILE_CHANNEL::BASE_FILE_CHANNEL(int32_t volumeType, BASE_VOLUME* volume, uint32_t fileId,
                                     uint32_t permissionWord)
    : flags(permissionWord),
      dirid(fileId),
      fThreading((permissionWord & permission::kThreading) != 0),
      volumeType_(volumeType),
      volume_(volume) {
    CountLiveObject(volumeType_, ObjectKind::FileChannel);
}

// Starts a fresh BASE_COMMON, so the copy has no status or reference count of its own. reservation
// is reduced to 0 or 1, and fThreading is recomputed from the copied flags. volume_ is built from
// the raw pointer held by the other channel.
BASE_FILE_CHANNEL::BASE_FILE_CHANNEL(const BASE_FILE_CHANNEL& other)
    : BASE_COMMON(),
      flags(other.flags),
      dirid(other.dirid),
      priority(other.priority),
      retry_interval_ms(other.retry_interval_ms),
      num_retries(other.num_retries),
      reservation(other.reservation != 0 ? 1 : 0),
      fThreading((other.flags & permission::kThreading) != 0),
      volumeType_(other.volumeType_),
      volume_(other.volume_.get()) {
    CountLiveObject(volumeType_, ObjectKind::FileChannel);
}

BASE_FILE_CHANNEL::~BASE_FILE_CHANNEL() {
    UncountLiveObject(volumeType_, ObjectKind::FileChannel);
}

const char* BASE_FILE_CHANNEL::typeName() const {
    return VolumeTypeName(volumeType_);
}

// open is cleared before validation, so a failed check never leaves a stale true in the caller's
// variable.
int32_t BASE_FILE_CHANNEL::isOpen(bool& open) {
    open = false;
    if (int32_t code = validate()) return code;
    open = openFlag;
    return 0;
}

// Accepts any permission value and changes nothing.
int32_t BASE_FILE_CHANNEL::setPermission(int32_t) {
    return 0;
}

int32_t BASE_FILE_CHANNEL::isBigFile(bool& big) {
    big = false;
    return 0;
}

BASE_VOLUME* BASE_FILE_CHANNEL::getVolumeObject() {
    return volume_.get();
}

int32_t BASE_FILE_CHANNEL::getVolume(BASE_VOLUME*& volume) {
    volume = volume_.get();
    return 0;
}

// Like the operations below it, this answers the validation code for an invalid channel. For a
// valid one it answers the not-implemented status, which notImplemented also records in retval.
int32_t BASE_FILE_CHANNEL::getDirEntry(BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getDirEntry");
}

int32_t BASE_FILE_CHANNEL::getUfid(uint8_t*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getUfid");
}

int32_t BASE_FILE_CHANNEL::getPos(uint64_t& position) {
    if (int32_t code = validate()) return code;
    position = fPos;
    return 0;
}

int32_t BASE_FILE_CHANNEL::setPos(int64_t&, SeekMode) {
    if (int32_t code = validate()) return code;
    return notImplemented("setPos");
}

int32_t BASE_FILE_CHANNEL::setEof(uint64_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setEof");
}

// size is set to 0 before validation, as done is in read, so a caller sees no size or count on any
// failure.
int32_t BASE_FILE_CHANNEL::getEof(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getEof");
}

int32_t BASE_FILE_CHANNEL::read(void*, uint32_t, uint32_t& done, int32_t, CompletionRecord*) {
    done = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("read");
}

int32_t BASE_FILE_CHANNEL::write(const void*, uint32_t, int32_t, CompletionRecord*) {
    if (int32_t code = validate()) return code;
    return notImplemented("write");
}

int32_t BASE_FILE_CHANNEL::flush() {
    if (int32_t code = validate()) return code;
    return notImplemented("flush");
}

int32_t BASE_FILE_CHANNEL::purge() {
    if (int32_t code = validate()) return code;
    return notImplemented("purge");
}

int32_t BASE_FILE_CHANNEL::reserveBandwidth(int32_t, int32_t, int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("reserveBandwidth");
}

int32_t BASE_FILE_CHANNEL::transferBandwidthReservation(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("transferBandwidthReservation");
}

int32_t BASE_FILE_CHANNEL::heartBeat() {
    if (int32_t code = validate()) return code;
    return notImplemented("heartBeat");
}

int32_t BASE_FILE_CHANNEL::close() {
    if (int32_t code = validate()) return code;
    return notImplemented("close");
}

int32_t BASE_FILE_CHANNEL::dump(int32_t indent, bool recursive) {
    return dumpBase(indent, recursive);
}

// Same as isOpen, but reports the state as the integer 0 or 1.
int32_t BASE_FILE_CHANNEL::queryOpen(int32_t& open) {
    open = 0;
    if (int32_t code = validate()) return code;
    open = openFlag ? 1 : 0;
    return 0;
}

int32_t BASE_FILE_CHANNEL::dumpBase(int32_t indent, bool recursive) {
    if (int32_t code = validate()) return code;
    const std::string pad = DumpIndent(indent);
    const char* in = pad.c_str();
    std::printf("%sBASE_FILE_CHANNEL\n", in);
    std::printf("%s   retval:             0x%08x\n", in, static_cast<unsigned>(retval));
    std::printf("%s   OSRetval:           0x%08x\n", in, static_cast<unsigned>(OSRetval));
    std::printf("%s   fnoAccessors:       0x%08x\n", in, static_cast<unsigned>(fnoAccessors));
    std::printf("%s   Volume Type:        %s\n", in, VolumeTypeName(volumeType_));
    std::printf("%s   flags:              0x%08x\n", in, flags);
    // The volume is dumped only when recursive is set and a volume is held. A failure there ends
    // the dump and is recorded through setError.
    if (recursive && volume_) {
        if (int32_t code = volume_->dump(indent, recursive)) return setError(code);
    }
    std::printf("%s   dirid:              0x%08x\n", in, dirid);
    std::printf("%s   fPos:               %llx\n", in, static_cast<unsigned long long>(fPos));
    // fPos is printed again as raw hex without the indent. For example, 0x1000000ff splits into
    // high 1 and low 0x000000ff and prints 1000000ff. Below 2^32, only the unpadded low part
    // prints.
    const auto high = static_cast<uint32_t>(fPos >> 32);
    const auto low = static_cast<uint32_t>(fPos);
    if (high != 0) {
        std::printf("%x%08x\n", high, low);
    } else {
        std::printf("%x\n", low);
    }
    std::printf("%s   priority:           0x%08x\n", in, static_cast<unsigned>(priority));
    std::printf("%s   retry_interval_ms:  0x%08x\n", in, static_cast<unsigned>(retry_interval_ms));
    std::printf("%s   num_retries:        0x%08x\n", in, static_cast<unsigned>(num_retries));
    std::printf("%s   reservation:        0x%08x\n", in, static_cast<unsigned>(reservation));
    std::printf("%s   fThreading:         %s\n", in, fThreading ? "true" : "false");
    std::printf("%s   fCloseFlag:         %s\n", in, fCloseFlag ? "true" : "false");
    return 0;
}

}  // namespace lumora
