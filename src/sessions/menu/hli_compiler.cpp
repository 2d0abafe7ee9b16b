/*
 * Rewrites the button commands of a highlight record held in the caller's buffer. CHLICompiler
 * uses one stream buffer for both reading and writing. It parses the record into an HLI through
 * IstreamSource and compiles each button action's first command. It stores the resulting word in
 * each group's copy of that button. Then it rewinds and writes the whole record back through
 * OstreamSink.
 */
#include "sessions/menu/hli_compiler.h"

#include <istream>
#include <string>

#include "commands/command_compiler.h"
#include "editors/editor_arrays.h"
#include "records/byte_stream.h"
#include "records/hli.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "streams/raw_buffer_streambuf.h"
#include "subpicture_codec/subpicture_unit.h"

namespace lumora {

namespace {

class IstreamSource final : public ByteSource {
  public:
    explicit IstreamSource(std::istream& in) : in_(in) {}
    std::size_t Read(Byte* bytes, std::size_t count) override {
        in_.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in_.gcount());
    }

  private:
    std::istream& in_;
};

// Counts the bytes written for Position and raises as soon as the stream fails, so a short write
// cannot pass unnoticed.
class OstreamSink final : public ByteSink {
  public:
    explicit OstreamSink(std::ostream& out) : out_(out) {}
    void Write(const Byte* bytes, std::size_t count) override {
        out_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        if (!out_) ThrowError("The highlight record could not be written back");
        written_ += count;
    }
    std::uint64_t Position() const override { return written_; }

  private:
    std::ostream& out_;
    std::uint64_t written_ = 0;
};

// The number of the first button of group g (from 1) when the record has `groups` groups.
uint32_t FirstButtonOfGroup(uint32_t group, uint32_t groups) {
    // With 3 groups of 12 the groups start at 1, 13 and 25. With 2 groups of 18 they start at 1
    // and 19.
    if (group == 1) return 1;
    if (group == 2) return groups == 2 ? 19 : 13;
    return 25;
}

}  // namespace

int CHLICompiler(unsigned char* inBuffer, PGCEditor& pgc, ButtonActionEditorArray& actions) {
    LUMORA_REQUIRE(inBuffer != 0);
    RawBufferStreamBuf buffer;
    buffer.SetBuffer(reinterpret_cast<char*>(inBuffer), kHLIRecordSize, kHLIRecordSize,
                     RawBufferStreamBuf::kRead | RawBufferStreamBuf::kWrite);
    std::istream input(&buffer);
    std::iostream output(&buffer);

    HLI hli;
    IstreamSource source(input);
    hli.AttachFromStream(&source, nullptr, nullptr);
    const uint32_t groups = hli.HL_GI.BTN_MD.BTNGR_Ns.Get();
    const uint32_t buttons = hli.HL_GI.BTN_Ns.Get();
    // With 0 groups the loop below runs no times, and the record is written back as it was read.
    if (groups != 0 && buttons > BTNIT::kButtons / groups) {
        ThrowDVDErrMsg(kSubpictureTableOverflow,
                       "The highlight record holds " + std::to_string(buttons) +
                           " buttons in each of " + std::to_string(groups) + " groups; at most " +
                           std::to_string(BTNIT::kButtons / groups) + " fit");
    }
    for (uint32_t group = 1; group <= groups; ++group) {
        const uint32_t first = FirstButtonOfGroup(group, groups);
        for (uint32_t j = 1; j <= buttons; ++j) {
            ButtonActionEditor action = actions.At(j - 1);
            CommandArray commands;
            CommandEditor command = action.GetCommandArray(commands).At(0);
            CCommandCompiler(command, pgc).Compile();
            // Button j of a group starting at first lies at index first + j - 2. For example,
            // group 2 of 3 with j = 1 gives 13 + 1 - 2 = 12, the 13th record.
            hli.BTNIT.BTNI[first + j - 2].BTN_CMD.Set64(command.GetCommand());
        }
    }
    // The output shares the input's buffer, so it is rewound to write over the record from its
    // start.
    output.seekp(0);
    OstreamSink sink(output);
    hli.Write(sink);
    output.flush();
    return 0;
}

}  // namespace lumora
