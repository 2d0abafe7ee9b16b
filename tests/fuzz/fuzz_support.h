// What the harnesses share: silence for the library's diagnostics, and a scratch folder of the
// process for the readers that take a path.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "runtime/alerts.h"
#include "runtime/assertion.h"

namespace lumora::fuzz {

/// Turns every diagnostic channel of the library off: debug lines (which then reach no one, so
/// that none is even formatted), alerts and the logged line of a failed consistency check (which
/// still throws).
inline void Silence() {
    static const bool done = [] {
        ::unsetenv("LUMORA_DEBUG");
        SetAlertHandler([](const AlertRequest&) { return kAlertCancel; });
        SetAssertionModes(kAssertThrow);
        return true;
    }();
    (void)done;
}

/// Bytes and modification time (seconds since 1970) of the media file that the session harness
/// puts beside a video stream file, and that the seeds' stream files describe.
inline constexpr size_t kMediaBytes = 65536;
inline constexpr time_t kMediaTime = 1000000000;

/// A folder of this process under the temporary folder, removed when the process ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
        root_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The path of a name inside the folder.
    std::string PathOf(const std::string& name) const { return (root_ / name).string(); }

    /// Writes the bytes as the file name (replacing it) and answers its path.
    std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
        const std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) __builtin_trap();
        return path;
    }

    /// Removes everything inside the folder, keeping the folder.
    void Empty() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(root_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

  private:
    std::filesystem::path root_;
};

/// The process's scratch folder.
inline const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

/// An output stream that keeps nothing.
class NullStream : public std::ostream {
  public:
    NullStream() : std::ostream(&buffer_) {}

  private:
    class Discard : public std::streambuf {
      protected:
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
    };
    Discard buffer_;
};

}  // namespace lumora::fuzz
