/*
 * Turns a stream tree's display-control meta-commands into script text made of CMD_START/CMD_END
 * sequences. Each entry under SPUParams/Tracks/SP_DCMetaCmds gets one SPCommand at its time in
 * display units, and each of its meta-commands adds lines to that sequence. Fade also adds
 * sequences at later times. mState remembers the last area, image offset, colours and contrasts
 * set, so effects start from what earlier commands left and command order matters. Each command's
 * bytes are counted to bound the table, and sequences are sorted by start time and written only if
 * assembly succeeded.
 */
#include "subpicture_codec/meta_assembler.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "runtime/diagnostics_sink.h"
#include "subpicture_codec/script_lines.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

using namespace script_lines;

constexpr std::int32_t kSequenceBytes = 5;  // 4 bytes of header, 1 of CMD_END
// The NTSC frame rate as the nearest double to 30000/1001 written with ten decimals.
constexpr double kNtscFramesPerSecond = 29.97000002997;
constexpr double kPalFramesPerSecond = 25.0;
// Beyond this a start plus a duration would not stay a 32-bit number of display units.
constexpr double kMostFrames = 300000000.0;
// Meta-command numbers are screen positions, palette entries and step counts; anything beyond
// this is bad input, refused before the effects' sums could pass 32 bits.
constexpr std::int32_t kLargestValue = 1000000;
// No sequence table is larger: an assembly past it stops instead of growing without bound.
constexpr std::int32_t kLargestTable = 0xFFFF;

// Integers stored as such read exactly; the tree reads every other number as a double.
double NumberOf(const AVTreeNode& node) {
    if (node.NodeType() == tInt) return node.GetInt();
    return node.GetDouble();
}

// Keeps each meta-command integer within plus or minus kLargestValue, so 1000001 is refused; the
// message names the key.
std::int32_t Bounded(std::int64_t value, std::string_view key) {
    if (value < -kLargestValue || value > kLargestValue)
        throw std::runtime_error(std::string(key) + " " + std::to_string(value) + " is outside -" +
                                 std::to_string(kLargestValue) + " to " +
                                 std::to_string(kLargestValue));
    return static_cast<std::int32_t>(value);
}

std::int32_t TruncatedInt(double value, std::string_view key) {
    if (!std::isfinite(value) || std::fabs(value) > kLargestValue)
        throw std::runtime_error(std::string(key) + " " + std::to_string(value) +
                                 " is out of range");
    return static_cast<std::int32_t>(value);
}

const AVTreeNode& Key(const AVTreeNode& tree, std::string_view name) {
    return *tree.Get(name);
}

std::int32_t IntKey(const AVTreeNode& tree, std::string_view name) {
    return Bounded(Key(tree, name).GetInt(), name);
}

// A missing key, or a node that AsTree gives no container for, reads as 0; Fade takes 0 maxSteps
// as one step per contrast level.
std::int32_t OptionalIntKey(const AVTreeNode& tree, std::string_view name) {
    const AVTreeMultiNode* container = AsTree(&tree);
    const AVTreeNode* node = container != nullptr ? container->Find(name) : nullptr;
    return node != nullptr ? Bounded(node->GetInt(), name) : 0;
}

// Only these four exact words are accepted; any other spelling or case is refused.
std::int32_t DirectionKey(const AVTreeNode& tree) {
    const std::string& word = Key(tree, "direction").GetString();
    if (word == "LeftToRight") return kLeftToRight;
    if (word == "RightToLeft") return kRightToLeft;
    if (word == "TopToBottom") return kTopToBottom;
    if (word == "BottomToTop") return kBottomToTop;
    throw std::runtime_error("Unknown direction (" + word + ")");
}

// The kind is checked before the downcast, so a leaf where a list is expected throws AVTreeBadCast
// instead of being misread.
const AVTreeMultiNode& Container(const AVTreeNode& node) {
    if (!node.IsContainer()) throw AVTreeBadCast();
    return static_cast<const AVTreeMultiNode&>(node);
}

}  // namespace

std::string IntToString(std::int32_t value) {
    return std::to_string(value);
}

void SPCommand::AddLine(std::string line) {
    mLines.push_back({std::move(line), false});
}

// The first command of a sequence also adds kSequenceBytes for its header and CMD_END. The limit
// is checked before adding, so the total can pass kLargestTable by the last accepted command, and
// the next call is then refused.
void SPCommand::AddCommand(std::string line, std::int32_t bytes) {
    if (mOwner.mByteCount > kLargestTable) throw std::runtime_error("command storage overflow");
    if (!mHasCommand) mOwner.mByteCount += kSequenceBytes;
    mHasCommand = true;
    mOwner.mByteCount += bytes;
    mLines.push_back({std::move(line), true});
}

