/*
 * Builds the video manager's text data manager from the script's text data language units.
 * FillTextDataManager checks the identifier and every unit with CheckUnit before clearing the
 * table, so a refused unit leaves the record unchanged. It then writes the space-padded
 * identifier, one search pointer per unit with its start offset, and each unit's contents through
 * FillUnit. Both the check and the offsets measure a unit by TextDataUnit::Size with a 208-byte
 * head and 4-byte item pointers, so the checked size is the size that is written.
 */
#include "navigation/text_data_manager.h"

#include <cstdint>
#include <string>
#include <vector>

#include "navigation/record_elements.h"
#include "navigation/text_data_units.h"
#include "records/record_errors.h"
#include "records/vmgi.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr uint32_t kIdentifierBytes = 12;
constexpr uint32_t kHeaderBytes = 20;
constexpr uint32_t kUnitSearchPointerBytes = 8;
constexpr uint32_t kUnitHeadBytes = 208;
constexpr uint32_t kItemPointerBytes = 4;
constexpr uint32_t kMaxTitleItems = 99;
constexpr uint32_t kTitleItemCode = 2;
constexpr uint32_t kMaxUnitEnd = 0xFFFF;
constexpr uint8_t kItemEnd = 0x09;

uint64_t UnitSize(const TextDataUnit& unit) {
    return unit.Size(kUnitHeadBytes, kItemPointerBytes);
}

[[noreturn]] void RefuseUnit(const TextDataUnit& unit, size_t index, const std::string& reason) {
    ThrowRuntimeError("Text data unit " + std::to_string(index + 1) + " (\"" + unit.name +
                      "\"): " + reason);
}

void CheckUnit(const TextDataUnit& unit, size_t index) {
    if (unit.language > 0xFFFF) RefuseUnit(unit, index, "its language code is past 16 bits.");
    if (unit.characterSet > 0xFF) RefuseUnit(unit, index, "its character set is past 8 bits.");
    uint32_t title_items = 0;
    for (const TextDataItem& item : unit.items) {
        if (item.code > 0xFF)
            RefuseUnit(unit, index, "item code " + std::to_string(item.code) + " is past 8 bits.");
        if (item.code == kTitleItemCode) ++title_items;
    }
    if (title_items > kMaxTitleItems)
        RefuseUnit(unit, index,
                   std::to_string(title_items) + " items of code 2; at most " +
                       std::to_string(kMaxTitleItems) + " fit.");
    // Example: three items with texts "AB", none and "C" give 208 + 12 + 3 + 2 = 225 bytes, so the
    // last offset is 224.
    const uint64_t end = UnitSize(unit) - 1;
    if (end > kMaxUnitEnd)
        RefuseUnit(unit, index,
                   std::to_string(end + 1) + " bytes; its 16-bit offsets reach at most " +
                       std::to_string(kMaxUnitEnd + 1) + ".");
}

void FillUnit(TXTDT_LU& record, const TextDataUnit& unit) {
    // The first text pointer marks where the item search pointers begin, right after the head.
    record.textPointers[0].Set(kUnitHeadBytes);
    const auto m = static_cast<uint32_t>(unit.items.size());
    uint32_t pointer = kUnitHeadBytes;
    uint32_t text = 0;
    size_t title_items = 0;
    for (const TextDataItem& item : unit.items) {
        // Each code-2 item's search pointer offset goes into the next text pointer slot; CheckUnit
        // caps these items at 99.
        if (item.code == kTitleItemCode) record.textPointers[1 + title_items++].Set(pointer);
        IT_TXTDT_SRP& search = AddElement(record.IT_TXTDT_SRP, &record);
        search.IDCD.Set(item.code);
        if (!item.text.empty()) {
            // The text start counts from the item pointer area: 4 + 4 × m plus earlier texts; e.g.
            // m = 2 with first text "AB" gives 12, and the next text starts at 15.
            search.IT_TXT_SA.Set(kItemPointerBytes + kItemPointerBytes * m + text);
            for (const char c : item.text)
                AddElement(record.IT_TXT, &record).value.Set(static_cast<uint8_t>(c));
            // Each text ends with this mark; items without text get neither a start address nor
            // bytes.
            AddElement(record.IT_TXT, &record).value.Set(kItemEnd);
            text += static_cast<uint32_t>(item.text.size()) + 1;
        }
        pointer += kItemPointerBytes;
    }
}

}  // namespace

void FillTextDataManager(VMGI& vmgi, VMGEditor& vmg) {
    if (!vmg.GetHasTextDataManager()) return;
    const std::string id = vmg.GetId();
    if (id.size() > kIdentifierBytes)
        ThrowValueTooLarge("Bytes of the VMG \"id\"", id.size(), kIdentifierBytes);
    const std::vector<TextDataUnit> units = ReadTextDataUnits(vmg);
    for (size_t i = 0; i < units.size(); ++i) CheckUnit(units[i], i);

    vmgi.TXTDT_MG.clear();
    TXTDT_MG& manager = AddElement(vmgi.TXTDT_MG, &vmgi);
    // The identifier is padded with spaces to 12 bytes.
    for (uint32_t i = 0; i < kIdentifierBytes; ++i)
        manager.TXTDT_MGI.identifier[i].Set(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
    // The first unit starts after the 20-byte header and 8 bytes per unit search pointer; e.g. two
    // units start the first at 36, and each next one after the unit before.
    uint64_t start = kHeaderBytes + uint64_t{kUnitSearchPointerBytes} * units.size();
    for (const TextDataUnit& unit : units) {
        TXTDT_LU_SRP& search = AddElement(manager.TXTDT_LU_SRP, &manager);
        search.TXTDT_LCD.Set(unit.language);
        search.CHRS.Set(unit.characterSet);
        search.TXTDT_LU_SA.SetChecked(start, "Bytes of the text data manager");
        FillUnit(AddElement(manager.TXTDT_LU, &manager), unit);
        start += UnitSize(unit);
    }
}

}  // namespace lumora
