/*
 * Writes trace text for numbered categories to one shared "debug.log" stream. DebugLog scopes
 * select a category, save the previous current category and restore it in the destructor. Text
 * gets through only while a log is open and the scope's own category is on. Open creates the
 * stream and Close ends it. LoadCategories sets each category's flag and a cached "any" flag that
 * kDebugAny reads.
 */
#include "build/debug_log.h"

#include <array>
#include <fstream>
#include <memory>

#include "build/null_stream.h"
#include "build/preferences.h"

namespace lumora {
namespace {

constexpr size_t kFlagCount = FormatServerPrefs::kDebugChoiceCount;

// Process-wide, as one build runs at a time.
struct DebugLogState {
    // Null until Open, so every scope is disabled before the log is opened.
    std::unique_ptr<std::ofstream> stream;
    int32_t current_category = kDebugSilent;
    std::array<bool, kFlagCount> flags{};
    // The OR of all flags, worked out in LoadCategories rather than on every check.
    bool any = false;
};

DebugLogState& State() {
    static DebugLogState state;
    return state;
}

}  // namespace

// The previous category is saved before the constructor overwrites it.
DebugLog::DebugLog(int32_t category)
    : saved_category_(State().current_category), category_(category) {
    State().current_category = category;
}

DebugLog::DebugLog(int32_t category, std::string_view text) : DebugLog(category) {
    WriteLine(text);
}

void DebugLog::Select(int32_t category) {
    category_ = category;
    State().current_category = category;
}

// The new category stays with the scope after the text, until the next Select or the destructor.
void DebugLog::Write(int32_t category, std::string_view text) {
    Select(category);
    WriteLine(text);
}

void DebugLog::WriteLine(std::string_view text) {
    if (IsEnabled()) *State().stream << text;
}

bool DebugLog::IsEnabled() const {
    // Uses this scope's category rather than the global one, so an inner scope does not silence an
    // outer one.
    return State().stream && IsCategoryOn(category_);
}

std::ostream& DebugLog::Stream() const {
    return IsEnabled() ? *State().stream : DiscardStream();
}

void DebugLog::SetCategoryFrom() {
    State().current_category = saved_category_;
}

bool DebugLog::IsCategoryOn(int32_t category) {
    const DebugLogState& state = State();
    // Tested before the range check, since kDebugAny lies outside 0 to 67.
    if (category == kDebugAny) return state.any;
    if (category < 0 || static_cast<size_t>(category) >= kFlagCount) return false;
    return state.flags[static_cast<size_t>(category)];
}

int32_t DebugLog::CurrentCategory() {
    return State().current_category;
}

void DebugLog::LoadCategories() {
    const FormatServerPrefs prefs;
    LoadCategories(prefs);
}

void DebugLog::LoadCategories(const FormatServerPrefs& prefs) {
    DebugLogState& state = State();
    // Cleared first so a reload with every flag off also turns kDebugAny off.
    state.any = false;
    for (size_t category = 0; category < kFlagCount; ++category) {
        state.flags[category] = prefs.GetDebugChoice(category);
        state.any = state.any || state.flags[category];
    }
}

void DebugLog::Open(const std::string& folder) {
    DebugLogState& state = State();
    // Replacing an open stream closes the earlier file.
    state.stream =
        std::make_unique<std::ofstream>(folder + "debug.log", std::ios::binary | std::ios::trunc);
    *state.stream << "Debug Log opened...\n";
}

bool DebugLog::Close() {
    DebugLogState& state = State();
    // With no log open there is nothing to lose, so this counts as complete.
    if (!state.stream) return true;
    state.stream->close();
    // The fail state covers a file that could not be created, a failed write and a failed close.
    const bool complete = !state.stream->fail();
    state.stream.reset();
    return complete;
}

bool DebugLog::IsOpen() {
    return State().stream != nullptr;
}

void DebugLog::Indent(std::ostream& out, int depth) {
    // Depth 3 writes six blanks; zero or negative writes nothing.
    if (depth > 0) out << std::string(2 * static_cast<size_t>(depth), ' ');
}

}  // namespace lumora
