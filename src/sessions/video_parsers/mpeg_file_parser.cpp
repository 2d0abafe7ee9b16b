/*
 * Reads MPEG-1 and MPEG-2 video elementary streams through a bit reader, over a file it opens
 * itself or a stream it borrows. Start codes are found byte-aligned and are peeked, not consumed;
 * each Parse method then reads its own code, checks it and fills the caller's structure. The
 * parser keeps the last sequence header, sequence extension, GOP header and slice state, and later
 * picture and slice parsing read them, so headers must be parsed in stream order. The
 * GetKeyInfoFromMPEG functions build on the parser to read format, size and first time code from
 * the start of a stream.
 */
#include "sessions/video_parsers/mpeg_file_parser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "runtime/errors.h"
#include "runtime/time_code.h"
#include "sessions/core/session_codes.h"
#include "sessions/video_parsers/slice_parser.h"
#include "sessions/video_parsers/video_codes.h"
#include "sessions/video_parsers/video_diagnostics.h"
#include "streams/bit_reader.h"
#include "streams/universal_file_rt_stream.h"

namespace lumora {

namespace {

// The answer for a header that is absent, cut short or does not start with its own code.
constexpr int32_t kMissing = video_code::kHeaderMissing;
constexpr uint32_t kNoCode = 0xFFFFFFFFu;

float FrameRateOfCode(int32_t code) {
    // Reserved codes 9 to 15 give no rate, as code 0 does.
    static constexpr float kRates[] = {0.0f,  23.976f, 24.0f,  25.0f, 29.97f,
                                       30.0f, 50.0f,   59.94f, 60.0f};
    // code is the 4-bit frame rate code of the sequence header, and it indexes MPEG's nominal
    // rates.
    return code >= 0 && code <= 8 ? kRates[code] : 0.0f;
}

// Field periods of a frame picture with a coding extension.
uint8_t FieldCount(const PictureCodingExtensionInfo& coding, bool progressiveSequence) {
    // A field picture (structure not 3) lasts one field. In a non-progressive sequence a frame
    // lasts 2 fields, or 3 when progressive_frame and repeat_first_field are both set. In a
    // progressive sequence, repeat_first_field makes it 4 fields, or 6 with top_field_first.
    if (coding.pictureStructure != 3) return 1;
    if (!progressiveSequence) return coding.progressiveFrame && coding.repeatFirstField ? 3 : 2;
    if (coding.repeatFirstField) return coding.topFieldFirst ? 6 : 4;
    return 2;
}

}  // namespace

// The path is cut to 1023 characters. When the file cannot be opened or sized, error_ is set and
// no reader exists, so the position queries answer 0 and Have answers false.
CMPEGFileParser::CMPEGFileParser(const std::string& path, StreamProgressProc progress, void* user)
    : path_(path.substr(0, 1023)), progress_(progress), user_(user) {
    auto file = std::make_unique<universal_file_rt_stream>(path_, file_open::kRead);
    int64_t end = 0;
    if (file->GetStatus() != 0 || file->GetEndPosition(&end) != 0) {
        error_ = session_code::kNoReader;
        return;
    }
    SetTotal(end);
    ownedStream_ = std::move(file);
    reader_ = std::make_unique<BitReader>(ownedStream_.get());
    reader_->SkipBytes(0);
}

CMPEGFileParser::CMPEGFileParser(rt_stream* stream, StreamProgressProc progress, void* user)
    : progress_(progress), user_(user) {
    // A null stream is refused with the same code as a file that failed to open.
    if (stream == nullptr || AttachStream(stream) != 0) error_ = session_code::kNoReader;
}

CMPEGFileParser::~CMPEGFileParser() = default;

void CMPEGFileParser::SetTotal(int64_t total) {
    total_ = total;
    // Both progress values are handed over as non-negative 32-bit integers.
    const auto bits =
        static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(std::max<int64_t>(total, 0))));
    // shift_ makes total >> shift_ fit in 31 bits. Example: 6 GiB (6,442,450,944 bytes) has a bit
    // width of 33, so shift_ is 2 and the reported total is 1,610,612,736. A negative total counts
    // as 0.
    shift_ = std::max(bits - 31, 0);
}

int32_t CMPEGFileParser::AttachStream(rt_stream* stream) {
    // The stream's readable bytes at attach time stand as the total for progress.
    SetTotal(stream->GetReadableBytes());
    reader_ = std::make_unique<BitReader>(stream);
    reader_->SkipBytes(0);
    return 0;
}

