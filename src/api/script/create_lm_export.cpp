// The export that writes an authoring script from a project.
#include <string>

#include "api/export_objects.h"
#include "api/progress_adapters.h"
#include "api/project.h"
#include "api/script/media_script_builder.h"
#include "lumora/lumora.h"

using lumora::kExportFailed;
using lumora::LiveObject;
using lumora::RunExport;
using lumora::MediaScript::MediaScriptBuilder;
using lumora::MediaScript::Project;

extern "C" {

int32_t LM_CreateLM(LM_Project* project, const char* scriptPath, LM_ProgressProc callback,
                    void* user) {
    // Turns an early return from the body into kExportFailed; without it, RunExport's result for a
    // body that did nothing would be returned.
    bool usable = false;
    const int32_t result = RunExport([&] {
        const std::shared_ptr<Project> object = LiveObject<Project>(project);
        // A handle that is no longer live, or a NULL or empty script path, leaves usable false and
        // builds nothing.
        if (object == nullptr || scriptPath == nullptr || *scriptPath == '\0') return;
        usable = true;
        lumora::CStyleProgress progress(callback, user);
        // The builder gets raw pointers to the project and the progress object; both outlive
        // BuildScript because they are held in this body.
        MediaScriptBuilder builder;
        builder.SetProject(object.get());
        builder.SetProgress(&progress);
        builder.SetScriptPath(std::string(scriptPath));
        builder.BuildScript();
    });
    return usable ? result : kExportFailed;
}

}  // extern "C"
