// The codes of the MPEG video parser, header containers, navigation scan and video streams.
#pragma once

#include <cstdint>

namespace lumora::video_code {

inline constexpr int32_t kShortRead = -39;                 ///< fewer bytes than asked
inline constexpr int32_t kNoEntryPoint = -19004;           ///< no entry point near the time
inline constexpr int32_t kNotAllowed = -19006;             ///< the import is refused
inline constexpr int32_t kUnsupportedFrameRate = -19017;   ///< not 25, 29.97, 50 or 59.94
inline constexpr int32_t kNotFound = -19019;               ///< a referenced file is missing
inline constexpr int32_t kOffsetMismatch = -19921;         ///< entry without its first picture
inline constexpr int32_t kZeroDuration = -19917;           ///< the scanned stream lasts nothing
inline constexpr int32_t kZeroSize = -19918;               ///< the scanned stream has no bytes
inline constexpr int32_t kSourceTooNew = -26001;           ///< source written by a newer version
inline constexpr int32_t kNotCompleted = -26101;           ///< saving an unfinished container
inline constexpr int32_t kReadOnlyContainer = -26102;      ///< adding to a read-only container
inline constexpr int32_t kCompletedContainer = -26103;     ///< adding to a completed container
inline constexpr int32_t kContainerFileTooLarge = -26104;  ///< ".dat" past 2^31 - 1 bytes
inline constexpr int32_t kBadContainerRecord = -26105;     ///< stored locator outside the file
inline constexpr int32_t kSequenceFirst = -26301;          ///< GOP before any sequence header
inline constexpr int32_t kGOPFirst = -26302;               ///< picture before any GOP header
inline constexpr int32_t kPictureBeforeEnd = -26303;       ///< sequence end without a picture
inline constexpr int32_t kNoPictures = -26305;             ///< no picture in the stream
inline constexpr int32_t kHeaderMissing = -26399;          ///< header not where expected

}  // namespace lumora::video_code
