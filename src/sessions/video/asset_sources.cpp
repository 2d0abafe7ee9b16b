/*
 * Converts the source records of a motion-video stream between objects and the element trees of
 * the stream tree's "SourceArray". Source reads and writes the common keys, TapeSource differs
 * only in reporting type 1, and DiskSource adds a "Path" key and type 2. SourceList loads the
 * array into owned objects, choosing the class from each element's "Type" key, and writes them
 * back by emptying the array and appending one element per object, so list order and array order
 * match. Every record is written with version 1 and compatible version 1, and reading refuses an
 * element whose compatible version is above 1.
 */
#include "sessions/video/asset_sources.h"

#include "runtime/errors.h"
#include "sessions/video_parsers/video_codes.h"
#include "tree/multi_node.h"

namespace lumora {

namespace {

// Returns the element unchanged so it can sit inside the delegating constructor's first argument.
// An element without "CompatibleVersion" is accepted, and one with 2 or more raises kSourceTooNew.
const AVTree& CheckedVersion(const AVTree& element) {
    if (const AVTreeNode* compatible = element.FindChild("CompatibleVersion");
        compatible != nullptr && compatible->GetInt() > 1) {
        ThrowIfDVDErrMsg(video_code::kSourceTooNew,
                         "Source version on disk is newer than code allows");
    }
    return element;
}

// Adds an empty "SourceArray" when the stream tree has none. A child of that name that is not an
// array raises instead of being replaced.
AVTreeArray* SourceArray(AVTree& streamTree) {
    AVTreeNode* existing = streamTree.FindChild("SourceArray");
    if (existing != nullptr) {
        return ThrowIfNilMsg(AsArray(existing), "Failed to set source array in tree.");
    }
    return streamTree.GetOrAddArray("SourceArray");
}

}  // namespace

Source::Source(std::string name, double streamStart, double sourceStart, double duration,
               int32_t tcMode)
    : name_(std::move(name)),
      streamStart_(streamStart),
      sourceStart_(sourceStart),
      duration_(duration),
      tcMode_(tcMode) {}

Source::Source(const Source& other)
    : Source(other.GetName(), other.GetStreamStart(), other.GetSourceStart(), other.GetDuration(),
             other.GetTCMode()) {}

// CheckedVersion runs while the first argument is evaluated, so a too-new record fails before the
// other keys are read. Get on a missing key raises the tree's error.
Source::Source(const AVTree& element)
    : Source(CheckedVersion(element).Get("Name")->GetString(),
             element.Get("StreamStart")->GetDouble(), element.Get("SourceStart")->GetDouble(),
             element.Get("Duration")->GetDouble(), element.Get("TCMode")->GetInt()) {}

Source::~Source() = default;

void Source::Write(AVTree& element) const {
    element.SetString("Name", GetName());
    element.SetDouble("StreamStart", GetStreamStart());
    element.SetDouble("SourceStart", GetSourceStart());
    element.SetDouble("Duration", GetDuration());
    element.SetLong("TCMode", GetTCMode());
    // Type comes from the virtual GetType so that Load can rebuild the same class: 0 is a plain
    // source, 1 a tape source and 2 a disk source.
    element.SetLong("Type", GetType());
    element.SetLong("Version", 1);
    element.SetLong("CompatibleVersion", 1);
}

// Only source time codes are compared, not stream starts. Two equal starts give false in both
// directions.
bool Source::IsEarlierThan(const Source& other) const {
    return other.GetSourceStart() > GetSourceStart();
}

DiskSource::DiskSource(const Source& source, std::string path)
    : Source(source), path_(std::move(path)) {}

DiskSource::DiskSource(const AVTree& element)
    : Source(element), path_(element.Get("Path")->GetString()) {}

void DiskSource::Write(AVTree& element) const {
    Source::Write(element);
    element.SetString("Path", path_);
}

SourceList::SourceList(AVTree& streamTree) {
    Load(streamTree, false);
}

SourceList::~SourceList() {
    Clear();
}

// The array is fetched before the list is cleared, so a failure to get it leaves the list
// unchanged. A non-tree element raises partway through, after the earlier elements have already
// been appended.
void SourceList::Load(AVTree& streamTree, bool keepExisting) {
    const AVTreeArray* array = SourceArray(streamTree);
    if (!keepExisting) Clear();
    for (size_t index = 0; index < array->Count(); ++index) {
        const AVTree* element =
            ThrowIfNilMsg(AsTree(array->GetChild(index)), "Failed to set source array in tree.");
        const AVTreeNode* type = element->FindChild("Type");
        // An element with no "Type" key, or with an unknown type, becomes a plain Source.
        switch (type != nullptr ? type->GetInt() : 0) {
            case 1:
                sources_.push_back(std::make_unique<TapeSource>(*element));
                break;
            case 2:
                sources_.push_back(std::make_unique<DiskSource>(*element));
                break;
            default:
                sources_.push_back(std::make_unique<Source>(*element));
                break;
        }
    }
}

void SourceList::AddTapeSource(const Source& source, bool keepExisting) {
    if (!keepExisting) Clear();
    // The copy is always a tape source, whatever the argument's own class, so a DiskSource's path
    // is not kept.
    sources_.push_back(std::make_unique<TapeSource>(source));
}

void SourceList::Write(AVTree& streamTree) const {
    // The array is rewritten whole: appending would repeat every record on each reparse.
    AVTreeArray* array = SourceArray(streamTree);
    while (array->Count() != 0) array->EraseChildAt(array->Count() - 1);
    // Each source writes into a new element appended at the end.
    for (const auto& source : sources_) source->Write(*array->AppendTree());
}

void SourceList::Clear() {
    sources_.clear();
}

}  // namespace lumora
