/*
 * Builds the audio manager's text data manager from the script. ReadTextDataUnits supplies the
 * language units, and ReadGroups tells for each title group whether its first title has an
 * audio-only form. Every unit is checked before the old table is cleared, so a refusal leaves the
 * old table in place. Each unit's byte offset is the header plus 8 bytes per unit search pointer
 * plus the sizes of the units before it. FillUnit then writes each unit's item pointers, texts and
 * group tables.
 */
#include "navigation/audio_text_data.h"

#include <cstdint>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "navigation/record_elements.h"
#include "navigation/text_data_units.h"
#include "records/amgi.h"
#include "records/record_errors.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr char kIdentifier[] = "DVDATXTDT-MG";
constexpr uint32_t kHeaderBytes = 20;
constexpr uint32_t kUnitSearchPointerBytes = 8;
constexpr uint32_t kUnitHeadBytes = 46;
constexpr uint32_t kItemPointerBytes = 4;
constexpr uint32_t kGroupStartCode = 2;
constexpr uint32_t kGroupEntries = 9;
constexpr uint32_t kMaxUnitEnd = 0xFFFF;
constexpr uint8_t kItemEnd = 0x09;

// CheckUnit and the offset sum both measure a unit through this function, with a 46-byte head and
// 4 bytes per item pointer, so the two always agree.
uint64_t UnitSize(const TextDataUnit& unit) {
    return unit.Size(kUnitHeadBytes, kItemPointerBytes);
}

// Whether each title group's first audio title has an audio-only form ("AOTT", "AOTT/AVTT").
std::vector<bool> ReadGroups(AMGEditor& amg) {
    std::vector<bool> audioOnly;
    EditorArray<GroupEditor> groups = MakeArray<GroupEditor>(amg.GetATTG());
    for (size_t g = 0; g < groups.GetCount(); ++g) {
        GroupEditor group = groups.At(g);
        EditorArray<ATTEditor> titles = MakeArray<ATTEditor>(group.GetATT());
        bool first = false;
        if (titles.GetCount() != 0) {
            const int32_t type = titles.At(0).GetTitleSetType();
            first = type == kTitleSetTypeAudioOnly || type == kTitleSetTypeAudioAndBoth;
        }
        audioOnly.push_back(first);
    }
    return audioOnly;
}

void CheckUnit(const TextDataUnit& unit, size_t groups) {
    const std::string name = "text data unit " + unit.name;
    if (unit.language > 0xFFFF)
        ThrowValueTooLarge("\"TXTDT_LCD\" of " + name, unit.language, 0xFFFF);
    if (unit.characterSet > 0xFF)
        ThrowValueTooLarge("\"CHRS\" of " + name, unit.characterSet, 0xFF);
    uint32_t starts = 0;
    for (const TextDataItem& item : unit.items) {
        if (item.code > 0xFF) ThrowValueTooLarge("\"IDCD\" of an item of " + name, item.code, 0xFF);
        if (item.code == kGroupStartCode) ++starts;
    }
    // FillUnit indexes the group tables and the groups vector by the running count of group
    // starts, so these two checks bound that index.
    if (starts > groups) ThrowError("Text Data Manager has too many groups.");
    if (starts > kGroupEntries) {
        ThrowValueTooLarge("Group-start items (\"IDCD\" 2) of " + name, starts, kGroupEntries);
    }
    // The unit's last byte offset has to fit in 16 bits: 65536 bytes end at 0xFFFF and pass, while
    // 65537 are refused.
    if (UnitSize(unit) - 1 > kMaxUnitEnd)
        ThrowValueTooLarge("Bytes of " + name, UnitSize(unit), kMaxUnitEnd + 1);
}

void FillUnit(ATXTDT_LU& record, const TextDataUnit& unit, const std::vector<bool>& groups) {
    record.searchPointerStart.Set(kUnitHeadBytes);
    const auto n = static_cast<uint32_t>(unit.items.size());
    // pointer is the byte offset of the current item's search pointer, starting after the 46-byte
    // head. Each group table entry records where the group's first item pointer lies; the third
    // item's pointer sits at 46 + 8 = 54.
    uint32_t pointer = kUnitHeadBytes;
    uint32_t text = 0;
    size_t group = 0;
    for (const TextDataItem& item : unit.items) {
        if (item.code == kGroupStartCode) {
            record.groupTable1[group].Set(pointer);
            if (groups[group]) record.groupTable2[group].Set(pointer);
            ++group;
        }
        IT_ATXT_SRP& search = AddElement(record.IT_ATXT_SRP, &record);
        search.IDCD.Set(item.code);
        if (!item.text.empty()) {
            // A text's offset is 4 + 4 × n plus the text bytes written so far, each terminator
            // included. With 3 items and a first text of "ab", the first text is at 16 and the
            // next at 19. An item with empty text gets no address and no 0x09 terminator.
            search.IT_ATXT_SA.Set(kItemPointerBytes + kItemPointerBytes * n + text);
            for (const char c : item.text) {
                AddElement(record.IT_ATXT, &record).value.Set(static_cast<uint8_t>(c));
            }
            AddElement(record.IT_ATXT, &record).value.Set(kItemEnd);
            text += static_cast<uint32_t>(item.text.size()) + 1;
        }
        pointer += kItemPointerBytes;
    }
}

}  // namespace

void FillAudioTextDataManager(AMGI& amgi, AMGEditor& amg) {
    if (!amg.GetHasTextDataManager()) return;
    const std::vector<TextDataUnit> units = ReadTextDataUnits(amg);
    const std::vector<bool> groups = ReadGroups(amg);
    for (const TextDataUnit& unit : units) CheckUnit(unit, groups.size());

    // Cleared only after every unit has passed CheckUnit, then rebuilt as a single manager.
    amgi.ATXTDT_MG.clear();
    ATXTDT_MG& manager = AddElement(amgi.ATXTDT_MG, &amgi);
    for (size_t i = 0; i < manager.ATXTDT_MGI.identifier.size(); ++i) {
        manager.ATXTDT_MGI.identifier[i].Set(static_cast<uint8_t>(kIdentifier[i]));
    }
    uint64_t start = kHeaderBytes + uint64_t{kUnitSearchPointerBytes} * units.size();
    for (const TextDataUnit& unit : units) {
        ATXTDT_LU_SRP& search = AddElement(manager.ATXTDT_LU_SRP, &manager);
        search.TXTDT_LCD.Set(unit.language);
        search.CHRS.Set(unit.characterSet);
        if (start > 0xFFFFFFFFu)
            ThrowValueTooLarge("Bytes of the audio text data manager", start, 0xFFFFFFFFu);
        search.ATXTDT_LU_SA.Set(static_cast<uint32_t>(start));
        FillUnit(AddElement(manager.ATXTDT_LU, &manager), unit, groups);
        start += UnitSize(unit);
    }
    // The end address is the last byte, so with no units it is 20 - 1 = 19.
    manager.ATXTDT_MGI.ATXTDT_MG_EA.Set(static_cast<uint32_t>(start - 1));
}

}  // namespace lumora
