/*
 * Defines the disc recording layer's coded messages, each pairing a consecutive code from -27800
 * to -27807 with the DVD domain and its text.
 */
#include "runtime/recorder_target_messages.h"

namespace lumora::recorder_target {

const CorvoMessage kNotFound(-27800, kDomainDVD, "Not Found");
const CorvoMessage kInitFailure(-27801, kDomainDVD, "Init failure");
const CorvoMessage kInvalidUnit(-27802, kDomainDVD, "Invalid Unit");
const CorvoMessage kInvalidMedia(-27803, kDomainDVD, "Invalid Media");
const CorvoMessage kInsufficientSpace(-27804, kDomainDVD, "Insufficient Space");
const CorvoMessage kEmptySource(-27805, kDomainDVD, "Empty Source");
const CorvoMessage kGenericError(-27806, kDomainDVD, "Generic Error");
// The one entry whose text instructs the user instead of naming a failure.
const CorvoMessage kInsertBlankDisc(-27807, kDomainDVD,
                                    "Insert a blank disc and close the tray, then click OK.");

}  // namespace lumora::recorder_target
