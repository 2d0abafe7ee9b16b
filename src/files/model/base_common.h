#pragma once

#include <cstdint>
#include <source_location>
#include <string>

namespace lumora {

/// Writes the file layer's report of a failed status (an 'MFer' error line on the debug channel).
void ReportMofsStatus(int32_t code);

/// Holds the raw operating-system error of the last failed system call.
class BASE_OS_SPECIFIC {
  public:
    /// The raw error (errno) of the last failed system call, 0 when none failed.
    int32_t osRetval() const { return OSRetval; }

    /// Records the raw error of a failed system call.
    void setOSRetval(int32_t error) { OSRetval = error; }

  protected:
    int32_t OSRetval = 0;
};

/// Root of every file-layer object: last status, reference count and quiet flag.
class BASE_COMMON : public BASE_OS_SPECIFIC {
  public:
    BASE_COMMON() = default;
    BASE_COMMON(const BASE_COMMON&) = delete;
    BASE_COMMON& operator=(const BASE_COMMON&) = delete;
    virtual ~BASE_COMMON();

    /// Records a status, reports it unless quiet or 0/-16019/-16049, and answers it.
    virtual int32_t setError(int32_t code, bool quiet = false);

    /// 0 when the object can be used, else the code that says why not.
    virtual int32_t checkValid() = 0;

    /// Drops one reference and answers the new count.
    virtual int32_t release();

    /// Adds one reference (handles and owning objects call this directly).
    void retain() { ++fnoAccessors; }

    /// The number of references held on the object.
    int32_t accessors() const { return fnoAccessors; }

    /// The status of the last operation.
    int32_t lastStatus() const { return retval; }

    /// Whether reports and "not implemented" notes of the object are suppressed.
    bool isQuiet() const { return quiet_; }

    /// Suppresses or allows the object's reports.
    void setQuiet(bool quiet) { quiet_ = quiet; }

  protected:
    /// Runs checkValid, stores its answer and reports it when it is not 0.
    int32_t validate();

    /// Writes the "not implemented" note (unless quiet) and answers setError(-16063).
    int32_t notImplemented(const char* operation,
                           std::source_location where = std::source_location::current());

    /// The type name that "not implemented" notes and dumps show for the object.
    virtual const char* typeName() const = 0;

    int32_t retval = 0;
    int32_t fnoAccessors = 0;

  private:
    bool quiet_ = false;
};

/// Drops one reference of the object and destroys it when no reference is left.
void ReleaseObject(BASE_COMMON* object);

/// The source file's path from its subsystem folder on ("files/model/base_volume.cpp").
const char* SourceFileLabel(const char* path);

/// Formats the indent of a dump line (at most 255 spaces).
std::string DumpIndent(int32_t indent);
/// A 32-bit value as dumps show it: "0x" and eight hexadecimal digits.
std::string DumpHex(uint32_t value);

}  // namespace lumora
