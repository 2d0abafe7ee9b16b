#include "accessors/track_accessor.h"

#include <iterator>

#include "accessors/accessor_support.h"
#include "editors/track_types.h"

namespace lumora {

namespace {
constexpr const char* kNoTrackType = "NONE";
}  // namespace

CTrackArrayAccessor::~CTrackArrayAccessor() = default;

AVTree* CTrackArrayAccessor::Element() const {
    return RequireTree(mTree);
}

void CTrackArrayAccessor::InitElement() {
    AVTree* track = Element();
    track->SetString("trackName", "");
    track->SetString("trackType", kNoTrackType);
    track->SetInt("logicalSequence", 0);
    track->SetBool("lock", false);
    track->SetBool("dirty", true);
    track->SetInt64("trackSize", 0);
    track->SetBool("active", false);
    track->SetString("decodeType", "PANSCAN");
    track->GetOrAddArray("stream");
}

int32_t CTrackArrayAccessor::GetTrackType() const {
    const int32_t code = LookupCodeByName(Element()->Get("trackType")->GetString(), kTrackTypeNames,
                                          std::size(kTrackTypeNames));
    return code < 0 ? kTrackNone : code;
}

void CTrackArrayAccessor::SetTrackType(int32_t type) {
    const std::string name = LookupNameByCode(type, kTrackTypeNames, std::size(kTrackTypeNames));
    Element()->SetString("trackType", name.empty() ? kNoTrackType : name);
}

int32_t CTrackArrayAccessor::GetLogicalSequence() const {
    return Element()->Get("logicalSequence")->GetInt();
}

void CTrackArrayAccessor::SetLogicalSequence(int32_t sequence) {
    Element()->SetInt("logicalSequence", sequence);
}

}  // namespace lumora
