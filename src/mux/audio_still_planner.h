// Plans the audio still video set: its palette, units and stills, each still's streams,
// attributes and one-frame access-unit lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "accessors/aos_accessor.h"
#include "planning/asvs_plan.h"
#include "sessions/session_bank.h"
#include "sessions/stream_data.h"

namespace lumora {

class AVTree;

/// One open stream of a still as the planner reads it.
class StillStream {
  public:
    virtual ~StillStream() = default;
    /// Moves to time 0; 0 or an error code.
    virtual int32_t SeekToStart() = 0;
    /// The current access unit, or null.
    virtual const AUInfo* CurrentAU() = 0;
    /// The stream's unique ID in its session.
    virtual int32_t UniqueID() = 0;
    /// Reads an integer parameter of the stream; 0 or an error code.
    virtual int32_t GetParameter(std::string_view name, int32_t& value) = 0;
    /// 0 or an error code.
    virtual int32_t Close() = 0;
};

/// Opens the streams of stills.
class StillStreamOpener {
  public:
    virtual ~StillStreamOpener() = default;
    /// Opens the session's stream by ID (0 or more) or else by its file; 0, -1 when the session
    /// has no such stream, or the session's error code.
    virtual int32_t Open(const std::string& session_path, int32_t stream_id,
                         const std::string& stream_file, std::unique_ptr<StillStream>& stream) = 0;
};

/// Opens still streams through the session files of a session bank.
class SessionStillStreamOpener : public StillStreamOpener {
  public:
    explicit SessionStillStreamOpener(DVDSessionBank& bank) : bank_(bank) {}
    int32_t Open(const std::string& session_path, int32_t stream_id, const std::string& stream_file,
                 std::unique_ptr<StillStream>& stream) override;

  private:
    DVDSessionBank& bank_;
};

/// Plans one stream entry of a still when its kind belongs to the pass (the picture in the
/// video pass, every other stream in the other): its session place, its AU list, its part of
/// the attributes. Failures after the session is found name the session file.
void PlanASVStream(CASVNode& still, CASVStreamArrayAccessor entry, AVTree* registry,
                   ASVSVideoAttributes& attributes, StillStreamOpener& opener, bool video_pass);
/// Adjusts the display mode to the aspect and checks the subpicture bits against it: "Illegal
/// video aspect ratio." or "Required subpicture not provided.  See ASVU_ATR, page AU6-5 in the
/// DVD Audio Specifications 0.9.".
void CheckASVUAttributes(ASVSVideoAttributes& attributes);
/// Reads the still's video parameters into the attributes; an interlaced sequence fails with
/// "Still must be progressive sequence (encoded for DVD Audio).".
void ReadStillParameters(StillStream& stream, ASVSVideoAttributes& attributes);
/// Plans every unit and still of the set, reading the streams through the opener. Each still's
/// video is planned before its other streams, so they take the video's field period.
void PlanASVS(ASVSPlan& plan, CASVAccessor stills, AVTree* registry, StillStreamOpener& opener);
/// The same, opening the streams through the volume's session bank.
void PlanASVS(ASVSPlan& plan, CASVAccessor stills, AVTree* registry);

}  // namespace lumora
