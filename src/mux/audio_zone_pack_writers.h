// The pack writers of the audio zone: one per elementary stream of an AOB or of the audio still
// video set, each choosing the packer variant of a pack, setting its header fields, copying its
// payload and leaving the finished 2048 bytes in the packer's buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mux/audio_zone_pack_fill.h"
#include "mux/dvd_audio_packers.h"
#include "planning/isrc_ring.h"

namespace lumora {

class CAOBNode;
class CATrackNode;
class Pack;
class PackPayloadSource;
class ProgramStreamEntry;

/// The base of the pack writers: header work common to every stream.
class PackWriter {
  public:
    virtual ~PackWriter() = default;
    /// Writes one pack; `position` counts the packs of the set from 0.
    virtual void Write(const Pack& pack, int64_t position) { WritePack(pack, position); }
    /// Chooses the packer, sets SCR and PTS and finishes the pack for its payload size.
    virtual void WritePack(const Pack& pack, int64_t position);
    /// The packer variant of the pack.
    virtual AOPackerBase& SelectPacker(const Pack& pack) = 0;

    /// The finished pack of the last Write.
    uint8_t* PackBuffer() { return current_->PackBuffer(); }
    /// Where the last pack's payload starts.
    uint8_t* PayloadPointer() { return current_->Payload(); }

  protected:
    AOPackerBase* current_ = nullptr;
};

/// Writes the program-end sector: the end code and FF bytes, with no pack header.
class ProgramEndPackWriter : public PackWriter {
  public:
    void Write(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack&) override { return plain_; }

  private:
    AOPackerAudio plain_;
};

/// Writes real-time information packs: a counter in every payload.
class RTIPackWriter : public PackWriter {
  public:
    RTIPackWriter();
    void Write(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack& pack) override;

  private:
    RTIPackerTS stamped_;
    RTIPackerFirst first_;
    RTIPayloadFiller filler_;
};

/// Reads a source file front to back through a 131072-byte buffer.
class SourceFileReader {
  public:
    static constexpr size_t kBufferBytes = 131072;
    /// Opens the file; an empty name raises "Empty file name.", a failure
    /// "Error constructing source stream: " + name.
    explicit SourceFileReader(const std::string& name);
    ~SourceFileReader();
    SourceFileReader(const SourceFileReader&) = delete;
    SourceFileReader& operator=(const SourceFileReader&) = delete;
    /// Reads exactly n bytes; fewer raise "Premature end of file: " + name.
    void Read(uint8_t* into, size_t n);

  private:
    std::string name_;
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

/// Writes the still video packs of the audio still video set from a payload source.
class VideoPackWriter : public PackWriter {
  public:
    VideoPackWriter(PackPayloadSource& source, bool scrambled);
    void Write(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack& pack) override;

  private:
    PackPayloadSource& source_;
    StillVideoPacker plain_;
    StillVideoPackerTS stamped_;
    StillVideoPackerFirst first_;
};

/// Writes the subpicture packs of one stream of the audio still video set.
class SPUPackWriter : public PackWriter {
  public:
    SPUPackWriter(PackPayloadSource& source, uint8_t stream, bool scrambled);
    void Write(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack& pack) override;

  private:
    PackPayloadSource& source_;
    SPUPacker plain_;
    SPUPackerTS stamped_;
    SPUPackerFirst first_;
};

/// Writes the LPCM packs of an AOB from its source file, with each track's recording codes.
class AOAudioPackWriter : public PackWriter {
  public:
    AOAudioPackWriter(const CAOBNode& aob, bool scrambled);
    void Write(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack& pack) override;

  private:
    void StartTrack(const CATrackNode& track);

    AOPackerAudio plain_;
    AOPackerTS stamped_;
    AOPackerFirst first_;
    ISRCRing ring_;
    const CATrackNode* track_ = nullptr;
    const ProgramStreamEntry* entry_ = nullptr;
    SourceFileReader source_;
};

/// Writes the MLP packs of an AOB from its source file, with the forward and backward
/// references of each pack.
class MLPPackWriter : public PackWriter {
  public:
    /// `references` walks the AOB's packs in file order.
    MLPPackWriter(const CAOBNode& aob, bool scrambled, MLPReferenceTracker references);
    void Write(const Pack& pack, int64_t position) override;
    void WritePack(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack& pack) override;

  private:
    MLPPacker plain_;
    MLPPackerTS stamped_;
    MLPPackerFirst first_;
    ISRCRing ring_;
    MLPReferenceTracker references_;
    SourceFileReader source_;
};

}  // namespace lumora
