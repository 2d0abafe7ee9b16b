/*
 * Walks an MPEG video stream start code by start code and hands each header to a sink. It also
 * implements the sink that turns those calls into records of a manager's sequence, GOP and picture
 * header containers. CNavigationCreator asks the parser for the next code, lets the parser read
 * that header and passes the result on; slices and unknown codes are stepped over. The sink
 * enforces header order with a small state machine and buffers the pictures of one entry until the
 * next sequence or GOP header, then adds them in temporal-reference order keyed by a running field
 * count. At the end it trims an unterminated tail, appends a closing record to each container and
 * completes their edits.
 */
#include "sessions/video/navigation_scan.h"

#include <algorithm>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/video/video_param_managers.h"
#include "sessions/video_parsers/video_diagnostics.h"

namespace lumora {

namespace {

// The parser's NextStartCode answers this when fewer than four bytes are left, so in Scan it means
// end of stream.
constexpr uint32_t kNoCode = 0xFFFFFFFFu;

}  // namespace

// The count includes the first sequence header, so Scan gets count - 1. A count of 1 parses just
// that header, and CreateAll's 0xFFFFFFFF keeps scanning until the stream ends. A count of 0 reads
// nothing and returns 0.
int32_t CNavigationCreator::Create(uint32_t count) {
    if (count == 0) return 0;
    return CodedResult([&]() -> int32_t {
        // A search that ran out answers the last code it saw: no sequence header, not a code.
        const int32_t found = parser_.FindStartCode(start_code::kSequenceHeader);
        // FindStartCode answers 0 when it stopped on the code and -1 when no code was left. Both
        // pass through unchanged, and 0 raises nothing.
        ThrowIfDVDErr(found > 0 ? video_code::kHeaderMissing : found);
        SequenceHeaderInfo header;
        ThrowIfDVDErr(parser_.ParseSequenceHeader(header));
        // Reporting this header before Scan moves the sink out of its empty state, so the GOP that
        // follows is accepted.
        sink_.OnSequenceHeader(header);
        Scan(count - 1);
        return 0;
    });
}

int32_t CNavigationCreator::ScanHeaders(uint32_t count) {
    return CodedResult([&]() -> int32_t {
        Scan(count);
        return 0;
    });
}

// count counts start codes, not headers: each pass consumes one code, including slices and unknown
// codes. A parser error or a nonzero answer from the progress callback is raised before the code
// is handled, which stops the scan.
void CNavigationCreator::Scan(uint32_t count) {
    while (count-- != 0) {
        // The code is only peeked. Each Parse call below reads it again itself, and every other
        // branch must step past it, or the next pass would find the same code.
        const uint32_t code = parser_.NextStartCode();
        ThrowIfDVDErr(parser_.GetError());
        ThrowIfDVDErr(parser_.Progress());
        switch (code) {
            case start_code::kSequenceHeader: {
                SequenceHeaderInfo header;
                ThrowIfDVDErr(parser_.ParseSequenceHeader(header));
                sink_.OnSequenceHeader(header);
                break;
            }
            case start_code::kGroup: {
                GOPHeaderInfo header;
                ThrowIfDVDErr(parser_.ParseGOPHeader(header));
                sink_.OnGOPHeader(header);
                break;
            }
            case start_code::kPicture: {
                PictureInfo picture;
                ThrowIfDVDErr(parser_.ParsePicture(picture.header, picture.coding, picture.display,
                                                   picture.flag1, picture.flag2));
                sink_.OnPicture(picture);
                break;
            }
            // Only the first slice code is named here. The call steps over its four code bytes,
            // which is also what the default branch does for every later slice.
            case start_code::kFirstSlice:
                ThrowIfDVDErr(parser_.ParseSliceQuantiser());
                break;
            // Returns with the reader still on the end code, so the position passed is where that
            // code begins.
            case start_code::kSequenceEnd:
                sink_.OnSequenceEnd(parser_.GetPosition());
                return;
            case kNoCode:
                sink_.OnEndOfStream(parser_.GetPosition());
                return;
            default:
                // Steps past this code so the next search moves on to the following one.
                parser_.Skip(4);
                break;
        }
    }
}

// The containers stay owned by the manager. These pointers are valid only until the manager
// replaces its containers, for example through ResetHeaderContainers.
CAVTreeNavigationProcessing::CAVTreeNavigationProcessing(MPEGVideoParamManagerAVTree& manager,
                                                         bool sequenceEndInLastUnit)
    : seq_(manager.GetSeqHeaderContainer(true)),
      gop_(manager.GetGOPHeaderContainer(true)),
      pic_(manager.GetPicHeaderContainer(true)),
      sequenceEndInLastUnit_(sequenceEndInLastUnit) {}

// Flushing first gives the buffered pictures of the previous entry their field counts, so this
// header's key (position, field count) comes after them. A sequence header always starts a new
// entry at its own position.
void CAVTreeNavigationProcessing::OnSequenceHeader(const SequenceHeaderInfo& header) {
    FlushPending();
    seq_->Add({{static_cast<uint64_t>(header.position), fieldCounter_}, {}});
    entryStart_ = header.position;
    state_ = State::kSequence;
}

void CAVTreeNavigationProcessing::OnGOPHeader(const GOPHeaderInfo& header) {
    FlushPending();
    gop_->Add({{static_cast<uint64_t>(header.position), fieldCounter_}, header.closedGOP != 0});
    // A GOP after pictures starts a new entry. A GOP right after a sequence header leaves the
    // entry starting at the sequence header, so both headers belong to the same entry.
    if (state_ == State::kPicture) {
        entryStart_ = header.position;
    } else if (state_ == State::kNothing) {
        ThrowIfDVDErrMsg(video_code::kSequenceFirst,
                         "Sequence header must be first header in stream");
    }
    state_ = State::kGOP;
}

void CAVTreeNavigationProcessing::OnPicture(const PictureInfo& picture) {
    // Pictures are accepted only after a GOP header or after another picture.
    if (state_ == State::kNothing || state_ == State::kSequence) {
        ThrowIfDVDErrMsg(video_code::kGOPFirst, "GOP header must preceed first picture in stream");
    }
    PictureInfo copy = picture;
    // The first picture after a GOP takes the entry start as its position and records how many
    // header bytes precede it. Example: a sequence header at 1000, a GOP at 1012 and a picture at
    // 1020 give position 1000 and headerBytes 20. Later pictures in the GOP keep their own
    // position with 0.
    if (state_ == State::kGOP) {
        copy.headerBytes = static_cast<uint16_t>(picture.header.position - entryStart_);
        copy.header.position = entryStart_;
    } else {
        copy.headerBytes = 0;
    }
    // Pictures arrive in coded order and wait here until the next header or the end of the stream.
    pending_.push_back(copy);
    state_ = State::kPicture;
}

// The end code must directly follow a picture. With sequenceEndInLastUnit, an end code at 5000
// closes the last unit at 5004, so the unit takes in the code's four bytes.
void CAVTreeNavigationProcessing::OnSequenceEnd(int64_t position) {
    if (state_ != State::kPicture) {
        ThrowIfDVDErrMsg(video_code::kPictureBeforeEnd,
                         "There must be a picture preceeding seq end code");
    }
    FlushPending();
    state_ = State::kSequenceEnd;
    OnEndOfStream(position + (sequenceEndInLastUnit_ ? 4 : 0));
}

void CAVTreeNavigationProcessing::OnEndOfStream(int64_t position) {
    // A stream that never produced a sequence header adds no records and leaves the containers
    // uncompleted.
    if (state_ == State::kNothing) return;
    int64_t end = position;
    if (state_ != State::kSequenceEnd) {
        VideoDiagnostic(
            "Warning no seq end code found before end of stream.  Trimming back to last GOP.\n");
        // Without an end code the last entry may be cut off. The stream is therefore closed at
        // that entry's start, and its buffered pictures, never added, are dropped. As a result
        // fieldCounter_ holds only the pictures of complete entries.
        end = entryStart_;
        pending_.clear();
        // The headers of the dropped entry would stand as entries without a byte before the end.
        seq_->DropFrom(static_cast<uint64_t>(end));
        gop_->DropFrom(static_cast<uint64_t>(end));
        pic_->DropFrom(static_cast<uint64_t>(end));
    }
    // fieldCounter_ stays 0 unless some picture was added, and pictures are added only on a flush.
    if (fieldCounter_ == 0) ThrowIfDVDErrMsg(video_code::kNoPictures, "No valid pictures found");
    // Every container gets one closing record keyed by the end position and the total field count.
    // SaveContainer refuses containers whose edits were not completed.
    const HeaderSortUnit last{static_cast<uint64_t>(end), fieldCounter_};
    seq_->Add({last, {}});
    gop_->Add({last, false});
    pic_->Add({last, PictureHeader{0, 0, 0, kEndRecordFlags}});
    seq_->CompleteEdits();
    gop_->CompleteEdits();
    pic_->CompleteEdits();
    state_ = State::kCompleted;
}

void CAVTreeNavigationProcessing::FlushPending() {
    if (pending_.empty()) return;
    // A stable sort by temporal reference, then by byte position, turns coded order into display
    // order within the entry. Example: coded I(2) B(0) B(1) P(5) B(3) B(4) is added as B0 B1 I2 B3
    // B4 P5, with each picture keyed by the fields shown before it.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const PictureInfo& left, const PictureInfo& right) {
                         if (left.header.temporalReference != right.header.temporalReference) {
                             return left.header.temporalReference < right.header.temporalReference;
                         }
                         return left.header.position < right.header.position;
                     });
    for (const PictureInfo& picture : pending_) AddPicture(picture);
    pending_.clear();
}

