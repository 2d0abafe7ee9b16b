// The debug log "debug.log": trace lines in numbered categories.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace lumora {

class FormatServerPrefs;

/// Categories 0 to 67 are switched one by one; these two are not.
inline constexpr int32_t kDebugSilent = 68;  ///< never on
inline constexpr int32_t kDebugAny = 69;     ///< on when any category is on

/// A scope that selects a debug category for as long as it lives and restores the category it
/// replaced when it ends, also when an exception passes. A category is often given as the
/// character of that code ('<' 60, 'E' 69). Costs no allocation when the category is off.
class DebugLog {
  public:
    /// Starts a scope at the category.
    explicit DebugLog(int32_t category);
    /// Starts a scope at the category and writes the text.
    DebugLog(int32_t category, std::string_view text);
    ~DebugLog() { SetCategoryFrom(); }
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    /// Makes the category this scope's and the current one.
    void Select(int32_t category);
    void SetCategory(int32_t category) { Select(category); }
    /// Selects the category and writes the text when enabled.
    void Write(int32_t category, std::string_view text);
    /// Writes the text (no new line added) when enabled.
    void WriteLine(std::string_view text);
    /// A debug log is open and this scope's category is on.
    bool IsEnabled() const;
    /// The debug log when enabled; otherwise a stream that discards everything.
    std::ostream& Stream() const;

    /// 69: whether any category is on; 0 to 67: its flag; anything else: off.
    static bool IsCategoryOn(int32_t category);
    /// The category the innermost scope selected (68 outside every scope).
    static int32_t CurrentCategory();
    /// The category flags from a default preferences object (all off).
    static void LoadCategories();
    /// The category flags from the preferences.
    static void LoadCategories(const FormatServerPrefs& prefs);

    /// Creates (truncating) "debug.log" in the folder, which ends in '/', and writes
    /// "Debug Log opened..."; a file that cannot be created leaves the log failed.
    static void Open(const std::string& folder);
    /// Closes the debug log; false when some write to it was lost.
    static bool Close();
    /// True while a debug log is open.
    static bool IsOpen();
    /// Writes two blanks per depth level.
    static void Indent(std::ostream& out, int depth);

  private:
    void SetCategoryFrom();

    int32_t saved_category_;
    int32_t category_;
};

}  // namespace lumora
