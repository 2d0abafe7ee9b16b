/*
 * Builds a disc image in two calls. BuildImageMap fills a fresh image script from the authoring
 * script, adds the volume and ROM data folders as sources, scans them into a new directory tree
 * and has the UDF builder lay it out. WriteImage then streams that laid-out tree. The imager is
 * also the status object: each report goes to the parent first when there is one and is echoed to
 * the diagnostics sink.
 */
#include "imaging/dvd_imager.h"

#include "imaging/image_script_fill.h"
#include "imaging/imaging_messages.h"
#include "imaging/tree_scanner.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"
#include "schema/image_editors.h"

namespace lumora::imaging {

namespace {

// Whether the script's sources already hold a folder reference to the folder.
bool HasSourceFolder(Image::ImageScript& script, const FileSpec& folder) {
    Image::ImageFolders folders = script.Source().Folders();
    for (size_t i = 0; i < folders.GetCount(); ++i) {
        Image::FileDescriptor record = folders.At(i);
        // Unusable records are never compared, so they cannot count as a match.
        if (record.IsUsable() && record.GetFileSpec(FileSpec()).IsSame(folder)) return true;
    }
    return false;
}

}  // namespace

DVDImager::DVDImager(DVDImager* parent)
    : parent_(parent), tree_(new AVTree("")), root_(tree_.AsTree(), tree_.AsTree()) {
    // The builder reports to the parent when there is one, otherwise to this imager.
    builder_ = std::make_unique<UDFBuilder>(
        parent != nullptr ? static_cast<CorvoStatus*>(parent) : this, nullptr);
}

DVDImager::~DVDImager() = default;

void DVDImager::CheckCancel() {
    // With a parent, only the parent's cancel state counts; this imager's own is not checked.
    if (parent_ != nullptr) {
        parent_->CheckCancel();
        return;
    }
    if (IsCancelled()) kUserCancel.Raise({});
}

void DVDImager::BuildImageMap(CLumoraAccessor scriptAccessor, const FileSpec* volumeFolder,
                              const FileSpec* romDataFolder, uint64_t& imageSize) {
    AVTreeNodeRef imageTree(new AVTree("ImageScript"));
    Image::ImageScript image(EditorRecord(imageTree.AsTree(), imageTree.AsTree(), {}));
    ImageScriptFromAuthoringScript(image, scriptAccessor, 0);
    if (volumeFolder != nullptr) {
        // The volume folder is appended with no duplicate check.
        image.Source().Folders().Append().SetFile(*volumeFolder, FileSpec());
    }
    // The script's own ROM data folder is already a source; a folder given here joins it only
    // when it is another one, and one that does not exist is an error, not a silent skip.
    if (romDataFolder != nullptr) {
        if (!romDataFolder->IsValid() || !romDataFolder->Exists()) {
            kRomFolderMissing.Raise(romDataFolder->FullPath());
        }
        if (!HasSourceFolder(image, *romDataFolder)) {
            image.Source().Folders().Append().SetFile(*romDataFolder, FileSpec());
        }
    }
    ReportMessage(kBuildingImageMap);
    // Zeroed before the check below, so the caller sees 0 when the build raises.
    imageSize = 0;
    if (volumeFolder == nullptr && romDataFolder == nullptr) kNoFilesInImage.Raise({});

    // Each build starts from a new empty tree, so entries of an earlier build are dropped and
    // root_ is rebuilt on it.
    tree_ = AVTreeNodeRef(new AVTree(""));
    root_ = ImagerLib::DirEntryInfo(tree_.AsTree(), tree_.AsTree());
    {
        // The scanner lives only in this block, so it is gone before layout starts.
        TreeScanner scanner(root_, this, true);
        scanner.ScanSources(image.Source().Folders());
    }
    builder_->BuildImageMap(root_, image);
    // Read back from the script's info after layout; WriteImage uses it as the progress total.
    imageSize_ = image.Info().GetTransferByteCount();
    imageSize = imageSize_;
}

void DVDImager::WriteImage(rt_stream& stream) {
    ReportMessage(kWritingImageFile);
    // Both this imager and the parent get the total, since ReportByteCount sets the amount done on
    // both.
    if (parent_ != nullptr) parent_->SetTotal(static_cast<int64_t>(imageSize_));
    SetTotal(static_cast<int64_t>(imageSize_));
    builder_->WriteImage(root_, stream);
}

void DVDImager::ReportByteCount(uint64_t bytes) {
    if (parent_ != nullptr) parent_->ReportByteCount(bytes);
    SetDone(static_cast<int64_t>(bytes));
    WriteDiagnostics(std::to_string(bytes) + " bytes\n");
}

void DVDImager::ReportStatusText(const std::string& text) {
    if (parent_ != nullptr) parent_->ReportStatusText(text);
    SetText(text);
    WriteDiagnostics(text + "\n");
}

void DVDImager::ReportMessage(const CorvoMessage& message) {
    if (parent_ != nullptr) parent_->ReportMessage(message);
    SetMessage(message);
    WriteDiagnostics(std::string(message.GetText()) + "\n");
}

}  // namespace lumora::imaging
