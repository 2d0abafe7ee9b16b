// The export that builds a DVD volume folder from an authoring script.
#include <string>

#include "api/export_barrier.h"
#include "api/progress_adapters.h"
#include "api/volume_builder.h"
#include "lumora/lumora.h"

extern "C" {

int32_t LM_BuildDVDOnLocalFS(const char* scriptPath, const char* outputFolder,
                             LM_ProgressProc callback, void* user) {
    return lumora::RunExport([&] {
        lumora::CStyleProgress progress(callback, user);
        lumora::MediaScript::DVDVolumeBuilder builder(scriptPath != nullptr ? scriptPath : "",
                                                      outputFolder != nullptr ? outputFolder : "",
                                                      &progress);
        builder.Build();
    });
}

}  // extern "C"
