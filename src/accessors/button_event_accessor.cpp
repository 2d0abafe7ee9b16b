#include "accessors/button_event_accessor.h"

#include "accessors/accessor_support.h"
#include "tree/node_ref.h"

namespace lumora {

namespace {
constexpr const char* kCommandArrayName = "Command";
}  // namespace

CButtonEventAccessor::~CButtonEventAccessor() = default;

void CButtonEventAccessor::InitElement() {
    CCommandArrayAccessor commands(RequireTree(mTree)->AddArray(kCommandArrayName), 0, nullptr);
    commands.AppendNamed({});
}

CCommandArrayAccessor CButtonEventAccessor::GetCommandArray() const {
    return CCommandArrayAccessor(RequireTree(mTree)->GetOrAddArray(kCommandArrayName), 0, nullptr);
}

void CButtonEventAccessor::SetCommandArray(CCommandArrayAccessor commands) {
    AVTreeArray* target = RequireTree(mTree)->GetOrAddArray(kCommandArrayName);
    // The copy is made and named "Command" before the target changes: the source may lie
    // inside the target, and taking over another name could clash with a sibling of it.
    const AVTreeArray* source = commands.GetArray();
    AVTreeNodeRef copy(source != nullptr ? source->Clone() : new AVTreeArray(kCommandArrayName));
    copy->SetName(kCommandArrayName);
    target->Assign(*copy);
}

}  // namespace lumora
