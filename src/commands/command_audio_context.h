// What the command compiler asks of the audio zone plan when it compiles the button commands of
// a still in the audio zone: the numbers its display lists, programs and cells get on disc.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumora {

/// Implemented by the audio volume plan, which sits above the commands; every answer is -1 when
/// the plan has no such element.
class CommandAudioContext {
  public:
    virtual ~CommandAudioContext() = default;

    /// The number of the display list of that element name.
    virtual int32_t FindDisplayListNumber(std::string_view displayList) const = 0;
    /// The number of the audio program of that element name.
    virtual int32_t FindProgramNumber(std::string_view program) const = 0;
    /// The number of the cell of that element name within the program.
    virtual int32_t FindCellNumber(std::string_view program, std::string_view cell) const = 0;
};

}  // namespace lumora
