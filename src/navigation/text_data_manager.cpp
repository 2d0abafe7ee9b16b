#include "navigation/text_data_manager.h"

#include <cstdint>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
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

struct Item {
    uint32_t code = 0;
    std::string text;
};

struct Unit {
    std::string name;
    uint32_t language = 0;
    uint32_t characterSet = 0;
    std::vector<Item> items;

    uint64_t TextBytes() const {
        uint64_t bytes = 0;
        for (const Item& item : items)
            if (!item.text.empty()) bytes += item.text.size() + 1;
        return bytes;
    }
    uint64_t Size() const {
        return kUnitHeadBytes + uint64_t{kItemPointerBytes} * items.size() + TextBytes();
    }
};

[[noreturn]] void RefuseUnit(const Unit& unit, size_t index, const std::string& reason) {
    ThrowRuntimeError("Text data unit " + std::to_string(index + 1) + " (\"" + unit.name +
                      "\"): " + reason);
}

std::vector<Unit> ReadUnits(VMGEditor& vmg) {
    std::vector<Unit> units;
    EditorArray<TextDataEditor> languages = MakeArray<TextDataEditor>(vmg.GetTXTDT_LU());
    for (size_t i = 0; i < languages.GetCount(); ++i) {
        TextDataEditor language = languages.At(i);
        Unit unit;
        unit.name = language.GetName();
        unit.language = language.GetTXTDT_LCD();
        unit.characterSet = language.GetCHRS();
        EditorArray<TextDataSRPEditor> items =
            MakeArray<TextDataSRPEditor>(language.GetTXTDT_LU_SRP());
        for (size_t k = 0; k < items.GetCount(); ++k) {
            const TextDataSRPEditor item = items.At(k);
            unit.items.push_back({item.GetIDCD(), item.GetText()});
        }
        units.push_back(std::move(unit));
    }
    return units;
}

void CheckUnit(const Unit& unit, size_t index) {
    if (unit.language > 0xFFFF) RefuseUnit(unit, index, "its language code is past 16 bits.");
    if (unit.characterSet > 0xFF) RefuseUnit(unit, index, "its character set is past 8 bits.");
    uint32_t title_items = 0;
    for (const Item& item : unit.items) {
        if (item.code > 0xFF)
            RefuseUnit(unit, index, "item code " + std::to_string(item.code) + " is past 8 bits.");
        if (item.code == kTitleItemCode) ++title_items;
    }
    if (title_items > kMaxTitleItems)
        RefuseUnit(unit, index,
                   std::to_string(title_items) + " items of code 2; at most " +
                       std::to_string(kMaxTitleItems) + " fit.");
    const uint64_t end = unit.Size() - 1;
    if (end > kMaxUnitEnd)
        RefuseUnit(unit, index,
                   std::to_string(end + 1) + " bytes; its 16-bit offsets reach at most " +
                       std::to_string(kMaxUnitEnd + 1) + ".");
}

template <class T>
T& AddElement(std::vector<T>& elements, BSPMolecule* holder) {
    elements.emplace_back();
    elements.back().Attach(nullptr, holder);
    elements.back().Clear();
    return elements.back();
}

void FillUnit(TXTDT_LU& record, const Unit& unit) {
    record.textPointers[0].Set(kUnitHeadBytes);
    const auto m = static_cast<uint32_t>(unit.items.size());
    uint32_t pointer = kUnitHeadBytes;
    uint32_t text = 0;
    size_t title_items = 0;
    for (const Item& item : unit.items) {
        if (item.code == kTitleItemCode) record.textPointers[1 + title_items++].Set(pointer);
        IT_TXTDT_SRP& search = AddElement(record.IT_TXTDT_SRP, &record);
        search.IDCD.Set(item.code);
        if (!item.text.empty()) {
            search.IT_TXT_SA.Set(kItemPointerBytes + kItemPointerBytes * m + text);
            for (const char c : item.text)
                AddElement(record.IT_TXT, &record).value.Set(static_cast<uint8_t>(c));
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
    const std::vector<Unit> units = ReadUnits(vmg);
    for (size_t i = 0; i < units.size(); ++i) CheckUnit(units[i], i);

    vmgi.TXTDT_MG.clear();
    TXTDT_MG& manager = AddElement(vmgi.TXTDT_MG, &vmgi);
    for (uint32_t i = 0; i < kIdentifierBytes; ++i)
        manager.TXTDT_MGI.identifier[i].Set(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
    uint64_t start = kHeaderBytes + uint64_t{kUnitSearchPointerBytes} * units.size();
    for (const Unit& unit : units) {
        TXTDT_LU_SRP& search = AddElement(manager.TXTDT_LU_SRP, &manager);
        search.TXTDT_LCD.Set(unit.language);
        search.CHRS.Set(unit.characterSet);
        search.TXTDT_LU_SA.SetChecked(start, "Bytes of the text data manager");
        FillUnit(AddElement(manager.TXTDT_LU, &manager), unit);
        start += unit.Size();
    }
}

}  // namespace lumora
