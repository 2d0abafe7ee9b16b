// The multiplexer objects that plan nodes make, and the factory through which they make them.
// The plan nodes sit below the multiplexer, so the multiplexer registers the factory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "planning/stream_key.h"
#include "runtime/ref_ptr.h"

namespace lumora {

class AUList;
class CVNode;
class ProgramStream;

/// One elementary stream's packs as the plan nodes see them; the multiplexer's lists derive.
class PackListBase {
  public:
    virtual ~PackListBase() = default;
    /// Number of packs planned for the stream.
    virtual uint32_t PackCount() const = 0;
    /// A heap copy of the same kind.
    virtual std::unique_ptr<PackListBase> Clone() const = 0;
};

/// A program stream's pack lists by stream key, owned.
using PackListMap = std::map<StreamKey, std::unique_ptr<PackListBase>, StreamKeyLess>;

/// Plans the packs of one elementary stream, a few at a time.
class PackListPlanner {
  public:
    virtual ~PackListPlanner() = default;
    /// Plans up to n further packs and answers how many; 0 once the stream is exhausted.
    virtual uint32_t PlanPacks(uint32_t n) = 0;
};

/// The pack-list planners of a program stream by stream key.
using PackListPlannerMap = std::map<StreamKey, ref_ptr<PackListPlanner>, StreamKeyLess>;

/// The stream muxers of one program-stream multiplexer; the multiplexer defines this class.
class StreamMuxerMap;

/// What a stream muxer is made over.
struct StreamMuxerRequest {
    StreamKey key;
    /// The stream's pack list, held by the program stream.
    PackListBase* packs = nullptr;
    /// The program streams whose buffers the muxer considers, the stream itself last.
    std::vector<ProgramStream*> streams;
    /// The VOB's angle number (navigation muxers).
    uint32_t angle_number = 0;
    /// The video decoder buffer in bytes (video muxers).
    uint32_t video_buffer_size = 0;
    /// Whether the stream belongs to an audio still (video, subpicture, highlight, program end).
    bool audio_still = false;
};

/// Navigation-pack state of one VOB. The multiplexer extends it with the synchronisation and
/// reference-picture computations; planning sets the VOB identifier and the subpicture streams.
class VOBUNavInfo {
  public:
    /// Number of subpicture streams a VOB can carry.
    static constexpr uint32_t kSubpictureStreams = 32;

    virtual ~VOBUNavInfo() = default;
    /// Stores the VOB identifier.
    virtual void SetVOBID(uint32_t id) { vob_id_ = id; }
    /// The stored VOB identifier.
    uint32_t VOBID() const { return vob_id_; }
    /// Marks a subpicture stream (0 to 31) present; a stream beyond 31 is refused with a
    /// runtime error.
    void SetSubpictureStreamPresent(uint32_t stream, bool present);
    /// Whether the subpicture stream is present; false beyond 31.
    bool SubpictureStreamPresent(uint32_t stream) const;

  private:
    uint32_t vob_id_ = 0;
    std::array<bool, kSubpictureStreams> subpicture_present_{};
};

/// The multiplexer's state for multiplexing one VOB incrementally; opaque to planning.
class IncrementalMuxState {
  public:
    virtual ~IncrementalMuxState() = default;
};

/// Makes the multiplexer objects that plan nodes hold or hand out.
class MuxObjectFactory {
  public:
    virtual ~MuxObjectFactory() = default;
    /// A pack-list planner of the key's kind over the AU list of the program stream; its pack
    /// list goes into the stream's pack-list map, the key's index is the stream index.
    virtual ref_ptr<PackListPlanner> MakePackListPlanner(const StreamKey& key, AUList& list,
                                                         ProgramStream& stream) = 0;
    /// Makes a stream muxer of the request's kind and stores it in the map under its key.
    virtual void AddStreamMuxer(StreamMuxerMap& muxers, const StreamMuxerRequest& request) = 0;
    /// The navigation-pack state of a new VOB.
    virtual std::unique_ptr<VOBUNavInfo> MakeVOBUNavInfo(CVNode& vob) = 0;
    /// The incremental multiplexing state of a new VOB.
    virtual std::unique_ptr<IncrementalMuxState> MakeIncrementalMuxState(CVNode& vob) = 0;
};

/// Installs the factory (null removes it) and answers the one it replaced. The factory is not
/// owned and must outlive its registration.
MuxObjectFactory* RegisterMuxObjectFactory(MuxObjectFactory* factory);
/// The registered factory, or null.
MuxObjectFactory* RegisteredMuxObjectFactory();
/// The registered factory; without one a runtime error "No multiplexer is registered.".
MuxObjectFactory& RequireMuxObjectFactory();

/// Registers a factory for as long as it lives, then restores the previous one.
class ScopedMuxObjectFactory {
  public:
    explicit ScopedMuxObjectFactory(MuxObjectFactory& factory)
        : previous_(RegisterMuxObjectFactory(&factory)) {}
    ~ScopedMuxObjectFactory() { RegisterMuxObjectFactory(previous_); }
    ScopedMuxObjectFactory(const ScopedMuxObjectFactory&) = delete;
    ScopedMuxObjectFactory& operator=(const ScopedMuxObjectFactory&) = delete;

  private:
    MuxObjectFactory* previous_;
};

}  // namespace lumora
