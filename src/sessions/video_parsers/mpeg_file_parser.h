// Reads the headers of an MPEG-1 or MPEG-2 video elementary stream.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/time_values.h"
#include "sessions/core/progress_proc.h"
#include "streams/mpeg/start_codes.h"

namespace lumora {

class BitReader;
class rt_stream;
struct SliceResult;

struct SequenceHeaderInfo {
    int32_t horizontalSize = 0;
    int32_t verticalSize = 0;
    float frameRate = 0.0f;
    int32_t bitRate = 0;  ///< units of 400 bit/s
    int64_t position = 0;
    int32_t mpeg2 = 0;
    int32_t aspect = 0;   ///< aspect_ratio_information
    int32_t vbvSize = 0;  ///< bits
};

struct SequenceExtensionInfo {
    uint8_t progressiveSequence = 0;
    uint8_t frameRateExtensionN = 0;
    uint8_t frameRateExtensionD = 0;
    int32_t bitRateExtension = 0;
};

struct GOPHeaderInfo {
    int64_t position = 0;
    uint8_t closedGOP = 0;
    uint8_t dropFrame = 0;
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    uint8_t pictures = 0;
    uint8_t brokenLink = 0;
};

struct PictureHeaderInfo {
    uint16_t temporalReference = 0;
    uint8_t pictureCodingType = 0;
    uint16_t vbvDelay = 0;
    uint8_t fields = 0;  ///< field periods the picture is displayed
    int64_t position = 0;
};

/// Prepared as a frame picture without extension until a coding extension is read.
struct PictureCodingExtensionInfo {
    uint8_t pictureStructure = 3;
    uint8_t topFieldFirst = 0;
    uint8_t progressiveFrame = 1;
    uint8_t repeatFirstField = 0;
    int32_t present = 0;
};

struct PictureDisplayExtensionInfo {
    int32_t count = 0;
    int16_t horizontalOffset[3] = {};
    int16_t verticalOffset[3] = {};
};

/// One picture as the navigation scan receives it.
struct PictureInfo {
    PictureHeaderInfo header;
    uint16_t headerBytes = 0;  ///< set by the receiver
    PictureCodingExtensionInfo coding;
    PictureDisplayExtensionInfo display;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
};

/// The key values of a stream, read from its first sequence, GOP and picture headers.
struct MPEGKeyInfo {
    int32_t pal = 0;
    int32_t timeCodeFormat = 0;
    MovieSeconds firstTimeCode;
    int32_t aspect = 0;       ///< aspect_ratio_information - 1
    int32_t videoFormat = 0;  ///< 1 PAL, 2 NTSC
    int32_t mpeg2 = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t singlePicture = 0;
    int32_t vbvSize = 0;
    uint8_t progressive = 0;
    int32_t bitRate = 0;
};

/// The values of the last picture a slice check would need; kept per parser.
struct SliceValues {
    uint8_t fCode[2][2] = {};
    uint8_t fullPelForwardVector = 0;
    uint8_t forwardFCode = 0;
    uint8_t fullPelBackwardVector = 0;
    uint8_t backwardFCode = 0;
    uint8_t pictureCodingType = 0;
    uint8_t pictureStructure = 0;
    uint8_t framePredFrameDct = 0;
    uint8_t concealmentMotionVectors = 0;
    uint8_t intraVlcFormat = 0;
    uint8_t chroma420Type = 0;
    uint8_t chromaFormat = 0;
    uint8_t mpeg2 = 0;
};

/// The header-reading interface of the MPEG video parsers.
class CMPEGMiniParser {
  public:
    virtual ~CMPEGMiniParser() = default;
    virtual int32_t Progress() { return 0; }
    virtual int64_t GetPosition() = 0;
    virtual int64_t GetBytesLeft() = 0;
    virtual void Skip(int64_t count) = 0;
    /// The start code at or after the position (the parser stays on it); -1 near the end.
    virtual uint32_t NextStartCode() = 0;
    virtual int32_t FindStartCode(uint32_t wanted) = 0;
    virtual int32_t ParseSequenceHeaderAndExtension(SequenceHeaderInfo& header,
                                                    SequenceExtensionInfo& extension) = 0;
    virtual int32_t ParseSequenceHeader(SequenceHeaderInfo& header) = 0;
    virtual int32_t ParseGOPHeader(GOPHeaderInfo& header) = 0;
    virtual int32_t ParsePicture(PictureHeaderInfo& header, PictureCodingExtensionInfo& coding,
                                 PictureDisplayExtensionInfo& display, uint8_t& flag1,
                                 uint8_t& flag2) = 0;
    virtual int32_t ParsePictureHeader(PictureHeaderInfo& header,
                                       PictureCodingExtensionInfo& coding,
                                       PictureDisplayExtensionInfo& display) = 0;
    virtual int32_t ParsePictureHeaderOnly(PictureHeaderInfo& header,
                                           PictureCodingExtensionInfo& coding) = 0;
    virtual int32_t ParseSliceQuantiser() = 0;
    /// Checks the slice whose start code 00 00 01 sliceNumber is at the position against the
    /// expected macroblocks (0: any number); the finding is in result. -26399 when the start
    /// code is another.
    virtual int32_t ParseSlice(uint32_t sliceNumber, SliceResult& result, int32_t expected) = 0;

