/*
 * Turns a compiled script's commands into the bytes of display-control sequences. Each Command
 * maps its keyword to a code when the constructor's form fits it, and to kNoOperation otherwise.
 * GetSize predicts the bytes that Write appends through the records the CommandList owns.
 * CommandList gathers a sequence with Append, builds it in memory with a header holding the start
 * time and the next sequence's offset, and holds it back as pending. After Reset, one Write per
 * sequence and a final Flush give a table whose last sequence points to itself.
 */
#include "subpicture_codec/dcsq_commands.h"

#include <stdexcept>
#include <string>

namespace lumora {
namespace {

constexpr std::uint32_t kSequenceHeaderBytes = 4;  // start time, next sequence's offset
constexpr std::uint32_t kLineEntryBytes = 4;
constexpr std::uint32_t kPixelEntryBytes = 6;
constexpr std::uint32_t kChangeHeaderBytes = 3;  // code, 16-bit size
// A line entry without pixel entries ends the change list.
constexpr Byte kChangeTermination[kLineEntryBytes] = {0x0F, 0xFF, 0xFF, 0xFF};

// Values reach their fields whole or not at all: a cut value would show the picture elsewhere.
void Store(BSPAtom& field, std::int64_t value, const char* what) {
    // Out of range, the field is left untouched: for a field whose Max is 1023, both 1024 and -1
    // are refused.
    if (value < 0 || static_cast<std::uint64_t>(value) > field.Max())
        throw std::runtime_error(std::string(what) + " " + std::to_string(value) +
                                 " is outside 0 to " + std::to_string(field.Max()));
    field.Set64(static_cast<std::uint64_t>(value));
}

std::int32_t CodeOfKeyword(std::string_view keyword) {
    if (keyword == "FSTA_DSP") return kFSTA_DSP;
    if (keyword == "STA_DSP") return kSTA_DSP;
    if (keyword == "STP_DSP") return kSTP_DSP;
    if (keyword == "SET_COLOR") return kSET_COLOR;
    if (keyword == "SET_CONTR") return kSET_CONTR;
    if (keyword == "SET_DAREA" || keyword == "RSET_DAREA") return kSET_DAREA;
    if (keyword == "SET_DSPXA") return kSET_DSPXA;
    if (keyword == "CHG_COLCON") return kCHG_COLCON;
    return Command::kNoOperation;
}

void WriteColourChange(const PXCDList& lines, std::uint32_t size, ByteSink& out,
                       CommandList& list) {
    // size is GetSize's count. With one line of two pixel entries it is 3 + 4 + 2 × 6 = 19, so the
    // size field holds 18.
    list.change.Clear();
    Store(list.change.code, kCHG_COLCON, "CHG_COLCON code");
    // The size field counts from itself to the command's end, the code byte not included.
    Store(list.change.size, std::int64_t{size} - 1, "CHG_COLCON size");
    list.change.Write(out, false);
    for (const PixelControlData& line : lines) {
        if (!line.hasPixels) {
            // These are the same 4 bytes that GetSize counts for a line without pixels.
            out.Write(kChangeTermination, kLineEntryBytes);
            continue;
        }
        PXCD& entry = list.lineEntry;
        entry.Clear();
        Store(entry.LN_CTLI.startLine, line.a, "CHG_COLCON first line");
        Store(entry.LN_CTLI.endLine, line.c, "CHG_COLCON last line");
        entry.PX_CTLI.resize(line.pixels.size());
        for (std::size_t i = 0; i < line.pixels.size(); ++i) {
            PX_CTLI& pixel = entry.PX_CTLI[i];
            // Each pixel record is bound to its own storage before its fields are set. p2..p9 fill
            // the colours for emphasis 2, emphasis 1, pattern and background, then the contrasts
            // in the same order.
            pixel.Attach();
            const auto& p = line.pixels[i].values;
            Store(pixel.startColumn, p[0], "CHG_COLCON column");
            Store(pixel.emphasis2Color, p[1], "CHG_COLCON colour");
            Store(pixel.emphasis1Color, p[2], "CHG_COLCON colour");
            Store(pixel.patternColor, p[3], "CHG_COLCON colour");
            Store(pixel.backgroundColor, p[4], "CHG_COLCON colour");
            Store(pixel.emphasis2Contrast, p[5], "CHG_COLCON contrast");
            Store(pixel.emphasis1Contrast, p[6], "CHG_COLCON contrast");
            Store(pixel.patternContrast, p[7], "CHG_COLCON contrast");
            Store(pixel.backgroundContrast, p[8], "CHG_COLCON contrast");
        }
        entry.Layout(0, nullptr);  // stores the pixel entry count, refusing more than 15
        entry.Write(out, false);
    }
}

}  // namespace

Command::Command(std::string_view keyword) : mCode(CodeOfKeyword(keyword)) {
    // Only codes not above kSTP_DSP survive, so a keyword that needs values gives a command that
    // writes nothing.
    if (mCode > kSTP_DSP) mCode = kNoOperation;
}

Command::Command(std::string_view keyword, std::int32_t a, std::int32_t b, std::int32_t c,
                 std::int32_t d, CommandList& list)
    : mCode(CodeOfKeyword(keyword)), mValues{a, b, c, d} {
    if (mCode != kSET_COLOR && mCode != kSET_CONTR && mCode != kSET_DAREA) {
        mCode = kNoOperation;
        return;
    }
    if (keyword == "RSET_DAREA") {
        // Unsigned addition wraps instead of overflowing, and Store later refuses any result
        // outside its field. With a current area of 10, 100, 20, 200, RSET_DAREA 5, 5, 0, 0 gives
        // 15, 105, 20, 200.
        for (std::size_t i = 0; i < 4; ++i)
            mValues[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(mValues[i]) +
                                                   static_cast<std::uint32_t>(list.displayArea[i]));
    }
    // The area becomes current when the command is made, not when it is written, so a later
    // RSET_DAREA is relative to it even within the same sequence.
    if (mCode == kSET_DAREA) list.displayArea = mValues;
}

Command::Command(std::string_view keyword, std::int32_t a, std::int32_t b)
    : mCode(keyword == "SET_DSPXA" ? std::int32_t{kSET_DSPXA} : kNoOperation),
      mValues{a, b, 0, 0} {}

Command::Command(std::string_view keyword, PXCDList lines)
    : mCode(keyword == "CHG_COLCON" ? std::int32_t{kCHG_COLCON} : kNoOperation),
      mLines(std::move(lines)) {}

// CommandList::Write sums these sizes into the next sequence's offset before any command is
// written, so each size must equal what Write appends.
std::uint32_t Command::GetSize(const CommandList&) const {
    switch (mCode) {
        case kFSTA_DSP:
        case kSTA_DSP:
        case kSTP_DSP:
            return 1;
        case kSET_COLOR:
        case kSET_CONTR:
            return SET_COLOR::kSize;
        case kSET_DAREA:
            return SET_DAREA::kSize;
        case kSET_DSPXA:
            return SET_DSPXA::kSize;
        case kCHG_COLCON: {
            std::uint32_t size = kChangeHeaderBytes;
            for (const PixelControlData& line : mLines)
                size += kLineEntryBytes +
                        kPixelEntryBytes * static_cast<std::uint32_t>(line.pixels.size());
            return size;
        }
        default:
            return 0;
    }
}

void Command::Write(ByteSink& out, CommandList& list) const {
    switch (mCode) {
        case kFSTA_DSP:
        case kSTA_DSP:
        case kSTP_DSP:
            // Each of these three commands is its code byte alone.
            list.oneByte.value.Set(static_cast<std::uint32_t>(mCode));
            list.oneByte.Write(out);
            return;
        case kSET_COLOR:
        case kSET_CONTR: {
            // The script lists emphasis 1 first; the command stores emphasis 2 first.
            SET_COLOR& r = list.colours;
            r.code.Set(static_cast<std::uint32_t>(mCode));
            const char* what = mCode == kSET_COLOR ? "SET_COLOR value" : "SET_CONTR value";
            Store(r.emphasis1, mValues[0], what);
            Store(r.emphasis2, mValues[1], what);
            Store(r.pattern, mValues[2], what);
            Store(r.background, mValues[3], what);
            r.Write(out);
            return;
        }
        case kSET_DAREA: {
            SET_DAREA& r = list.area;
            r.code.Set(kSET_DAREA);
            Store(r.startX, mValues[0], "SET_DAREA first column");
            Store(r.endX, mValues[1], "SET_DAREA last column");
            Store(r.startY, mValues[2], "SET_DAREA first line");
            Store(r.endY, mValues[3], "SET_DAREA last line");
            r.Write(out);
            return;
        }
        case kSET_DSPXA: {
            SET_DSPXA& r = list.addresses;
            r.code.Set(kSET_DSPXA);
            Store(r.topField, mValues[0], "SET_DSPXA top field offset");
            Store(r.bottomField, mValues[1], "SET_DSPXA bottom field offset");
            r.Write(out);
            return;
        }
        case kCHG_COLCON:
            WriteColourChange(mLines, GetSize(list), out, list);
            return;
        default:
            return;
    }
}

CommandList::CommandList() {
    oneByte.Attach();
    colours.Attach();
    area.Attach();
    addresses.Attach();
    change.Attach();
    lineEntry.Attach();
}

void CommandList::Reset(std::uint16_t tableOffset) {
    mCommands.clear();
    mPending.clear();
    mFirstSequence = true;
    // The first sequence sits at the table offset, and each later one sits at the previous one's
    // next offset.
    mRunningOffset = tableOffset;
    mPendingOffset = tableOffset;
    displayArea = {};
}

void CommandList::Write(std::int32_t startTime, ByteSink& out) {
    if (startTime < 0 || startTime > 0xFFFF)
        throw std::runtime_error("Display-control start time " + std::to_string(startTime) +
                                 " is outside 0 to 65535");
    // The 4 header bytes plus one kCMD_END byte. With the running offset at 4 and a single
    // STA_DSP, size is 6 and next is 10.
    std::uint32_t size = kSequenceHeaderBytes + 1;
    for (const auto& command : mCommands) size += command->GetSize(*this);
    const std::uint32_t next = mRunningOffset + size;
    // Both checks throw before any state changes, so the commands and the pending sequence stay as
    // they were.
    if (next > 0xFFFF)
        throw std::runtime_error("Display-control sequences pass the 65535-byte unit limit");

    MemorySink sequence;
    sequence.Reserve(size);
    const Byte header[kSequenceHeaderBytes] = {
        static_cast<Byte>(startTime >> 8), static_cast<Byte>(startTime),
        static_cast<Byte>(next >> 8), static_cast<Byte>(next)};
    sequence.Write(header, kSequenceHeaderBytes);
    // The commands leave the list before they are written, so if one throws they are dropped while
    // the pending sequence and the offsets are unchanged. The clear makes the moved-from vector
    // certainly empty.
    std::vector<std::unique_ptr<Command>> commands = std::move(mCommands);
    mCommands.clear();
    for (const auto& command : commands) command->Write(sequence, *this);
    const Byte end = kCMD_END;
    sequence.Write(&end, 1);

    // The pending sequence's next field already holds this sequence's offset, so it is final once
    // another follows. The first sequence has nothing pending to write.
    if (!mFirstSequence) out.Write(mPending.data(), mPending.size());
    mFirstSequence = false;
    mPendingOffset = mRunningOffset;
    mRunningOffset = next;
    mPending = sequence.Bytes();
}

void CommandList::Flush(ByteSink& out) {
    if (mFirstSequence) return;
    // The last sequence's next field is rewritten to its own offset: one at 10 whose header said
    // 16 now says 10.
    mPending[2] = static_cast<Byte>(mPendingOffset >> 8);
    mPending[3] = static_cast<Byte>(mPendingOffset);
    out.Write(mPending.data(), mPending.size());
    mPending.clear();
    mFirstSequence = true;
}

}  // namespace lumora
