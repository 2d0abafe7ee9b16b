#include "files/paths/temp_file.h"

#include <cstdio>

#include "runtime/errors.h"

namespace lumora {

TempFile::TempFile(const std::string& path, std::ios::openmode mode)
    : stream_(std::make_unique<std::ofstream>(path, mode)), path_(path) {
    if (!stream_->is_open()) {
        stream_.reset();
        ThrowBRErrMsg(2, "Couldn't open temp file.");
    }
}

TempFile::~TempFile() {
    // Closed first, so that the removal finds no open stream on the file.
    stream_->close();
    stream_.reset();
    std::remove(path_.c_str());
}

FileDeleter::~FileDeleter() {
    std::remove(path_.c_str());
}

}  // namespace lumora
