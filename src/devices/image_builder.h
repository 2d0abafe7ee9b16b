// The image builder driver: one recording job from an authoring script and a built volume
// folder to a closed DVD-R.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accessors/lumora_accessor.h"
#include "build/media_script_progress.h"
#include "build/stop_exceptions.h"
#include "devices/device_address.h"
#include "devices/dvdr_target.h"
#include "devices/recording_progress.h"
#include "files/paths/file_location.h"
#include "imaging/dvd_imager.h"
#include "imaging/image_target.h"
#include "tree/avtree.h"

namespace lumora {

/// The stop the caller asked for through its progress callback; the export answers -2.
class transfer_aborted : public CancelException {
  public:
    const char* what() const noexcept override { return "Transfer Aborted"; }
};

/// The stages of a recording into any image target: map, validate, preroll, write, postroll;
/// progress goes to the caller's progress object, whose stop answer ends the job at the next
/// check.
class DVDImageBuilderQuenta : public imaging::DVDImager {
  public:
    /// Parses the script (an empty path: the default skeleton "DefaultLM"); an unreadable
    /// script raises 'DVer' -19025 naming the path. progress may be null.
    DVDImageBuilderQuenta(const std::string& script_path, const std::string& volume_folder,
                          MediaScript::Progress* progress);
    ~DVDImageBuilderQuenta() override;

    /// Every change of the status reaches the caller through UpdateStatus.
    void Update() override { UpdateStatus(); }
    /// The imager's cancellation check is the abort check.
    void CheckCancel() override { CheckAbort(); }
    /// Sets the amount done only.
    void ReportByteCount(uint64_t bytes) override;
    /// Sets the status text only.
    void ReportStatusText(const std::string& text) override;

    /// Records the image.
    virtual void Run() = 0;
    using imaging::DVDImager::WriteImage;
    /// Builds the image map and writes the image into the target, stage by stage.
    virtual void WriteImage(ImageTarget& target, bool test_write);
    /// Reports the current text and percent to the progress object when they changed.
    void UpdateStatus();
    /// Raises transfer_aborted once the caller answered stop or the status was cancelled.
    void CheckAbort();
    /// The authoring script.
    CLumoraAccessor& Script() { return accessor_; }

  private:
    RecordingProgress progress_;
    AVTreeNodeRef tree_;
    CLumoraAccessor accessor_;
    FileSpec volume_folder_;
};

/// The recording job onto the accepted recorder at an address.
class DVDRecImageBuilderQuenta : public DVDImageBuilderQuenta {
  public:
    /// The job; test_write makes the recorder only simulate the recording.
    DVDRecImageBuilderQuenta(const std::string& script_path, const std::string& volume_folder,
                             const block_device::address& device_address, bool test_write,
                             MediaScript::Progress* progress, dvdr_wait_settings settings = {});
    /// Stops the status thread before anything it reads goes.
    ~DVDRecImageBuilderQuenta() override;

    /// Opens the recorder, records through a DVD-R target with a ring of 128 KiB and, on a stop
    /// or an error, drops what the ring still holds and leaves the disc unclosed.
    void Run() override;

  private:
    class StatusThread;

    block_device::address address_;
    bool test_write_;
    dvdr_wait_settings settings_;
    std::unique_ptr<StatusThread> status_thread_;
};

}  // namespace lumora
