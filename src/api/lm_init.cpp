// LM_Init: the one-time registrations every other export relies on.
#include <mutex>

#include "api/export_barrier.h"
#include "build/main_ui.h"
#include "editors/register_prototypes.h"
#include "lumora/lumora.h"
#include "mux/mux_factory.h"
#include "mux/mux_services.h"
#include "navigation/filler_steps.h"
#include "planning/stage_counts.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/menu/menu_stream_classes.h"
#include "sessions/session_files/script_sessions_service.h"
#include "sessions/video/video_stream_classes.h"

extern "C" int32_t LM_Init(void) {
    static std::once_flag registered;
    return lumora::RunExport([] {
        // A registration that throws leaves the flag unset, so a later call tries again.
        std::call_once(registered, [] {
            lumora::RegisterEditorPrototypes();
            lumora::RegisterScriptSessions();
            lumora::RegisterVideoStreamClasses();
            lumora::RegisterAudioStreamClasses();
            lumora::RegisterMenuStreamClasses();
            lumora::RegisterMuxFactory();
            lumora::RegisterMuxPlanningServices();
            lumora::RegisterDVDNavigationFillers();
        });
        // Installed on every call, so a stage object put back to zero gets its counts again.
        lumora::CMainUI::Instance().SetCounts(&lumora::PlanningStageCounts());
    });
}
