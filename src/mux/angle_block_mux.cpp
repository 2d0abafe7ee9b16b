#include "mux/angle_block_mux.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "mux/mux_planner.h"
#include "mux/stream_muxer.h"
#include "mux/vob_muxer.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr StreamKey kNAVKey{PlanStreamType::kNAV, 0};

bool IsEmpty(const StreamKey& key) {
    return key.kind == PlanStreamType::kNone;
}

// One angle: its VOB and its multiplexer, which starts at the presentation start.
struct Angle {
    CVNode* vob;
    VOBMuxer muxer;
};

// The stream of every angle under the key; every angle must carry the first angle's streams.
StreamMuxer& MuxerOf(Angle& angle, const StreamKey& key) {
    StreamMuxer* muxer = angle.muxer.FindMuxer(key);
    if (muxer == nullptr) RequireFailed("it != mStreamMuxers.end()", __FILE__, __LINE__);
    return *muxer;
}

// Sends packs until the navigation stream is chosen on the pack that opens a unit: the angle
// then stands just past its unit's packs.
void RunToUnitStart(Angle& angle, ProgressStepper& stepper) {
    while (true) {
        StreamKey hint;
        bool forced = false;
        const StreamKey chosen = angle.muxer.NextPack(hint, forced);
        if (chosen.kind == kNAVKey.kind && chosen.index == kNAVKey.index &&
            angle.muxer.NAVILVUStart()) {
            return;
        }
        StreamKey overflow;
        if (angle.muxer.SendPack(true, overflow, chosen)) {
            ThrowRuntimeError("No NAV pack at the beginning of VOB???");
        }
        ReportAngleOverrun(overflow, *angle.vob, angle.muxer.SCR());
        stepper.Step();
    }
}

// Every shared stream is sent in every angle down to the pack index of the angle that has
// already sent the most of its packs; the navigation pack that opens the unit waits for them.
void SetSharedLimits(std::vector<Angle>& angles, const std::vector<StreamKey>& keys) {
    for (const StreamKey& key : keys) {
        StreamMuxer& first = MuxerOf(angles.front(), key);
        if (!first.SharesUnitLimit()) continue;
        uint32_t limit = first.Finished() ? 0 : first.Cursor().Index() + 1;
        for (Angle& angle : angles) {
            const StreamMuxer& muxer = MuxerOf(angle, key);
            limit = muxer.Finished() ? 0 : std::min(limit, muxer.Cursor().Index() + 1);
        }
        if (key.kind == kNAVKey.kind && key.index == kNAVKey.index && limit > 0) --limit;
        for (Angle& angle : angles) MuxerOf(angle, key).SetUnitLimit(limit);
    }
}

}  // namespace

void ReportAngleOverrun(const StreamKey& overflow, CVNode& vob, int64_t scr) {
    if (!IsEmpty(overflow)) ReportMuxOverrun(overflow, vob, scr);
}

void MultiplexAngleBlock(CBlockNode& block, int64_t& first_scr, int64_t next_start,
                         ProgressStepper& stepper) {
    std::vector<Angle> angles;
    angles.reserve(block.VOBs().size());
    for (const auto& vob : block.VOBs()) {
        angles.push_back({vob.get(), VOBMuxer(vob.get(), 0, next_start + vob->PlayTime())});
    }
    if (angles.empty()) {
        first_scr = 0;
        return;
    }
    // The first angle's streams are the shared key set.
    std::vector<StreamKey> keys;
    for (const auto& [key, list] : angles.front().vob->PackLists()) keys.push_back(key);
    for (Angle& angle : angles) {
        for (const StreamKey& key : keys) MuxerOf(angle, key);  // refuses a missing stream
    }

    bool done = false;
    int64_t common = std::numeric_limits<int64_t>::max();
    while (!done) {
        for (Angle& angle : angles) {
            for (const StreamKey& key : keys) MuxerOf(angle, key).SetUnitLimit(0);
        }
        for (Angle& angle : angles) RunToUnitStart(angle, stepper);
        SetSharedLimits(angles, keys);
        size_t finished_angles = 0;
        for (Angle& angle : angles) {
            // The navigation pack that opens the unit is still to be sent, so the first step
            // runs even while the flag still tells of the previous unit's boundary.
            bool finished = false;
            do {
                StreamKey slot;
                bool forced = false;
                finished = angle.muxer.Step(true, slot, forced);
                ReportAngleOverrun(slot, *angle.vob, angle.muxer.SCR());
                stepper.Step();
            } while (!finished && !angle.muxer.UnitBoundary());
            if (finished) ++finished_angles;
            common = std::min(common, angle.muxer.SCR());
        }
        // Every angle must end in the same pass, whichever of them runs out first.
        if (finished_angles != 0 && finished_angles != angles.size()) {
            ThrowRuntimeError("Internal multiplexer error: Angles did not all complete together.");
        }
        done = finished_angles != 0;
        if (!done) {
            // The navigation pack that has just opened the unit follows the stream's cursor.
            for (Angle& angle : angles) {
                StreamMuxer* nav = angle.muxer.FindMuxer(kNAVKey);
                if (nav == nullptr) continue;
                if (!nav->Finished()) {
                    nav->Cursor().List().SetSCR(nav->Cursor().Index() + 1, common);
                }
            }
        }
        for (Angle& angle : angles) angle.muxer.SetSCR(common);
    }
    first_scr = common;
    for (Angle& angle : angles) {
        StreamMuxer* nav = angle.muxer.FindMuxer(kNAVKey);
        if (nav != nullptr) nav->Cursor().List().SetSCR(nav->Cursor().Index(), common);
    }
}

}  // namespace lumora