int32_t CMPEGFileParser::Progress() {
    if (progress_ == nullptr) return 0;
    // Position and total are shifted alike, so their ratio survives.
    return progress_(static_cast<uint32_t>(GetPosition() >> shift_),
                     static_cast<uint32_t>(total_ >> shift_), user_);
}

int64_t CMPEGFileParser::GetPosition() {
    return reader_ ? reader_->GetPosition() : 0;
}

int64_t CMPEGFileParser::GetBytesLeft() {
    return reader_ ? reader_->Remaining() : 0;
}

int64_t CMPEGFileParser::GetFileSize() {
    return total_;
}

bool CMPEGFileParser::Have(int64_t bytes) const {
    return reader_ && reader_->Remaining() >= bytes;
}

// Counts of zero or less do nothing, and a count past the end is clamped to the bytes left.
void CMPEGFileParser::Skip(int64_t count) {
    if (!reader_ || count <= 0) return;
    count = std::min(count, std::max<int64_t>(reader_->Remaining(), 0));
    reader_->SkipBytes(static_cast<uint32_t>(count));
}

// Consumes 32 bits without checking; each caller tests Have first.
uint32_t CMPEGFileParser::Word32() {
    return static_cast<uint32_t>(reader_->GetBits(32));
}

uint32_t CMPEGFileParser::PeekWord() {
    // Answers 0 when fewer than four bytes remain.
    if (!Have(4)) return 0;
    return static_cast<uint32_t>(reader_->PeekBits(32));
}

uint32_t CMPEGFileParser::NextStartCode() {
    // Answers kNoCode when fewer than four bytes remain, before or after the search. A found code
    // is peeked, so the reader stays on it and a second call returns the same code; callers step
    // past it with Skip(4) or by parsing it.
    if (!Have(4)) return kNoCode;
    if (!reader_->NextStartCode() || !Have(4)) return kNoCode;
    return static_cast<uint32_t>(reader_->PeekBits(32));
}

uint32_t CMPEGFileParser::FindStartCodeWithin(int64_t limit) {
    const int64_t start = GetPosition();
    const uint32_t code = NextStartCode();
    // The limit is checked after the search has already moved the reader. Example: a limit of 100
    // and a code 100 bytes ahead give kMissing, with the reader left on that code.
    if (GetPosition() - start >= limit) return static_cast<uint32_t>(kMissing);
    return code;
}

// Answers 0 with the reader on the wanted code, and -1 when no code is left. It answers kMissing
// when fewer than four bytes remained at the start. Otherwise it answers the last other code seen
// once fewer than four bytes follow it; that code is positive, so callers can tell it from the
// negative answers.
int32_t CMPEGFileParser::FindStartCode(uint32_t wanted) {
    if (!Have(4)) return kMissing;
    uint32_t code = kNoCode;
    for (;;) {
        code = NextStartCode();
        if (code == wanted) return 0;
        if (code == kNoCode) return -1;
        Skip(4);
        if (!Have(4)) return static_cast<int32_t>(code);
    }
}

// Skips any run of extension codes (their four code bytes, then on to the next code) and copies
// user data only when a user data code comes next. buffer must hold 256 bytes. Copying stops at
// 256 bytes, at the next 0x000001 prefix, or when fewer than three bytes remain. found tells
// whether the code was there, and the answer is always 0.
int32_t CMPEGFileParser::ReadUserData(uint8_t* buffer, bool& found) {
    found = false;
    uint32_t code = NextStartCode();
    while (code == start_code::kExtension) {
        Skip(4);
        code = NextStartCode();
    }
    if (code != start_code::kUserData) return 0;
    found = true;
    Skip(4);
    for (int32_t count = 0; count < 256 && Have(3); ++count) {
        if (reader_->PeekBits(24) == 1) break;
        buffer[count] = static_cast<uint8_t>(reader_->GetBits(8));
        reader_->AlignToByte();
    }
    return 0;
}

int32_t CMPEGFileParser::ParseSequenceHeaderAndExtension(SequenceHeaderInfo& header,
                                                         SequenceExtensionInfo& extension) {
    if (const int32_t result = ParseSequenceHeader(header); result != 0) return result;
    // The extension is the parser's last parsed one. For an MPEG-1 header it keeps whatever an
    // earlier header left, or its initial values.
    extension = extension_;
    return 0;
}

