// The progress texts, prompts and errors of recording onto a DVD-R.
#pragma once

#include "runtime/messages.h"

namespace lumora::dvdr_message {

// Progress texts ('HLer').
extern const CorvoMessage kCancelling;         ///< 959
// Each number beside a declaration is only a comment. The value lives in dvdr_messages.cpp, so a
// change of number there must be copied here by hand.
extern const CorvoMessage kWaitingForChange;   ///< 960
extern const CorvoMessage kWaitingForDisc;     ///< 961
extern const CorvoMessage kEjecting;           ///< 975
extern const CorvoMessage kWritingLeadout;     ///< 976
extern const CorvoMessage kReservingZone;      ///< 977
extern const CorvoMessage kSendingTimeStamp;   ///< 978
extern const CorvoMessage kSettingWriteMode;   ///< 979
extern const CorvoMessage kReadingDiscInfo;    ///< 980
extern const CorvoMessage kCheckingCapacity;   ///< 982
extern const CorvoMessage kWaitingUntilReady;  ///< 983
extern const CorvoMessage kLoadingDisc;        ///< 984

// Prompts and errors ('DVer').
extern const CorvoMessage kUserCancel;          ///< -19012
// -27201 is also the number DVDRTarget raises through RecorderMessage when no usable disc arrives
// within the wait limit.
extern const CorvoMessage kNotReadyForWriting;  ///< -27201
// Entries marked prompt have texts asking the person to hit or click OK. The unmarked ones carry
// no such request.
extern const CorvoMessage kCapacityTooSmall;    ///< -27202 (prompt)
extern const CorvoMessage kNotBlank;            ///< -27203 (prompt)
extern const CorvoMessage kNoDisc;              ///< -27204
extern const CorvoMessage kMediaError;          ///< -27206 (prompt)
extern const CorvoMessage kNotWholeSectors;     ///< -27207
extern const CorvoMessage kSectorHeaders;       ///< -27209 (prompt)
extern const CorvoMessage kInsertBlankDisc;     ///< -27210 (prompt)
extern const CorvoMessage kUpsideDown;          ///< -27212 (prompt)
extern const CorvoMessage kCannotRecordKind;    ///< -27213 (prompt)
extern const CorvoMessage kUnknownFormat;       ///< -27214 (prompt)
extern const CorvoMessage kCannotRecordFormat;  ///< -27215 (prompt)
extern const CorvoMessage kCleaningCartridge;   ///< -27216 (prompt)
extern const CorvoMessage kWriteProtected;      ///< -27221
extern const CorvoMessage kNotReady;            ///< -27231
extern const CorvoMessage kUnknownMediaError;   ///< -27235
// Numbers missing between -27201 and -27236 have no constant in this namespace.
extern const CorvoMessage kUnderrun;            ///< -27236

}  // namespace lumora::dvdr_message
