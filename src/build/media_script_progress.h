// The progress interface through which the build objects report to whoever runs them.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumora::MediaScript {

/// Receives status texts and fractions of work done; a report answers whether to stop.
class Progress {
  public:
    virtual ~Progress() = default;
    /// Announces a phase of the work by number; nothing in the library relies on an answer.
    virtual void SetPhase(int32_t /*phase*/) {}
    /// Whether the receiver shows the phase of that number; false unless a receiver says so.
    virtual bool ShowsPhase(int32_t /*phase*/) const { return false; }
    /// A status text with a fraction to show beside it.
    virtual void SetStatus(std::string_view text, float value) = 0;
    /// The fraction (0 to 1) of the work done; true when the caller asks the work to stop.
    virtual bool Report(float fraction) = 0;

    /// SetStatus under the name some callers use.
    void ReportText(std::string_view text, float value) { SetStatus(text, value); }
};

}  // namespace lumora::MediaScript
