// A track that hands out access units from a table and a VOB that names its times plainly, for
// driving the access-unit planners without session files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/au_list_planner.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_data.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora::testing {

/// One access unit of a table track.
struct TableAU {
    int64_t time = 0;
    int64_t duration = 0;
    uint32_t size = 0;
    AUInfo picture;
};

/// A track of table AUs; the step after the AU at fail_after answers fail_status.
class TableTrack : public AUTrackSource {
  public:
    TableTrack(int32_t format, std::vector<TableAU> aus,
               std::unique_ptr<CStreamParamInfoBase> params)
        : format_(format), aus_(std::move(aus)), params_(std::move(params)) {}

    const TrackAURecord& CurrentAU() override {
        const TableAU& au = aus_.at(index_);
        record_.vobTime = au.time;
        record_.duration = au.duration;
        record_.size = au.size;
        record_.video = format_ == 1 ? &au.picture : nullptr;
        return record_;
    }
    int32_t NextAU() override {
        if (index_ == fail_after) return fail_status;
        if (index_ + 1 >= aus_.size()) return session_code::kEndOfStream;
        ++index_;
        return 0;
    }
    CStreamParamInfoBase* GetParamInfo() override { return params_.get(); }
    int32_t StreamFormat() const override { return format_; }
    uint16_t DecodeNumber() const override { return decode_number; }
    const esTRACK* Track() const override { return nullptr; }

    size_t fail_after = SIZE_MAX;
    int32_t fail_status = 0;
    uint16_t decode_number = 0;

  private:
    int32_t format_;
    std::vector<TableAU> aus_;
    std::unique_ptr<CStreamParamInfoBase> params_;
    size_t index_ = 0;
    TrackAURecord record_;
};

/// A VOB whose locations carry the VOB time itself.
class PlainVOB : public AUPlanVOB {
  public:
    explicit PlainVOB(int64_t play_time, bool frame_only = false)
        : play_time_(play_time), frame_only_(frame_only) {}

    AUListMap& AULists() override { return lists_; }
    int64_t PlayTime() const override { return play_time_; }
    PGCTime LocateVOBTime(int64_t vob_time) const override {
        return PGCTime(vob_time, "PGC_1", "Title");
    }
    bool FrameOnlyVideo() const override { return frame_only_; }

  private:
    AUListMap lists_;
    int64_t play_time_;
    bool frame_only_;
};

/// Video parameters of the format (1 PAL, 2 NTSC) at 720 × the lines.
inline std::unique_ptr<CStreamParamInfoBase> VideoParams(int32_t format, int32_t lines) {
    auto params = std::make_unique<CStreamParamVideo>(nullptr, 0);
    params->Video_Format = format;
    params->Aspect = 2;
    params->H_Size = 720;
    params->V_Size = lines;
    return params;
}

/// count frame pictures of the size from time first, each a frame period long, every one an
/// I picture after headers.
inline std::vector<TableAU> IntraFrames(uint32_t count, int64_t first, int64_t field, uint32_t size,
                                        bool top_field_first = true) {
    std::vector<TableAU> aus(count);
    for (uint32_t i = 0; i < count; ++i) {
        aus[i].time = first + int64_t{i} * 2 * field;
        aus[i].duration = 2 * field;
        aus[i].size = size;
        aus[i].picture.headersPrecede = 1;
        aus[i].picture.picType = 1;
        aus[i].picture.picStruct = 2;
        aus[i].picture.topFieldFirst = top_field_first ? 1 : 0;
    }
    return aus;
}

}  // namespace lumora::testing
