// The subpicture stream (session stream type 5): one DVD subpicture unit encoded from a source
// pixmap and the stream's timed display-control meta commands.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "sessions/menu/menu_param_managers.h"
#include "sessions/menu/menu_unit_stream.h"

namespace lumora {

/// Keeps its units back to back in the raw file ("spu"); "AUInfoOffset" and "AUInfoSize" tell
/// where the current one is. Every Encode appends a unit; earlier ones stay in the file unread.
class SPUStream : public MenuUnitStream, public SourcePixmapTarget {
  public:
    SPUStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session);
    SPUStream(AVTree* proxyDescriptor, DVDBaseSession* session);
    SPUStream(const SPUStream& other);
    ~SPUStream() override;

    DVDBaseStream* Clone() const override { return new SPUStream(*this); }
    int32_t GetStreamType() const override;
    /// Reads bytes of the current unit, offset bytes after its start.
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) override;
    int32_t OpenNavigation() override;
    bool IsSPU() const override { return true; }
    std::string GetRawFileExtension() const override { return "spu"; }
    /// Codes the source pixmap and the meta commands into a unit appended to the raw file.
    int32_t Encode(StreamProgressProc progress, void* user) override;
    /// Fills the destination pixmap from the current unit.
    int32_t Decode() override;
    int32_t EnsureOpen() override;
    void WriteInfo(AVTree* descriptor) override;
    void UpgradeFromVersion2() override;
    void UpgradeFromVersion4() override;
    void UpgradeFromVersion5() override;
    void UpgradeParams() override;
    int32_t CloneRawFileFrom(DVDBaseStream& other) override;

    /// The caller's pixmap Encode codes; it must outlive the calls that use it.
    int32_t SetSourcePixmap(PIPixmap* pixmap) override;
    int32_t SetDestinationPixmap(PIPixmap* pixmap);
    /// The raw file open for reading and writing (created when absent, never truncated).
    virtual std::fstream& OpenRawFile();
    /// Closes the raw file; the flag only matters to the subtitle stream.
    virtual void CloseRawFile(bool really);
    /// The stream's manager over "SPUParams", made on first use.
    virtual SPUParamManager* GetSPUParamManager();
    /// Points RawFile at the derived raw-file path and stamps the file.
    virtual void SetRawFileReference();

  protected:
    /// Appends the unit's bytes to the raw file; the offset they start at. A failed write cuts
    /// the file back to its old end.
    uint64_t AppendUnit(const std::vector<uint8_t>& unit);

    PIPixmap* source_ = nullptr;
    PIPixmap* destination_ = nullptr;
};

}  // namespace lumora
