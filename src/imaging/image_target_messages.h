// The texts and codes of the image targets.
#pragma once

#include "runtime/messages.h"

namespace lumora::image_target_message {

/// 'HLer' 967 "Flushing internal buffers".
extern const CorvoMessage kFlushingBuffers;
/// 'DVer' -19012 "User cancel".
extern const CorvoMessage kUserCancel;
/// 'DVer' -19024 "Internal Software Error": a truncating stream without lower stream, or
/// written past its limit.
extern const CorvoMessage kInternalSoftwareError;
/// 'DVer' -27208: the truncating stream stopped the transfer at the end of the medium.
extern const CorvoMessage kTargetMediaFull;
/// 'DVer' -27232 "Hit OK to continue.".
extern const CorvoMessage kHitOkToContinue;

}  // namespace lumora::image_target_message