int32_t CMPEGFileParser::ParseSequenceHeader(SequenceHeaderInfo& header) {
    header.position = GetPosition();
    // 12 bytes cover the code and the fixed 64 bits of fields. The recorded position is where the
    // code begins.
    if (!Have(12) || Word32() != start_code::kSequenceHeader) return kMissing;
    header.horizontalSize = reader_->GetBits(12);
    header.verticalSize = reader_->GetBits(12);
    header.aspect = reader_->GetBits(4);
    header.frameRate = FrameRateOfCode(reader_->GetBits(4));
    // The bit rate is kept in units of 400 bit/s, as the diagnostic's multiplication shows. The
    // vbv size is kept in bits, since each unit of the 10-bit value is 16384 bits.
    const int32_t bitRateValue = reader_->GetBits(18);
    reader_->GetBits(1);
    header.vbvSize = reader_->GetBits(10) * 16384;
    reader_->GetBits(1);
    const int32_t loadIntra = reader_->GetBits(1);
    int32_t loadNonIntra = reader_->GetBits(1);
    if (loadIntra != 0) {
        // The flag just read was the first matrix bit; the non-intra flag ends the matrix.
        Skip(60);
        if (!Have(4)) return kMissing;
        // The 1 bit read as the flag, the 60 skipped bytes and 31 bits of this word make up the
        // 512 matrix bits. The word's lowest bit is the non-intra flag.
        loadNonIntra = static_cast<int32_t>(Word32() & 1u);
    }
    if (loadNonIntra != 0) Skip(64);
    // An extension code right after the header marks MPEG-2. Anything else makes the stream
    // MPEG-1, both for this header and for slice parsing.
    const uint32_t code = NextStartCode();
    if (code == start_code::kExtension) {
        header.mpeg2 = mpeg2_ = 1;
        if (const int32_t result = ParseSequenceExtension(); result != 0) return result;
        // Example: 25 with both extension fields 0 stays 25 (times 1/1). The 12-bit extension
        // becomes the high bits of a 30-bit rate.
        header.frameRate *= static_cast<float>(extension_.frameRateExtensionN + 1) /
                            static_cast<float>(extension_.frameRateExtensionD + 1);
        header.bitRate = (extension_.bitRateExtension << 18) | bitRateValue;
        while (NextStartCode() == start_code::kExtension) Skip(4);
    } else {
        header.mpeg2 = mpeg2_ = 0;
        slice_.mpeg2 = 0;
        header.bitRate = bitRateValue;
    }
    VideoDiagnostic(std::to_string(static_cast<uint64_t>(header.position)) + " Sequence Header " +
                    std::to_string(static_cast<int64_t>(header.bitRate) * 400) + "\n");
    // Kept for picture parsing, which reads its frame rate, and for slice parsing, which reads its
    // vertical size.
    sequence_ = header;
    return 0;
}

int32_t CMPEGFileParser::ParseSequenceExtension() {
    // 10 bytes cover the code and the 48 bits read below. A wrong extension id leaves the code
    // consumed and the reader aligned.
    if (!Have(10) || Word32() != start_code::kExtension) return kMissing;
    if (reader_->GetBits(4) != extension_id::kSequence) {
        reader_->AlignToByte();
        return kMissing;
    }
    reader_->GetBits(8);
    extension_.progressiveSequence = static_cast<uint8_t>(reader_->GetBits(1));
    slice_.chromaFormat = static_cast<uint8_t>(reader_->GetBits(2));
    // These four bits are the two size extensions, read and dropped. The vbv size extension and
    // the low delay flag below are dropped too.
    reader_->GetBits(4);
    extension_.bitRateExtension = reader_->GetBits(12);
    reader_->GetBits(1);
    reader_->GetBits(8);
    reader_->GetBits(1);
    extension_.frameRateExtensionN = static_cast<uint8_t>(reader_->GetBits(2));
    extension_.frameRateExtensionD = static_cast<uint8_t>(reader_->GetBits(5));
    slice_.mpeg2 = 1;
    reader_->AlignToByte();
    return 0;
}

int32_t CMPEGFileParser::ParseGOPHeader(GOPHeaderInfo& header) {
    header.position = GetPosition();
    // 8 bytes cover the code and the 32 bits read below.
    if (!Have(8) || Word32() != start_code::kGroup) return kMissing;
    header.dropFrame = static_cast<uint8_t>(reader_->GetBits(1));
    header.hours = static_cast<uint8_t>(reader_->GetBits(5));
    header.minutes = static_cast<uint8_t>(reader_->GetBits(6));
    reader_->GetBits(1);
    header.seconds = static_cast<uint8_t>(reader_->GetBits(6));
    header.pictures = static_cast<uint8_t>(reader_->GetBits(6));
    header.closedGOP = static_cast<uint8_t>(reader_->GetBits(1));
    header.brokenLink = static_cast<uint8_t>(reader_->GetBits(1));
    reader_->GetBits(5);
    reader_->AlignToByte();
    // Kept as the parser's last GOP header.
    gop_ = header;
    return 0;
}