// CMD_START goes just before the first command line, so comment lines added earlier appear above
// it. A sequence with no command writes only its comment lines, with no CMD_START or CMD_END.
void SPCommand::WriteTo(std::ostream& out) const {
    bool headWritten = false;
    for (const Line& line : mLines) {
        if (line.command && !headWritten) {
            out << "CMD_START " << IntToString(mStart) << "\n";
            headWritten = true;
        }
        out << line.text;
    }
    if (headWritten) out << "CMD_END\n";
}

// Only std::runtime_error is caught here: it is reported and mErrorFlag becomes -1. Nothing is
// written in that case, since WriteSequences runs only after Assemble returns. Any other exception
// leaves the constructor.
MetaAssembler::MetaAssembler(const AVTreeNode& streamTree, std::ostream& output,
                             const PIPixmap& picture, bool ntsc,
                             const std::vector<std::int32_t>& lineOffsets)
    : mHeightPlus1(static_cast<std::int32_t>(picture.GetHeight()) + 1),
      mWidthPlus1(static_cast<std::int32_t>(picture.GetWidth()) + 1),
      mNtsc(ntsc) {
    try {
        Assemble(streamTree, lineOffsets);
    } catch (const std::runtime_error& error) {
        WriteDiagnostics(std::string("   Error: ") + error.what() + "\n");
        mErrorFlag = -1;
        return;
    }
    WriteSequences(output);
}

// Keeps only the picture size and the video standard; nothing is assembled or written.
MetaAssembler::MetaAssembler(std::uint32_t pictureWidth, std::uint32_t pictureHeight, bool ntsc)
    : mHeightPlus1(static_cast<std::int32_t>(pictureHeight) + 1),
      mWidthPlus1(static_cast<std::int32_t>(pictureWidth) + 1),
      mNtsc(ntsc) {}

MetaAssembler::~MetaAssembler() = default;

// Seconds are rounded to frames at the standard's rate, then scaled and truncated. For PAL, 2 s is
// 50 frames, and 50*225/64 = 175.78 gives 175. For NTSC, 1 s is trunc(29.97 + 0.5) = 30 frames,
// and 30*3003/1024 = 87.98 gives 87. Negative times truncate toward zero instead of rounding.
std::int32_t MetaAssembler::ToDisplayUnits(double seconds) const {
    const double frames =
        std::trunc(seconds * (mNtsc ? kNtscFramesPerSecond : kPalFramesPerSecond) + 0.5);
    if (!std::isfinite(frames) || std::fabs(frames) > kMostFrames)
        throw std::runtime_error("Time " + std::to_string(seconds) + " s is out of range");
    return static_cast<std::int32_t>(mNtsc ? std::trunc(frames * 3003 / 1024)
                                           : std::trunc(frames * 225 / 64));
}

// Each SPCommand is held by a unique_ptr, so a returned reference stays valid while later calls
// grow mSequences. Assemble keeps using an entry's sequence after Fade has added others.
SPCommand& MetaAssembler::NewSequence(std::int32_t start) {
    mSequences.push_back(std::make_unique<SPCommand>(start, *this));
    return *mSequences.back();
}

void MetaAssembler::WriteSequences(std::ostream& output) {
    // An exchange sort: among equal start times the order is the one it gives.
    for (std::size_t i = 0; i + 1 < mSequences.size(); ++i) {
        for (std::size_t j = i + 1; j < mSequences.size(); ++j) {
            if (mSequences[i]->Start() > mSequences[j]->Start())
                std::swap(mSequences[i], mSequences[j]);
        }
    }
    for (const auto& sequence : mSequences) sequence->WriteTo(output);
}

// Each entry gets its own sequence even when two entries share a time, and all meta-commands of an
// entry receive that entry's start.
void MetaAssembler::Assemble(const AVTreeNode& streamTree,
                             const std::vector<std::int32_t>& lineOffsets) {
    const AVTreeMultiNode& entries =
        Container(Key(Key(Key(streamTree, "SPUParams"), "Tracks"), "SP_DCMetaCmds"));
    for (std::size_t e = 0; e < entries.Count(); ++e) {
        const AVTreeNode& entry = *entries.GetChild(e);
        const std::int32_t start = ToDisplayUnits(NumberOf(Key(entry, "time")));
        SPCommand& sequence = NewSequence(start);
        const AVTreeMultiNode& data = Container(Key(entry, "data"));
        for (std::size_t i = 0; i < data.Count(); ++i)
            RunMetaCommand(*data.GetChild(i), start, lineOffsets, sequence);
    }
}

