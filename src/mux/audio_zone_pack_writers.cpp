/*
 * Writes the audio zone's packs. Each writer keeps packers prepared at construction and, for every
 * pack, picks one: the first-pack packer, a time-stamped packer, or a plain one. It sets the
 * header times, finishes the pack at its payload length, and then fills the payload. The payload
 * is the program-end sector, the RTI counter, still video or subpicture bytes from a payload
 * source, or audio read in order from the AOB's source file. The audio writers also take one ISRC
 * byte per pack, and the MLP writer adds forward and backward references from its tracker.
 */
#include "mux/audio_zone_pack_writers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "mux/data_packer.h"
#include "mux/pack_list.h"
#include "mux/raw_output_file.h"
#include "planning/aob_node.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr uint8_t kScrambled = 2;
constexpr uint8_t kSequenceEndCode[] = {0x00, 0x00, 0x01, 0xB7};

// A pack at index 0 takes the first-pack packer.
bool IsFirst(const Pack& pack) {
    return pack.Index() == 0;
}

// Every packer is prepared once, and when scrambled, each is marked with scrambling control 2
// before any pack.
void PrepareAll(std::initializer_list<AOPackerBase*> packers, bool scrambled) {
    for (AOPackerBase* packer : packers) {
        packer->Prepare();
        if (scrambled) packer->SetScramblingControl(kScrambled);
    }
}

void ReadPayload(PackPayloadSource& source, uint8_t* into, uint32_t n, const char* what) {
    const int32_t code = source.ReadBytes(into, n);
    if (code != 0) ThrowError("Error " + std::to_string(code) + " on read from " + what + ".");
}

// The track that owns the pack's index unit.
const CATrackNode* TrackOf(const Pack& pack) {
    const auto* index = dynamic_cast<const CIndexNode*>(pack.Entry());
    return index == nullptr ? nullptr : index->Owner();
}

}  // namespace

// The payload length is the AU bytes plus 4 when a sequence end follows. For example, 2000 AU
// bytes finish at 2004. The position is unused here.
void PackWriter::WritePack(const Pack& pack, int64_t) {
    current_ = &SelectPacker(pack);
    current_->SetSCR(pack.SCR());
    if (pack.HasPTS()) current_->SetPTS(pack.PTS());
    const uint32_t endCode = pack.Layout().HasSequenceEnd() ? sizeof kSequenceEndCode : 0;
    current_->Finish(int64_t{pack.AUBytes()} + endCode);
}

void ProgramEndPackWriter::Write(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    // The packer's header is written first and then replaced, because the program-end sector is
    // written from byte 0 of the pack buffer.
    WriteProgramEndSector(current_->PackBuffer());
}

RTIPackWriter::RTIPackWriter() {
    // RTI packs are never scrambled and have no plain packer.
    PrepareAll({&stamped_, &first_}, false);
}

AOPackerBase& RTIPackWriter::SelectPacker(const Pack& pack) {
    AOPackerBase& packer = IsFirst(pack) ? static_cast<AOPackerBase&>(first_) : stamped_;
    packer.SetPTS(pack.PTS());
    return packer;
}

void RTIPackWriter::Write(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    // The counter carries on from the previous pack, because the filler persists in the writer.
    filler_.Fill(PayloadPointer(), pack.AUBytes());
}

SourceFileReader::SourceFileReader(const std::string& name) : name_(name) {
    if (name.empty()) ThrowError("Empty file name.");
    // An empty name or a failed open raises, so fd_ is open from here until the destructor.
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) ThrowError("Error constructing source stream: " + name);
    buffer_.resize(kBufferBytes);
}

SourceFileReader::~SourceFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

void SourceFileReader::Read(uint8_t* into, size_t n) {
    while (n > 0) {
        // The buffer is refilled only when it is empty. A negative read raises with errno, and end
        // of file before n bytes raises "Premature end of file".
        if (begin_ == end_) {
            const long got = ReadFully(fd_, buffer_.data(), buffer_.size());
            if (got < 0) {
                ThrowError("Error " + std::to_string(errno) + " reading from file: " + name_);
            }
            if (got == 0) ThrowError("Premature end of file: " + name_);
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        }
        const size_t take = std::min(n, end_ - begin_);
        std::memcpy(into, buffer_.data() + begin_, take);
        begin_ += take;
        into += take;
        n -= take;
    }
}

VideoPackWriter::VideoPackWriter(PackPayloadSource& source, bool scrambled) : source_(source) {
    PrepareAll({&plain_, &stamped_, &first_}, scrambled);
}

AOPackerBase& VideoPackWriter::SelectPacker(const Pack& pack) {
    if (!pack.HasPTS()) return plain_;
    AOPackerBase& packer = IsFirst(pack) ? static_cast<AOPackerBase&>(first_) : stamped_;
    packer.SetPTS(pack.PTS());
    // When a pack has no DTS, its PTS is used for both.
    packer.SetDTS(pack.HasDTS() ? pack.DTS() : pack.PTS());
    return packer;
}

void VideoPackWriter::Write(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    const uint32_t n = pack.AUBytes();
    ReadPayload(source_, PayloadPointer(), n, "still video");
    // The sequence end that PlanASVStream left out of the planned size is appended right after the
    // n payload bytes.
    if (pack.Layout().HasSequenceEnd()) {
        std::memcpy(PayloadPointer() + n, kSequenceEndCode, sizeof kSequenceEndCode);
    }
}

