#include "editors/stream_editor.h"

#include <iterator>

#include "editors/editor_arrays.h"
#include "editors/record_without_history.h"
#include "files/references/file_ref.h"

namespace lumora {
namespace {

// These are indices 1 and 7 of the name table in GetStreamTypeName, the video and still codes.
constexpr int32_t kMpegVideo = 1;
constexpr int32_t kMpegStill = 7;

}  // namespace

StreamEditor::StreamEditor(const CAVTreeArrayAccessor& streamAccessor)
    : ElementEditor(RecordWithoutHistory(streamAccessor)) {}

ButtonActionEditorArray& StreamEditor::GetButtonArray(ButtonActionEditorArray& array) {
    return FillArray(array, GetButtons());
}

std::string StreamEditor::GetStreamTypeName(int32_t code, bool shortForm) {
    struct Names {
        const char* long_name;
        const char* short_name;
    };
    static constexpr Names kNames[] = {
        {"Unknown", "Unkn"},   {"MPEG Video", "MPEG"}, {"PCM Audio", "PCM"}, {"AC3 Audio", "AC3"},
        {"MPEG Audio", "MPA"}, {"Subpicture", "Subp"}, {"Hilite", "Hili"},   {"MPEG Still", "MPEG"},
        {"Unknown", "Unkn"},   {"Unknown", "Unkn"},    {"DTS Audio", "DTS"},
    };
    // Code 0, negative codes and codes from 11 up all fall to entry 0. For example, code 4 gives
    // "MPEG Audio" or "MPA", code 10 gives "DTS Audio", and codes 8 and 9 land on rows that read
    // "Unknown".
    const Names& names =
        (code > 0 && code < static_cast<int32_t>(std::size(kNames))) ? kNames[code] : kNames[0];
    return shortForm ? names.short_name : names.long_name;
}

std::string StreamEditor::GetTypeName() const {
    return GetStreamTypeName(GetStreamType(), false);
}

// A start of 10.0 and a play time of 2.5 give 12.5, on the same timeline as the start.
double StreamEditor::GetPgcRelativeEndTime() const {
    return GetPgcRelativeStartTime() + GetPgcRelativePlayTime();
}

FileRef StreamEditor::GetLine21FileRef(int32_t field) {
    return FileRef(field == 1 ? GetLine21_field1() : GetLine21_field2());
}

void StreamEditor::SetLine21FileRef(int32_t field, const FileRef& ref) {
    if (field == 1) {
        SetLine21_field1(ref);
    } else {
        SetLine21_field2(ref);
    }
}

bool StreamEditor::HasLine21Data(int32_t field) {
    const int32_t type = GetStreamType();
    // The type test comes before GetLine21FileRef, which creates the child when it is absent, so
    // other stream types never gain one.
    if (type != kMpegVideo && type != kMpegStill) return false;
    return !GetLine21FileRef(field).IsEmpty();
}

double StreamEditor::GetLine21Offset(int32_t field) const {
    return field == 1 ? GetLine21_Offset_field1() : GetLine21_Offset_field2();
}

void StreamEditor::SetLine21Offset(int32_t field, double offset) {
    if (field == 1) {
        SetLine21_Offset_field1(offset);
    } else {
        SetLine21_Offset_field2(offset);
    }
}

// ---- attribute tables ----

void StreamAttributeEditor::GetAttribute(uint32_t& type, uint32_t& specificCode,
                                         uint32_t& specificCodeExtension) const {
    type = GetType();
    specificCode = GetSpecificCode();
    specificCodeExtension = GetSpecificCodeExtension();
}

void StreamAttributeEditor::SetAttribute(uint32_t type, uint32_t specificCode,
                                         uint32_t specificCodeExtension) {
    SetType(type);
    SetSpecificCode(specificCode);
    SetSpecificCodeExtension(specificCodeExtension);
}

EditorArray<StreamAttributeEditor>& AudioSPUAttributeEditor::GetStreamArray(
    EditorArray<StreamAttributeEditor>& array) {
    return FillArray(array, GetStreams());
}

void AudioSPUAttributeEditor::GetStreamAttribute(uint32_t index, uint32_t& type,
                                                 uint32_t& specificCode,
                                                 uint32_t& specificCodeExtension) {
    EditorArray<StreamAttributeEditor> entries;
    // A fresh array is filled on every call, so the index counts the entries as they stand now.
    GetStreamArray(entries).At(index).GetAttribute(type, specificCode, specificCodeExtension);
}

void AudioSPUAttributeEditor::SetStreamAttribute(uint32_t index, uint32_t type,
                                                 uint32_t specificCode,
                                                 uint32_t specificCodeExtension) {
    EditorArray<StreamAttributeEditor> entries;
    GetStreamArray(entries).At(index).SetAttribute(type, specificCode, specificCodeExtension);
}

// The base writes the count first. With 2 entries and a count of 4, entries are then appended at
// indexes 2 and 3. With 5 entries and a count of 3, indexes 4 and then 3 are removed, always from
// the end, so the leading entries keep their places.
void AudioSPUAttributeEditor::SetStreamCount(uint32_t count) {
    AudioSubpictureStreamAttributeEditorBase::SetStreamCount(count);
    EditorArray<StreamAttributeEditor> entries;
    GetStreamArray(entries);
    while (entries.GetCount() < count) entries.Insert(entries.GetCount());
    while (entries.GetCount() > count) entries.RemoveAt(entries.GetCount() - 1);
}

}  // namespace lumora
