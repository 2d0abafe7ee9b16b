/*
 * Builds the per-sector headers of a domain: SetSectorHeader fills a template from the domain's
 * protection values, CopySectorHeader stamps it on each written sector with the scrambled bit set
 * or cleared per call, and the Add functions rewrite whole files with a fixed header. The domain
 * functions do nothing while Enabled() is false; the template is shared state, so CopySectorHeader
 * uses whatever SetSectorHeader last stored.
 */
#include "mux/sector_headers.h"

#include <cstring>

#include "planning/domain_nodes.h"

namespace lumora {

SectorHeaders::SectorHeaders(uint8_t discEncryptionStatus)
    : discEncryptionStatus_(discEncryptionStatus) {}

uint32_t SectorHeaders::SectorSizeWithHeader() const {
    return Enabled() ? kHeaderedSectorSize : kSectorSize;
}

// Copies the node's four protection values into a DomainProtection and uses the overload below, so
// both paths build the same header.
void SectorHeaders::SetSectorHeader(const CDomainNode& domain, uint8_t titleSetCode,
                                    bool presentation) {
    DomainProtection values;
    values.isCopyrighted = domain.IsCopyrighted();
    values.css = domain.CSS();
    values.copyrights = domain.Copyrights();
    values.apsLevel = domain.APSLevel();
    SetSectorHeader(values, titleSetCode, presentation);
}

void SectorHeaders::SetSectorHeader(const DomainProtection& domain, uint8_t titleSetCode,
                                    bool presentation) {
    if (!Enabled()) return;
    inUse_ = true;
    domain_ = domain;
    // Cleared first so an uncopyrighted domain gets an all-zero header and no bits from the
    // previous domain remain.
    header_.fill(0);
    if (domain.isCopyrighted == 0) return;
    // Bit 6 is decided per sector by CopySectorHeader, so only the two low bits of the copy
    // generation survive.
    header_[0] = static_cast<uint8_t>(kHeaderCopyrighted + ((domain.copyrights & 7) << 4));
    if (titleSetCode == kAudioManagerCode) header_[0] |= kHeaderAudioZone;
    // The title set code and CSS bit go only into presentation sectors of a CSS domain.
    if (domain.css != 0 && presentation) {
        header_[1] = titleSetCode;
        header_[0] |= kHeaderCSS;
    }
}

void SectorHeaders::CopySectorHeader(uint8_t* destination, bool scrambled) {
    if (!Enabled() || destination == nullptr) return;
    // The bit is set or cleared on the stored template itself, so each call decides it afresh for
    // one sector.
    if (scrambled) {
        header_[0] |= kHeaderScrambled;
    } else {
        header_[0] &= static_cast<uint8_t>(~kHeaderScrambled);
    }
    std::memcpy(destination, header_.data(), header_.size());
}

void SectorHeaders::AddSectorHeaders(const std::string& path) {
    if (SectorSizeWithHeader() != kHeaderedSectorSize) return;
    SectorHeader header = header_;
    // Whole files rewritten this way never carry the scrambled bit, whatever the last copied
    // sector had.
    header[0] &= static_cast<uint8_t>(~kHeaderScrambled);
    RewriteWithSectorHeaders(path, header);
}

void SectorHeaders::AddIFOSectorHeaders(const std::string& path, uint8_t isCopyrighted,
                                        uint8_t copyrights) {
    SectorHeader header{};
    if (isCopyrighted != 0) {
        header[0] = static_cast<uint8_t>(kHeaderCopyrighted + ((copyrights & 3) << 4));
    }
    RewriteWithSectorHeaders(path, header);
}

void SectorHeaders::InitAOBSectorHeader(uint8_t* header, uint8_t isCopyrighted, uint8_t copyrights,
                                        uint8_t css, uint8_t titleSetCode) {
    std::memset(header, 0, kSectorHeaderSize);
    if (isCopyrighted == 0) return;
    // The copy generation has two bits: a wider value would reach the scrambled bit (6) and
    // the copyrighted bit (7).
    header[0] =
        static_cast<uint8_t>(kHeaderCopyrighted | kHeaderAudioZone | ((copyrights & 3) << 4));
    if (css != 0) {
        header[0] |= kHeaderCSS;
        header[1] = titleSetCode;
    }
}

}  // namespace lumora
