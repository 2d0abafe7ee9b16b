// The parameter managers of MPEG video and still streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sessions/params/param_manager.h"
#include "sessions/video/header_containers.h"

namespace lumora {

class AVTree;
class FileSpec;

/// The numbers of the video parameters.
namespace video_param {
inline constexpr int32_t kMPEGType = 0;
inline constexpr int32_t kVideoFormat = 1;
inline constexpr int32_t kHSize = 2;
inline constexpr int32_t kVSize = 3;
inline constexpr int32_t kAspect = 4;
inline constexpr int32_t kQuality = 5;
inline constexpr int32_t kTimeCodeFormat = 6;
inline constexpr int32_t kProgressiveSequence = 7;
}  // namespace video_param

/// Reads and writes, validated, the eight video parameters by number.
class MPEGVideoParamManager : public DVDStreamParamManager {
  public:
    explicit MPEGVideoParamManager(AVTree* params);
    ~MPEGVideoParamManager() override;

    /// The default (else the earliest timed value); Quality 1 and ProgressiveSequence 0 when
    /// absent; -20001 otherwise.
    virtual int32_t GetParam(int32_t number, int32_t& value);
    /// Writes the default after checking the value; 0, -20001, -19007 or the store's code.
    virtual int32_t SetParam(int32_t number, int32_t value);
};

/// The manager of still streams.
class MPEGStillParamManager : public MPEGVideoParamManager {
  public:
    explicit MPEGStillParamManager(AVTree* params);
    ~MPEGStillParamManager() override;
};

/// The manager of MPEG video streams: also keeps the three header containers and their ".dat"
/// file beside the stream file.
class MPEGVideoParamManagerAVTree : public MPEGVideoParamManager {
  public:
    /// basePath: the stream file's path without its extension (empty for a proxy).
    MPEGVideoParamManagerAVTree(AVTree* params, std::string basePath = {},
                                uint32_t resolveFlags = 3);
    ~MPEGVideoParamManagerAVTree() override;

    /// The held container, else the stored one, else a new empty writable one.
    SeqHeaderContainer* GetSeqHeaderContainer(bool writable);
    GOPHeaderContainer* GetGOPHeaderContainer(bool writable);
    PicHeaderContainer* GetPicHeaderContainer(bool writable);
    /// The held container, else the one in the ".dat" file (raises when it cannot be read).
    SeqHeaderContainer* LoadSeqHeaderContainer(bool writable);
    GOPHeaderContainer* LoadGOPHeaderContainer(bool writable);
    PicHeaderContainer* LoadPicHeaderContainer(bool writable);
    /// Drops the held containers and holds three new, empty, writable ones for a scan.
    void ResetHeaderContainers();
    /// Appends the containers to the ".dat" file when any is modified; raises on failure.
    void SaveHeaderContainers();
    void RemoveHeaderContainerKeys();
    /// The subtree of the container, the resolved ".dat" file and its three numbers; raises.
    void LocateHeaderContainer(const std::string& name, FileSpec& file, int32_t& endian,
                               int32_t& fileOffset, int32_t& numEntries);
    const std::string& BasePath() const { return basePath_; }
    /// Counts the resets, so that borrowers of the containers notice new ones.
    uint32_t Generation() const { return generation_; }

  private:
    template <class Element>
    std::unique_ptr<ContiguousSortedContainer<Element>> LoadContainer(const std::string& name,
                                                                      bool writable);
    template <class Element>
    void SaveContainer(const std::string& name, ContiguousSortedContainer<Element>& container,
                       class universal_file_rt_stream& file);
    std::string DataFilePath();

    std::string basePath_;
    uint32_t resolveFlags_;
    uint32_t generation_ = 0;
    std::unique_ptr<SeqHeaderContainer> seq_;
    std::unique_ptr<GOPHeaderContainer> gop_;
    std::unique_ptr<PicHeaderContainer> pic_;
};

}  // namespace lumora
