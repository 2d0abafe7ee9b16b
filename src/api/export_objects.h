// What the object exports of the C interface share: handles of each kind, and bodies run
// inside the export barrier on live objects only.
#pragma once

#include <memory>

#include "api/export_barrier.h"
#include "api/handle_registry.h"

namespace lumora {

class WinPIPixmap;

namespace MediaScript {
class Button;
class Menu;
class Project;
class Timeline;
}  // namespace MediaScript

/// The handle kind of each class behind a handle.
template <class T>
struct HandleKindOf;
template <>
struct HandleKindOf<WinPIPixmap> {
    static constexpr HandleKind value = HandleKind::Bitmap;
};
template <>
struct HandleKindOf<MediaScript::Project> {
    static constexpr HandleKind value = HandleKind::Project;
};
template <>
struct HandleKindOf<MediaScript::Menu> {
    static constexpr HandleKind value = HandleKind::Menu;
};
template <>
struct HandleKindOf<MediaScript::Button> {
    static constexpr HandleKind value = HandleKind::Button;
};
template <>
struct HandleKindOf<MediaScript::Timeline> {
    static constexpr HandleKind value = HandleKind::Timeline;
};

/// The object of a live handle of T's kind; null for anything else.
template <class T>
std::shared_ptr<T> LiveObject(const void* handle) {
    return HandleRegistry::Instance().Get<T>(handle, HandleKindOf<T>::value);
}

/// Makes an object inside the barrier and registers it; the new handle, or null when the
/// object could not be made (nothing is then registered).
template <class T, class Make>
void* NewHandle(Make make) {
    void* handle = nullptr;
    RunExport([&] {
        std::shared_ptr<T> object = make();
        handle = HandleRegistry::Instance().Add(HandleKindOf<T>::value, std::move(object));
    });
    return handle;
}

/// Runs the body on the object of a live handle, inside the barrier; nothing for any other
/// handle.
template <class T, class Body>
void WithObject(const void* handle, Body body) {
    RunExport([&] {
        if (const std::shared_ptr<T> object = LiveObject<T>(handle)) body(*object);
    });
}

/// The body's answer on the object of a live handle, inside the barrier; 0 for any other handle
/// or a failure.
template <class T, class Result, class Body>
Result ReadObject(const void* handle, Body body) {
    Result result{};
    RunExport([&] {
        if (const std::shared_ptr<T> object = LiveObject<T>(handle)) result = body(*object);
    });
    return result;
}

/// Takes a handle of T's kind back; its object dies, and links to it expire.
template <class T>
void DisposeHandle(const void* handle) {
    RunExport([&] { HandleRegistry::Instance().Remove(handle, HandleKindOf<T>::value); });
}

}  // namespace lumora
