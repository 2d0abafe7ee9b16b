// The audio zone plan as the command compiler asks it for the numbers of display lists,
// programs and cells named by the button commands of stills.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/command_audio_context.h"

namespace lumora {

class AudioVolumePlan;

/// Answers the compiler's look-ups from the title sets of an audio volume plan, which must
/// outlive it.
class AudioPlanCommandContext : public CommandAudioContext {
  public:
    explicit AudioPlanCommandContext(const AudioVolumePlan& plan) : plan_(plan) {}
    int32_t FindDisplayListNumber(std::string_view displayList) const override;
    int32_t FindProgramNumber(std::string_view program) const override;
    int32_t FindCellNumber(std::string_view program, std::string_view cell) const override;

  private:
    const AudioVolumePlan& plan_;
};

}  // namespace lumora
