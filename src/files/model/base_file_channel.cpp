/*
 * Gives the file-channel base its defaults and shared state: the constructor records the
 * permission word, file id and volume and counts the object as live under its volume type, and the
 * copy constructor does the same from another channel. isOpen, queryOpen and getPos report stored
 * fields; most other operations validate and then hand their name to notImplemented. dumpBase
 * prints the base fields, with the volume nested in when asked.
 */
#include "files/model/base_file_channel.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "files/model/fs_types.h"
#include "files/model/live_objects.h"
#include "files/model/mofs_codes.h"

namespace lumora {

// flags keeps the whole permission word, while fThreading caches only its kThreading bit.
BASE_FILE_CHANNEL::BASE_FILE_CHANNEL(int32_t volumeType, BASE_VOLUME* volume, uint32_t fileId,
                                     uint32_t permissionWord)
    : flags(permissionWord),
      dirid(fileId),
      fThreading((permissionWord & permission::kThreading) != 0),
      volumeType_(volumeType),
      volume_(volume) {
    CountLiveObject(volumeType_, ObjectKind::FileChannel);
}

// Copies the listed settings and the volume; reservation becomes 1 for any nonzero value, and
// fThreading is recomputed from the other's flags. It counts a live object like the main
// constructor, so the destructor's uncount stays balanced.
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

// Reports the stored openFlag after validation; queryOpen gives the same as 1 or 0.
int32_t BASE_FILE_CHANNEL::isOpen(bool& open) {
    open = false;
    if (int32_t code = validate()) return code;
    open = openFlag;
    return 0;
}

// Permission changes are accepted and ignored.
int32_t BASE_FILE_CHANNEL::setPermission(int32_t) {
    return 0;
}

// The base never reports a big file, and does not validate.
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

int32_t BASE_FILE_CHANNEL::getDirEntry(BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getDirEntry");
}

int32_t BASE_FILE_CHANNEL::getUfid(uint8_t*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getUfid");
}

// The stored fPos is reported; position is left untouched when validation fails.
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

int32_t BASE_FILE_CHANNEL::getEof(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getEof");
}

// done is cleared before validation so a failed read reports no bytes.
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

// dump forwards to dumpBase so a subclass can add its own lines.
int32_t BASE_FILE_CHANNEL::dump(std::ostream& out, int32_t indent, bool recursive) {
    return dumpBase(out, indent, recursive);
}

int32_t BASE_FILE_CHANNEL::queryOpen(int32_t& open) {
    open = 0;
    if (int32_t code = validate()) return code;
    open = openFlag ? 1 : 0;
    return 0;
}

int32_t BASE_FILE_CHANNEL::dumpBase(std::ostream& out, int32_t indent, bool recursive) {
    if (int32_t code = validate()) return code;
    const std::string in = DumpIndent(indent);
    out << in << "BASE_FILE_CHANNEL\n"
        << in << "   retval:             " << DumpHex(static_cast<uint32_t>(retval)) << '\n'
        << in << "   OSRetval:           " << DumpHex(static_cast<uint32_t>(OSRetval)) << '\n'
        << in << "   fnoAccessors:       " << DumpHex(static_cast<uint32_t>(fnoAccessors)) << '\n'
        << in << "   Volume Type:        " << VolumeTypeName(volumeType_) << '\n'
        << in << "   flags:              " << DumpHex(flags) << '\n';
    // The volume is dumped only when recursive and a volume is attached, at the same indent; its
    // failure ends the dump through setError.
    if (recursive && volume_) {
        if (int32_t code = volume_->dump(out, indent, recursive)) return setError(code);
    }
    // fPos is printed with std::hex, so the stream's format flags are saved here and restored
    // after, leaving the caller's stream as it was.
    const std::ios_base::fmtflags saved = out.flags();
    out << in << "   dirid:              " << DumpHex(dirid) << '\n'
        << in << "   fPos:               " << std::hex << fPos << std::dec << '\n'
        << in << "   priority:           " << DumpHex(static_cast<uint32_t>(priority)) << '\n'
        << in << "   retry_interval_ms:  " << DumpHex(static_cast<uint32_t>(retry_interval_ms))
        << '\n'
        << in << "   num_retries:        " << DumpHex(static_cast<uint32_t>(num_retries)) << '\n'
        << in << "   reservation:        " << DumpHex(static_cast<uint32_t>(reservation)) << '\n'
        << in << "   fThreading:         " << (fThreading ? "true" : "false") << '\n'
        << in << "   fCloseFlag:         " << (fCloseFlag ? "true" : "false") << '\n';
    out.flags(saved);
    return 0;
}

}  // namespace lumora
