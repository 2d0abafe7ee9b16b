// Expands a subpicture stream's timed meta commands into display-control script text.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/pixmap.h"
#include "tree/node.h"

namespace lumora {

class MetaAssembler;

/// The decimal text of a number, as every number of the script is written.
std::string IntToString(std::int32_t value);

/// One display-control sequence being built: its start time and its own lines. Its text is its
/// comment and command lines, with the head "CMD_START <start>" before the first command and
/// "CMD_END" after the last, so that every sequence with commands is closed.
class SPCommand {
  public:
    SPCommand(std::int32_t start, MetaAssembler& owner) : mStart(start), mOwner(owner) {}
    virtual ~SPCommand() = default;

    /// Appends a comment line (ending in "\n").
    void AddLine(std::string line);
    /// Appends a command line (ending in "\n") that compiles to the given bytes.
    void AddCommand(std::string line, std::int32_t bytes);

    std::int32_t Start() const { return mStart; }
    /// Writes the sequence's text.
    void WriteTo(std::ostream& out) const;

  private:
    struct Line {
        std::string text;
        bool command;
    };
    std::int32_t mStart;
    MetaAssembler& mOwner;
    std::vector<Line> mLines;
    bool mHasCommand = false;
};

/// The display state the commands and effects read and change.
struct SubpictureDisplayState {
    std::int32_t areaLeft = 0, areaRight = 0, areaTop = 0, areaBottom = 0;
    std::int32_t imageTopLine = 0, imageSecondLine = 0;
    std::int32_t colorE1 = 0, colorE2 = 0, colorPat = 0, colorBack = 0;
    std::int32_t contrastE1 = 0, contrastE2 = 0, contrastPat = 0, contrastBack = 0;
};

/// Direction numbers of the wipe effects.
enum WipeDirection : std::int32_t {
    kLeftToRight = 0,
    kRightToLeft = 1,
    kTopToBottom = 2,
    kBottomToTop = 3
};

/// Assembles the script of "SPUParams"/"Tracks"/"SP_DCMetaCmds" in its constructor and writes it
/// to the output; afterwards ByteCount() is the size of the table the text compiles to and
/// ErrorFlag() is -1 when a key was missing or a command was refused (nothing is written then,
/// and "   Error: <text>" goes to the diagnostics sink). A key of the wrong kind passes out as the
/// document tree's cast error.
class MetaAssembler {
  public:
    /// line offsets: the run-length coder's unit offset of each picture line.
    MetaAssembler(const AVTreeNode& streamTree, std::ostream& output, const PIPixmap& picture,
                  bool ntsc, const std::vector<std::int32_t>& lineOffsets);
    /// An assembler with nothing assembled yet, for effects called one by one.
    MetaAssembler(std::uint32_t pictureWidth, std::uint32_t pictureHeight, bool ntsc);
    virtual ~MetaAssembler();
    MetaAssembler(const MetaAssembler&) = delete;
    MetaAssembler& operator=(const MetaAssembler&) = delete;

    std::int32_t ByteCount() const { return mByteCount; }
    std::int32_t ErrorFlag() const { return mErrorFlag; }
    SubpictureDisplayState& State() { return mState; }

    /// Seconds to display-control units (1024 periods of 90 kHz) through whole video frames.
    std::int32_t ToDisplayUnits(double seconds) const;

    /// A new sequence starting at start; the assembler owns it.
    SPCommand& NewSequence(std::int32_t start);
    /// Orders the sequences by start time and writes their text.
    void WriteSequences(std::ostream& output);

    void SetDisplayArea(std::int32_t start, std::int32_t left, std::int32_t right, std::int32_t top,
                        std::int32_t bottom, SPCommand& sequence);
    void SetImageOffset(std::int32_t start, std::int32_t topLine,
                        const std::vector<std::int32_t>& lineOffsets, SPCommand& sequence);
    void SetColor(std::int32_t start, std::int32_t e1, std::int32_t e2, std::int32_t pat,
                  std::int32_t back, SPCommand& sequence);
    void SetContrast(std::int32_t start, std::int32_t e1, std::int32_t e2, std::int32_t pat,
                     std::int32_t back, SPCommand& sequence);
    void SetDisplayOn(std::int32_t start, SPCommand& sequence, bool forced);
    void SetDisplayOff(std::int32_t start, SPCommand& sequence);

    void Fade(std::int32_t start, std::int32_t duration, std::int32_t percent,
              std::int32_t maxSteps, const std::vector<std::int32_t>& lineOffsets,
              SPCommand& sequence);
    void WipeIn(std::int32_t start, std::int32_t duration, std::int32_t direction,
                std::int32_t maxSteps, const std::vector<std::int32_t>& lineOffsets,
                SPCommand& sequence);
    void WipeOut(std::int32_t start, std::int32_t duration, std::int32_t direction,
                 std::int32_t maxSteps, const std::vector<std::int32_t>& lineOffsets,
                 SPCommand& sequence);
    void Scroll(std::int32_t start, std::int32_t duration, std::int32_t delta,
                std::int32_t maxHeight, std::int32_t maxSteps,
                const std::vector<std::int32_t>& lineOffsets, SPCommand& sequence);
    void ColorWipe(std::int32_t start, std::int32_t duration, std::int32_t direction,
                   std::int32_t maxSteps, const std::vector<std::int32_t>& lineOffsets,
                   SPCommand& sequence);
    void MoveImageTo(std::int32_t start, std::int32_t duration, std::int32_t left, std::int32_t top,
                     std::int32_t maxSteps, SPCommand& sequence);

  private:
    friend class SPCommand;
    void Assemble(const AVTreeNode& streamTree, const std::vector<std::int32_t>& lineOffsets);
    void RunMetaCommand(const AVTreeNode& command, std::int32_t start,
                        const std::vector<std::int32_t>& lineOffsets, SPCommand& sequence);
    void Wipe(bool in, std::int32_t start, std::int32_t duration, std::int32_t direction,
              std::int32_t maxSteps, SPCommand& sequence);
    std::int32_t LastImageLine() const;

    std::vector<std::unique_ptr<SPCommand>> mSequences;
    std::int32_t mByteCount = 0;
    std::int32_t mHeightPlus1 = 1;
    std::int32_t mWidthPlus1 = 1;
    std::int32_t mErrorFlag = 0;
    SubpictureDisplayState mState;
    bool mNtsc = true;
};

}  // namespace lumora
