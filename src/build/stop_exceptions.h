// The two exceptions that end work because the caller asked it to stop.
#pragma once

#include <cstdint>
#include <exception>

namespace lumora {

/// Raised by a work step whose progress report was answered with a stop.
class CancelException : public std::exception {
  public:
    CancelException() = default;
    const char* what() const noexcept override { return "Cancelled"; }
};

/// Raised by the build's feedback when a stage start or progress report is answered with a stop.
/// It is deliberately not a std::exception, so that code which wraps standard errors into coded
/// ones (the planners) lets a stop pass unchanged.
class CControlException {
  public:
    CControlException() = default;
    /// Always 0: a stop, not an error.
    int32_t GetCode() const { return code_; }

  private:
    int32_t code_ = 0;
};

}  // namespace lumora
