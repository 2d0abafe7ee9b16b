#pragma once

#include <string>

#include "streams/stream_channel.h"

namespace lumora {

/// A stream_channel over a POSIX file descriptor, owned and closed by the channel.
class posix_stream_channel : public stream_channel {
  public:
    /// How Open treats a file that is missing or present.
    enum class Mode { kRead, kReadWrite, kCreateReadWrite };

    ~posix_stream_channel() override;

    /// Opens path; a missing file is created only with kCreateReadWrite. Answers 0 or a
    /// file-layer code.
    int Open(const std::string& path, Mode mode);
    /// Closes the descriptor; answers the close error, if any.
    int Close();

    int ReadAt(int64_t position, void* buffer, int32_t length, int32_t* got) override;
    int WriteAt(int64_t position, const void* buffer, int32_t length) override;
    int GetEof(int64_t* end) override;
    int SetEof(int64_t end) override;
    int QueryState() override { return descriptor_ >= 0 ? 1 : 0; }

  private:
    int descriptor_ = -1;
};

/// The file-layer code for an errno value; never 0. reading selects the read or write I/O code.
int FileCodeFromErrno(int error, bool reading);

}  // namespace lumora
