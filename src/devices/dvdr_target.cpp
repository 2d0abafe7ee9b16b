/*
 * Drives a DVD-R recording through its stages. Begin checks the image size, may strip 6-byte
 * sector headers, and repeats the medium checks until a usable disc is loaded or the wait limit
 * passes. Start sets the write mode, sends a UTC time stamp and reserves the track. Finish pads
 * the last sector, closes the session and ejects. Medium problems travel as a thrown retry to
 * HandleRetry, drive status errors are rethrown as recorder errors, and a status thread reports
 * progress at a fixed interval until the target goes.
 */
#include "devices/dvdr_target.h"

#include <chrono>
#include <cstdio>

#include "devices/io_exception.h"
#include "devices/recorder_errors.h"
#include "imaging/imaging_messages.h"
#include "runtime/alerts.h"
#include "runtime/byte_order.h"
#include "runtime/debug_output.h"

namespace lumora {

namespace {
constexpr int32_t kSectorBytes = 2048;
// 2054 is 2048 data bytes plus a 6-byte header; images with this sector size get their headers
// stripped.
constexpr int32_t kHeaderSectorBytes = 2054;
constexpr int32_t kSectorHeaderBytes = 6;
constexpr int16_t kPromptKind = 1;
// Bytes per second the duration estimate assumes, and the seconds added for lead-in and
// lead-out; no recording is expected to take less than 12 minutes.
constexpr int64_t kEstimateBytesPerSecond = 1464320;
constexpr int64_t kEstimateExtraSeconds = 210;
constexpr int64_t kShortestExpectedMs = 720000;

struct Sense {
    int key = 0;
    int asc = 0;
    int ascq = 0;
};

// A positive status holds the sense key in bits 16..19, the additional code in bits 8..15 and the
// qualifier in bits 0..7. For example, 0x023A00 gives key 2, asc 0x3A, ascq 0. Zero or a negative
// status unpacks to all zeros.
Sense Unpack(int32_t status) {
    if (status <= 0) return {};
    return {(status >> 16) & 0x0F, (status >> 8) & 0xFF, status & 0xFF};
}

// This inverts Unpack for fields in range, so a ready drive packs to 0.
int32_t Pack(const Sense& sense) {
    return sense.key << 16 | sense.asc << 8 | sense.ascq;
}
}  // namespace

// Carries a problem of the medium from the checks to the retry handler of Begin.
struct DVDRTarget::retry {
    // A null message means the generic media-error prompt; code is passed to the alert with it.
    const CorvoMessage* message;
    int32_t code;
};

// Asks the status object to report once an interval until the target goes.
class DVDRTarget::StatusThread : public CorvoThread {
  public:
    StatusThread(CorvoStatus* status, uint32_t interval_ms)
        : status_(status), interval_ms_(interval_ms) {}
    // The destructor keeps calling StopAndWait(1000) until it answers true, so the object does not
    // go while Run may still touch status_.
    ~StatusThread() override {
        while (!StopAndWait(1000)) {
        }
    }

  protected:
    void Run() override {
        // Update runs once per pass, after each sleep of interval_ms_; a null status only lets the
        // thread idle.
        while (SleepUnlessStopped(interval_ms_)) {
            if (status_ != nullptr) status_->Update();
        }
    }