void MetaAssembler::RunMetaCommand(const AVTreeNode& command, std::int32_t start,
                                   const std::vector<std::int32_t>& lineOffsets,
                                   SPCommand& sequence) {
    // Names not listed below pass without a line or an error. duration is a lambda so that only
    // the effect commands read and convert a duration key.
    const std::string& name = command.Name();
    auto duration = [&] { return ToDisplayUnits(NumberOf(Key(command, "duration"))); };
    if (name == "SetDisplayArea") {
        SetDisplayArea(start, IntKey(command, "left"), IntKey(command, "right"),
                       IntKey(command, "top"), IntKey(command, "bottom"), sequence);
    } else if (name == "SetImageOffset") {
        SetImageOffset(start, IntKey(command, "topLine"), lineOffsets, sequence);
    } else if (name == "SetColor" || name == "SetContrast") {
        const std::int32_t e1 = IntKey(command, "e1"), e2 = IntKey(command, "e2");
        const std::int32_t pat = IntKey(command, "pat"), back = IntKey(command, "back");
        if (name == "SetColor") {
            SetColor(start, e1, e2, pat, back, sequence);
        } else {
            SetContrast(start, e1, e2, pat, back, sequence);
        }
    } else if (name == "SetDisplayOn") {
        SetDisplayOn(start, sequence, Key(command, "forced").GetBool());
    } else if (name == "SetDisplayOff") {
        SetDisplayOff(start, sequence);
    } else if (name == "Fade") {
        const std::int32_t d = duration();
        const double percent = NumberOf(Key(command, "toPercent"));
        // toPercent is rounded by adding 0.5 and truncating, so 49.5 gives 50 and -0.7 gives 0.
        Fade(start, d, TruncatedInt(std::trunc(percent + 0.5), "toPercent"),
             OptionalIntKey(command, "maxSteps"), lineOffsets, sequence);
    } else if (name == "WipeIn" || name == "WipeOut") {
        const std::int32_t d = duration();
        const std::int32_t direction = DirectionKey(command);
        const std::int32_t maxSteps = OptionalIntKey(command, "maxSteps");
        if (name == "WipeIn") {
            WipeIn(start, d, direction, maxSteps, lineOffsets, sequence);
        } else {
            WipeOut(start, d, direction, maxSteps, lineOffsets, sequence);
        }
    } else if (name == "Scroll") {
        const std::int32_t d = duration();
        const std::int32_t delta = TruncatedInt(NumberOf(Key(command, "delta_Y")), "delta_Y");
        Scroll(start, d, delta, IntKey(command, "maxHeight"), OptionalIntKey(command, "maxSteps"),
               lineOffsets, sequence);
    } else if (name == "ColorWipe") {
        const std::int32_t d = duration();
        ColorWipe(start, d, DirectionKey(command), OptionalIntKey(command, "maxSteps"), lineOffsets,
                  sequence);
    } else if (name == "MoveImageTo") {
        const std::int32_t d = duration();
        MoveImageTo(start, d, IntKey(command, "left"), IntKey(command, "top"),
                    OptionalIntKey(command, "maxSteps"), sequence);
    }
}

void MetaAssembler::SetDisplayArea(std::int32_t, std::int32_t left, std::int32_t right,
                                   std::int32_t top, std::int32_t bottom, SPCommand& sequence) {
    mState.areaLeft = left;
    mState.areaRight = right;
    mState.areaTop = top;
    mState.areaBottom = bottom;
    sequence.AddLine("// SetDisplayArea\n");
    sequence.AddCommand(AreaLine(left, right, top, bottom), kAreaBytes);
}

void MetaAssembler::SetImageOffset(std::int32_t, std::int32_t topLine,
                                   const std::vector<std::int32_t>& lineOffsets,
                                   SPCommand& sequence) {
    // Both field addresses come from the table: the top line and the one below it.
    const auto lines = static_cast<std::int64_t>(lineOffsets.size());
    // With ten offsets topLine may be 0 to 8, so the line below it, topLine + 1, is still in the
    // table.
    const std::int64_t highest = lines > 1 ? lines - 2 : 0;
    if (topLine < 0 || topLine > highest)
        throw std::runtime_error("SetImageOffset topLine " + IntToString(topLine) +
                                 " is outside 0 to " + std::to_string(highest));
    mState.imageTopLine = topLine;
    mState.imageSecondLine = topLine + 1;
    const auto [top, bottom] = FieldAddresses(lineOffsets, topLine);
    sequence.AddLine("// SetImageOffset\n");
    sequence.AddCommand(AddressLine(top, bottom), kAddressBytes);
}

