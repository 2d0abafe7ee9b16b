// The handle through which the rest of the engine works with one stream object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sessions/core/base_stream.h"

namespace lumora {

class AVTree;
class DVDStreamParamManager;
class PIPixmap;

/// Owns one stream object; copies hold clones. An empty handle answers -19926 to every operation
/// that answers a code and 0, 0.0, false, null or an empty string to the others. No operation
/// lets an exception out.
class DVDStream {
  public:
    DVDStream() = default;
    /// Takes ownership of the stream object.
    explicit DVDStream(DVDBaseStream* stream) : stream_(stream) {}
    DVDStream(const DVDStream& other);
    DVDStream& operator=(const DVDStream& other);
    /// Closes the stream object (errors swallowed), then deletes it.
    ~DVDStream();

    /// Takes ownership of a stream object in place of the one held, which is closed and deleted.
    void Adopt(DVDBaseStream* stream);

    bool IsEmpty() const { return stream_ == nullptr; }
    /// The stream object, or null.
    DVDBaseStream* Get() const { return stream_.get(); }

    std::string GetName() const;
    double GetStartTime() const;
    int32_t SetName(const std::string& name);
    int32_t SetStartTime(double seconds);
    int32_t GetLastError() const;
    int32_t GetStreamType() const;
    double GetDuration();
    int32_t GetUniqueID() const;
    int32_t SeekToTime(double seconds);
    int32_t NextAU();
    AUInfo* GetCurrentAU();
    int32_t SeekToEntryPoint(double seconds);
    int32_t NextEntryPoint();
    AUInfo* GetEntryPointInfo();
    int32_t ReadAt(void* buffer, uint32_t count, int64_t offset);
    int32_t Reparse(StreamProgressProc progress, void* user);
    bool IsPromise() const;
    bool HasData();
    int32_t Close();
    int32_t Save();
    std::string GetStreamFilePath();
    int32_t SetLine21(bool field1, const std::string& source1, double value1, bool field2,
                      const std::string& source2, double value2);
    /// Bytes between two times (DVDBaseStream::Size).
    int64_t GetRangeSize(double start, double end, bool line21);
    int64_t GetSize(bool line21);
    int32_t Configure(int32_t first, int32_t second);
    int32_t UpdateProxyDescriptor(AVTree* descriptor);
    bool IsProxy() const;
    int32_t GetOpenLimit();
    int32_t GetOpenCost();
    int32_t GetModDate();
    DVDStreamParamManager* GetParamManager();
    bool IsVideo() const;
    bool IsAudio() const;
    std::string GetRawFilePath();
    int32_t SetRawFile(const std::string& path);
    int32_t SetAUInfoSize(int32_t size);
    int32_t SetupAudio(int32_t samplingRate, int32_t bits, int32_t channels, int32_t fileOffset,
                       int32_t timeCodeFormat, double sourceStart);
    int32_t Encode(StreamProgressProc progress, void* user);
    int32_t Import(const std::string& mediaPath, int32_t importType);
    double GetSourceStartTime();
    double GetSourceDuration();
    /// -19010 unless the stream is a subpicture stream, which takes the pixmap.
    int32_t SetSPUSourcePixmap(PIPixmap* pixmap);

  private:
    std::unique_ptr<DVDBaseStream> stream_;
};

}  // namespace lumora
