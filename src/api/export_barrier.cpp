/*
 * Maps whatever an export body throws to the C interface's result codes, so nothing escapes a
 * noexcept export.
 */
#include "api/export_barrier.h"

#include "build/stop_exceptions.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"

namespace lumora {

int32_t ExportResultOfCode(int32_t code) noexcept {
    // The coded user cancel counts as a stop; a code of 0 or more, such as 1, becomes -1, because
    // only negative codes pass through.
    if (code == session_code::kCancelled) return kExportStopped;
    return code < 0 ? code : kExportFailed;
}

int32_t RunExport(ExportBody body) noexcept {
    try {
        body();
        return kExportDone;
    } catch (const CancelException&) {
        return kExportStopped;
    } catch (const CControlException&) {
        return kExportStopped;
    } catch (const BR_X& error) {
        return ExportResultOfCode(error.GetCode());
    } catch (...) {
        // Standard errors, failed consistency checks, thrown integers: nothing the host can name.
        return kExportFailed;
    }
}

}  // namespace lumora
