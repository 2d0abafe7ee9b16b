#include "accessors/lumora_accessor.h"

#include "accessors/accessor_support.h"

namespace lumora {

CLumoraAccessor::~CLumoraAccessor() = default;

AVTree* CLumoraAccessor::Root() const {
    return RequireTree(mTree);
}

void CLumoraAccessor::SetVersionNumber(int32_t version) {
    Root()->SetInt("VersionNumber", version);
}

std::string CLumoraAccessor::MakeUniqueID(std::string_view prefix) {
    AVTree* counts = Root()->GetOrAddTree("uniqueCounts");
    const int32_t next = counts->GetOrAddInt(prefix, 0) + 1;
    counts->SetInt(prefix, next);
    std::string id(prefix);
    id += std::to_string(static_cast<uint32_t>(next));
    return id;
}

}  // namespace lumora
