/*
 * Implements entity identifier text handling and the constructors that preset identifier text,
 * revision and character set information from shared constants.
 */
#include "udf/reg_id.h"

#include <algorithm>

#include "udf/identifier_texts.h"

namespace lumora::udf {

void RegIdHead::SetIdentifier(std::string_view text) {
    identifier.fill(0);
    // Text over 23 bytes is cut; with shorter text, the remaining bytes stay zero from the fill.
    std::copy_n(text.begin(), std::min(text.size(), identifier.size()), identifier.begin());
}

std::string RegIdHead::IdentifierText() const {
    return std::string(identifier.begin(), identifier.end());
}

DomainRegID::DomainRegID() : udfRevision(kUdfRevision) {
    SetIdentifier(kDomainIdentifier);
}

void DomainRegID::SetWriteProtect(int mode) {
    // Mode 3 sets both flags; 0 or any other value clears both.
    domainFlags_softWriteProtect.Set(mode == 1 || mode == 3);
    domainFlags_hardWriteProtect.Set(mode == 2 || mode == 3);
}

OSTARegID::OSTARegID() : udfRevision(kUdfRevision) {}

ImplRegID::ImplRegID() {
    SetIdentifier(kImplementationIdentifier);
}

CharSpec::CharSpec() {
    std::copy(kCharSetInfo.begin(), kCharSetInfo.end(), charSetInfo.begin());
}

}  // namespace lumora::udf
