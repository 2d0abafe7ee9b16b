// The messages of disc imaging and recording: the progress texts ('HLer') that become the
// imager's status text, and the prompts and errors ('DVer') of the recorder and the imager.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/messages.h"

namespace lumora::imaging {

// Progress texts shown as the imager's status.
extern const CorvoMessage kResolvingAliases;         ///< 945
extern const CorvoMessage kSortingEntries;           ///< 946
extern const CorvoMessage kBuildingUdfMetadata;      ///< 947
extern const CorvoMessage kBuildingJolietMetadata;   ///< 948
extern const CorvoMessage kBuildingIso9660Metadata;  ///< 949
extern const CorvoMessage kAddingSecurityInfo;       ///< 950
extern const CorvoMessage kSortingDirectories;       ///< 951
extern const CorvoMessage kGeneratingLegalNames;     ///< 952
extern const CorvoMessage kCancelling;               ///< 959
extern const CorvoMessage kWaitingForDiscChange;     ///< 960
extern const CorvoMessage kWaitingForDisc;           ///< 961
extern const CorvoMessage kWritingTrailingData;      ///< 962
extern const CorvoMessage kWritingFiles;             ///< 964
extern const CorvoMessage kWritingExtentPadding;     ///< 965
extern const CorvoMessage kWritingDirectories;       ///< 966
extern const CorvoMessage kFlushingBuffers;          ///< 967
extern const CorvoMessage kEjectingDisk;             ///< 975
extern const CorvoMessage kWritingLeadout;           ///< 976
extern const CorvoMessage kReservingZone;            ///< 977
extern const CorvoMessage kSendingTimeStamp;         ///< 978
extern const CorvoMessage kSettingWriteMode;         ///< 979
extern const CorvoMessage kReadingDiscInfo;          ///< 980
extern const CorvoMessage kCheckingCapacity;         ///< 982
extern const CorvoMessage kWaitingForReady;          ///< 983
extern const CorvoMessage kLoadingDisc;              ///< 984
extern const CorvoMessage kWritingImageFile;         ///< 985
extern const CorvoMessage kBuildingImageMap;         ///< 986

// Errors and prompts of the recorder and the imager.
extern const CorvoMessage kUserCancel;             ///< -19012
extern const CorvoMessage kInternalSoftwareError;  ///< -19024
extern const CorvoMessage kCapacityTooSmall;       ///< -27202, prompt
extern const CorvoMessage kNotBlankDvdR;           ///< -27203, prompt
extern const CorvoMessage kMediaErrorPrompt;       ///< -27206, prompt
extern const CorvoMessage kNotIntegralSectorSize;  ///< -27207
extern const CorvoMessage kTargetMediaFull;        ///< -27208
extern const CorvoMessage kHasSectorHeaders;       ///< -27209, prompt
extern const CorvoMessage kInsertBlankDisc;        ///< -27210, prompt
extern const CorvoMessage kDiscUpsideDown;         ///< -27212, prompt
extern const CorvoMessage kCannotRecordDisc;       ///< -27213, prompt
extern const CorvoMessage kUnknownDiscFormat;      ///< -27214, prompt
extern const CorvoMessage kCannotRecordFormat;     ///< -27215, prompt
extern const CorvoMessage kCleaningCartridge;      ///< -27216, prompt
extern const CorvoMessage kHitOkToContinue;        ///< -27232, second line of a prompt
extern const CorvoMessage kNoFilesInImage;         ///< -27301
extern const CorvoMessage kRootNotDirectory;       ///< -27302
extern const CorvoMessage kUnexpectedFiles;        ///< -27303
extern const CorvoMessage kNoLegalIso9660Name;     ///< -27304
extern const CorvoMessage kNoLegalJolietName;      ///< -27306
extern const CorvoMessage kNoLegalUdfName;         ///< -27308
extern const CorvoMessage kDuplicateFile;          ///< -27310
extern const CorvoMessage kUnresolvedAlias;        ///< -27311
extern const CorvoMessage kInvalidStream;          ///< -27312
extern const CorvoMessage kLayerBreakNotSet;       ///< -27317
extern const CorvoMessage kRomFolderMissing;       ///< -27320

/// Every message of imaging and recording, those no operation shows included, in the order of
/// their domains and codes ('HLer' rising, then 'DVer' falling).
std::span<const CorvoMessage* const> AllImagingMessages();

/// The message of that domain and code, or null when imaging has none.
const CorvoMessage* FindImagingMessage(ErrorDomain domain, int32_t code);

}  // namespace lumora::imaging
