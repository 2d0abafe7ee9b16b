/*
 * Runs one stream's filter net and passes delivered bytes to the outputs the stream owns, with
 * cache map bookkeeping around the run. Process loads and prepares the file's cache map before the
 * net when caching is on. Only after a completed run does it mark each registered cache node
 * complete, save the map and set processed_, so later calls return at once.
 */
#include "api/media_stream.h"

#include "api/media_file.h"
#include "api/progress_adapters.h"
#include "files/paths/path_strings.h"
#include "runtime/errors.h"
#include "tree/multi_node.h"

namespace lumora::MediaScript {

MediaStream::MediaStream(MediaFile* file)
    : file_(file),
      filterState_(std::make_unique<FilterStateAccessor>()),
      stateTree_(new AVTree("state")) {}

MediaStream::~MediaStream() = default;

void MediaStream::SetSourceFile(const std::string& path) {
    source_ = FileSpec(path);
}

std::string MediaStream::GetSourcePath() const {
    return source_.FullPath();
}

void MediaStream::AddOutput(std::unique_ptr<MediaStreamOutput> output) {
    outputs_.push_back(std::move(output));
}

void MediaStream::AddCacheData(AVTree* node) {
    cacheData_.emplace_back(node, existingRefLegal);
}

bool MediaStream::PassToOutputs(std::span<const uint8_t> data) {
    for (const auto& output : outputs_) {
        // A null entry raises instead of being skipped, so outputs earlier in the list have
        // already taken the data.
        if (!output) throw NullPtrReferenceError("Referencing NULL auto_ptr\n", -102);
        output->Accept(data);
    }
    return data.empty();
}

void MediaStream::Process() {
    if (processed_) return;
    if (progress_ != nullptr) {
        const std::string name = file_ ? FileNameOfPath(file_->GetPath()) : std::string();
        progress_->SetStatus("Processing " + name + " " + kind_, 0.0f);
    }
    if (caching_ && file_ != nullptr) {
        file_->LoadCacheMap();
        file_->PrepareCache();
    }
    MediaScriptTicklerImpl tickler(progress_);
    if (!net_.Process(ProgressRange(&tickler))) {
        // Stopped: what the filters kept is not whole, so it is neither marked complete nor
        // saved, and a later Process runs the net again.
        return;
    }
    for (const AVTreeNodeRef& node : cacheData_) {
        BasicCacheDataAccessor(node.AsTree()).SetCompleted(true);
    }
    if (caching_ && file_ != nullptr) file_->SaveCacheMap();
    processed_ = true;
}

}  // namespace lumora::MediaScript
