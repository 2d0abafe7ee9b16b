// The imager: turns an authoring script and a built volume folder into a disc image.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "accessors/lumora_accessor.h"
#include "files/paths/file_location.h"
#include "imaging/dir_entry_info.h"
#include "imaging/udf_builder.h"
#include "runtime/status.h"
#include "streams/rt_stream.h"
#include "tree/avtree.h"

namespace lumora::imaging {

/// Owns the image's directory tree and its layout engine, and is the status object that the
/// scanner, the layout engine and the image targets report to.
class DVDImager : public CorvoStatus {
  public:
    /// An imager with an empty tree; every status change also goes to the parent (may be null).
    explicit DVDImager(DVDImager* parent = nullptr);
    ~DVDImager() override;
    DVDImager(const DVDImager&) = delete;
    DVDImager& operator=(const DVDImager&) = delete;

    /// Raises 'DVer' -19012 "User cancel" once a stop was asked (the parent's check with one).
    void CheckCancel() override;

    /// Fills an image script from the authoring script, scans the volume folder and the ROM
    /// data folder (either may be null) into the tree and lays the image out; imageSize
    /// receives the image's bytes.
    virtual void BuildImageMap(CLumoraAccessor scriptAccessor, const FileSpec* volumeFolder,
                               const FileSpec* romDataFolder, uint64_t& imageSize);
    /// Writes the image laid out by the last BuildImageMap into the stream.
    virtual void WriteImage(rt_stream& stream);
    /// Sets the amount done and writes the count and " bytes" to the diagnostics sink.
    virtual void ReportByteCount(uint64_t bytes);
    /// Sets the status text and writes it to the diagnostics sink.
    virtual void ReportStatusText(const std::string& text);
    /// Sets the status message and writes its built-in text to the diagnostics sink.
    virtual void ReportMessage(const CorvoMessage& message);

    /// The image's "now" (seconds since 1970) instead of the system clock, so that one folder
    /// imaged twice gives the same bytes.
    void SetNow(std::time_t now) { builder_->SetNow(now); }
    /// The root of the image's directory tree.
    ImagerLib::DirEntryInfo RootEntry() const { return root_; }
    /// The layout engine.
    UDFBuilder& Builder() { return *builder_; }
    /// The image size of the last BuildImageMap.
    uint64_t ImageSize() const { return imageSize_; }

  private:
    std::unique_ptr<UDFBuilder> builder_;
    uint64_t imageSize_ = 0;
    DVDImager* parent_;
    AVTreeNodeRef tree_;
    ImagerLib::DirEntryInfo root_;
};

}  // namespace lumora::imaging
