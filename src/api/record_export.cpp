// The export that records a built volume onto a blank DVD-R in the accepted recorder.
#include <string>

#include "api/export_barrier.h"
#include "api/progress_adapters.h"
#include "devices/image_builder.h"
#include "devices/recorder_selection.h"
#include "lumora/lumora.h"
#include "runtime/errors.h"

extern "C" {

int32_t LM_RecordDVDDisc(const char* scriptPath, const char* sourceFolder, int32_t writeFlag,
                         LM_ProgressProc callback, void* user) {
    return lumora::RunExport([&] {
        const auto recorder = lumora::block_device::FindAcceptedRecorder();
        if (!recorder) {
            // A code the caller cannot name more exactly: the export answers -1.
            lumora::ThrowBRErrMsg(1, "No PIONEER DVD-R   DVR-S201 recorder was found");
        }
        lumora::CStyleProgress progress(callback, user);
        lumora::DVDRecImageBuilderQuenta builder(scriptPath != nullptr ? scriptPath : "",
                                                 sourceFolder != nullptr ? sourceFolder : "",
                                                 *recorder, writeFlag == 0, &progress);
        builder.Run();
    });
}

}  // extern "C"