SPUPackWriter::SPUPackWriter(PackPayloadSource& source, uint8_t stream, bool scrambled)
    : source_(source), plain_(stream), stamped_(stream), first_(stream) {
    PrepareAll({&plain_, &stamped_, &first_}, scrambled);
}

AOPackerBase& SPUPackWriter::SelectPacker(const Pack& pack) {
    if (!pack.HasPTS()) return plain_;
    AOPackerBase& packer = IsFirst(pack) ? static_cast<AOPackerBase&>(first_) : stamped_;
    packer.SetPTS(pack.PTS());
    return packer;
}

void SPUPackWriter::Write(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    ReadPayload(source_, PayloadPointer(), pack.AUBytes(), "sub picture");
}

AOAudioPackWriter::AOAudioPackWriter(const CAOBNode& aob, bool scrambled)
    : source_(aob.SourceFileName()) {
    PrepareAll({&plain_, &stamped_, &first_}, scrambled);
    // Coding mode, group 2 bit shift and dynamic range come from the AOB and are the same for all
    // three packers.
    for (AOPackerAudio* packer :
         {&plain_, static_cast<AOPackerAudio*>(&stamped_), static_cast<AOPackerAudio*>(&first_)}) {
        packer->SetCodingMode(aob.AudioType());
        packer->SetGroup2BitShift(static_cast<uint8_t>(aob.ChGroup2BitShift()));
        packer->SetDynamicRange(aob.DRC());
    }
}

void AOAudioPackWriter::StartTrack(const CATrackNode& track) {
    track_ = &track;
    // A new track restarts its ISRC ring at byte 0. A track without a downmix slot is marked as
    // having no table, with table 0.
    ring_ = track.ISRC();
    ring_.SetCursor(0);
    const bool noTable = !track.HasDownMixSlot();
    const auto table = static_cast<uint8_t>(noTable ? 0 : track.DownMixSlot());
    for (AOPackerAudio* packer :
         {&plain_, static_cast<AOPackerAudio*>(&stamped_), static_cast<AOPackerAudio*>(&first_)}) {
        packer->SetDownmixInfo(track.DownMixFlag() != 0, noTable, table);
    }
}

AOPackerBase& AOAudioPackWriter::SelectPacker(const Pack& pack) {
    // Runs of packs share their index unit: its track is looked up once per unit.
    if (pack.Entry() != entry_) {
        entry_ = pack.Entry();
        const CATrackNode* track = TrackOf(pack);
        // A pack with no index unit, or one whose track is already current, keeps the current
        // track's settings.
        if (track != nullptr && track != track_) StartTrack(*track);
    }
    AOPackerAudio* packer = &plain_;
    if (pack.HasPTS()) {
        packer = IsFirst(pack) ? static_cast<AOPackerAudio*>(&first_) : &stamped_;
        packer->SetPTS(pack.PTS());
        packer->SetFirstAUPointer(PayloadOffsetOfFirstAU(pack));
    }
    // Each pack takes one ISRC byte, tagged with its cursor position, and the ring then moves on.
    packer->SetISRCByte(static_cast<uint8_t>(ring_.Cursor()), ring_.CurrentByte());
    ring_.Advance();
    return *packer;
}

void AOAudioPackWriter::Write(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    source_.Read(PayloadPointer(), pack.AUBytes());
}

// The tracker is taken by value and moved in; its cursors start at the AOB's first pack.
MLPPackWriter::MLPPackWriter(const CAOBNode& aob, bool scrambled, MLPReferenceTracker references)
    : references_(std::move(references)), source_(aob.SourceFileName()) {
    PrepareAll({&plain_, &stamped_, &first_}, scrambled);
}

AOPackerBase& MLPPackWriter::SelectPacker(const Pack& pack) {
    MLPPacker* packer = &plain_;
    if (pack.HasPTS()) {
        packer = IsFirst(pack) ? static_cast<MLPPacker*>(&first_) : &stamped_;
        packer->SetPTS(pack.PTS());
        packer->SetDTS(pack.HasDTS() ? pack.DTS() : pack.PTS());
        packer->SetFirstAUPointer(PayloadOffsetOfFirstAU(pack));
    }
    packer->SetISRCByte(static_cast<uint8_t>(ring_.Cursor()), ring_.CurrentByte());
    ring_.Advance();
    return *packer;
}

void MLPPackWriter::WritePack(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    // A pack without a PTS is timed by its SCR for the reference walk.
    const int64_t time = pack.HasPTS() ? pack.PTS() : pack.SCR();
    const MLPReferences refs = references_.Next(time, pack.HasPTS(), position);
    // current_ is one of the three MLP packers, because this writer's SelectPacker returns only
    // those.
    auto& packer = static_cast<MLPPacker&>(*current_);
    packer.SetForwardReference(refs.forward);
    packer.SetBackwardReference(refs.backward);
}

void MLPPackWriter::Write(const Pack& pack, int64_t position) {
    // Calls this class's WritePack, so the references are set before the payload is read.
    WritePack(pack, position);
    source_.Read(PayloadPointer(), pack.AUBytes());
}

}  // namespace lumora
