// The streams of a still of the audio still video set, opened in their session files through
// the session bank of the still's volume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mux/data_packer.h"
#include "planning/stream_key.h"
#include "sessions/core/session_bank.h"
#include "sessions/core/stream_handle.h"

namespace lumora {

class AudioVolumePlan;
class CASVNode;

/// The audio volume plan a still belongs to (through its unit and its set).
AudioVolumePlan& VolumeOfStill(const CASVNode& still);

/// One stream of a still, open in its session for as long as the object lives.
class StillSessionStream {
  public:
    /// Opens the still's stream of the key; "Failed to open " + the session file.
    StillSessionStream(const CASVNode& still, const StreamKey& key);
    StillSessionStream(const StillSessionStream&) = delete;
    StillSessionStream& operator=(const StillSessionStream&) = delete;

    /// Moves to the first unit; "Error " + code + " on LocateAU on " + what + " in " + the
    /// stream's name.
    void Locate(std::string_view what);
    DVDStream& Stream() { return stream_; }
    /// The stream's name in messages.
    const std::string& Name() const { return name_; }

  private:
    // Declared first, so the stream closes before its session is given back.
    std::unique_ptr<SessionHolder> session_;
    DVDStream stream_;
    std::string name_;
};

/// The bytes of a still's picture or subpicture, read in order from its first unit.
class StillStreamPayloadSource : public PackPayloadSource {
  public:
    /// Opens and locates the still's stream of the key; `what` ("still video", "sub picture")
    /// names it in the locate error.
    StillStreamPayloadSource(const CASVNode& still, const StreamKey& key, std::string_view what);
    /// Reads the next count bytes; 0 or the stream's code.
    int32_t ReadBytes(uint8_t* buffer, uint32_t count) override;
    std::string Label() override { return stream_.Name(); }
    /// Not an LPCM stream: the defaults.
    LPCMHeaderValues LPCMValues() override { return {}; }

  private:
    StillSessionStream stream_;
    int64_t position_ = 0;
};

}  // namespace lumora
