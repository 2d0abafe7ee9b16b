#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace lumora {

/// The level every consistency check of the library uses.
inline constexpr int32_t kAssertLevel = 128;

/// What a failed check does, as bits of the process-wide modes word; several may be set.
enum AssertionMode : uint32_t {
    kAssertLog = 1u << 0,       ///< write the "Assertion failed: ..." line to standard error
    kAssertCallback = 1u << 1,  ///< call the installed handler
    kAssertThrow = 1u << 2,     ///< throw AssertionException
    kAssertAbort = 1u << 3,     ///< end the process with exit status 3 (wins over throwing)
};

/// The library's default: log the line, then throw.
inline constexpr uint32_t kAssertDefaultModes = kAssertLog | kAssertThrow;

/// Receives a failed check when kAssertCallback is set.
using AssertionHandler = void (*)(const char* expression, const char* file, int32_t line,
                                  int32_t level);

/// The failed check, raised when kAssertThrow is set; what() is the "Assertion failed: ..." line.
class AssertionException : public std::logic_error {
  public:
    AssertionException(const std::string& report, std::string expression, std::string file,
                       int32_t line, int32_t level);
    const std::string& Expression() const { return expression_; }
    const std::string& File() const { return file_; }
    int32_t Line() const { return line_; }
    int32_t Level() const { return level_; }

  private:
    std::string expression_;
    std::string file_;
    int32_t line_;
    int32_t level_;
};

/// The process-wide assertion threshold (128).
int32_t AssertionThreshold();
/// True when the level is at or above the threshold.
bool AssertLevelEnabled(int32_t level);
/// The current modes word.
uint32_t AssertionModes();
/// Replaces the modes word; returns the previous one.
uint32_t SetAssertionModes(uint32_t modes);
/// Installs the handler called under kAssertCallback (null removes it); returns the previous one.
AssertionHandler SetAssertionHandler(AssertionHandler handler);

/// "Assertion failed: <expression>, FILE: <file>, LINE: <line>, LEVEL: <level>".
std::string FormatAssertion(const char* expression, const char* file, int32_t line, int32_t level);

/// Reports a failed check as the modes word says; returns only when neither throw nor abort is set.
void Assert(const char* expression, const char* file, int32_t line, int32_t level);

/// Reports a failed check that a fallback answer follows: the log line and the handler as the
/// modes word says, but it never throws and never ends the process.
void ReportFailedCheck(const char* expression, const char* file, int32_t line,
                       int32_t level = kAssertLevel);

}  // namespace lumora

/// Checks a condition at the library's level; a failure goes to lumora::Assert.
#define LUMORA_CHECK(condition)                                                       \
    do {                                                                              \
        if (::lumora::AssertLevelEnabled(::lumora::kAssertLevel) && !(condition)) {   \
            ::lumora::Assert(#condition, __FILE__, __LINE__, ::lumora::kAssertLevel); \
        }                                                                             \
    } while (0)
