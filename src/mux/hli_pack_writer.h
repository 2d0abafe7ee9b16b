// The highlight pack of a still of the audio still video set: the still's highlight record
// with its button commands compiled from the still's button events.
#pragma once

#include <cstdint>
#include <optional>

#include "mux/audio_plan_command_context.h"
#include "mux/audio_zone_pack_writers.h"
#include "mux/still_session_stream.h"

namespace lumora {

class CASVNode;
class HLI;

/// Writes the highlight packs of one still. The still must belong to an audio volume plan: its
/// session bank opens the highlight stream and its title sets number the commands' destinations.
class HLIPackWriter : public PackWriter {
  public:
    /// Start of the highlight, 0.4 s in 90 kHz units.
    static constexpr uint32_t kHighlightStart = 36000;

    /// Opens the still's highlight stream {HLI, 0} when it has one, encodes its record and
    /// moves to it: "Failed to open " + the session file, "Error " + code + " encoding HLI.",
    /// or "Error " + code + " on LocateAU on highlight in " + the stream's name.
    explicit HLIPackWriter(CASVNode& still);
    ~HLIPackWriter() override;
    HLIPackWriter(const HLIPackWriter&) = delete;
    HLIPackWriter& operator=(const HLIPackWriter&) = delete;

    /// Writes the record into the payload: read from the stream (HLI_SS 1), or cleared without
    /// one (HLI_SS 0). Events are matched to buttons (missing ones appended to the script,
    /// extra ones reported as a warning to the diagnostics, the build log in a build) and each
    /// group's button entry gets the compiled command of its event; a still without an event
    /// list keeps the record's commands. Then the fixed times and no forced buttons.
    void Write(const Pack& pack, int64_t position) override;
    AOPackerBase& SelectPacker(const Pack&) override { return packer_; }

  private:
    void ReadRecord(uint8_t* payload);
    void CompileButtonCommands(HLI& record);

    CASVNode& still_;
    AudioPlanCommandContext commands_;
    HLIPacker packer_;
    std::optional<StillSessionStream> highlight_;
};

}  // namespace lumora
