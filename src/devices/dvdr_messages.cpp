/*
 * Defines each recording message as a constant pairing a number, a domain and its text. Positive
 * numbers in kDomainHL are progress texts shown while the recorder works. Negative numbers in
 * kDomainDVD are the errors and prompts of preparing and writing a disc.
 */
#include "devices/dvdr_messages.h"

namespace lumora::dvdr_message {

// Progress numbers run from 959 to 984, but 962 to 974 and 981 have no constant here.
const CorvoMessage kCancelling(959, kDomainHL, "Cancelling");
const CorvoMessage kWaitingForChange(960, kDomainHL, "Waiting for a disc change");
const CorvoMessage kWaitingForDisc(961, kDomainHL, "Waiting for a disc");
const CorvoMessage kEjecting(975, kDomainHL, "Ejecting disk");
// The twelve minutes in this text match the shortest recording time that DVDRTarget expects.
const CorvoMessage kWritingLeadout(976, kDomainHL, "Writing leadout.  This may take 12 minutes.");
const CorvoMessage kReservingZone(977, kDomainHL, "Reserving recording zone");
const CorvoMessage kSendingTimeStamp(978, kDomainHL, "Sending time stamp");
const CorvoMessage kSettingWriteMode(979, kDomainHL, "Setting write mode");
const CorvoMessage kReadingDiscInfo(980, kDomainHL, "Reading disc information");
const CorvoMessage kCheckingCapacity(982, kDomainHL, "Checking disc capacity");
const CorvoMessage kWaitingUntilReady(983, kDomainHL, "Waiting for the disc to be ready");
const CorvoMessage kLoadingDisc(984, kDomainHL, "Loading the disc");

// kUserCancel stands apart from the run of recorder errors from -27201 to -27236.
const CorvoMessage kUserCancel(-19012, kDomainDVD, "User cancel");
const CorvoMessage kNotReadyForWriting(-27201, kDomainDVD,
                                       "Could not make the disc ready for writing");
// The texts that ask to hit or click OK are the ones the header marks as prompts. The others name
// a state or a failure.
const CorvoMessage kCapacityTooSmall(
    -27202, kDomainDVD,
    "Disc capacity is too small. Hit OK if you would like to continue with the record.");
const CorvoMessage kNotBlank(-27203, kDomainDVD, "Disc is not a blank DVD-R");
const CorvoMessage kNoDisc(-27204, kDomainDVD, "No Disc");
const CorvoMessage kMediaError(-27206, kDomainDVD,
                               "A media error has occured. Please correct the problem and hit OK");
// The text fixes 2048 bytes as the sector size an image must divide into.
const CorvoMessage kNotWholeSectors(-27207, kDomainDVD,
                                    "This Image is not an integral of 2048 sector size");
// Adjacent literals join into one string, and texts are kept exactly as written, spelling
// included.
const CorvoMessage kSectorHeaders(-27209, kDomainDVD,
                                  "This Image has sector headers. Hit OK if you would like to "
                                  "continue with the record with the sector headers removed.");
const CorvoMessage kInsertBlankDisc(-27210, kDomainDVD, "Insert a blank disc, then click OK.");
const CorvoMessage kUpsideDown(
    -27212, kDomainDVD, "The disc is probably upside down.  Please turn it over, then click OK.");
const CorvoMessage kCannotRecordKind(-27213, kDomainDVD,
                                     "Recorder cannot record on this kind of disc.");
const CorvoMessage kUnknownFormat(-27214, kDomainDVD,
                                  "Recorder does not recognize this disc format.");
const CorvoMessage kCannotRecordFormat(-27215, kDomainDVD,
                                       "Recorder cannot record on this kind of disc format.");
const CorvoMessage kCleaningCartridge(-27216, kDomainDVD,
                                      "Recorder cannot record on a cleaning cartridge.");
const CorvoMessage kWriteProtected(
    -27221, kDomainDVD, "The disc is write protected for unknown reasons.  Use another disc.");
// The trailing dots and space belong to the text.
const CorvoMessage kNotReady(-27231, kDomainDVD, "Target Media is not ready... ");
const CorvoMessage kUnknownMediaError(-27235, kDomainDVD,
                                      "Unknown Media Error has occured.  Please Insert New Media.");
// This is the last number of the DVD run; numbers between the listed ones, such as -27205 or
// -27208, have no constant.
const CorvoMessage kUnderrun(-27236, kDomainDVD,
                             "An underrun condition occured. Please refer to your user manual for "
                             "tips on workaround solutions");

}  // namespace lumora::dvdr_message
