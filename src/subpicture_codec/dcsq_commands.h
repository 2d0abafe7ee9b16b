// The display-control commands a compiled script is made of, and the list that turns the
// commands of each sequence into the bytes of the display-control sequence table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "records/byte_stream.h"
#include "records/sp_dcsq_commands.h"

namespace lumora {

/// One pixel entry of a colour change: the column p1 and the new colours and contrasts p2..p9.
class PixelControl {
  public:
    explicit PixelControl(const std::array<std::int32_t, 9>& values) : values(values) {}
    virtual ~PixelControl() = default;
    std::array<std::int32_t, 9> values;
};

/// The pixel entries of one line entry, in script order.
using PixelControlList = std::vector<PixelControl>;

/// One line entry of a colour change: lines a..c; without pixel entries it ends the change.
class PixelControlData {
  public:
    PixelControlData(std::int32_t a, std::int32_t b, std::int32_t c) : a(a), b(b), c(c) {}
    PixelControlData(std::int32_t a, std::int32_t b, std::int32_t c, PixelControlList pixels)
        : a(a), b(b), c(c), pixels(std::move(pixels)), hasPixels(true) {}
    virtual ~PixelControlData() = default;
    std::int32_t a, b, c;
    PixelControlList pixels;
    bool hasPixels = false;
};

/// The line entries of one CHG_COLCON, in script order.
using PXCDList = std::vector<PixelControlData>;

class CommandList;

/// One display-control command: its code (0..7, or 256 for a command that writes nothing), its
/// values a..d in script order and, for CHG_COLCON, its line entries.
class Command {
  public:
    static constexpr std::int32_t kNoOperation = 256;

    /// "FSTA_DSP", "STA_DSP", "STP_DSP" or "NOP".
    explicit Command(std::string_view keyword);
    /// "SET_COLOR", "SET_CONTR", "SET_DAREA", or "RSET_DAREA" (relative to the list's current
    /// display area); a display area becomes the list's current one.
    Command(std::string_view keyword, std::int32_t a, std::int32_t b, std::int32_t c,
            std::int32_t d, CommandList& list);
    /// "SET_DSPXA" with the top and bottom field offsets.
    Command(std::string_view keyword, std::int32_t a, std::int32_t b);
    /// "CHG_COLCON" with its line entries.
    Command(std::string_view keyword, PXCDList lines);
    virtual ~Command() = default;

    /// Appends the command's bytes; a value wider than its field is refused (std::runtime_error).
    virtual void Write(ByteSink& out, CommandList& list) const;
    /// The bytes Write appends.
    virtual std::uint32_t GetSize(const CommandList& list) const;

    std::int32_t Code() const { return mCode; }

  private:
    std::int32_t mCode = kNoOperation;
    std::array<std::int32_t, 4> mValues{};
    PXCDList mLines;
};

/// Collects the commands of the sequence being read and writes sequence after sequence, each
/// held back until the next is complete so that only the last one points to itself.
class CommandList {
  public:
    CommandList();
    virtual ~CommandList() = default;

    /// Starts a run whose table begins at this unit offset, dropping anything of an earlier run.
    void Reset(std::uint16_t tableOffset);
    /// Adds a command to the sequence being read.
    void Append(std::unique_ptr<Command> command) { mCommands.push_back(std::move(command)); }
    /// Ends the sequence being read with its start time: writes the pending sequence to out and
    /// makes this one pending. Refuses (std::runtime_error) a start time or a table that its
    /// 16-bit field cannot hold.
    virtual void Write(std::int32_t startTime, ByteSink& out);
    /// Writes the pending sequence, pointing to itself as the last one.
    virtual void Flush(ByteSink& out);

    /// The display area of the last SET_DAREA, which RSET_DAREA is relative to.
    std::array<std::int32_t, 4> displayArea{};

    // One record of each command kind, bound to its own storage, lays out the commands' bytes.
    IT_TXT oneByte;
    SET_COLOR colours;
    SET_DAREA area;
    SET_DSPXA addresses;
    CHG_COLCON change;
    PXCD lineEntry;

  private:
    std::vector<std::unique_ptr<Command>> mCommands;
    std::uint32_t mRunningOffset = 0;
    std::vector<Byte> mPending;
    bool mFirstSequence = true;
    std::uint32_t mPendingOffset = 0;
};

}  // namespace lumora
