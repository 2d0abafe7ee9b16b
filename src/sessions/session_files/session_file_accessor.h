// The reader of one stream of one session file of an authoring script: opens the stream by its
// unique identifier (the script's proxy when the file is missing), seeks by time and entry
// point, steps, reads bytes and measures sizes with a cache in the script.
#pragma once

#include <cstdint>
#include <string>

#include "sessions/core/checked_auto_ptr.h"
#include "sessions/core/stream_handle.h"

namespace lumora {

class AVTree;
class CStreamParamInfoBase;
class DVDSession;
class SessionInfo;
struct AUInfo;

/// A stream of a script's session file. Accessors on the same key share one usage record and
/// session; the record stays open after the last accessor goes.
class CBasicSessionFileAccessor {
  public:
    /// Takes the key's record (and the script's manager) into use, made when absent.
    CBasicSessionFileAccessor(AVTree* script, const std::string& key);
    /// Copies the position and clones the stream; the parameter info is made again on request.
    CBasicSessionFileAccessor(const CBasicSessionFileAccessor& other);
    CBasicSessionFileAccessor& operator=(const CBasicSessionFileAccessor& other);
    virtual ~CBasicSessionFileAccessor();

    /// The record's session, or null.
    virtual DVDSession* GetSession();
    /// Opens the stream with the identifier; for video with a line-21 flag set, also sets the
    /// line-21 fields. 'DVer' -19803 for identifier 0.
    virtual int32_t OpenStream(int32_t uniqueID, bool line21Field1, bool line21Field2);
    virtual bool IsOpen();
    virtual uint32_t GetStreamCount();
    /// The stream, or null while it reports an error.
    virtual DVDStream* GetStream();
    /// Opens the index-th stream the session lists; -19803 past the last.
    virtual int32_t OpenStreamByIndex(uint32_t index, DVDStream*& stream);
    virtual bool IsSessionMissing();
    /// Reloads the session when this accessor alone uses it and reopens the stream.
    virtual bool Reopen();
    virtual std::string GetStreamFilePath(std::string& path);
    virtual int32_t SeekToTime(double seconds, int64_t readPosition);
    virtual int32_t NextAU();
    virtual AUInfo* GetCurrentAU();
    virtual int32_t SeekToEntryPoint(double seconds);
    virtual int32_t NextEntryPoint();
    virtual AUInfo* GetEntryPointInfo();
    virtual double GetCurrentTime();
    /// Seconds of one unit: the entry point's duration, or a proxy video frame.
    virtual double GetAUDuration();
    virtual int32_t GetStreamType();
    virtual int64_t GetSize(bool line21);
    /// Bytes between two times; video and audio sizes are cached in the script.
    virtual int64_t GetRangeSize(double start, double end, bool line21);
    virtual void SetReadPosition(int64_t position);
    /// The 32-bit value taken as unsigned.
    virtual void SetReadPosition32(uint32_t position);
    /// Reads at the read position and advances it by the count; 'DVer' -19915 for a proxy.
    virtual int32_t Read(void* buffer, uint32_t count);
    virtual int32_t SetLine21(bool field1, const std::string& source1, double value1, bool field2,
                              const std::string& source2, double value2);
    /// Configures the stream for reading; 1 for a proxy.
    virtual int32_t Prepare();

    /// The parameter info of the stream (made, or read again for menu streams); null when the
    /// stream type has none.
    CStreamParamInfoBase* GetParamInfo(int64_t time);
    /// Reads the held parameter info again, or makes it by stream type.
    void MakeParamInfo(int64_t time);

    /// Whether the open stream is NTSC video.
    bool IsNTSC() const { return ntsc_; }

  protected:
    SessionInfo& Record() const;
    /// Raises the stream's error when it reports one.
    void ThrowIfStreamError();
    double FrameRate() const;
    double FrameDuration() const;
    /// One proxy video frame further; raises for other proxies.
    int32_t StepProxy();

  private:
    AVTree* script_;
    double currentTime_ = 0.0;
    SessionInfo* mSessionUsagePt = nullptr;
    DVDStream stream_;
    int64_t readPosition_ = 0;
    bool ntsc_ = false;
    CheckedAutoPtr<CStreamParamInfoBase> paramInfo_;
};

/// The session-file accessor the back end makes; it behaves as its base.
class CSessionFileAccessor : public CBasicSessionFileAccessor {
  public:
    using CBasicSessionFileAccessor::CBasicSessionFileAccessor;
    int32_t Prepare() override;
};

/// Sets the two integers every accessor's Prepare configures streams with (both 0 at start).
void SetStreamConfiguration(int32_t first, int32_t second);

}  // namespace lumora