int32_t CMPEGFileParser::ParsePicture(PictureHeaderInfo& header, PictureCodingExtensionInfo& coding,
                                      PictureDisplayExtensionInfo& display, uint8_t& flag1,
                                      uint8_t& flag2) {
    const int32_t result = ParsePictureHeader(header, coding, display);
    // The two flags are cleared only on success; on failure they keep their old values.
    if (result == 0) flag1 = flag2 = 0;
    return result;
}

int32_t CMPEGFileParser::ParsePictureHeaderOnly(PictureHeaderInfo& header,
                                                PictureCodingExtensionInfo& coding) {
    // A display extension is still parsed when present, into this scratch copy.
    PictureDisplayExtensionInfo scratch;
    return ParsePictureHeader(header, coding, scratch);
}

int32_t CMPEGFileParser::ParsePictureHeader(PictureHeaderInfo& header,
                                            PictureCodingExtensionInfo& coding,
                                            PictureDisplayExtensionInfo& display) {
    header.position = GetPosition();
    if (!Have(8) || Word32() != start_code::kPicture) return kMissing;
    header.temporalReference = static_cast<uint16_t>(reader_->GetBits(10));
    header.pictureCodingType = static_cast<uint8_t>(reader_->GetBits(3));
    header.vbvDelay = static_cast<uint16_t>(reader_->GetBits(16));
    // fields starts at 2 and changes only through a readable coding extension.
    header.fields = 2;
    pictureCodingType_ = slice_.pictureCodingType = header.pictureCodingType;
    // P pictures (type 2) carry forward vector fields, and B pictures (type 3) carry backward ones
    // as well. These go to the slice state for slice parsing.
    if (header.pictureCodingType == 2 || header.pictureCodingType == 3) {
        slice_.fullPelForwardVector = static_cast<uint8_t>(reader_->GetBits(1));
        slice_.forwardFCode = static_cast<uint8_t>(reader_->GetBits(3));
    }
    if (header.pictureCodingType == 3) {
        slice_.fullPelBackwardVector = static_cast<uint8_t>(reader_->GetBits(1));
        slice_.backwardFCode = static_cast<uint8_t>(reader_->GetBits(3));
    }
    reader_->AlignToByte();
    coding.present = 0;
    display.count = 0;
    // Extensions are looked for only right after the picture header. The loop then steps over
    // further extension and user data codes until it finds a display extension, which ends it.
    if (NextStartCode() == start_code::kExtension) {
        coding.present = 1;
        // A damaged coding extension keeps the prepared values.
        if (ParsePictureCodingExtension(coding) == 0) {
            header.fields = FieldCount(coding, extension_.progressiveSequence != 0);
        }
        for (;;) {
            const uint32_t code = NextStartCode();
            if (code != start_code::kExtension && code != start_code::kUserData) break;
            Skip(4);
            if (code == start_code::kExtension && Have(1) &&
                reader_->PeekBits(4) == extension_id::kPictureDisplay) {
                ParsePictureDisplayExtension(coding, display);
                break;
            }
        }
    }
    // Above 30 frames per second (50, 59.94, 60), every picture must span 2 fields and is counted
    // as 1. Anything else raises std::runtime_error rather than a parser code.
    if (sequence_.frameRate > 30.0f) {
        if (header.fields != 2) {
            throw std::runtime_error("Only support 2 field pictures at 50fps and 59.94fps");
        }
        header.fields = 1;
    }
    return 0;
}

