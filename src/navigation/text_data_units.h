// The language units of a text data manager as the editors hold them, read the same way for the
// video manager (TXTDT_MG) and the audio manager (ATXTDT_MG), whose unit heads differ in size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"

namespace lumora {

/// One text item of a language unit: its item code and text (empty when it has none).
struct TextDataItem {
    std::uint32_t code = 0;
    std::string text;
};

/// One language unit of a text data manager with the items it carries.
struct TextDataUnit {
    std::string name;
    std::uint32_t language = 0;
    std::uint32_t characterSet = 0;
    std::vector<TextDataItem> items;

    /// Bytes of the item texts, each with its end mark.
    std::uint64_t TextBytes() const {
        std::uint64_t bytes = 0;
        for (const TextDataItem& item : items)
            if (!item.text.empty()) bytes += item.text.size() + 1;
        return bytes;
    }

    /// Bytes of the whole unit: the head of `headBytes`, one item pointer per item and the texts.
    std::uint64_t Size(std::uint32_t headBytes, std::uint32_t itemPointerBytes) const {
        return headBytes + std::uint64_t{itemPointerBytes} * items.size() + TextBytes();
    }
};

/// Reads the text data language units of a manager editor (video or audio manager).
template <class ManagerEditor>
std::vector<TextDataUnit> ReadTextDataUnits(ManagerEditor& manager) {
    std::vector<TextDataUnit> units;
    EditorArray<TextDataEditor> languages = MakeArray<TextDataEditor>(manager.GetTXTDT_LU());
    for (std::size_t i = 0; i < languages.GetCount(); ++i) {
        TextDataEditor language = languages.At(i);
        TextDataUnit unit;
        unit.name = language.GetName();
        unit.language = language.GetTXTDT_LCD();
        unit.characterSet = language.GetCHRS();
        EditorArray<TextDataSRPEditor> items =
            MakeArray<TextDataSRPEditor>(language.GetTXTDT_LU_SRP());
        for (std::size_t k = 0; k < items.GetCount(); ++k) {
            const TextDataSRPEditor item = items.At(k);
            unit.items.push_back({item.GetIDCD(), item.GetText()});
        }
        units.push_back(std::move(unit));
    }
    return units;
}

}  // namespace lumora
