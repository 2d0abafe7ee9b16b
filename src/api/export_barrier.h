// The one exception barrier of the C interface: every export runs its body inside it.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace lumora {

/// What the C interface answers: the work was done.
inline constexpr int32_t kExportDone = 0;
/// A failure the code cannot name more exactly.
inline constexpr int32_t kExportFailed = -1;
/// The caller asked the work to stop.
inline constexpr int32_t kExportStopped = -2;

/// A borrowed callable of no arguments (the export's body); it must outlive the call.
class ExportBody {
  public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ExportBody>>>
    ExportBody(F&& body)  // NOLINT: converts every lambda
        : object_(const_cast<void*>(static_cast<const void*>(&body))),
          call_([](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); }) {}

    void operator()() const { call_(object_); }

  private:
    void* object_;
    void (*call_)(void*);
};

/// Runs the body and turns whatever it throws into the export's result: done 0; a stop
/// (CancelException, CControlException, or the coded "User cancel") -2; a coded error its
/// negative code, a coded error whose code is 0 or positive -1; anything else -1. Nothing
/// escapes.
int32_t RunExport(ExportBody body) noexcept;

/// The result of a coded error's code: negative codes pass, the "User cancel" code is a stop,
/// 0 and positive codes (internal ones such as 'BRer' 1) are failures.
int32_t ExportResultOfCode(int32_t code) noexcept;

}  // namespace lumora
