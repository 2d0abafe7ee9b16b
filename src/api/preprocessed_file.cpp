/*
 * Gives a session file ownership of its preprocessed streams. NewVideoStream and NewAudioStream
 * create a stream bound to this file, give it the file's path as its source and keep it in a
 * unique_ptr list. The collect methods hand out raw pointers that stay valid only until
 * DeleteStreams or the destructor clears the lists.
 */
#include "api/preprocessed_file.h"

namespace lumora::MediaScript {

PreprocessedFile::~PreprocessedFile() {
    DeleteStreams();
}

bool PreprocessedFile::CollectVideoStreams(std::vector<VideoStream*>& streams) const {
    for (const auto& stream : videoStreams_) streams.push_back(stream.get());
    // Pointers are appended after whatever the caller's vector already holds, and the answer
    // reflects only this file's list.
    return !videoStreams_.empty();
}

bool PreprocessedFile::CollectAudioStreams(std::vector<AudioStream*>& streams) const {
    for (const auto& stream : audioStreams_) streams.push_back(stream.get());
    return !audioStreams_.empty();
}

PreprocessedVideoStream* PreprocessedFile::NewVideoStream() {
    auto stream = std::make_unique<PreprocessedVideoStream>(this);
    stream->SetSourceFile(GetPath());
    videoStreams_.push_back(std::move(stream));
    return videoStreams_.back().get();
}

PreprocessedAudioStream* PreprocessedFile::NewAudioStream() {
    auto stream = std::make_unique<PreprocessedAudioStream>(this);
    stream->SetSourceFile(GetPath());
    audioStreams_.push_back(std::move(stream));
    return audioStreams_.back().get();
}

void PreprocessedFile::DeleteStreams() {
    videoStreams_.clear();
    audioStreams_.clear();
}

}  // namespace lumora::MediaScript