    /// 0 when usable, -19021 when the data could not be opened.
    int32_t GetError() const { return error_; }

  protected:
    int32_t error_ = 0;
};

/// The header parser over a file or a caller's byte stream; stays on byte boundaries.
class CMPEGFileParser : public CMPEGMiniParser {
  public:
    /// Opens the file read-only.
    CMPEGFileParser(const std::string& path, StreamProgressProc progress, void* user);
    /// Reads the stream (not owned) from its read position.
    CMPEGFileParser(rt_stream* stream, StreamProgressProc progress, void* user);
    ~CMPEGFileParser() override;
    CMPEGFileParser(const CMPEGFileParser&) = delete;
    CMPEGFileParser& operator=(const CMPEGFileParser&) = delete;

    int32_t Progress() override;
    int64_t GetPosition() override;
    int64_t GetBytesLeft() override;
    void Skip(int64_t count) override;
    uint32_t NextStartCode() override;
    int32_t FindStartCode(uint32_t wanted) override;
    int32_t ParseSequenceHeaderAndExtension(SequenceHeaderInfo& header,
                                            SequenceExtensionInfo& extension) override;
    int32_t ParseSequenceHeader(SequenceHeaderInfo& header) override;
    int32_t ParseGOPHeader(GOPHeaderInfo& header) override;
    int32_t ParsePicture(PictureHeaderInfo& header, PictureCodingExtensionInfo& coding,
                         PictureDisplayExtensionInfo& display, uint8_t& flag1,
                         uint8_t& flag2) override;
    /// Raises a runtime error above 30 frames a second for a picture that is not 2 fields.
    int32_t ParsePictureHeader(PictureHeaderInfo& header, PictureCodingExtensionInfo& coding,
                               PictureDisplayExtensionInfo& display) override;
    int32_t ParsePictureHeaderOnly(PictureHeaderInfo& header,
                                   PictureCodingExtensionInfo& coding) override;
    int32_t ParseSliceQuantiser() override;
    int32_t ParseSlice(uint32_t sliceNumber, SliceResult& result, int32_t expected) override;

    /// Reads another stream from its read position; -19021 when no reader can be made.
    virtual int32_t AttachStream(rt_stream* stream);
    /// The four bytes at the position, not consumed (0 near the end).
    virtual uint32_t PeekWord();
    virtual int64_t GetFileSize();
    /// As NextStartCode, -26399 once the search moved limit bytes or more.
    virtual uint32_t FindStartCodeWithin(int64_t limit);
    /// Copies the user data that follows (up to 256 bytes) and sets found.
    virtual int32_t ReadUserData(uint8_t* buffer, bool& found);

    int32_t MPEG2Flag() const { return mpeg2_; }
    const SequenceHeaderInfo& LastSequence() const { return sequence_; }
    const SequenceExtensionInfo& LastSequenceExtension() const { return extension_; }
    const GOPHeaderInfo& LastGOP() const { return gop_; }
    const SliceValues& Slice() const { return slice_; }

  private:
    bool Have(int64_t bytes) const;
    uint32_t Word32();
    int32_t ParseSequenceExtension();
    int32_t ParsePictureCodingExtension(PictureCodingExtensionInfo& coding);
    void ParsePictureDisplayExtension(const PictureCodingExtensionInfo& coding,
                                      PictureDisplayExtensionInfo& display);
    void SetTotal(int64_t total);

    std::string path_;
    std::unique_ptr<rt_stream> ownedStream_;
    std::unique_ptr<BitReader> reader_;
    StreamProgressProc progress_ = nullptr;
    void* user_ = nullptr;
    int64_t total_ = 0;
    int32_t shift_ = 0;
    int32_t mpeg2_ = 2;
    SequenceHeaderInfo sequence_;
    SequenceExtensionInfo extension_;
    GOPHeaderInfo gop_;
    uint8_t pictureCodingType_ = 0;
    SliceValues slice_;
};

/// Reads the key values through a parser from its position; raises a coded error on failure.
void GetKeyInfoFromMPEG(CMPEGFileParser& parser, MPEGKeyInfo& info,
                        PictureHeaderInfo* picture = nullptr,
                        PictureCodingExtensionInfo* coding = nullptr);
/// The same over a stream from its read position.
void GetKeyInfoFromMPEG(rt_stream* stream, MPEGKeyInfo& info, PictureHeaderInfo* picture = nullptr,
                        PictureCodingExtensionInfo* coding = nullptr);
/// The same over a file.
void GetKeyInfoFromMPEG(const std::string& path, MPEGKeyInfo& info,
                        PictureHeaderInfo* picture = nullptr,
                        PictureCodingExtensionInfo* coding = nullptr);
/// The GOP's time code as a count of fields.
void GOPTimeCodeToMovieSeconds(const GOPHeaderInfo& gop, int32_t pal, MovieSeconds& seconds);

}  // namespace lumora
