// The DVD-R target: records a disc image session-at-once onto a blank DVD-R.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "devices/mt_fuji_recorder.h"
#include "imaging/device_target.h"
#include "imaging/real_time_target.h"
#include "imaging/truncate_rt_stream.h"
#include "runtime/errors.h"
#include "runtime/threads.h"
#include "streams/sector_rt_stream.h"

namespace lumora {

/// How the DVD-R target waits for a disc, and the clocks it reads; tests put in their own.
struct dvdr_wait_settings {
    /// Pause between two looks at a drive that is not ready yet.
    uint32_t poll_ms = 1000;
    /// How long the target waits, all prompts and retries together, for a usable disc before
    /// it gives up with 'DVer' -27201.
    uint32_t wait_limit_minutes = 15;
    /// Pause between two status updates while recording.
    uint32_t status_interval_ms = 1000;
    /// Milliseconds of a steady clock (empty: the system's).
    std::function<int64_t()> now_ms;
    /// Waits (empty: the calling thread sleeps).
    std::function<void(uint32_t)> sleep_ms;
    /// Seconds since 1970 for the disc's time stamp (empty: the system's).
    std::function<std::time_t()> utc_now;
};

/// The recorder and the filter stream of a DVD-R target, made before its other parts and
/// destroyed after them, so that the mover never outlives what it writes into.
struct dvdr_target_parts {
    dvdr_target_parts(block_device::scsi_device& device);

    mt_fuji_recorder recorder;
    dvdr_filter_rt_stream filter;
};

/// Records an image onto a blank DVD-R: Begin waits for a usable disc and checks its size,
/// Start sets the write mode, stamps the disc and reserves the zone, the image goes through
/// Stream, Finish pads, drains and closes the disc.
class DVDRTarget : private dvdr_target_parts,
                   public RealTimeTarget,
                   public DeviceTarget,
                   public endOfTransferCallBack {
  public:
    /// A target over the device (not owned), reporting to status, with a ring of ring_bytes.
    DVDRTarget(block_device::scsi_device* device, CorvoStatus* status, int32_t ring_bytes,
               dvdr_wait_settings settings = {});
    /// Stops the status thread and the mover before anything they use goes.
    ~DVDRTarget() override;

    void Begin(uint64_t image_bytes, int64_t reserved, int32_t sector_size) override;
    void Start(bool test_write, int32_t reserved) override;
    /// Closes the disc once: writes the lead-out and ejects.
    void Close() override;
    /// The strip stream of an image with sector headers, else the buffered stream.
    rt_stream* Stream() override;
    void Finish() override;
    void Cancel() override;
    /// Waits until the recorder holds a disc that is ready.
    virtual void WaitForMedia();
    /// Passes the expected duration of the recording to the status object.
    virtual void ReportExpectedDuration(int64_t milliseconds);
    /// The accepted smaller disc is full: closes it (on the mover's thread).
    void EndOfTransfer() override;

    /// Sectors that will be written.
    int32_t SectorsToWrite() const { return sectors_to_write_; }
    /// The expected duration of recording an image of image_bytes.
    static int64_t ExpectedDurationMs(uint64_t image_bytes);
    /// Gives a failure of the drive the recorder-and-media code and names the block the device
    /// was writing; anything else is raised unchanged.
    [[noreturn]] void RaiseTranslated(const BR_X& error);

  private:
    class StatusThread;
    struct retry;

    template <class Step>
    void Translated(Step step);
    void CheckMedium();
    void HandleRetry(const retry& problem);
    void Ask(const CorvoMessage& message, bool destroys_data = false);
    void CheckWaitLimit();
    void Pause(uint32_t milliseconds);
    int64_t Now() const;
    void IgnoringDriveErrors(void (mt_fuji_recorder::*operation)());

    block_device::scsi_device* device_;
    dvdr_wait_settings settings_;
    int32_t sectors_to_write_ = 0;
    std::unique_ptr<sector_strip_rt_stream> strip_;
    uint64_t image_bytes_ = 0;
    int32_t sector_size_ = 0;
    bool closed_ = false;
    std::mutex close_mutex_;
    std::optional<BR_X> close_error_;
    std::unique_ptr<StatusThread> status_thread_;
    int64_t deadline_ms_ = 0;
};

}  // namespace lumora