void CAVTreeNavigationProcessing::AddPicture(const PictureInfo& picture) {
    const auto bit = [](uint8_t value, int shift) {
        return static_cast<uint8_t>((value != 0 ? 1 : 0) << shift);
    };
    PictureHeader element;
    element.headerBytes = picture.headerBytes;
    element.temporalReference = picture.header.temporalReference;
    element.fields = picture.header.fields;
    // Packs the coding type into bits 7-6, the structure minus 1 into bits 5-4, and the three
    // coding flags into bits 3, 2 and 1. Example: coding type 1, structure 3 and top field first
    // give 0x40 | 0x20 | 0x08 = 0x68.
    element.flags = static_cast<uint8_t>(((picture.header.pictureCodingType & 3) << 6) |
                                         (((picture.coding.pictureStructure - 1) & 3) << 4)) |
                    bit(picture.coding.topFieldFirst, 3) | bit(picture.coding.repeatFirstField, 2) |
                    bit(picture.coding.progressiveFrame, 1);
    // Keyed by the field count before this picture, so with two fields per picture the keys run 0,
    // 2, 4. The total after the last picture becomes the closing record's key.
    pic_->Add({{static_cast<uint64_t>(picture.header.position), fieldCounter_}, element});
    fieldCounter_ += picture.header.fields;
}

}  // namespace lumora
