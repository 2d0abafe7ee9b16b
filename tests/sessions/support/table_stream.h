// A stream class for tests and benchmarks: its access units are a table of sizes in the stream
// tree ("AUTable"), each lasting "AUDuration" seconds, and its data is the raw file.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sessions/core/base_stream.h"
#include "sessions/core/stream_classes.h"

namespace lumora::testing {

class TableStream : public DVDBaseStream {
  public:
    TableStream(AVTree* info, const std::string& folder, DVDBaseSession* session,
                int32_t reportedType, int32_t sessionType);
    TableStream(AVTree* descriptor, DVDBaseSession* session, int32_t reportedType,
                int32_t sessionType);
    TableStream(const TableStream& other);

    DVDBaseStream* Clone() const override { return new TableStream(*this); }
    int32_t GetStreamType() const override { return reportedType_; }
    int32_t GetSessionStreamType() const override { return sessionType_; }
    double GetDuration() override;
    int32_t GetBitRate() override;
    int32_t SeekToTime(double seconds) override;
    int32_t NextAU() override;
    AUInfo* GetCurrentAU() override;
    int32_t SeekToEntryPoint(double seconds) override { return SeekToTime(seconds); }
    int32_t NextEntryPoint() override { return NextAU(); }
    AUInfo* GetEntryPointInfo() override { return GetCurrentAU(); }
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset) override;
    int32_t OpenNavigation() override;
    int32_t CloseNavigation() override;
    int32_t OpenMeat() override;
    int32_t CloseMeat() override;
    int64_t Size(double start, double end, bool line21) override;
    int64_t GetSize(bool line21) override;
    int32_t EnsureOpen() override;
    std::string GetRawFileExtension() const override { return "tst"; }
    void UpgradeParams() override;

    /// Writes the table into the stream tree (sizes in bytes, one duration for all).
    void SetTable(const std::vector<uint32_t>& sizes, double duration);
    /// How often the class steps of EnsureOpen ran for this object's class.
    static int classStepRuns;

  private:
    int32_t reportedType_;
    int32_t sessionType_;
    double duration_ = 0.0;
    std::vector<uint32_t> sizes_;
    std::vector<uint64_t> offsets_;
    size_t current_ = 0;
    AUInfo au_;
    std::unique_ptr<std::ifstream> raw_;
};

/// Registers the table stream for session types 5 (reports 5), 6 (reports 6) and 9 (reports 1)
/// as the only stream classes, whatever earlier tests of the process registered; puts the
/// earlier classes back at its end.
class TableStreamClasses {
  public:
    TableStreamClasses();
    ~TableStreamClasses();

  private:
    std::map<int32_t, StreamClass> earlier_;
};

}  // namespace lumora::testing
