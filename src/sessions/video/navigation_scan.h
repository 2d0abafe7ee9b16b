// Scans an MPEG video stream once and turns its headers into header-container records.
#pragma once

#include <cstdint>
#include <vector>

#include "sessions/video/header_containers.h"
#include "sessions/video_parsers/mpeg_file_parser.h"

namespace lumora {

class MPEGVideoParamManagerAVTree;

/// Receives the headers of a scan in byte order.
class CNavigationProcessing {
  public:
    virtual ~CNavigationProcessing() = default;
    virtual void OnSequenceHeader(const SequenceHeaderInfo& header) = 0;
    virtual void OnGOPHeader(const GOPHeaderInfo& header) = 0;
    virtual void OnPicture(const PictureInfo& picture) = 0;
    virtual void OnSequenceEnd(int64_t position) = 0;
    virtual void OnEndOfStream(int64_t position) = 0;
};

/// Drives a parser over a stream and hands every header to a sink (neither owned).
class CNavigationCreator {
  public:
    CNavigationCreator(CMPEGFileParser& parser, CNavigationProcessing& sink)
        : parser_(parser), sink_(sink) {}

    /// Scans from the first sequence header for count headers (all for -1); 0 or a code.
    int32_t Create(uint32_t count);
    int32_t CreateAll() { return Create(0xFFFFFFFFu); }
    int32_t ScanHeaders(uint32_t count);

  private:
    void Scan(uint32_t count);

    CMPEGFileParser& parser_;
    CNavigationProcessing& sink_;
};

/// The sink that fills the three header containers of a video parameter manager.
class CAVTreeNavigationProcessing : public CNavigationProcessing {
  public:
    /// sequenceEndInLastUnit: the 4 bytes of the sequence end code belong to the last unit.
    CAVTreeNavigationProcessing(MPEGVideoParamManagerAVTree& manager, bool sequenceEndInLastUnit);

    void OnSequenceHeader(const SequenceHeaderInfo& header) override;
    void OnGOPHeader(const GOPHeaderInfo& header) override;
    void OnPicture(const PictureInfo& picture) override;
    void OnSequenceEnd(int64_t position) override;
    void OnEndOfStream(int64_t position) override;

    uint32_t FieldCounter() const { return fieldCounter_; }

  private:
    enum class State { kNothing, kSequence, kGOP, kPicture, kSequenceEnd, kCompleted };

    void FlushPending();
    void AddPicture(const PictureInfo& picture);

    SeqHeaderContainer* seq_;
    GOPHeaderContainer* gop_;
    PicHeaderContainer* pic_;
    uint32_t fieldCounter_ = 0;
    std::vector<PictureInfo> pending_;
    int64_t entryStart_ = 0;
    State state_ = State::kNothing;
    bool sequenceEndInLastUnit_;
};

}  // namespace lumora
