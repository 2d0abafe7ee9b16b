// The video encoder core's failure and the check that raises it.
#pragma once

#include <stdexcept>
#include <string>

namespace lumora {

/// The video encoder core's failure: a message with the source file and line of the check.
class simple_exception : public std::runtime_error {
  public:
    simple_exception(const std::string& message, const char* file, int line)
        : std::runtime_error(message), file_(file), line_(line) {}

    /// The source file of the failed check.
    const char* File() const { return file_; }
    /// The source line of the failed check.
    int Line() const { return line_; }

  private:
    const char* file_;
    int line_;
};

/// Raises the core's failure with the message.
[[noreturn]] inline void EncoderError(const std::string& message, const char* file, int line) {
    throw simple_exception(message, file, line);
}

}  // namespace lumora

#define LUMORA_ENCODER_ERROR(message) ::lumora::EncoderError((message), __FILE__, __LINE__)
