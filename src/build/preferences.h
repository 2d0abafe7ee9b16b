// The diagnostic settings of a build: build-log level, debug categories and plan dumps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace lumora {

class AVTree;

/// The preferences of the format server. Never read from a file: every object carries the
/// defaults unless a caller changes them. The document "prefs" is written only to a path the
/// caller sets, on construction and again on destruction.
class FormatServerPrefs {
  public:
    static constexpr uint32_t kVersion = 8;
    static constexpr size_t kDebugChoiceCount = 68;
    static constexpr size_t kPlanChoiceCount = 16;

    /// The defaults; with a path the document is written there at once.
    explicit FormatServerPrefs(std::string file_path = {});
    /// Writes the document once more when a path is set.
    ~FormatServerPrefs();
    FormatServerPrefs(const FormatServerPrefs&) = delete;
    FormatServerPrefs& operator=(const FormatServerPrefs&) = delete;

    /// Ticks per minute 0, log level 1, nothing written to the image, every choice off.
    void SetDefaults();
    /// Writes the document "prefs" as AVTree text to the set path (truncating); does nothing
    /// without a path; a file that cannot be written completely is removed and skipped.
    void Write() const;
    /// The document "prefs": Version, TicksPerMinute, LogLevel, WriteToImage, DebugChoices,
    /// PlanChoices.
    std::unique_ptr<AVTree> MakeDocument() const;

    const std::string& GetFilePath() const { return file_path_; }
    void SetFilePath(std::string path) { file_path_ = std::move(path); }
    uint32_t GetTicksPerMinute() const { return ticks_per_minute_; }
    void SetTicksPerMinute(uint32_t ticks) { ticks_per_minute_ = ticks; }
    uint32_t GetLogLevel() const { return log_level_; }
    void SetLogLevel(uint32_t level) { log_level_ = level; }
    bool GetWriteToImage() const { return write_to_image_; }
    void SetWriteToImage(bool on) { write_to_image_ = on; }
    /// Whether debug category 0 to 67 is on; false for any other number.
    bool GetDebugChoice(size_t category) const;
    /// Switches debug category 0 to 67; other numbers are ignored.
    void SetDebugChoice(size_t category, bool on);
    /// Whether plan dump 0 to 15 is on; false for any other number.
    bool GetPlanChoice(size_t choice) const;
    /// Switches plan dump 0 to 15; other numbers are ignored.
    void SetPlanChoice(size_t choice, bool on);

  private:
    uint32_t ticks_per_minute_ = 0;
    uint32_t log_level_ = 1;
    std::array<bool, kDebugChoiceCount> debug_choices_{};
    std::array<bool, kPlanChoiceCount> plan_choices_{};
    bool write_to_image_ = false;
    std::string file_path_;
};

}  // namespace lumora