  private:
    CorvoStatus* status_;
    uint32_t interval_ms_;
};

// The recorder is built from the device's address and inquiry data, and the filter over the device
// itself; RealTimeTarget later receives &filter as its stream.
dvdr_target_parts::dvdr_target_parts(block_device::scsi_device& device)
    : recorder(device.GetAddress(), device.GetInquiry()), filter(&device) {}

// ThrowIfNil rejects a null device before it is dereferenced for the parts. The status thread is
// made here, and Start calls Resume on it.
DVDRTarget::DVDRTarget(block_device::scsi_device* device, CorvoStatus* status, int32_t ring_bytes,
                       dvdr_wait_settings settings)
    : dvdr_target_parts(*ThrowIfNil(device)),
      RealTimeTarget(&filter, status, ring_bytes),
      DeviceTarget(device),
      device_(device),
      settings_(std::move(settings)),
      status_thread_(std::make_unique<StatusThread>(status, settings_.status_interval_ms)) {
    // A filter that failed to set up ends construction with its OS error.
    ThrowIfOSErr(filter.GetStatus());
}

DVDRTarget::~DVDRTarget() {
    // The status thread goes first, so no Update runs while the mover is stopped and the rest is
    // torn down.
    status_thread_.reset();
    StopMover();
}

int64_t DVDRTarget::Now() const {
    // When settings_ supply now_ms or sleep_ms, these replace the steady clock and ThreadSleep,
    // and every wait and the deadline follow them.
    if (settings_.now_ms) return settings_.now_ms();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void DVDRTarget::Pause(uint32_t milliseconds) {
    if (settings_.sleep_ms) {
        settings_.sleep_ms(milliseconds);
    } else {
        ThreadSleep(milliseconds);
    }
}

void DVDRTarget::CheckWaitLimit() {
    // deadline_ms_ is set in Begin. Each pass of WaitForMedia and each retry checks it, so a
    // missing disc ends with -27201 after wait_limit_minutes.
    if (Now() >= deadline_ms_) {
        block_device::RecorderMessage(-27201).Raise(
            "no usable disc within " + std::to_string(settings_.wait_limit_minutes) + " minutes");
    }
}

void DVDRTarget::Ask(const CorvoMessage& message, bool destroys_data) {
    CorvoSimpleAlert alert;
    // A refusal becomes a user-cancel error. destroys_data goes to the alert for prompts where
    // saying yes loses part of the recording.
    if (!alert.ConfirmMessage(message, kPromptKind, 0, kDomainDVD, destroys_data)) {
        imaging::kUserCancel.Raise("");
    }
}

// Eject and LoadTray run through this: an io_exception is swallowed, and any other exception still
// passes.
void DVDRTarget::IgnoringDriveErrors(void (mt_fuji_recorder::*operation)()) {
    try {
        (recorder.*operation)();
    } catch (const block_device::io_exception&) {
    }
}

// Whole seconds at 1,464,320 bytes a second, plus 210, in milliseconds, with a floor of 12
// minutes. For example, 4,700,000,000 bytes give 3209 + 210 = 3,419,000 ms, while 100,000,000
// bytes give 278,000, which is raised to 720,000.
int64_t DVDRTarget::ExpectedDurationMs(uint64_t image_bytes) {
    const int64_t expected =
        (static_cast<int64_t>(image_bytes / kEstimateBytesPerSecond) + kEstimateExtraSeconds) *
        1000;
    return std::max(expected, kShortestExpectedMs);
}

void DVDRTarget::RaiseTranslated(const BR_X& error) {
    const int32_t code = error.GetCode();
    // Errors that are not drive status codes pass unchanged. For drive status, the device's last
    // failure supplies its block only when its status is this same code, otherwise -1.
    if (!block_device::IsDriveStatus(code)) throw error;
    const block_device::transfer_failure failure = device_->LastFailure();
    throw block_device::RecorderError(code, failure.status == code ? failure.block : -1);
}

template <class Step>
void DVDRTarget::Translated(Step step) {
    try {
        step();
    } catch (const BR_X& error) {
        RaiseTranslated(error);
    }
}

// The unnamed int64_t is ignored; only the image size and sector size are used.
void DVDRTarget::Begin(uint64_t image_bytes, int64_t, int32_t sector_size) {
    image_bytes_ = image_bytes;
    sector_size_ = sector_size;
    // A zero or negative size, or one that does not divide the image, stops here. For example,
    // 4,096,000 bytes at 2048 is 2000 sectors, but 4,096,001 is refused.
    if (sector_size <= 0 || image_bytes % static_cast<uint64_t>(sector_size) != 0) {
        DebugPrintf("ERROR: %llu is not an integral of %d",
                    static_cast<unsigned long long>(image_bytes), sector_size);
        imaging::kNotIntegralSectorSize.Raise("");
    }
    // The sector count must fit in int32 for sectors_to_write_ and the casts below.
    if (image_bytes / static_cast<uint64_t>(sector_size) > 0x7FFFFFFF) {
        imaging::kCapacityTooSmall.Raise("the image has more sectors than a disc can hold");
    }
    // Header sectors are accepted only if the person agrees. Stream() then answers strip_, built
    // over the real-time stream with 6 header and 2048 sector bytes.
    if (sector_size == kHeaderSectorBytes) {
        Ask(imaging::kHasSectorHeaders);
        strip_ = std::make_unique<sector_strip_rt_stream>(RealTimeTarget::Stream(),
                                                          kSectorHeaderBytes, kSectorBytes, 0);
    }
    // The count is in the image's own sector size; for example, 20,540 bytes of 2054-byte sectors
    // give 10.
    sectors_to_write_ = static_cast<int32_t>(image_bytes / static_cast<uint64_t>(sector_size));
    deadline_ms_ = Now() + int64_t{settings_.wait_limit_minutes} * 60 * 1000;
    // CheckMedium repeats until it returns. Each retry it throws goes to HandleRetry, whose cancel
    // or wait-limit errors, like drive errors, leave through Translated.
    Translated([&] {
        for (;;) {
            try {
                CheckMedium();
                return;
            } catch (const retry& problem) {
                HandleRetry(problem);
            }
        }
    });
}

void DVDRTarget::CheckMedium() {
    WaitForMedia();
    ReportStatus(imaging::kCheckingCapacity);
    uint8_t track[36] = {};
    // Bytes 16..19 of track 1's information, read big-endian, are taken as the free blocks.
    recorder.ReadTrackInformation(1, 1, track, sizeof track);
    const int64_t free_blocks = ReadBig32(track + 16);
    // No free blocks means a used disc, so the retry path ejects the disc and asks for a blank
    // one.
    if (free_blocks == 0) throw retry{&imaging::kNotBlankDvdR, 0};
    if (free_blocks < sectors_to_write_) {
        // Accepting cuts the recording short: no person, no cut disc.
        Ask(imaging::kCapacityTooSmall, true);
        // The limit is the free blocks in 2048-byte units, so 2,000,000 blocks cap the recording
        // at 4,096,000,000 bytes, and the reserved track shrinks to match.
        filter.SetLimit(static_cast<uint64_t>(free_blocks) * kSectorBytes);
        filter.SetCallback(this);
        sectors_to_write_ = static_cast<int32_t>(free_blocks);
    }
    ReportStatus(imaging::kReadingDiscInfo);
    uint8_t disc[32] = {};
    recorder.ReadDiscInformation(disc, sizeof disc);
    // The low two bits of byte 2 decide: 0 lets Begin go on, 1 or 2 mean a disc that is not blank,
    // and 3 a disc that cannot be recorded.
    switch (disc[2] & 3) {
        case 0:
            return;
        case 1:
        case 2:
            throw retry{&imaging::kNotBlankDvdR, 0};
        default:
            throw retry{&imaging::kCannotRecordDisc, 0};
    }
}

// Ejects, shows the problem's message (or the media-error prompt) with its code, then reloads; a
// refusal cancels. Drive errors from eject and load are ignored, so only the next check decides.
void DVDRTarget::HandleRetry(const retry& problem) {
    IgnoringDriveErrors(&mt_fuji_recorder::Eject);
    const CorvoMessage* message = problem.message;
    if (message == nullptr) message = &imaging::kMediaErrorPrompt;
    CorvoSimpleAlert alert;
    if (!alert.ConfirmMessage(*message, kPromptKind, problem.code, kDomainDVD)) {
        imaging::kUserCancel.Raise("");
    }
    IgnoringDriveErrors(&mt_fuji_recorder::LoadTray);
    // The drive takes its time to load; the wait ends at the limit however often it is retried.
    Pause(settings_.poll_ms);
    CheckWaitLimit();
}

void DVDRTarget::WaitForMedia() {
    // A state machine over TEST UNIT READY. kTest sorts the sense, kNoDisc asks for a disc, kLoad
    // starts the unit and returns on success, kWrongDisc ejects and asks for another, and kBusy
    // pauses. Each pass checks cancel and the wait limit first.
    enum class State { kTest, kNoDisc, kLoad, kWrongDisc, kBusy };
    State state = State::kTest;
    Sense sense;
    for (;;) {
        CheckCancel();
        CheckWaitLimit();
        switch (state) {
            case State::kTest: {
                sense = Unpack(recorder.TestUnitReady());
                const int32_t packed = Pack(sense);
                // Ready, or key 6 with asc 0x28, goes on to loading; key 6 with asc 0x29 just
                // tests again.
                if (packed == 0 || (sense.key == 6 && sense.asc == 0x28)) {
                    state = State::kLoad;
                } else if (sense.key == 6 && sense.asc == 0x29) {
                    state = State::kTest;
                } else if (sense.key == 2 && sense.asc == 0x3A) {
                    state = State::kNoDisc;
                } else if (sense.key == 2 && sense.asc == 0x04) {
                    // Qualifier 1 or 4..8 is polled as busy. Any other is a retry coded 0x20400
                    // plus the qualifier, the same value Pack gives, so qualifier 2 gives 0x20402.
                    const bool coming = sense.ascq == 1 || (sense.ascq >= 4 && sense.ascq <= 8);
                    if (!coming) throw retry{nullptr, 0x20400 + sense.ascq};
                    state = State::kBusy;
                } else if (sense.key == 2 && (sense.asc == 0x06 || sense.asc == 0x30)) {
                    state = State::kWrongDisc;
                } else {
                    // Any unrecognised sense goes to HandleRetry with the packed sense as its
                    // code.
                    throw retry{nullptr, packed};
                }
                break;
            }
            case State::kNoDisc:
                ReportStatus(imaging::kWaitingForDisc);
                // The tray is ejected unless the qualifier is 1. The person is then asked for a
                // blank disc, and the tray is reloaded with a pause before the next test.
                if (sense.key == 2 && sense.asc == 0x3A && sense.ascq != 1) {
                    IgnoringDriveErrors(&mt_fuji_recorder::Eject);
                }
                Ask(imaging::kInsertBlankDisc);
                ReportStatus(imaging::kLoadingDisc);
                IgnoringDriveErrors(&mt_fuji_recorder::LoadTray);
                Pause(settings_.poll_ms);
                state = State::kTest;
                break;
            case State::kLoad:
                ReportStatus(imaging::kLoadingDisc);
                try {
                    // Success is the only normal way out of the loop. A failure with no disc or a
                    // wrong disc reroutes, and any other drive error becomes a retry.
                    recorder.StartUnit();
                    return;
                } catch (const block_device::io_exception& error) {
                    sense = Unpack(error.GetCode());
                    if (sense.key == 2 && sense.asc == 0x3A) {
                        state = State::kNoDisc;
                    } else if (sense.key == 2 && (sense.asc == 0x06 || sense.asc == 0x30)) {
                        state = State::kWrongDisc;
                    } else {
                        throw retry{nullptr, error.GetCode()};
                    }
                }
                break;
            case State::kWrongDisc:
                ReportStatus(imaging::kWaitingForDiscChange);
                IgnoringDriveErrors(&mt_fuji_recorder::Eject);
                if (sense.key == 2 && sense.asc == 0x06) {
                    Ask(imaging::kDiscUpsideDown);
                } else if (sense.key == 2 && sense.asc == 0x30) {
                    static const CorvoMessage* const kKinds[] = {
                        &imaging::kCannotRecordDisc, &imaging::kUnknownDiscFormat,
                        &imaging::kCannotRecordFormat, &imaging::kCleaningCartridge};
                    // Qualifiers 0..3 index kKinds. Above 3, the problem goes to HandleRetry as
                    // 0x23000 plus the qualifier.
                    if (sense.ascq > 3) throw retry{nullptr, 0x23000 + sense.ascq};
                    Ask(*kKinds[sense.ascq]);
                }
                state = State::kTest;
                break;
            case State::kBusy:
                ReportStatus(imaging::kWaitingForReady);
                // A drive that stays busy is polled only until the wait limit checked at the top
                // of the loop.
                Pause(settings_.poll_ms);
                state = State::kTest;
                break;
        }
    }
}

void DVDRTarget::ReportExpectedDuration(int64_t milliseconds) {
    if (StatusObject() != nullptr) StatusObject()->SetExpectedDuration(milliseconds);
}

void DVDRTarget::Start(bool test_write, int32_t reserved) {
    // The base start comes first; then the status thread runs and the duration estimate is
    // reported before the drive is set up.
    RealTimeTarget::Start(test_write, reserved);
    status_thread_->Resume();
    ReportExpectedDuration(ExpectedDurationMs(image_bytes_));
    Translated([&] {
        ReportStatus(imaging::kSettingWriteMode);
        recorder.SetWriteParameters(test_write, true);
        // The stamp is fourteen digits, year first, taken in UTC from utc_now when settings_
        // supply it, otherwise from the system clock.
        const std::time_t now = settings_.utc_now ? settings_.utc_now() : std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        ReportStatus(imaging::kSendingTimeStamp);
        recorder.SendTimeStamp(stamp);
        ReportStatus(imaging::kReservingZone);
        // sectors_to_write_ may already have been cut to the disc's free blocks in CheckMedium.
        recorder.ReserveTrack(sectors_to_write_);
    });
}

rt_stream* DVDRTarget::Stream() {
    // While headers are being stripped, writes go through strip_ into the real-time stream.
    return strip_ ? static_cast<rt_stream*>(strip_.get()) : RealTimeTarget::Stream();
}

void DVDRTarget::Finish() {
    Translated([&] {
        // gap is how far the written bytes run past the last whole sector, and the rest of that
        // sector is zero-filled. For example, 5000 bytes at 2048 leave a gap of 904, so 1144 zeros
        // follow.
        const int32_t size = sector_size_ > 0 ? sector_size_ : kSectorBytes;
        const int64_t gap = Stream()->GetWritePosition() % size;
        if (gap != 0) {
            int32_t done = 0;
            ThrowIfCorvoErr(Stream()->WriteZeros(static_cast<int32_t>(size - gap), &done));
        }
        RealTimeTarget::Finish();
        {
            std::lock_guard lock(close_mutex_);
            // A close failure kept by EndOfTransfer on the mover's thread surfaces here.
            if (close_error_) throw *close_error_;
        }
        // Close returns at once if EndOfTransfer already closed the session.
        Close();
        // Even though the padding filled the sector, a gap is still raised as an alignment error
        // once the session is closed.
        if (gap != 0) {
            DebugPrintf("ERROR: %lld byte gap at end of image", static_cast<long long>(gap));
            ThrowDVDErrMsg(imaging::kNotIntegralSectorSize.GetCode(),
                           "internal error: buffer/dvd-r alignment mismatch");
        }
    });
}

void DVDRTarget::Close() {
    std::lock_guard lock(close_mutex_);
    // closed_ under close_mutex_ makes the session close and eject run once, whether Close is
    // reached from the mover or from Finish.
    if (closed_) return;
    ReportStatus(imaging::kWritingLeadout);
    recorder.CloseSession(0, 0);
    ReportStatus(imaging::kEjectingDisk);
    IgnoringDriveErrors(&mt_fuji_recorder::Eject);
    ReportText("");
    closed_ = true;
}

void DVDRTarget::EndOfTransfer() {
    // Runs on the mover's thread: a failure is kept for Finish, never thrown through the mover.
    try {
        Close();
    } catch (const BR_X& error) {
        std::lock_guard lock(close_mutex_);
        close_error_ = error;
    }
}

void DVDRTarget::Cancel() {
    // The base cancel runs first, then the cancelling text is shown.
    RealTimeTarget::Cancel();
    ReportStatus(imaging::kCancelling);
}

}  // namespace lumora
