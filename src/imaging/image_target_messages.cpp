/*
 * Defines the image targets' messages, each with a code, a domain and a text. The same codes and
 * texts also exist as separate objects among the imaging messages in lumora::imaging.
 */
#include "imaging/image_target_messages.h"

namespace lumora::image_target_message {

const CorvoMessage kFlushingBuffers(967, kDomainHL, "Flushing internal buffers");
const CorvoMessage kUserCancel(-19012, kDomainDVD, "User cancel");
const CorvoMessage kInternalSoftwareError(-19024, kDomainDVD, "Internal Software Error");
const CorvoMessage kTargetMediaFull(-27208, kDomainDVD,
                                    "The target media is full. The transfer has completed "
                                    "successfully although some data has been omitted.");
const CorvoMessage kHitOkToContinue(-27232, kDomainDVD, "Hit OK to continue.");

}  // namespace lumora::image_target_message
