/*
 * Writes plan snapshot dumps to one file per numbered choice while a DebugDumpFile scope is alive.
 * A process-wide state holds the current choice, an on/off flag per choice and the folder prefix.
 * Each scope saves the current choice when built and puts it back when destroyed, so nested scopes
 * unwind in reverse order. Flags and folder are read only when Select runs, so LoadChoices and
 * SetFolder affect later selections only. An off or out-of-range choice opens no file, and Stream
 * then hands out the discard stream.
 */
#include "build/debug_dump_file.h"

#include <array>

#include "build/null_stream.h"
#include "build/preferences.h"

namespace lumora {
namespace {

// Sizes both the file-name table and the flag array, so preference choice i maps to file name i.
constexpr size_t kChoiceCount = FormatServerPrefs::kPlanChoiceCount;

// Choices 12 and 13 share one file name: the second multiplexing snapshot replaces the first.
constexpr std::array<const char*, kChoiceCount> kFileNames = {
    "SessionFileMgr_1.out", "SessionFileMgr_2.out", "SessionFileMgr_3.out", "VolumePlan_1.out",
    "VolumePlan_2.out",     "VolumePlan_3.out",     "VolumePlan_4.out",     "ESPlans_1.out",
    "ESPlans_2.out",        "AUList_1.out",         "AUList_2.out",         "PackList_1.out",
    "PackList_2.out",       "PackList_2.out",       "MuxPlan_1.out",        "NavStructure_1.out",
};

// Process-wide, as one build runs at a time.
struct DumpState {
    // Holds kNoDumpChoice until the first scope, and again once every scope has ended.
    int32_t current_choice = kNoDumpChoice;
    // All false until LoadChoices runs, so no dump file is created before then.
    std::array<bool, kChoiceCount> flags{};
    // Joined straight onto the file name with no separator added, e.g. "out/" + "AUList_1.out".
    std::string folder;
};

// A function-local static is built on first use, so other files' static initializers can use it.
DumpState& State() {
    static DumpState state;
    return state;
}

}  // namespace

// The outer choice is captured before Select overwrites the current one.
DebugDumpFile::DebugDumpFile(int32_t choice) : saved_choice_(State().current_choice) {
    Select(choice);
}

DebugDumpFile::DebugDumpFile(int32_t choice, std::string_view title) : DebugDumpFile(choice) {
    if (IsEnabled()) *stream_ << title << '\n';
}

// The file is closed before the outer choice returns; the outer scope's own file stays open.
DebugDumpFile::~DebugDumpFile() {
    stream_.reset();
    State().current_choice = saved_choice_;
}

void DebugDumpFile::Select(int32_t choice) {
    // Closes any earlier file first, so choices 12 and 13 never hold their shared file open twice.
    stream_.reset();
    choice_ = choice;
    State().current_choice = choice;
    if (IsChoiceOn(choice)) {
        // Truncation makes every selection start its file empty, replacing an earlier snapshot.
        stream_ = std::make_unique<std::ofstream>(State().folder + FileName(choice),
                                                  std::ios::binary | std::ios::trunc);
    }
}

bool DebugDumpFile::IsEnabled() const {
    // A later LoadChoices that turns the choice off silences an already opened file.
    return stream_ && IsChoiceOn(choice_);
}

std::ostream& DebugDumpFile::Stream() const {
    return IsEnabled() ? *stream_ : DiscardStream();
}

const char* DebugDumpFile::FileName(int32_t choice) {
    // The sign is checked before the cast so a negative choice cannot wrap to a large index.
    if (choice < 0 || static_cast<size_t>(choice) >= kChoiceCount) return nullptr;
    return kFileNames[static_cast<size_t>(choice)];
}

bool DebugDumpFile::IsChoiceOn(int32_t choice) {
    if (choice < 0 || static_cast<size_t>(choice) >= kChoiceCount) return false;
    return State().flags[static_cast<size_t>(choice)];
}

int32_t DebugDumpFile::CurrentChoice() {
    return State().current_choice;
}

void DebugDumpFile::SetFolder(std::string folder) {
    State().folder = std::move(folder);
}

const std::string& DebugDumpFile::GetFolder() {
    return State().folder;
}

void DebugDumpFile::LoadChoices() {
    const FormatServerPrefs prefs;
    LoadChoices(prefs);
}

void DebugDumpFile::LoadChoices(const FormatServerPrefs& prefs) {
    DumpState& state = State();
    for (size_t choice = 0; choice < kChoiceCount; ++choice) {
        // Every flag is overwritten, so a second call fully replaces the first.
        state.flags[choice] = prefs.GetPlanChoice(choice);
    }
}

}  // namespace lumora
