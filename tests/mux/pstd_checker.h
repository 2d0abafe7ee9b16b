// A forward model of the program-stream system target decoder of MPEG-2 systems: packs arrive
// at the mux rate from their SCR, each stream's elementary bytes fill its buffer, and every
// access unit leaves it whole at its decode time. Written from the systems standard alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lumora::testing::pstd {

/// One 2048-byte pack: its SCR (27 MHz), the stream whose elementary bytes it carries, how
/// many, and how far into the pack they begin.
struct Pack {
    int64_t scr = 0;
    int stream = 0;
    int64_t bytes = 0;
    int64_t offset = 0;
};

/// One access unit of a stream: its decode time (27 MHz) and size.
struct AccessUnit {
    int stream = 0;
    int64_t dts = 0;
    int64_t bytes = 0;
};

/// The faults found, one line each; empty when the multiplex is sound.
inline std::vector<std::string> Check(std::vector<Pack> packs, std::vector<AccessUnit> units,
                                      const std::map<int, int64_t>& buffer_sizes, double rate) {
    std::vector<std::string> faults;
    const auto fault = [&faults](const std::string& text) { faults.push_back(text); };
    std::stable_sort(packs.begin(), packs.end(),
                     [](const Pack& a, const Pack& b) { return a.scr < b.scr; });
    // Bytes pass at rate / 8 per second; a pack of 2048 bytes takes this many ticks.
    const double ticks_per_byte = 27000000.0 * 8.0 / rate;
    const auto pack_ticks = static_cast<int64_t>(2048 * ticks_per_byte);
    for (size_t i = 1; i < packs.size(); ++i) {
        if (packs[i].scr - packs[i - 1].scr < pack_ticks) {
            std::ostringstream text;
            text << "pack " << i << " starts " << packs[i].scr - packs[i - 1].scr
                 << " ticks after the one before";
            fault(text.str());
        }
    }
    // Elementary bytes of a stream delivered by time t.
    const auto delivered = [&](int stream, double t) {
        int64_t total = 0;
        for (const Pack& pack : packs) {
            if (pack.stream != stream || pack.scr > t) continue;
            const auto in = static_cast<int64_t>((t - pack.scr) / ticks_per_byte) - pack.offset;
            total += std::clamp<int64_t>(in, 0, pack.bytes);
        }
        return total;
    };
    std::stable_sort(units.begin(), units.end(),
                     [](const AccessUnit& a, const AccessUnit& b) { return a.dts < b.dts; });
    // Bytes removed from a stream's buffer before time t.
    const auto removed = [&](int stream, double t) {
        int64_t total = 0;
        for (const AccessUnit& unit : units) {
            if (unit.stream == stream && unit.dts < t) total += unit.bytes;
        }
        return total;
    };
    std::map<int, int64_t> needed;
    for (const AccessUnit& unit : units) {
        needed[unit.stream] += unit.bytes;
        const int64_t have = delivered(unit.stream, static_cast<double>(unit.dts));
        if (have < needed[unit.stream]) {
            std::ostringstream text;
            text << "stream " << unit.stream << ": access unit at " << unit.dts << " lacks "
                 << needed[unit.stream] - have << " bytes";
            fault(text.str());
        }
    }
    // The buffer is fullest when a pack's last byte is in or just before a unit leaves.
    std::vector<std::pair<int, double>> peaks;
    for (const Pack& pack : packs) {
        peaks.emplace_back(pack.stream, pack.scr + (pack.offset + pack.bytes) * ticks_per_byte);
    }
    for (const AccessUnit& unit : units) peaks.emplace_back(unit.stream, unit.dts);
    for (const auto& [stream, t] : peaks) {
        const auto size = buffer_sizes.find(stream);
        if (size == buffer_sizes.end()) continue;
        const int64_t occupancy = delivered(stream, t) - removed(stream, t);
        if (occupancy > size->second) {
            std::ostringstream text;
            text << "stream " << stream << ": " << occupancy << " bytes buffered at "
                 << static_cast<int64_t>(t);
            fault(text.str());
        }
    }
    return faults;
}

}  // namespace lumora::testing::pstd
