/*
 * Runs one recording job from an authoring script and a volume folder onto an image target.
 * LoadScript turns the script path into a tree, or into a default tree for an empty path, and the
 * builder's accessor reads that tree. WriteImage moves the target through Begin, Start, Stream and
 * Finish, setting a status text before each stage and checking for a stop after each one.
 * DVDRecImageBuilderQuenta runs this against a DVDRTarget on a SCSI device while a background
 * thread pushes status updates at a fixed interval. On any failure it cancels the target before
 * the error propagates.
 */
#include "devices/image_builder.h"

#include <filesystem>
#include <fstream>

#include "devices/abort_check_rt_stream.h"
#include "imaging/imaging_messages.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "runtime/threads.h"
#include "tree/text_parser.h"

namespace lumora {

namespace {
// 0x20000 bytes is 128 KiB, the ring size each DVDRTarget is built with.
constexpr int32_t kRingBytes = 0x20000;
constexpr int32_t kSectorBytes = 2048;
// "The script cannot be opened".
constexpr int32_t kScriptNotReadable = -19025;

[[noreturn]] void RaiseScriptNotReadable(const std::string& path) {
    throw BR_X(kDomainDVD, kScriptNotReadable, "The script \"" + path + "\" cannot be read.");
}

// Every failure (a missing path, a directory, an unopenable file, a parse that yields no tree)
// raises the same -19025 error, so callers cannot tell them apart.
AVTreeNodeRef LoadScript(const std::string& path) {
    if (path.empty()) {
        AVTreeNodeRef tree(new AVTree("DefaultLM"));
        CLumoraAccessor(tree.AsTree()).InitDefaultScript();
        return tree;
    }
    // Passing an error_code makes is_regular_file report false for a missing or inaccessible path
    // instead of throwing filesystem_error.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) RaiseScriptNotReadable(path);
    std::ifstream in(path);
    if (!in) RaiseScriptNotReadable(path);
    AVTreeNodeRef tree(ParseAVTree(in));
    if (tree.AsTree() == nullptr) RaiseScriptNotReadable(path);
    return tree;
}
}  // namespace

// accessor_ is built from tree_.AsTree(), so tree_ must stay declared before accessor_; otherwise
// the accessor would read a tree that is not yet loaded.
DVDImageBuilderQuenta::DVDImageBuilderQuenta(const std::string& script_path,
                                             const std::string& volume_folder,
                                             MediaScript::Progress* progress)
    : progress_(progress),
      tree_(LoadScript(script_path)),
      accessor_(tree_.AsTree()),
      volume_folder_(volume_folder) {}

DVDImageBuilderQuenta::~DVDImageBuilderQuenta() = default;

void DVDImageBuilderQuenta::ReportByteCount(uint64_t bytes) {
    SetDone(static_cast<int64_t>(bytes));
}

void DVDImageBuilderQuenta::ReportStatusText(const std::string& text) {
    SetText(text);
}

void DVDImageBuilderQuenta::UpdateStatus() {
    progress_.Update(GetText(), GetPercent());
}

// The progress stop answer and the status's own cancellation both end the job by unwinding through
// whichever stage is running.
void DVDImageBuilderQuenta::CheckAbort() {
    if (progress_.StopRequested() || IsCancelled()) {
        DebugOutput("Transfer Aborted");
        throw transfer_aborted();
    }
}

void DVDImageBuilderQuenta::WriteImage(ImageTarget& target, bool test_write) {
    ReportStatusText("Building Image Map");
    const std::string rom_path = accessor_.GetDvdROMPath();
    const FileSpec rom_folder(rom_path);
    uint64_t image_size = 0;
    // An empty ROM path passes null, so no ROM folder is mapped; image_size is filled in by the
    // call.
    BuildImageMap(accessor_, &volume_folder_, rom_path.empty() ? nullptr : &rom_folder, image_size);
    // The recorder takes 2048-byte sectors only: headers would be burned onto the disc.
    if (Builder().SectorHeaders()) {
        imaging::kNotIntegralSectorSize.Raise("the image is laid out with sector headers");
    }
    // The total is set before Begin so the percent reported during validation and writing has a
    // denominator.
    SetTotal(static_cast<int64_t>(image_size));
    CheckAbort();

    ReportStatusText("validating media");
    target.Begin(image_size, 0, kSectorBytes);
    CheckAbort();

    ReportStatusText("preroll");
    target.Start(test_write, 0);
    CheckAbort();

    // The wrapper runs CheckAbort from inside the stream, so a stop can also end the job in the
    // middle of the image write, not only between stages.
    abort_check_rt_stream checked(target.Stream(), [this] { CheckAbort(); });
    imaging::DVDImager::WriteImage(checked);
    CheckAbort();

    ReportStatusText("postroll");
    target.Finish();
    CheckAbort();
}

// Asks the builder for a status update once an interval until the builder goes.
class DVDRecImageBuilderQuenta::StatusThread : public CorvoThread {
  public:
    StatusThread(DVDImageBuilderQuenta& builder, uint32_t interval_ms)
        : builder_(builder), interval_ms_(interval_ms) {}
    // Keeps asking the thread to stop, one second per try, so the destructor blocks until Run has
    // returned.
    ~StatusThread() override {
        while (!StopAndWait(1000)) {
        }
    }

  protected:
    // The first update comes one interval after Resume; SleepUnlessStopped returning false ends
    // the loop.
    void Run() override {
        while (SleepUnlessStopped(interval_ms_)) builder_.UpdateStatus();
    }

  private:
    DVDImageBuilderQuenta& builder_;
    uint32_t interval_ms_;
};

DVDRecImageBuilderQuenta::DVDRecImageBuilderQuenta(const std::string& script_path,
                                                   const std::string& volume_folder,
                                                   const block_device::address& device_address,
                                                   bool test_write, MediaScript::Progress* progress,
                                                   dvdr_wait_settings settings)
    : DVDImageBuilderQuenta(script_path, volume_folder, progress),
      address_(device_address),
      test_write_(test_write),
      settings_(std::move(settings)),
      status_thread_(std::make_unique<StatusThread>(*this, settings_.status_interval_ms)) {}

// Resetting here stops the thread before any member or base it reaches through builder_ is
// destroyed.
DVDRecImageBuilderQuenta::~DVDRecImageBuilderQuenta() {
    status_thread_.reset();
}

void DVDRecImageBuilderQuenta::Run() {
    status_thread_->Resume();
    block_device::scsi_device device(address_);
    // target is declared after device, so it is destroyed first and never outlives the device it
    // points to.
    DVDRTarget target(&device, this, kRingBytes, settings_);
    try {
        WriteImage(target, test_write_);
    } catch (const BR_X& error) {
        // Cancel runs before the error is translated, so the disc is left unclosed whichever way
        // the error leaves.
        target.Cancel();
        target.RaiseTranslated(error);
    } catch (...) {
        target.Cancel();
        throw;
    }
}

}  // namespace lumora