int32_t CMPEGFileParser::ParsePictureCodingExtension(PictureCodingExtensionInfo& coding) {
    // 9 bytes cover the code and the 37 bits read below. Any bits after the progressive frame flag
    // are discarded by the alignment.
    if (!Have(9) || Word32() != start_code::kExtension) return kMissing;
    if (reader_->GetBits(4) != extension_id::kPictureCoding) {
        reader_->AlignToByte();
        return kMissing;
    }
    for (auto& row : slice_.fCode) {
        for (uint8_t& code : row) code = static_cast<uint8_t>(reader_->GetBits(4));
    }
    reader_->GetBits(2);
    const auto structure = static_cast<uint8_t>(reader_->GetBits(2));
    const auto topFieldFirst = static_cast<uint8_t>(reader_->GetBits(1));
    slice_.framePredFrameDct = static_cast<uint8_t>(reader_->GetBits(1));
    slice_.concealmentMotionVectors = static_cast<uint8_t>(reader_->GetBits(1));
    reader_->GetBits(1);
    slice_.intraVlcFormat = static_cast<uint8_t>(reader_->GetBits(1));
    reader_->GetBits(1);
    const auto repeatFirstField = static_cast<uint8_t>(reader_->GetBits(1));
    slice_.chroma420Type = static_cast<uint8_t>(reader_->GetBits(1));
    const auto progressiveFrame = static_cast<uint8_t>(reader_->GetBits(1));
    reader_->AlignToByte();
    // coding is filled only here, after every read has succeeded, so a failed parse leaves it
    // untouched.
    coding.pictureStructure = slice_.pictureStructure = structure;
    coding.topFieldFirst = topFieldFirst;
    coding.repeatFirstField = repeatFirstField;
    coding.progressiveFrame = progressiveFrame;
    return 0;
}

void CMPEGFileParser::ParsePictureDisplayExtension(const PictureCodingExtensionInfo& coding,
                                                   PictureDisplayExtensionInfo& display) {
    // count is the number of frame centre offsets, 1 by default. In a progressive sequence it is 2
    // with repeat_first_field, or 3 with top_field_first as well. A field picture has 1, and other
    // frames have 2, or 3 with repeat_first_field.
    int32_t count = 1;
    if (extension_.progressiveSequence != 0) {
        if (coding.repeatFirstField) count = coding.topFieldFirst ? 3 : 2;
    } else if (coding.pictureStructure == 1 || coding.pictureStructure == 2) {
        count = 1;
    } else {
        count = coding.repeatFirstField ? 3 : 2;
    }
    // 4 bits of id plus 34 bits per offset, rounded up to bytes: count 3 needs (4 + 102 + 7) / 8 =
    // 14 bytes. When fewer bytes are left nothing is read and display.count stays 0.
    const int64_t bytes = (4 + 34 * count + 7) / 8;
    if (!Have(bytes)) return;
    display.count = count;
    reader_->GetBits(4);
    for (int32_t index = 0; index < count; ++index) {
        display.horizontalOffset[index] = static_cast<int16_t>(reader_->GetBits(16));
        reader_->GetBits(1);
        display.verticalOffset[index] = static_cast<int16_t>(reader_->GetBits(16));
        reader_->GetBits(1);
    }
    reader_->AlignToByte();
}

int32_t CMPEGFileParser::ParseSliceQuantiser() {
    // Steps over the slice start code only; the quantiser itself is not read.
    Skip(4);
    return 0;
}

int32_t CMPEGFileParser::ParseSlice(uint32_t sliceNumber, SliceResult& result, int32_t expected) {
    // The start code is compared as its four bytes read big-endian, like every other.
    const uint32_t code = start_code::kPicture + sliceNumber;
    // sliceNumber must bring the code into the slice range, and the reader must sit on exactly
    // that code; otherwise the answer is kMissing.
    if (code < start_code::kFirstSlice || code > start_code::kLastSlice || !Have(4) ||
        Word32() != code) {
        return kMissing;
    }
    // The slice parser works on the slice state gathered from the sequence and picture headers and
    // on the last sequence header's vertical size.
    CMPEGSliceParser(*reader_, slice_, sequence_.verticalSize).slice(result, expected);
    return 0;
}

void GOPTimeCodeToMovieSeconds(const GOPHeaderInfo& gop, int32_t pal, MovieSeconds& seconds) {
    // PAL takes mode 6 whatever the drop-frame flag says. Otherwise drop-frame picks 3 and
    // non-drop picks 19, the same values GetKeyInfoFromMPEG stores as timeCodeFormat.
    const int32_t mode = pal == 1 ? 6 : (gop.dropFrame ? 3 : 19);
    char text[32];
    // %2d pads with spaces, so 1 hour, 2 minutes, 3 seconds and 4 pictures become " 1: 2: 3: 4".
    std::snprintf(text, sizeof text, "%2d:%2d:%2d:%2d", gop.hours, gop.minutes, gop.seconds,
                  gop.pictures);
    seconds.Init(TCString2Seconds(text, mode), pal == 1 ? 1 : 0, mode);
}

