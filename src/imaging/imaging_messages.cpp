/*
 * Defines the imaging layer's messages, each with a code, a domain and a text, and one table,
 * kAll, that points to every one of them in code order. Progress texts use kDomainHL with positive
 * codes from 945 to 1000. Errors and prompts use kDomainDVD with negative codes. Messages outside
 * the anonymous namespace can be named from other files; those inside can be reached only through
 * the table. No code repeats within a domain, so a lookup by domain and code finds at most one
 * message.
 */
#include "imaging/imaging_messages.h"

#include <array>

namespace lumora::imaging {

// Progress texts in use.
const CorvoMessage kResolvingAliases(945, kDomainHL, "Resolving Aliases");
const CorvoMessage kSortingEntries(946, kDomainHL, "Sorting Entries");
const CorvoMessage kBuildingUdfMetadata(947, kDomainHL, "Building UDF Metadata");
const CorvoMessage kBuildingJolietMetadata(948, kDomainHL, "Building Joliet Metadata");
const CorvoMessage kBuildingIso9660Metadata(949, kDomainHL, "Building ISO9660 Metadata");
const CorvoMessage kAddingSecurityInfo(950, kDomainHL, "Adding Security Information");
const CorvoMessage kSortingDirectories(951, kDomainHL, "Sorting Directories");
const CorvoMessage kGeneratingLegalNames(952, kDomainHL, "Generating Legal File Names");
const CorvoMessage kCancelling(959, kDomainHL, "Cancelling");
const CorvoMessage kWaitingForDiscChange(960, kDomainHL, "Waiting for a disc change");
const CorvoMessage kWaitingForDisc(961, kDomainHL, "Waiting for a disc");
const CorvoMessage kWritingTrailingData(962, kDomainHL, "Writing the trailing data");
// WriteFiles shows this before any file data goes out, and clears the text with an empty string
// when it is done.
const CorvoMessage kWritingFiles(964, kDomainHL, "Writing files");
const CorvoMessage kWritingExtentPadding(965, kDomainHL, "Writing file extent padding");
// WriteVolumeDescriptors shows this after the descriptors and the UDF volume, just before the path
// tables.
const CorvoMessage kWritingDirectories(966, kDomainHL, "Writing file system directories");
const CorvoMessage kFlushingBuffers(967, kDomainHL, "Flushing internal buffers");
const CorvoMessage kEjectingDisk(975, kDomainHL, "Ejecting disk");
const CorvoMessage kWritingLeadout(976, kDomainHL, "Writing leadout.  This may take 12 minutes.");
const CorvoMessage kReservingZone(977, kDomainHL, "Reserving recording zone");
const CorvoMessage kSendingTimeStamp(978, kDomainHL, "Sending time stamp");
const CorvoMessage kSettingWriteMode(979, kDomainHL, "Setting write mode");
const CorvoMessage kReadingDiscInfo(980, kDomainHL, "Reading disc information");
const CorvoMessage kCheckingCapacity(982, kDomainHL, "Checking disc capacity");
const CorvoMessage kWaitingForReady(983, kDomainHL, "Waiting for the disc to be ready");
const CorvoMessage kLoadingDisc(984, kDomainHL, "Loading the disc");
const CorvoMessage kWritingImageFile(985, kDomainHL, "Writing the image file");
const CorvoMessage kBuildingImageMap(986, kDomainHL, "Building the disc image map");

// Errors and prompts in use.
const CorvoMessage kUserCancel(-19012, kDomainDVD, "User cancel");
const CorvoMessage kInternalSoftwareError(-19024, kDomainDVD, "Internal Software Error");
const CorvoMessage kCapacityTooSmall(
    -27202, kDomainDVD,
    "Disc capacity is too small. Hit OK if you would like to continue with the record.");
const CorvoMessage kNotBlankDvdR(-27203, kDomainDVD, "Disc is not a blank DVD-R");
const CorvoMessage kMediaErrorPrompt(
    -27206, kDomainDVD, "A media error has occured. Please correct the problem and hit OK");
// image_script_fill raises this when "imageSize" is present and "sectorSize" is neither 2048 nor
// 2054, adding the value it found.
const CorvoMessage kNotIntegralSectorSize(-27207, kDomainDVD,
                                          "This Image is not an integral of 2048 sector size");
// Despite its negative code, the text reports a completed transfer whose data was cut off at the
// end of the medium.
const CorvoMessage kTargetMediaFull(-27208, kDomainDVD,
                                    "The target media is full. The transfer has completed "
                                    "successfully although some data has been omitted.");
const CorvoMessage kHasSectorHeaders(-27209, kDomainDVD,
                                     "This Image has sector headers. Hit OK if you would like to "
                                     "continue with the record with the sector headers removed.");
const CorvoMessage kInsertBlankDisc(-27210, kDomainDVD, "Insert a blank disc, then click OK.");
const CorvoMessage kDiscUpsideDown(
    -27212, kDomainDVD, "The disc is probably upside down.  Please turn it over, then click OK.");
const CorvoMessage kCannotRecordDisc(-27213, kDomainDVD,
                                     "Recorder cannot record on this kind of disc.");
const CorvoMessage kUnknownDiscFormat(-27214, kDomainDVD,
                                      "Recorder does not recognize this disc format.");
const CorvoMessage kCannotRecordFormat(-27215, kDomainDVD,
                                       "Recorder cannot record on this kind of disc format.");
const CorvoMessage kCleaningCartridge(-27216, kDomainDVD,
                                      "Recorder cannot record on a cleaning cartridge.");
const CorvoMessage kHitOkToContinue(-27232, kDomainDVD, "Hit OK to continue.");
// The same code and text as kNoFilesInImage in imaging_errors.h, so either form produces the same
// message.
const CorvoMessage kNoFilesInImage(-27301, kDomainDVD,
                                   "Cannot build a disc image with no files in it");
const CorvoMessage kRootNotDirectory(-27302, kDomainDVD,
                                     "purported root directory isn't a directory");
const CorvoMessage kUnexpectedFiles(
    -27303, kDomainDVD, "Unexpected files were found in the AUDIO_TS or VIDEO_TS directory.");
const CorvoMessage kNoLegalIso9660Name(-27304, kDomainDVD, "Cannot Generate Legal ISO9660 Name");
const CorvoMessage kNoLegalJolietName(-27306, kDomainDVD, "Cannot Generate Legal Joliet File Name");
const CorvoMessage kNoLegalUdfName(-27308, kDomainDVD, "Cannot Generate Legal UDF File Name");
const CorvoMessage kDuplicateFile(-27310, kDomainDVD, "Duplicate File found");
const CorvoMessage kUnresolvedAlias(-27311, kDomainDVD, "Unable to Resolve Alias");
// WriteFork raises this with the entry's name when a stream entry has no source or its source
// opens nothing.
const CorvoMessage kInvalidStream(-27312, kDomainDVD, "Invalid Stream");
const CorvoMessage kLayerBreakNotSet(-27317, kDomainDVD,
                                     "Layer Break has not been properly set during Formatting");
// AddRomDataFolder raises this with "dvdROMpath" and the path when the path is not an existing
// folder.
const CorvoMessage kRomFolderMissing(-27320, kDomainDVD, "Rom Data folder does not exist");

namespace {

// Defined with their codes and texts although no operation shows or raises them.
const CorvoMessage kPreparingData(953, kDomainHL, "Preparing Data");
const CorvoMessage kLoadingSecondDisc(954, kDomainHL, "Loading second disc");
const CorvoMessage kWritingMasteringInfo(955, kDomainHL, "Writing mastering information");
const CorvoMessage kEjectingTape(956, kDomainHL, "Ejecting Tape");
const CorvoMessage kWaitingForTape(957, kDomainHL, "Waiting for a tape");
const CorvoMessage kWaitingForMediaChange(958, kDomainHL, "Waiting for a media change");
const CorvoMessage kWritingFileNamed(963, kDomainHL, "Writing file: ");
const CorvoMessage kLoadingImageData(968, kDomainHL, "Loading Image Data");
const CorvoMessage kLoadingLeadinControl(969, kDomainHL, "Loading Leadin Control");
const CorvoMessage kLoadingVobTable(970, kDomainHL, "Loading VOB table");
const CorvoMessage kLoadingT5Text(971, kDomainHL, "Loading T5text");
const CorvoMessage kLoadingDdpms(972, kDomainHL, "Loading DDPMS");
const CorvoMessage kLoadingDppid(973, kDomainHL, "Loading DPPID");
const CorvoMessage kReadingTapeLabel(974, kDomainHL, "Reading tape label");
const CorvoMessage kClearingZoneInfo(981, kDomainHL, "Clearing Zone Information");
const CorvoMessage kLoadingSecondTape(987, kDomainHL, "Loading second tape");
const CorvoMessage kFinishingImageDat(988, kDomainHL, "Finishing Image.dat");
const CorvoMessage kStartingImageDat(989, kDomainHL, "Starting Image.dat");
const CorvoMessage kWritingT5Text(990, kDomainHL, "Writing T5 Text");
const CorvoMessage kNoT5Text(991, kDomainHL, "No T5 Text");
const CorvoMessage kNoLeadinControl(992, kDomainHL, "No leadin control data");
const CorvoMessage kWritingLeadinControl(993, kDomainHL, "Writing leadin-control");
const CorvoMessage kWritingVobTable(994, kDomainHL, "Writing VOB table");
const CorvoMessage kWritingDdpid(995, kDomainHL, "Writing DDPID/DDVID");
const CorvoMessage kRewindingTape(996, kDomainHL, "Rewinding Tape");
const CorvoMessage kPostroll(997, kDomainHL, "Postroll");
const CorvoMessage kPreroll(998, kDomainHL, "Preroll");
const CorvoMessage kValidatingMedia(999, kDomainHL, "Validating media");
const CorvoMessage kOpeningImageFile(1000, kDomainHL, "Opening the image file");

// The recorder's codes below -27200 count down from that base.
constexpr int32_t kRecorderBase = -27200;

// Each code is the base minus an offset: -27200 - 1 = -27201 here, and -27200 - 22 = -27222 for
// kNotBlankErase. The results fill the gaps between the public recorder codes -27202 to -27216.
const CorvoMessage kNotReadyForWriting(kRecorderBase - 1, kDomainDVD,
                                       "Could not make the disc ready for writing");
const CorvoMessage kNoDisc(kRecorderBase - 4, kDomainDVD, "No Disc");
const CorvoMessage kSecondLayerMedia(kRecorderBase - 5, kDomainDVD,
                                     "Please insert media for second layer... ");
const CorvoMessage kInsertAndClose(kRecorderBase - 11, kDomainDVD,
                                   "Insert a blank disc and close the tray, then click OK.");
const CorvoMessage kNoTestWrite(kRecorderBase - 17, kDomainDVD,
                                "You have chosen to test-write the disc but the recorder doesn't "
                                "know how to do that.");
const CorvoMessage kWriteProtectedTab(kRecorderBase - 18, kDomainDVD,
                                      "The disc is write protected.  Move the write-protect tab or "
                                      "switch to the off position and try again.");
const CorvoMessage kPersistentlyProtected(
    kRecorderBase - 19, kDomainDVD,
    "The disc is persistently write protected.  You should use a different disc.");
const CorvoMessage kProtectedByDrive(
    kRecorderBase - 20, kDomainDVD,
    "The disc is write protected by the drive.  If the drive is external, turn it off and on "
    "again.  If not, restart to make the disc writable.");
const CorvoMessage kProtectedUnknown(
    kRecorderBase - 21, kDomainDVD,
    "The disc is write protected for unknown reasons.  Use another disc.");
const CorvoMessage kNotBlankErase(
    kRecorderBase - 22, kDomainDVD,
    "This disc is not blank.  Are you sure you want to erase everything on it?");
// From here the codes are written out directly: -27230 to -27236 next to the public -27232, then
// the -273xx gaps between the public layout errors.
const CorvoMessage kNextCopyMedia(-27230, kDomainDVD, "Please insert media for the next copy... ");
const CorvoMessage kTargetNotReady(-27231, kDomainDVD, "Target Media is not ready... ");
const CorvoMessage kWaiting(-27233, kDomainDVD, "Waiting....");
const CorvoMessage kMediaWriteProtected(-27234, kDomainDVD,
                                        "Media Is Write Protected. Please Insert New Media... ");
const CorvoMessage kUnknownMediaError(-27235, kDomainDVD,
                                      "Unknown Media Error has occured.  Please Insert New Media.");
const CorvoMessage kUnderrun(-27236, kDomainDVD,
                             "An underrun condition occured. Please refer to your user manual for "
                             "tips on workaround solutions");
const CorvoMessage kCannotConvertName(-27305, kDomainDVD, "Cannot Convert File Name to Unicode");
const CorvoMessage kNoLegalCompressedName(-27307, kDomainDVD,
                                          "Cannot Generate Legal UDF Compressed File Name");
const CorvoMessage kVideoFileNotSectors(
    -27309, kDomainDVD,
    "Found a file in VIDEO_TS with a length that is not an integer number of sectors!");
// The same code and text that ImagingErrorText gives for kFitsSingleLayer.
const CorvoMessage kFitsSingleLayer(-27313, kDomainDVD, "Target Volume will fit on a Single Layer");
const CorvoMessage kLayerPlannerError(-27314, kDomainDVD, "Unexpected error in layer planner.");
const CorvoMessage kTargetNotFolder(-27315, kDomainDVD,
                                    "Target is not a folder. Hit OK if you'd like to delete it.");
const CorvoMessage kVideoFolderExists(
    -27316, kDomainDVD,
    "There is already a VIDEO_TS folder at this location. Hit OK if you'd like to delete it.");
const CorvoMessage kNotVerified(-27318, kDomainDVD,
                                "This Authoring Script has not been run through the Project "
                                "Verifier. Do you wish to continue");
const CorvoMessage kOutstandingViolations(-27319, kDomainDVD,
                                          "This Authoring Script has some outstanding violations "
                                          "in the Project Verifier. Do you wish to continue");

// The table lists HL codes in ascending order from 945, then DVD codes from -19012 downwards. A
// new message must be added here, or neither AllImagingMessages nor FindImagingMessage can reach
// it.
const auto kAll = std::to_array<const CorvoMessage*>({
    &kResolvingAliases,
    &kSortingEntries,
    &kBuildingUdfMetadata,
    &kBuildingJolietMetadata,
    &kBuildingIso9660Metadata,
    &kAddingSecurityInfo,
    &kSortingDirectories,
    &kGeneratingLegalNames,
    &kPreparingData,
    &kLoadingSecondDisc,
    &kWritingMasteringInfo,
    &kEjectingTape,
    &kWaitingForTape,
    &kWaitingForMediaChange,
    &kCancelling,
    &kWaitingForDiscChange,
    &kWaitingForDisc,
    &kWritingTrailingData,
    &kWritingFileNamed,
    &kWritingFiles,
    &kWritingExtentPadding,
    &kWritingDirectories,
    &kFlushingBuffers,
    &kLoadingImageData,
    &kLoadingLeadinControl,
    &kLoadingVobTable,
    &kLoadingT5Text,
    &kLoadingDdpms,
    &kLoadingDppid,
    &kReadingTapeLabel,
    &kEjectingDisk,
    &kWritingLeadout,
    &kReservingZone,
    &kSendingTimeStamp,
    &kSettingWriteMode,
    &kReadingDiscInfo,
    &kClearingZoneInfo,
    &kCheckingCapacity,
    &kWaitingForReady,
    &kLoadingDisc,
    &kWritingImageFile,
    &kBuildingImageMap,
    &kLoadingSecondTape,
    &kFinishingImageDat,
    &kStartingImageDat,
    &kWritingT5Text,
    &kNoT5Text,
    &kNoLeadinControl,
    &kWritingLeadinControl,
    &kWritingVobTable,
    &kWritingDdpid,
    &kRewindingTape,
    &kPostroll,
    &kPreroll,
    &kValidatingMedia,
    &kOpeningImageFile,
    &kUserCancel,
    &kInternalSoftwareError,
    &kNotReadyForWriting,
    &kCapacityTooSmall,
    &kNotBlankDvdR,
    &kNoDisc,
    &kSecondLayerMedia,
    &kMediaErrorPrompt,
    &kNotIntegralSectorSize,
    &kTargetMediaFull,
    &kHasSectorHeaders,
    &kInsertBlankDisc,
    &kInsertAndClose,
    &kDiscUpsideDown,
    &kCannotRecordDisc,
    &kUnknownDiscFormat,
    &kCannotRecordFormat,
    &kCleaningCartridge,
    &kNoTestWrite,
    &kWriteProtectedTab,
    &kPersistentlyProtected,
    &kProtectedByDrive,
    &kProtectedUnknown,
    &kNotBlankErase,
    &kNextCopyMedia,
    &kTargetNotReady,
    &kHitOkToContinue,
    &kWaiting,
    &kMediaWriteProtected,
    &kUnknownMediaError,
    &kUnderrun,
    &kNoFilesInImage,
    &kRootNotDirectory,
    &kUnexpectedFiles,
    &kNoLegalIso9660Name,
    &kCannotConvertName,
    &kNoLegalJolietName,
    &kNoLegalCompressedName,
    &kNoLegalUdfName,
    &kVideoFileNotSectors,
    &kDuplicateFile,
    &kUnresolvedAlias,
    &kInvalidStream,
    &kFitsSingleLayer,
    &kLayerPlannerError,
    &kTargetNotFolder,
    &kVideoFolderExists,
    &kLayerBreakNotSet,
    &kNotVerified,
    &kOutstandingViolations,
    &kRomFolderMissing,
});

}  // namespace

// A view of the namespace-scope table, valid for the whole run of the program.
std::span<const CorvoMessage* const> AllImagingMessages() {
    return kAll;
}

// Scans the table in order and returns the first message that matches both domain and code, or
// null when none does. The domain keeps an HL code from matching a DVD message.
const CorvoMessage* FindImagingMessage(ErrorDomain domain, int32_t code) {
    for (const CorvoMessage* message : kAll) {
        if (message->GetDomain() == domain && message->GetCode() == code) return message;
    }
    return nullptr;
}

}  // namespace lumora::imaging
