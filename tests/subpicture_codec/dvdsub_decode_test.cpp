// libavcodec's DVD subtitle decoder judges our subpicture units.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "subpicture_codec/subpicture_unit.h"
#include "subpicture_test_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lumora {
namespace {

using testing::MetaCommands;
using testing::NoisyPicture;

// The display area spans columns 10 to 209 and rows 20 to 119, and the decoded rectangle must
// match it.
constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int kLeft = 10;
constexpr int kTop = 20;

struct Rectangle {
    int x, y, w, h;
};

// Holds the one rectangle libavcodec decodes: its position and size, a palette index for each
// pixel row by row, and the display times in milliseconds.
struct Decoded {
    Rectangle rectangle{};
    std::vector<std::vector<Byte>> pixels;
    std::uint32_t start = 0, end = 0;
};

// The helper returns a value, so it reports problems with EXPECT and ADD_FAILURE, which work
// outside void functions, and returns an empty Decoded when there is no decoder.
Decoded DecodeWithLibavcodec(const std::vector<Byte>& unit) {
    Decoded decoded;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    EXPECT_NE(codec, nullptr);
    if (codec == nullptr) return decoded;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    EXPECT_EQ(av_new_packet(packet, static_cast<int>(unit.size())), 0);
    // The unit is copied into a packet of exactly its size and decoded as one subtitle.
    std::memcpy(packet->data, unit.data(), unit.size());
    AVSubtitle subtitle{};
    int got = 0;
    EXPECT_GE(avcodec_decode_subtitle2(context, &subtitle, &got, packet), 0);
    EXPECT_EQ(got, 1);
    // Exactly one rectangle is expected; none or several are reported with their count.
    if (got != 0 && subtitle.num_rects == 1) {
        const AVSubtitleRect& r = *subtitle.rects[0];
        decoded.rectangle = {r.x, r.y, r.w, r.h};
        // Only the first w bytes of each row are copied, because linesize can be larger than the
        // width.
        for (int y = 0; y < r.h; ++y)
            decoded.pixels.emplace_back(r.data[0] + y * r.linesize[0],
                                        r.data[0] + y * r.linesize[0] + r.w);
        decoded.start = subtitle.start_display_time;
        decoded.end = subtitle.end_display_time;
    } else {
        ADD_FAILURE() << "rectangles: " << subtitle.num_rects;
    }
    // The subtitle, packet and context are freed on both paths once the decoder was found.
    avsubtitle_free(&subtitle);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return decoded;
}

// A picture shown at (kLeft, kTop), fully opaque, on from 0 s and off at 2 s, with whatever
// effect the case adds at 0.5 s.
std::vector<Byte> Unit(WinPIPixmap& picture, const std::function<void(AVTreeArray*)>& effect) {
    MetaCommands commands;
    AVTreeArray* data = commands.Entry(0.0);
    MetaCommands::Add(data, "SetColor", {{"e1", 1}, {"e2", 2}, {"pat", 3}, {"back", 4}});
    MetaCommands::Add(data, "SetContrast", {{"e1", 15}, {"e2", 15}, {"pat", 15}, {"back", 15}});
    MetaCommands::Add(data, "SetDisplayArea",
                      {{"left", kLeft},
                       {"top", kTop},
                       {"right", kLeft + kWidth - 1},
                       {"bottom", kTop + kHeight - 1}});
    MetaCommands::Add(data, "SetImageOffset", {{"topLine", 0}});
    MetaCommands::Add(data, "SetDisplayOn")->AddBoolC("forced", false);
    // The effect gets its own entry at 0.5 s, between the display on at 0 s and the display off at
    // 2 s.
    if (effect) effect(commands.Entry(0.5));
    MetaCommands::Add(commands.Entry(2.0), "SetDisplayOff");
    return EncodeSubpictureUnit(picture, commands.Tree(), true);
}

AVTree* Effect(AVTreeArray* data, const char* name,
               std::initializer_list<std::pair<const char*, std::int32_t>> keys) {
    // With a duration of 0.5 s, every effect ends at 1 s, well before the display off.
    AVTree* effect = MetaCommands::Add(data, name, keys);
    effect->AddDoubleC("duration", 0.5);
    return effect;
}

TEST(DvdSubtitleDecoder, DecodesOurUnitsAfterEveryEffect) {
    // A subpicture pixel carries only two bits, so each decoded index is compared with the
    // picture's index masked with 3.
    WinPIPixmap picture = NoisyPicture(kWidth, kHeight, 21);
    struct Case {
        const char* what;
        std::function<void(AVTreeArray*)> effect;
        Rectangle rectangle;
        int firstLine;
    } cases[] = {
        {"no effect", nullptr, {kLeft, kTop, kWidth, kHeight}, 0},
        {"fade",
         [](AVTreeArray* d) { Effect(d, "Fade", {})->AddDoubleC("toPercent", 50.0); },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"wipe in",
         [](AVTreeArray* d) { Effect(d, "WipeIn", {})->AddStringC("direction", "RightToLeft"); },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"wipe out",
         [](AVTreeArray* d) { Effect(d, "WipeOut", {})->AddStringC("direction", "TopToBottom"); },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"colour change",
         [](AVTreeArray* d) {
             Effect(d, "ColorWipe", {{"maxSteps", 8}})->AddStringC("direction", "LeftToRight");
         },
         {kLeft, kTop, kWidth, kHeight},
         0},
        // The decoder shows the state at the unit's start: the area moves and scrolls later.
        {"move",
         [](AVTreeArray* d) {
             Effect(d, "MoveImageTo", {{"left", 100}, {"top", 60}});
         },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"scroll",
         [](AVTreeArray* d) {
             MetaCommands::Add(d, "SetDisplayArea",
                               {{"left", kLeft},
                                {"top", kTop},
                                {"right", kLeft + kWidth - 1},
                                {"bottom", kTop + 49}});
             Effect(d, "Scroll", {{"maxHeight", 50}})->AddDoubleC("delta_Y", 21.0);
         },
         {kLeft, kTop, kWidth, kHeight},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case encodes its own unit from the same picture.
        const Decoded decoded = DecodeWithLibavcodec(Unit(picture, c.effect));
        EXPECT_EQ(decoded.rectangle.x, c.rectangle.x);
        EXPECT_EQ(decoded.rectangle.y, c.rectangle.y);
        EXPECT_EQ(decoded.rectangle.w, c.rectangle.w);
        EXPECT_EQ(decoded.rectangle.h, c.rectangle.h);
        ASSERT_EQ(decoded.pixels.size(), static_cast<std::size_t>(c.rectangle.h));
        for (int y = 0; y < c.rectangle.h; ++y)
            for (int x = 0; x < c.rectangle.w; ++x)
                ASSERT_EQ(decoded.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                          picture.GetIndex(static_cast<std::int16_t>(c.firstLine + y),
                                           static_cast<std::int16_t>(x)) &
                              3)
                    << y << ", " << x;
        // Display times: STA_DSP at unit 0, STP_DSP at 2 s = 60 frames = 175 units of 1024/90 ms.
        EXPECT_EQ(decoded.start, 0u);
        // 175 * 1024 / 90 = 179200 / 90, which integer division makes 1991 ms.
        EXPECT_EQ(decoded.end, 175u * 1024 / 90);
    }
}

// ---- What a player shows after each display-control sequence ----

std::size_t Big16(const std::vector<Byte>& unit, std::size_t at) {
    // Reads a big-endian 16-bit field: bytes 00 6A give 106. A field that runs past the end
    // throws, so a truncated unit fails the test instead of being read past the vector.
    if (at + 2 > unit.size()) throw std::out_of_range("the unit ends inside a field");
    return (std::size_t{unit[at]} << 8) | unit[at + 1];
}

// The area, the two field addresses and whether the picture shows, as a player holds them
// from one sequence to the next.
struct PlayerState {
    // right and bottom start at -1, so before any SET_DAREA the area has zero width and height.
    int left = 0, right = -1, top = 0, bottom = -1;
    std::size_t fields[2] = {0, 0};
    bool shown = false;
};

// Our own reading of a unit's sequence table: the state after every sequence.
std::vector<PlayerState> FollowSequences(const std::vector<Byte>& unit) {
    std::vector<PlayerState> states;
    PlayerState state;
    for (std::size_t at = Big16(unit, 2);; at = Big16(unit, at + 2)) {
        // Keeps a unit whose next addresses loop from hanging the test.
        if (states.size() > 1000) throw std::runtime_error("the sequences do not end");
        std::size_t p = at + 4;
        for (bool more = true; more;) {
            if (p >= unit.size()) throw std::out_of_range("a sequence runs past the unit");
            switch (unit[p++]) {
                case 0x00:
                case 0x01:
                    state.shown = true;
                    break;
                case 0x02:
                    state.shown = false;
                    break;
                case 0x03:
                case 0x04:
                    p += 2;
                    break;
                case 0x05: {
                    // The SET_DAREA fields are 12 bits each in 3 bytes per pair: bytes 00 02 CF
                    // give a = 0x0002, so left = 0, and b = 0x02CF, so right = 719.
                    const std::size_t a = Big16(unit, p), b = Big16(unit, p + 1);
                    const std::size_t c = Big16(unit, p + 3), d = Big16(unit, p + 4);
                    state.left = static_cast<int>(a >> 4);
                    state.right = static_cast<int>(b & 0xFFF);
                    state.top = static_cast<int>(c >> 4);
                    state.bottom = static_cast<int>(d & 0xFFF);
                    p += 6;
                    break;
                }
                case 0x06:
                    state.fields[0] = Big16(unit, p);
                    state.fields[1] = Big16(unit, p + 2);
                    p += 4;
                    break;
                case 0x07:
                    // The CHG_COLCON size counts its own two bytes, so <5, 6, 7>, with size 6,
                    // skips those 2 bytes and its 4-byte entry.
                    p += Big16(unit, p);
                    break;
                case 0xFF:
                    more = false;
                    break;
                default:
                    throw std::runtime_error("unknown display-control command");
            }
        }
        states.push_back(state);
        if (Big16(unit, at + 2) == at) return states;
    }
}

// Our own run-length decoder: count lines of width pixels from offset, never reading at or past
// limit; answers the offset after them.
std::size_t DecodeLines(const std::vector<Byte>& unit, std::size_t offset, std::size_t limit,
                        int width, int count, std::vector<std::vector<Byte>>& rows) {
    // nibble counts half-bytes from the start of the unit, and next() takes the high nibble of
    // each byte first.
    std::size_t nibble = 2 * offset;
    const auto next = [&] {
        if (nibble / 2 >= limit) throw std::out_of_range("the lines run past their pixel data");
        const Byte byte = unit[nibble / 2];
        return (nibble++ % 2 == 0 ? byte >> 4 : byte) & 0xF;
    };
    for (int line = 0; line < count; ++line) {
        std::vector<Byte>& row = rows.emplace_back();
        while (static_cast<int>(row.size()) < width) {
            unsigned code = next();
            // A code grows by one nibble while it is below 0x4, then 0x10, then 0x40, giving 4, 8,
            // 12 or 16 bits. For example, nibbles 1 and B give 0x1B, which is at least 0x10, so it
            // stops at 8 bits: run 6, colour 3.
            for (unsigned bound = 0x4; code < bound && bound <= 0x40; bound <<= 2)
                code = (code << 4) | next();
            const unsigned run = code >> 2;
            const std::size_t left = static_cast<std::size_t>(width) - row.size();
            // A run of 0 fills the rest of the line, and a longer run is cut at the line's end.
            row.insert(row.end(), run == 0 ? left : std::min<std::size_t>(run, left),
                       static_cast<Byte>(code & 3));
        }
        // Each line starts on a byte boundary, so an odd nibble count skips one pad nibble.
        nibble += nibble % 2;
    }
    return nibble / 2;
}

// A unit of one sequence that shows the state: what a decoder that starts each sequence afresh
// needs to show what a player shows at that point.
std::vector<Byte> UnitShowing(const std::vector<Byte>& unit, const PlayerState& state) {
    const std::size_t table = Big16(unit, 2);
    std::vector<Byte> shown(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(table));
    const auto put16 = [&](std::size_t value) {
        shown.push_back(static_cast<Byte>(value >> 8));
        shown.push_back(static_cast<Byte>(value));
    };
    put16(0);
    put16(table);
    shown.insert(shown.end(), {0x03, 0x12, 0x34, 0x04, 0xFF, 0xFF, 0x05});
    const auto l = static_cast<std::size_t>(state.left), r = static_cast<std::size_t>(state.right);
    const auto t = static_cast<std::size_t>(state.top), b = static_cast<std::size_t>(state.bottom);
    // Packs the two 12-bit values into 3 bytes: left 100 = 0x064 and right 163 = 0x0A3 become 06
    // 40 A3.
    shown.insert(shown.end(), {static_cast<Byte>(l >> 4), static_cast<Byte>((l << 4) | (r >> 8)),
                               static_cast<Byte>(r), static_cast<Byte>(t >> 4),
                               static_cast<Byte>((t << 4) | (b >> 8)), static_cast<Byte>(b)});
    shown.push_back(0x06);
    put16(state.fields[0]);
    put16(state.fields[1]);
    shown.insert(shown.end(), {0x01, 0xFF});
    if (shown.size() % 2 != 0) shown.push_back(0xFF);
    // Bytes 0 and 1 hold the finished unit's total size, and the table address in bytes 2 and 3 is
    // left as copied.
    shown[0] = static_cast<Byte>(shown.size() >> 8);
    shown[1] = static_cast<Byte>(shown.size());
    return shown;
}

// After every step of a scroll, the player shows picture lines only: a height limit below the
// area's is shown from the first step on, and an area that shrinks or grows near the picture's
// end stops at its last line.
TEST(DvdSubtitleDecoder, ScrolledAreasStayInsideThePixelData) {
    constexpr int width = 64, height = 32, left = 100, top = 10;
    WinPIPixmap picture = NoisyPicture(width, height, 34);
    struct Case {
        const char* what;
        // topLine is the image offset, bottom the area's last row, and delta, maxHeight and
        // maxSteps go to the Scroll command unchanged.
        int topLine, bottom, delta, maxHeight, maxSteps;
    };
    for (const Case& c : {
             Case{"a height limit below the area's", 0, 41, 8, 20, 2},
             Case{"a height limit of 0", 0, 41, 8, 0, 2},
             Case{"up to the picture's end", 0, 29, 30, 20, 3},
             Case{"down while the area grows", 12, 29, -8, 40, 2},
         }) {
        SCOPED_TRACE(c.what);
        MetaCommands commands;
        AVTreeArray* data = commands.Entry(0.0);
        MetaCommands::Add(data, "SetColor", {{"e1", 1}, {"e2", 2}, {"pat", 3}, {"back", 4}});
        MetaCommands::Add(data, "SetContrast", {{"e1", 15}, {"e2", 15}, {"pat", 15}, {"back", 15}});
        MetaCommands::Add(
            data, "SetDisplayArea",
            {{"left", left}, {"top", top}, {"right", left + width - 1}, {"bottom", c.bottom}});
        MetaCommands::Add(data, "SetImageOffset", {{"topLine", c.topLine}});
        MetaCommands::Add(data, "SetDisplayOn")->AddBoolC("forced", false);
        // The scroll runs from 0.5 s to 1.5 s, ending before the display off at 2 s.
        AVTree* scroll = MetaCommands::Add(commands.Entry(0.5), "Scroll",
                                           {{"maxHeight", c.maxHeight}, {"maxSteps", c.maxSteps}});
        scroll->AddDoubleC("delta_Y", c.delta);
        scroll->AddDoubleC("duration", 1.0);
        MetaCommands::Add(commands.Entry(2.0), "SetDisplayOff");
        const std::vector<Byte> unit = EncodeSubpictureUnit(picture, commands.Tree(), true);

        // Where each picture line's code starts: the even lines, then the odd ones.
        const std::size_t table = Big16(unit, 2);
        // Maps the byte offset where each picture line's code starts to that line. The even lines
        // start at byte 4, after the size and table fields, and the odd lines start where the even
        // lines end.
        std::map<std::size_t, int> lineAt;
        std::size_t oddStart = 4;
        for (const int parity : {0, 1}) {
            std::size_t at = oddStart;
            for (int line = parity; line < height; line += 2) {
                lineAt[at] = line;
                std::vector<std::vector<Byte>> ignored;
                // The line is decoded only to learn where the next one starts.
                at = DecodeLines(unit, at, table, width, 1, ignored);
            }
            if (parity == 0) oddStart = at;
        }
        const auto expectPictureRow = [&](const std::vector<Byte>& row, int line) {
            // The range check comes first, so GetIndex is never called with a line past the
            // picture.
            ASSERT_LT(line, height) << "a line past the picture is shown";
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(row[static_cast<std::size_t>(x)],
                          picture.GetIndex(static_cast<std::int16_t>(line),
                                           static_cast<std::int16_t>(x)) &
                              3)
                    << "line " << line << ", column " << x;
        };

        const std::vector<PlayerState> states = FollowSequences(unit);
        // Each state on its own: a failed check ends that state's checks only.
        const auto expectPictureLinesOnly = [&](const PlayerState& state) {
            ASSERT_LE(state.top, state.bottom);
            ASSERT_EQ(state.right - state.left + 1, width);
            const int lines = state.bottom - state.top + 1;
            // Both field addresses must be the start of a known line, and the second field's line
            // must follow the first's.
            ASSERT_EQ(lineAt.count(state.fields[0]), 1u);
            ASSERT_EQ(lineAt.count(state.fields[1]), 1u);
            const int first = lineAt[state.fields[0]];
            ASSERT_EQ(lineAt[state.fields[1]], first + 1);
            // Our decoder: each field's lines end inside that field's pixel data.
            for (int field = 0; field < 2; ++field) {
                const std::size_t from = state.fields[field];
                std::vector<std::vector<Byte>> rows;
                // A field that starts among the even lines must end before the odd ones, and one
                // among the odd lines before the table. The lines split as (lines + 1 - field) /
                // 2: 21 lines give 11 to field 0 and 10 to field 1. Row k of a field is picture
                // line first + field + 2k.
                ASSERT_NO_THROW(DecodeLines(unit, from, from < oddStart ? oddStart : table, width,
                                            (lines + 1 - field) / 2, rows))
                    << "field " << field << " of " << lines << " lines from line " << first;
                for (std::size_t k = 0; k < rows.size(); ++k)
                    expectPictureRow(rows[k], first + field + 2 * static_cast<int>(k));
            }
            // libavcodec shows the picture's lines from the first one, none past its end.
            if (lines < 2) return;  // it shows no area of a single line
            const Decoded decoded = DecodeWithLibavcodec(UnitShowing(unit, state));
            EXPECT_EQ(decoded.rectangle.y, state.top);
            EXPECT_EQ(decoded.rectangle.w, width);
            // The height is asserted before the rows are indexed, so a short decode cannot index
            // past decoded.pixels.
            ASSERT_EQ(decoded.rectangle.h, lines);
            for (int y = 0; y < lines; ++y)
                expectPictureRow(decoded.pixels[static_cast<std::size_t>(y)], first + y);
        };
        // Only shown states are checked, so the final stop-display sequence is skipped. The count
        // must equal the first sequence plus one per scroll step.
        int checked = 0;
        for (std::size_t index = 0; index < states.size(); ++index) {
            if (!states[index].shown) continue;
            SCOPED_TRACE("sequence " + std::to_string(index));
            ++checked;
            expectPictureLinesOnly(states[index]);
        }
        // The first sequence and every step.
        EXPECT_EQ(checked, 1 + c.maxSteps);
    }
}

}  // namespace
}  // namespace lumora
