/*
 * Fills the highlight pack of one still. The constructor opens, encodes and positions the still's
 * highlight stream when it has one. Write lets PackWriter lay the pack out, clears the payload and
 * copies the encoded record in. It then overwrites the button commands with ones compiled from the
 * still's button events against the volume's command context, and sets the fixed times.
 */
#include "mux/hli_pack_writer.h"

#include <cstring>
#include <string>

#include "accessors/button_event_accessor.h"
#include "commands/command_compiler.h"
#include "editors/record_without_history.h"
#include "mux/audio_zone_pack_fill.h"
#include "mux/pack_list.h"
#include "planning/asvs_plan.h"
#include "records/hli.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"
#include "sessions/menu/hli_encoder.h"

namespace lumora {

namespace {

constexpr StreamKey kHighlightKey{PlanStreamType::kHLI, 0};
constexpr uint32_t kNoEnd = 0xFFFFFFFF;

// The compiled word of the first command of the cursor's current event; 0 when it has none.
uint64_t CompileEventCommand(const CButtonEventAccessor& event,
                             const CommandAudioContext& commands) {
    const CCommandArrayAccessor list = event.GetCommandArray();
    if (list.GetCount() == 0) return 0;
    CommandEditor command(RecordWithoutHistory(list));
    CCommandCompiler(command, &commands).Compile();
    return command.GetCommand();
}

}  // namespace

// The packer is prepared even without a highlight stream; then highlight_ stays empty and Write
// emits a cleared record with HLI_SS 0.
HLIPackWriter::HLIPackWriter(CASVNode& still) : still_(still), commands_(VolumeOfStill(still)) {
    packer_.Prepare();
    if (!still.HasSessionStream(kHighlightKey)) return;
    highlight_.emplace(still, kHighlightKey);
    // The record is encoded before the stream is located: a stream never encoded has no unit
    // to move to.
    if (const int32_t code = EncodeHLIStream(highlight_->Stream(), nullptr, nullptr); code != 0) {
        ThrowDVDErrMsg(code, "Error " + std::to_string(code) + " encoding HLI.");
    }
    highlight_->Locate("highlight");
}

HLIPackWriter::~HLIPackWriter() = default;

void HLIPackWriter::ReadRecord(uint8_t* payload) {
    if (const int32_t code = highlight_->Stream().ReadAt(payload, HLI::kSize, 0); code != 0) {
        ThrowDVDErrMsg(code, "Error " + std::to_string(code) + " on read from HLI.");
    }
}

void HLIPackWriter::CompileButtonCommands(HLI& record) {
    const uint32_t buttons = record.HL_GI.BTN_Ns.Get();
    auto& events = still_.ButtonEvents();
    if (!events) return;
    CButtonEventAccessor event = *events;
    auto count = static_cast<uint32_t>(event.GetCount());
    // Empty events are appended until there is one per button, so SetIndex finds an event for
    // each: 3 events and 5 buttons append two. Surplus events stay and are only reported.
    for (; count < buttons; ++count) event.AppendNamed("");
    if (count > buttons) {
        WriteDiagnostics("Warning: more button events (" + std::to_string(count) +
                         ") than buttons (" + std::to_string(buttons) + ")\n");
    }
    const uint32_t groups = record.HL_GI.BTN_MD.BTNGR_Ns.Get();
    // HighlightButtonEntry gives the 1-based BTNI entry of button j in group g, and every group's
    // entry of a button gets the same command word. With no groups nothing is compiled.
    for (uint32_t j = 1; j <= buttons && groups > 0; ++j) {
        // Every entry is checked before the event's command is compiled into the script.
        for (uint32_t g = 1; g <= groups; ++g) HighlightButtonEntry(g, groups, j);
        event.SetIndex(static_cast<int>(j - 1));
        const uint64_t word = CompileEventCommand(event, commands_);
        for (uint32_t g = 1; g <= groups; ++g) {
            record.BTNIT.BTNI[HighlightButtonEntry(g, groups, j) - 1].BTN_CMD.Set64(word);
        }
    }
}

void HLIPackWriter::Write(const Pack& pack, int64_t position) {
    PackWriter::WritePack(pack, position);
    const uint32_t bytes = pack.AUBytes();
    // The record is read into and attached at the payload's start, so a smaller access unit cannot
    // hold it.
    if (bytes < HLI::kSize) {
        ThrowError("A highlight pack of " + std::to_string(bytes) + " bytes cannot hold the " +
                   std::to_string(HLI::kSize) + "-byte highlight record.");
    }
    uint8_t* payload = PayloadPointer();
    // Bytes past the record stay zero, and without a stream the whole record is zero.
    std::memset(payload, 0, bytes);
    const bool highlighted = highlight_.has_value();
    if (highlighted) ReadRecord(payload);

    HLI record;
    Byte* cursor = payload;
    // The Set calls below write through the attached cursor into the payload, so HLI_SS replaces
    // whatever the stream's record held.
    record.Attach(&cursor);
    HL_GI& general = record.HL_GI;
    general.HLI_SS.Set(highlighted ? 1 : 0);
    CompileButtonCommands(record);
    general.HLI_S_PTM.Set(kHighlightStart);
    general.HLI_E_PTM.Set(kNoEnd);
    general.BTN_SL_E_PTM.Set(kNoEnd);
    general.FOSL_BTNN.Set(0);
    general.FOAC_BTNN.Set(0);
}

}  // namespace lumora
