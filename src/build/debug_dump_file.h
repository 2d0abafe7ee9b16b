// The plan dump files ("SessionFileMgr_1.out" to "NavStructure_1.out"): snapshots of the plan.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace lumora {

class FormatServerPrefs;

/// Selects no dump file.
inline constexpr int32_t kNoDumpChoice = 16;

/// A scope that selects a plan dump for as long as it lives: when the choice is on, its file is
/// created anew in the dump folder; the scope closes it and restores the choice it replaced when
/// it ends, also when an exception passes.
class DebugDumpFile {
  public:
    /// Starts a scope at the choice.
    explicit DebugDumpFile(int32_t choice);
    /// Starts a scope at the choice and, when enabled, writes the title and a new line.
    DebugDumpFile(int32_t choice, std::string_view title);
    ~DebugDumpFile();
    DebugDumpFile(const DebugDumpFile&) = delete;
    DebugDumpFile& operator=(const DebugDumpFile&) = delete;

    /// Makes the choice this scope's and the current one, closing a file opened before.
    void Select(int32_t choice);
    /// The scope has a file and its choice is on.
    bool IsEnabled() const;
    /// The dump file when enabled; otherwise a stream that discards everything.
    std::ostream& Stream() const;

    /// The file name of choice 0 to 15; null for any other.
    static const char* FileName(int32_t choice);
    /// Whether choice 0 to 15 is on.
    static bool IsChoiceOn(int32_t choice);
    /// The choice the innermost scope selected (16 outside every scope).
    static int32_t CurrentChoice();
    /// The folder the dump files go to; it ends in '/'.
    static void SetFolder(std::string folder);
    static const std::string& GetFolder();
    /// The choice flags from a default preferences object (all off).
    static void LoadChoices();
    /// The choice flags from the preferences.
    static void LoadChoices(const FormatServerPrefs& prefs);

  private:
    int32_t saved_choice_;
    int32_t choice_ = kNoDumpChoice;
    std::unique_ptr<std::ofstream> stream_;
};

}  // namespace lumora