// Searches, in order, for the first sequence header, the GOP after it and the picture after that,
// and raises when any is not found. A positive FindStartCode answer (a different code seen last)
// is raised as kMissing, and the negative answers are raised as they are.
void GetKeyInfoFromMPEG(CMPEGFileParser& parser, MPEGKeyInfo& info, PictureHeaderInfo* picture,
                        PictureCodingExtensionInfo* coding) {
    SequenceHeaderInfo sequence;
    SequenceExtensionInfo extension;
    if (parser.FindStartCode(start_code::kSequenceHeader) != 0) {
        ThrowIfDVDErrMsg(kMissing, "Error finding sequence header");
    }
    ThrowIfDVDErrMsg(parser.ParseSequenceHeaderAndExtension(sequence, extension),
                     "Error parsing sequence header");
    GOPHeaderInfo gop;
    if (const int32_t result = parser.FindStartCode(start_code::kGroup); result != 0) {
        ThrowIfDVDErrMsg(result > 0 ? kMissing : result, "Error parsing group_start_code");
    }
    ThrowIfDVDErrMsg(parser.ParseGOPHeader(gop), "Error parsing group_of_pictures_header");
    // Rounds to hundredths: 59.94f gives 5994 and 25 gives 2500. Rates of 23.976, 24 and 30 match
    // neither branch and raise kUnsupportedFrameRate.
    const auto rate = static_cast<int32_t>(std::floor(sequence.frameRate * 100.0 + 0.5));
    if (rate == 2500 || rate == 5000) {
        info.pal = 1;
        info.timeCodeFormat = 6;
        info.videoFormat = 1;
    } else if (rate == 2997 || rate == 5994) {
        info.pal = 0;
        info.videoFormat = 2;
        info.timeCodeFormat = gop.dropFrame ? 3 : 19;
    } else {
        char text[96];
        std::snprintf(text, sizeof text, "GetKeyInfoFromMPEG frame rate %f is not supported.\n",
                      static_cast<double>(sequence.frameRate));
        VideoDiagnostic(text);
        ThrowIfDVDErr(video_code::kUnsupportedFrameRate);
    }
    if (const int32_t result = parser.FindStartCode(start_code::kPicture); result != 0) {
        ThrowIfDVDErrMsg(result > 0 ? kMissing : result, "Error parsing group_start_code");
    }
    PictureHeaderInfo localPicture;
    PictureCodingExtensionInfo localCoding;
    // Null picture or coding pointers are served by locals, so the picture header is still parsed.
    ThrowIfDVDErr(parser.ParsePictureHeaderOnly(picture ? *picture : localPicture,
                                                coding ? *coding : localCoding));
    GOPTimeCodeToMovieSeconds(gop, info.pal, info.firstTimeCode);
    // Example: aspect code 2 is stored as 1.
    info.aspect = sequence.aspect - 1;
    info.mpeg2 = parser.MPEG2Flag();
    info.width = static_cast<uint16_t>(sequence.horizontalSize);
    info.height = static_cast<uint16_t>(sequence.verticalSize);
    info.vbvSize = sequence.vbvSize;
    info.progressive = extension.progressiveSequence != 0 ? 1 : 0;
    info.bitRate = sequence.bitRate;
    // Set to 1 when no second picture start code can be found after the first picture.
    info.singlePicture = parser.FindStartCode(start_code::kPicture) != 0 ? 1 : 0;
}

void GetKeyInfoFromMPEG(rt_stream* stream, MPEGKeyInfo& info, PictureHeaderInfo* picture,
                        PictureCodingExtensionInfo* coding) {
    CMPEGFileParser parser(stream, nullptr, nullptr);
    // Both wrappers build a parser without progress reporting and raise its construction error
    // before anything is read.
    if (parser.GetError() != 0) ThrowIfDVDErrMsg(parser.GetError(), "Error creating a file parser");
    GetKeyInfoFromMPEG(parser, info, picture, coding);
}

void GetKeyInfoFromMPEG(const std::string& path, MPEGKeyInfo& info, PictureHeaderInfo* picture,
                        PictureCodingExtensionInfo* coding) {
    CMPEGFileParser parser(path, nullptr, nullptr);
    if (parser.GetError() != 0) ThrowIfDVDErrMsg(parser.GetError(), "Error creating a file parser");
    GetKeyInfoFromMPEG(parser, info, picture, coding);
}

}  // namespace lumora