void MetaAssembler::SetColor(std::int32_t, std::int32_t e1, std::int32_t e2, std::int32_t pat,
                             std::int32_t back, SPCommand& sequence) {
    mState.colorE1 = e1;
    mState.colorE2 = e2;
    mState.colorPat = pat;
    mState.colorBack = back;
    sequence.AddLine("// SetColor\n");
    sequence.AddCommand(FourValues("SET_COLOR", e1, e2, pat, back), kColourBytes);
}

void MetaAssembler::SetContrast(std::int32_t, std::int32_t e1, std::int32_t e2, std::int32_t pat,
                                std::int32_t back, SPCommand& sequence) {
    mState.contrastE1 = e1;
    mState.contrastE2 = e2;
    mState.contrastPat = pat;
    mState.contrastBack = back;
    sequence.AddLine("// SetContrast\n");
    sequence.AddCommand(ContrastLine(e1, e2, pat, back), kColourBytes);
}

void MetaAssembler::SetDisplayOn(std::int32_t, SPCommand& sequence, bool forced) {
    sequence.AddLine("// SetDisplayOn\n");
    sequence.AddCommand(forced ? "FSTA_DSP\n" : "STA_DSP\n", kDisplayCommandBytes);
}

void MetaAssembler::SetDisplayOff(std::int32_t, SPCommand& sequence) {
    sequence.AddLine("// SetDisplayOff\n");
    sequence.AddCommand("STP_DSP\n", kDisplayCommandBytes);
}

void MetaAssembler::Fade(std::int32_t start, std::int32_t duration, std::int32_t percent,
                         std::int32_t maxSteps, const std::vector<std::int32_t>&,
                         SPCommand& sequence) {
    SubpictureDisplayState& s = mState;
    // The fade starts from the shared contrast of e1, e2 and pattern when all three are equal, and
    // from 0 otherwise.
    const std::int32_t from =
        s.contrastE1 == s.contrastE2 && s.contrastE2 == s.contrastPat ? s.contrastE1 : 0;
    // Contrast levels run from 0 to 15; a target below 0 is fully transparent.
    std::int32_t to = static_cast<std::int32_t>(std::int64_t{percent} * 16 / 100);
    // A percentage maps to sixteenths: 50 gives 8, 95 gives 15, and 100 gives 16, which is held at
    // 15.
    if (to >= 16) to = 15;
    if (to < 0) to = 0;
    std::int32_t step = 0;
    std::int32_t steps = 0;
    // With a step limit the level moves by (to - from) / maxSteps, but by at least one, and the
    // last step lands exactly on to. From 0 to 8 with maxSteps 3 gives step 2 and levels 2, 4 and
    // 8. Equal from and to give no steps, leaving only the opening contrast line.
    if (maxSteps != 0) {
        step = (to - from) / maxSteps;
        if (from < to) {
            step = std::max(step, 1);
            steps = std::min(to - from, maxSteps);
        } else if (to < from) {
            step = std::min(step, -1);
            steps = std::min(from - to, maxSteps);
        }
    } else {
        step = from < to ? 1 : -1;
        steps = from < to ? to - from : from - to;
    }
    sequence.AddLine("// Fade\n");
    // At the entry's start, e1, e2 and pattern are set to the starting level and background to 0.
    sequence.AddCommand(ContrastLine(from, from, from, 0), kColourBytes);
    for (std::int32_t i = 1; i <= steps; ++i) {
        const bool last = i == steps;
        const std::int32_t level = last ? to : from + i * step;
        // Step i falls i/steps of the way through the duration, computed in 64 bits, and the last
        // step sits exactly at start + duration. Duration 300 over three steps gives +100, +200
        // and +300.
        const std::int32_t at =
            last ? start + duration
                 : start + static_cast<std::int32_t>(std::int64_t{i} * duration / steps);
        // Each step is its own sequence, so it adds kSequenceBytes as well as kColourBytes to the
        // byte count.
        NewSequence(at).AddCommand(ContrastLine(level, level, level, 0), kColourBytes);
    }
    // The state ends at the target level, so a later fade starts from it.
    s.contrastE1 = s.contrastE2 = s.contrastPat = to;
    s.contrastBack = 0;
}

std::int32_t MetaAssembler::LastImageLine() const {
    const std::int32_t height = mHeightPlus1 - 1;
    const std::int32_t last = mState.imageTopLine + (mState.areaBottom - mState.areaTop);
    return last >= mHeightPlus1 ? height : last;
}

}  // namespace lumora
