// Times, frame numbers and byte positions of raw audio elementary streams.
#pragma once

#include <cstdint>

#include "sessions/audio_parsers/audio_parser_codes.h"
#include "streams/rt_stream.h"

namespace lumora {

/// Converts between times, frame numbers and byte positions ("clocks") of a raw elementary
/// stream that it reads but does not own.
class time_stream {
  public:
    explicit time_stream(rt_stream* raw) : raw_(raw) {}
    time_stream(const time_stream&) = delete;
    time_stream& operator=(const time_stream&) = delete;
    virtual ~time_stream() = default;

    /// The frame at a time, rounded by the mode and at least 0; time becomes that frame's time.
    virtual int TimeToFrame(int32_t* frame, double* time, int mode) = 0;
    /// The time of a frame.
    virtual int FrameToTime(double* time, int32_t frame) = 0;
    /// The byte position of a frame.
    virtual int FrameToClock(int64_t* position, int32_t frame) = 0;
    /// The frame at a byte position, rounded by the mode; position becomes that frame's position.
    virtual int ClockToFrame(int32_t* frame, int64_t* position, int mode) = 0;

    /// The byte position of the frame at a time.
    int TimeToClock(int64_t* position, double time, int mode);
    /// The time of the frame at a byte position.
    int ClockToTime(double* time, int64_t position, int mode);
    /// Moves the raw stream's read position to the frame at a time.
    int SeekReadToTime(double time, int mode);
    /// The time of the frame at the raw stream's read position.
    int GetReadTime(double* time);
    /// Moves the raw stream's write position to the frame at a time.
    int SeekWriteToTime(double time, int mode);
    /// The time of the frame at the raw stream's write position.
    int GetWriteTime(double* time);

    rt_stream* GetRawStream() const { return raw_; }

  protected:
    rt_stream* raw_;
};

/// A stream of equally long frames: frame n starts at start + n × bytes per frame unit and
/// plays at origin + n × frame duration.
class frame_time_stream : public time_stream {
  public:
    using time_stream::time_stream;

    int TimeToFrame(int32_t* frame, double* time, int mode) override;
    int FrameToTime(double* time, int32_t frame) override;
    int FrameToClock(int64_t* position, int32_t frame) override;
    int ClockToFrame(int32_t* frame, int64_t* position, int mode) override;

    void SetStartPosition(int64_t position) { start_position_ = position; }
    int64_t GetStartPosition() const { return start_position_; }
    void SetBytesPerFrameUnit(int32_t bytes) { bytes_per_frame_unit_ = bytes; }
    int32_t GetBytesPerFrameUnit() const { return bytes_per_frame_unit_; }
    void SetOriginTime(double seconds) { origin_time_ = seconds; }
    double GetOriginTime() const { return origin_time_; }
    void SetFrameDuration(double seconds) { frame_duration_ = seconds; }
    double GetFrameDuration() const { return frame_duration_; }

  protected:
    int64_t start_position_ = 0;
    int32_t bytes_per_frame_unit_ = 1;
    double origin_time_ = 0.0;
    double frame_duration_ = 1.0;
};

}  // namespace lumora
