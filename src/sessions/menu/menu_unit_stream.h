// What the subpicture and highlight stream classes share: one access unit kept in a raw file
// beside the stream file, offered at time 0 only.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "sessions/core/base_stream.h"
#include "sessions/core/session_errors.h"

namespace lumora {

/// A stream of one access unit (a subpicture unit or a highlight record). Navigation reads the
/// unit's place once per object; the raw file is open only inside an operation.
class MenuUnitStream : public DVDBaseStream {
  public:
    MenuUnitStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session);
    MenuUnitStream(AVTree* proxyDescriptor, DVDBaseSession* session);
    MenuUnitStream(const MenuUnitStream& other);
    ~MenuUnitStream() override;

    double GetDuration() override { return 0.0; }
    int32_t GetBitRate() override { return 0; }
    /// 0 for time 0 once navigation opens, -19901 for any other time.
    int32_t SeekToTime(double seconds) override;
    int32_t NextAU() override;
    AUInfo* GetCurrentAU() override;
    int32_t SeekToEntryPoint(double seconds) override { return SeekToTime(seconds); }
    int32_t NextEntryPoint() override { return NextAU(); }
    AUInfo* GetEntryPointInfo() override { return GetCurrentAU(); }
    int32_t CloseNavigation() override;
    int32_t OpenMeat() override;
    int32_t CloseMeat() override;
    /// The raw file, once the stream has one.
    int32_t CollectFiles(std::vector<std::string>& files) override;
    int64_t Size(double start, double end, bool line21) override;
    /// "AUInfoSize" of the stream tree; 0 when the stream cannot open or has none.
    int64_t GetSize(bool line21) override;
    bool IsAssetModified() override { return false; }
    void Reimport() override {}

    /// Closes the raw file when it is open; a failing close leaves the stream failed.
    void CloseRawFileStream();

  protected:
    /// Opens the raw file for reading and writing: RawFile when stored, else the derived path.
    /// A missing file is created; an existing one is never truncated. -19013 with the text when
    /// the file cannot be opened or lies outside the stream's folder.
    std::fstream& OpenRawFileForWriting(const char* failureText);
    /// Opens the file for reading and writing, creating it when missing and never truncating it;
    /// -19013 with the text when it cannot be opened.
    static void OpenWithoutTruncating(std::fstream& file, const std::string& path,
                                      const char* failureText);
    /// Opens the raw file for reading only; -19013 with the text when it cannot be.
    std::fstream& OpenRawFileForReading(const char* failureText);
    /// The path the raw file has or will have.
    std::string RawFileTarget();
    /// Copies the other stream's raw file to this stream's derived path and references it.
    int32_t CopyRawFileFrom(DVDBaseStream& other);
    /// Stores the path as RawFile, relative to the session folder, and stamps the file.
    void ReferenceRawFile(const std::string& path);

    AUInfo info_;
    std::fstream raw_;
};

}  // namespace lumora
