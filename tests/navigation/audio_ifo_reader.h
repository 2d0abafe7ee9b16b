// A reader of the audio zone's information files written from their byte tables alone: fields
// are read by byte offset and bit position, big-endian, with no knowledge of the record classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora::audio_ifo {

/// The big-endian number in bytes [offset, offset + width).
inline uint64_t Be(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | bytes.at(offset + i);
    return value;
}

/// Bits high..low (7 is the most significant bit) of one byte.
inline uint32_t Bits(const std::vector<uint8_t>& bytes, size_t offset, int high, int low) {
    return (bytes.at(offset) >> low) & ((1u << (high - low + 1)) - 1);
}

/// The characters of bytes [offset, offset + width).
inline std::string Text(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

/// One audio program chain of an "ATS_nn_0.IFO": its category, then its tables.
struct Chain {
    uint32_t entry, title, blockMode, blockType, multichannel, coding;
    size_t start;  ///< from the first byte of the file
    uint32_t programs, cells, playTime, programTable, cellTable, stillTable;
};

/// The audio program chain table of an audio title set information file, at sector 1.
struct AudioTitleSet {
    explicit AudioTitleSet(const std::vector<uint8_t>& file) : bytes(file) {
        const size_t table = Be(bytes, 204, 4) * 2048;
        const uint32_t count = static_cast<uint32_t>(Be(bytes, table, 2));
        for (uint32_t i = 0; i < count; ++i) {
            const size_t pointer = table + 8 + 8 * i;
            Chain chain{};
            chain.entry = Bits(bytes, pointer, 7, 7);
            chain.title = Bits(bytes, pointer, 6, 0);
            chain.blockMode = Bits(bytes, pointer + 1, 7, 6);
            chain.blockType = Bits(bytes, pointer + 1, 5, 4);
            chain.multichannel = Bits(bytes, pointer + 1, 3, 0);
            chain.coding = bytes.at(pointer + 2);
            chain.start = table + Be(bytes, pointer + 4, 4);
            chain.programs = Bits(bytes, chain.start + 2, 6, 0);
            chain.cells = bytes.at(chain.start + 3);
            chain.playTime = static_cast<uint32_t>(Be(bytes, chain.start + 4, 4));
            chain.programTable = static_cast<uint32_t>(Be(bytes, chain.start + 10, 2));
            chain.cellTable = static_cast<uint32_t>(Be(bytes, chain.start + 12, 2));
            chain.stillTable = static_cast<uint32_t>(Be(bytes, chain.start + 14, 2));
            chains.push_back(chain);
        }
    }
    /// Byte offset in the file of program p (from 0) of a chain.
    size_t Program(const Chain& chain, uint32_t p) const {
        return chain.start + chain.programTable + 20 * p;
    }
    /// Byte offset in the file of cell c (from 0) of a chain.
    size_t Cell(const Chain& chain, uint32_t c) const {
        return chain.start + chain.cellTable + 12 * c;
    }

    const std::vector<uint8_t>& bytes;
    std::vector<Chain> chains;
};

/// One menu program chain of the audio manager: the entry bit and menu type of its category and
/// where it starts in the file.
struct MenuChain {
    uint32_t entry, type;
    size_t start;
};

/// One menu language unit of the audio manager: language code, menu-present bit, its start and
/// last byte in the file and its chains.
struct MenuUnit {
    uint32_t language, exists;
    size_t start, last;
    std::vector<MenuChain> chains;
};

/// The menu language-unit table of an "AUDIO_TS.IFO", at the sector in bytes 204-207.
struct AudioManagerMenus {
    explicit AudioManagerMenus(const std::vector<uint8_t>& file) {
        table = Be(file, 204, 4) * 2048;
        last = table + Be(file, table + 4, 4);
        const uint64_t count = Be(file, table, 2);
        for (uint64_t u = 0; u < count; ++u) {
            const size_t pointer = table + 8 + 8 * u;
            MenuUnit unit{};
            unit.language = static_cast<uint32_t>(Be(file, pointer, 2));
            unit.exists = Bits(file, pointer + 3, 7, 7);
            unit.start = table + Be(file, pointer + 4, 4);
            unit.last = unit.start + Be(file, unit.start + 4, 4);
            const uint64_t chains = Be(file, unit.start, 2);
            for (uint64_t c = 0; c < chains; ++c) {
                const size_t search = unit.start + 8 + 8 * c;
                unit.chains.push_back({Bits(file, search, 7, 7), Bits(file, search, 3, 0),
                                       unit.start + Be(file, search + 4, 4)});
            }
            units.push_back(unit);
        }
    }

    size_t table = 0;  ///< first byte of the table in the file
    size_t last = 0;   ///< last byte of the table in the file
    std::vector<MenuUnit> units;
};

}  // namespace lumora::audio_ifo
