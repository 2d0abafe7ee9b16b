// The codes that session, stream and parameter operations answer.
#pragma once

#include <cstdint>

namespace lumora::session_code {

inline constexpr int32_t kNoStreamData = -19001;      ///< no navigation data, reader or tree
inline constexpr int32_t kNotWritable = -19005;       ///< the session file cannot be written
inline constexpr int32_t kBadVideoFormat = -19007;    ///< no field period for the video format
inline constexpr int32_t kNotSupported = -19010;      ///< the stream class has no such operation
inline constexpr int32_t kImportTypeZero = -19011;    ///< import type 0
inline constexpr int32_t kCancelled = -19012;         ///< the progress callback said stop
inline constexpr int32_t kCannotOpen = -19013;        ///< a file cannot be opened, read or written
inline constexpr int32_t kNewerVersion = -19015;      ///< a file written by newer software
inline constexpr int32_t kUnexpected = -19016;        ///< an exception that carries no code
inline constexpr int32_t kCodeless = -19019;          ///< a coded error whose code was 0
inline constexpr int32_t kNoReader = -19021;          ///< a reader could not be made
inline constexpr int32_t kNegativeSize = -19022;      ///< a stream reported a negative size
inline constexpr int32_t kTypeMismatch = -19023;      ///< stream file and session disagree on type
inline constexpr int32_t kNoStreamClass = -19801;     ///< no class for the stream type
inline constexpr int32_t kCannotMakeStream = -19802;  ///< entry or stream object not made
inline constexpr int32_t kNoSuchStream = -19803;      ///< no entry has the unique identifier
inline constexpr int32_t kNoSessionTree = -19804;     ///< the new session tree cannot be built
inline constexpr int32_t kEmptySession = -19811;      ///< the session handle holds nothing
inline constexpr int32_t kEndOfStream = -19901;       ///< no further unit, or a time outside
inline constexpr int32_t kNotAvailable = -19902;      ///< promise, no raw file, nothing encoded
inline constexpr int32_t kNoLine21 = -19904;          ///< the class keeps no line-21 data
inline constexpr int32_t kNoEntryPointInfo = -19904;  ///< no entry-point record after a seek
inline constexpr int32_t kSaveFailed = -19905;        ///< an exception while saving a stream
inline constexpr int32_t kBadStreamFolder = -19911;   ///< the stream folder cannot be named
inline constexpr int32_t kProxyOverLive = -19912;     ///< proxy made while a real stream lives
inline constexpr int32_t kProxyStream = -19915;       ///< proxies have no navigation or data
inline constexpr int32_t kNoDescription = -19916;     ///< no proxy description, or no video params
inline constexpr int32_t kCloneOfSelf = -19924;       ///< a stream cloned from itself
inline constexpr int32_t kNoCloneName = -19925;       ///< no free clone name up to 99
inline constexpr int32_t kEmptyStream = -19926;       ///< the stream handle holds nothing
inline constexpr int32_t kRealOverProxy = -19928;     ///< real stream made while a proxy lives
inline constexpr int32_t kParamMissing = -20001;      ///< no default and no timed value
inline constexpr int32_t kParamNotStored = -20002;    ///< storing or removing a value failed
inline constexpr int32_t kNoTimedValue = -20101;      ///< no element at that time
inline constexpr int32_t kNoTrack = -20102;           ///< the parameter has no (or an empty) track

/// The file layer's code for a copy whose destination exists already.
inline constexpr int32_t kNameExists = -16027;
/// The file layer's code for a file that cannot be found.
inline constexpr int32_t kFileNotFound = -16019;

}  // namespace lumora::session_code
