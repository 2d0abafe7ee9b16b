/*
 * Keeps the diagnostic settings of a build in plain members and writes them as the "prefs"
 * document. The constructor fills the defaults and writes once, setters change the members, and
 * the destructor writes again, so the file ends up holding the values last set. MakeDocument
 * builds the tree that Write serializes, and the choice accessors bound every index by the array
 * sizes.
 */
#include "build/preferences.h"

#include <cstdio>
#include <fstream>

#include "tree/multi_node.h"
#include "tree/text_writer.h"

namespace lumora {

FormatServerPrefs::FormatServerPrefs(std::string file_path) : file_path_(std::move(file_path)) {
    // Defaults come first so that the file written at once holds them.
    SetDefaults();
    Write();
}

FormatServerPrefs::~FormatServerPrefs() {
    // Records whatever the setters changed after construction.
    Write();
}

void FormatServerPrefs::SetDefaults() {
    ticks_per_minute_ = 0;
    log_level_ = 1;
    write_to_image_ = false;
    debug_choices_.fill(false);
    plan_choices_.fill(false);
}

bool FormatServerPrefs::GetDebugChoice(size_t category) const {
    // An index of kDebugChoiceCount or more, such as 68, yields false without touching the array.
    return category < kDebugChoiceCount && debug_choices_[category];
}

void FormatServerPrefs::SetDebugChoice(size_t category, bool on) {
    if (category < kDebugChoiceCount) debug_choices_[category] = on;
}

bool FormatServerPrefs::GetPlanChoice(size_t choice) const {
    return choice < kPlanChoiceCount && plan_choices_[choice];
}

void FormatServerPrefs::SetPlanChoice(size_t choice, bool on) {
    if (choice < kPlanChoiceCount) plan_choices_[choice] = on;
}

std::unique_ptr<AVTree> FormatServerPrefs::MakeDocument() const {
    auto document = std::make_unique<AVTree>("prefs");
    document->AddUInt32C("Version", kVersion);
    document->AddUInt32C("TicksPerMinute", ticks_per_minute_);
    document->AddUInt32C("LogLevel", log_level_);
    document->AddBoolC("WriteToImage", write_to_image_);
    AVTreeArray* debug = document->AddArrayC("DebugChoices");
    // Appended in index order, so entry i is category i; DebugChoices always has 68 entries and
    // PlanChoices 16.
    for (bool on : debug_choices_) debug->AppendBool(on);
    AVTreeArray* plan = document->AddArrayC("PlanChoices");
    for (bool on : plan_choices_) plan->AppendBool(on);
    return document;
}

void FormatServerPrefs::Write() const {
    if (file_path_.empty()) return;
    // Runs from the destructor too, so nothing may leave it: the document is a by-product that no
    // build reads, and a failure only leaves it unwritten.
    std::unique_ptr<AVTree> document;
    try {
        document = MakeDocument();
    } catch (...) {
        return;
    }
    std::ofstream out(file_path_, std::ios::binary | std::ios::trunc);
    if (!out) return;
    try {
        WriteAVTree(out, *document);
        out.close();
    } catch (...) {
        out.setstate(std::ios::badbit);
    }
    // fail() also catches a failed close or the badbit set above; the partial file is then
    // removed.
    if (out.fail()) std::remove(file_path_.c_str());
}

}  // namespace lumora
