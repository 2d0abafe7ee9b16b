// The highlight stream (session stream type 6): one 694-byte highlight information record.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_unit_stream.h"

namespace lumora {

class DVDStream;

/// The bytes of a highlight information record.
inline constexpr int32_t kHighlightRecordBytes = 694;

/// Keeps the highlight parameters ("HLIParams") and, once encoded, exactly one record at the
/// start of its raw file ("hli"). The record is written by the highlight encoder through the
/// stream's handle, not by the stream.
class HLIStream : public MenuUnitStream {
  public:
    HLIStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session);
    HLIStream(AVTree* proxyDescriptor, DVDBaseSession* session);
    HLIStream(const HLIStream& other);
    ~HLIStream() override;

    DVDBaseStream* Clone() const override { return new HLIStream(*this); }
    int32_t GetStreamType() const override;
    /// Reads from byte offset of the record; -19902 when the raw file is not exactly 694 bytes.
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) override;
    int32_t OpenNavigation() override;
    bool IsHLI() const override { return true; }
    std::string GetRawFileExtension() const override { return "hli"; }
    int32_t SetAUInfoSize(int32_t size) override;
    int32_t Decode() override { return 0; }
    int32_t EnsureOpen() override;
    void WriteInfo(AVTree* descriptor) override;
    void UpgradeFromVersion2() override;
    void UpgradeFromVersion5() override;
    int32_t CloneRawFileFrom(DVDBaseStream& other) override;

    /// The raw file open for reading and writing (created when absent, never truncated).
    virtual std::fstream& OpenRawFile();
    virtual void CloseRawFile();
    /// The stream's manager over "HLIParams", made on first use.
    virtual HLIParamManager* GetHLIParamManager();

    /// The handle's own Encode stays unsupported for a highlight stream: the record is written
    /// through the handle by the static Encode below.
    using MenuUnitStream::Encode;
    /// Writes the highlight record of the stream's "HL_Info" value at time 0 to the stream's raw
    /// file and records it (RawFile, AUInfoSize 694). The record is made in memory first and the
    /// file replaced whole, so a failure never leaves an empty or partial file behind and never
    /// destroys a record written before. Answers 0; -19012 when the first progress call asks to
    /// stop; the code of a coded error (the parameters' -20001, the file's -19013 ...); -19016
    /// for any other failure. A failure removes the stream's RawFile reference.
    static int32_t Encode(DVDStream& stream, StreamProgressProc progress, void* user);
};

}  // namespace lumora
