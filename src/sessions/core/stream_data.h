// What all stream objects of one stream share, and the record of one access unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sessions/params/param_manager.h"
#include "tree/node_ref.h"

namespace lumora {

class AVTree;

/// One access unit or entry point, as the navigation operations of a stream hand it out.
struct AUInfo {
    int32_t streamType = 0;      ///< the code the stream reports
    double startTime = 0.0;      ///< seconds from the start of the stream
    double duration = 0.0;       ///< seconds the unit lasts
    uint32_t size = 0;           ///< bytes of the unit in the stream data
    uint64_t offset = 0;         ///< byte offset of the unit in the stream data
    uint8_t headersPrecede = 0;  ///< sequence or GOP headers precede the picture header
    uint8_t sequenceEnd = 0;     ///< the unit ends with a 4-byte sequence end code
    uint32_t picPosition = 0;    ///< bytes before the picture start code in the unit
    uint32_t temporalRef = 0;    ///< temporal reference of the picture
    uint32_t picType = 0;        ///< 1 I, 2 P, 3 B
    uint32_t picStruct = 0;      ///< picture structure minus 1: 0 top, 1 bottom, 2 frame
    uint8_t topFieldFirst = 0;
    uint8_t repeatFirstField = 0;
};

/// The base of every shared stream data kept by a session under a unique identifier.
class DVDStreamData {
  public:
    DVDStreamData() = default;
    DVDStreamData(const DVDStreamData&) = delete;
    DVDStreamData& operator=(const DVDStreamData&) = delete;
    virtual ~DVDStreamData();

    /// Whether the session may delete the data now; busy reports resources it cannot give up.
    virtual bool OfferRelease(int32_t limit, bool& busy) = 0;
    /// Writes what the data keeps outside the stream file; 0 or a code.
    virtual int32_t SaveData() = 0;

    /// Live stream objects attached to the data.
    int32_t useCount = 0;
};

/// The shared data of the stream classes: the stream tree, cached paths and dates, the
/// parameter manager and whether the stream file was opened.
class DVDBaseStreamData : public DVDStreamData {
  public:
    /// The modification date cache before the date was read.
    static constexpr int32_t kDateUnread = 2147483647;

    DVDBaseStreamData();
    ~DVDBaseStreamData() override;

    /// Never agrees and never reports busy: shared data lives as long as its session.
    bool OfferRelease(int32_t limit, bool& busy) override;
    int32_t SaveData() override;

    /// The stream tree, or null before the stream file was opened.
    AVTree* StreamTree() const { return tree_; }
    /// Takes a tree that the data owns from now on.
    void AdoptTree(AVTreeNodeRef tree);
    /// Refers to a tree that belongs to someone else (a proxy's descriptor); the handle keeps the
    /// tree alive while the data refers to it.
    void ReferTree(AVTreeNodeRef tree);
    bool OwnsTree() const { return static_cast<bool>(owned_); }

    /// Replaces the parameter manager, deleting the old one first.
    void SetParamManager(std::unique_ptr<DVDStreamParamManager> manager);
    DVDStreamParamManager* ParamManager() const { return paramManager_.get(); }

    bool proxy = false;             ///< made for a proxy stream object
    bool opened = false;            ///< the stream file was opened (never cleared)
    int32_t openError = 0;          ///< what the first, failed opening answered
    std::string streamFilePath;     ///< empty until computed
    int32_t modDate = kDateUnread;  ///< cached modification date of the raw file
    std::string rawFileFullPath;    ///< empty until computed
    int32_t openCost = 0;           ///< cached open cost (0 while not computed)

  private:
    AVTree* tree_ = nullptr;
    AVTreeNodeRef owned_;
    AVTreeNodeRef referenced_;
    std::unique_ptr<DVDStreamParamManager> paramManager_;
};

/// Makes the shared data of a stream class when its session has none yet.
class StreamDataMaker {
  public:
    virtual ~StreamDataMaker();
    /// A new, empty shared data.
    virtual DVDBaseStreamData* Make() const;
};

}  // namespace lumora
