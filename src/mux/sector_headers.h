// The 6-byte sector headers that carry the copy-protection settings of the material in front of
// every 2048-byte sector when the volume is written for disc encryption.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora {

class CDomainNode;

/// Bytes of one sector header.
inline constexpr size_t kSectorHeaderSize = 6;
/// Bytes of one sector without its header.
inline constexpr uint32_t kSectorSize = 2048;
/// Bytes of one sector with its header.
inline constexpr uint32_t kHeaderedSectorSize = kSectorSize + kSectorHeaderSize;

/// Title-set codes of the header's byte 1 that are not a title-set number.
inline constexpr uint8_t kVideoManagerCode = 0;
inline constexpr uint8_t kAudioManagerCode = 200;
inline constexpr uint8_t kAudioStillVideoCode = 201;
inline constexpr uint8_t kAudioTitleSetCodeBase = 100;

/// Header bits of byte 0.
inline constexpr uint8_t kHeaderCopyrighted = 0x80;
inline constexpr uint8_t kHeaderScrambled = 0x40;
inline constexpr uint8_t kHeaderCSS = 0x08;
inline constexpr uint8_t kHeaderAudioZone = 0x01;

/// The protection values of one domain's material, as the plan keeps them (one byte each).
struct DomainProtection {
    uint8_t isCopyrighted = 0;
    uint8_t css = 0;
    uint8_t copyrights = 0;
    uint8_t apsLevel = 0;
};

/// One sector header.
using SectorHeader = std::array<uint8_t, kSectorHeaderSize>;

/// The writer's sector-header state: the current domain's protection values and the header that
/// goes in front of its sectors; inactive unless the disc encryption status is 1.
class SectorHeaders {
  public:
    /// Headers are written only when the status is 1.
    explicit SectorHeaders(uint8_t discEncryptionStatus);

    /// 2054 when sectors carry headers, else 2048.
    uint32_t SectorSizeWithHeader() const;
    /// True when sectors carry headers.
    bool Enabled() const { return discEncryptionStatus_ == 1; }

    /// Takes a domain's protection values and forms the current header; the presentation flag
    /// is set for the domain's VOB files, clear for its information files.
    void SetSectorHeader(const DomainProtection& domain, uint8_t titleSetCode, bool presentation);
    /// The same with the protection values a plan's domain node holds.
    void SetSectorHeader(const CDomainNode& domain, uint8_t titleSetCode, bool presentation);
    /// Sets or clears the scrambled bit of the current header and copies it to the destination
    /// (a block's header area); nothing without headers or without a destination.
    void CopySectorHeader(uint8_t* destination, bool scrambled);
    /// Rewrites a finished information file with the current header (scrambled bit clear).
    void AddSectorHeaders(const std::string& path);
    /// Rewrites a finished information file with the header its arguments form.
    void AddIFOSectorHeaders(const std::string& path, uint8_t isCopyrighted, uint8_t copyrights);
    /// Forms the header of the audio still video set's or an audio title set's sectors; the
    /// caller sets the scrambled bit.
    static void InitAOBSectorHeader(uint8_t* header, uint8_t isCopyrighted, uint8_t copyrights,
                                    uint8_t css, uint8_t titleSetCode);

    /// The current header.
    const SectorHeader& Header() const { return header_; }
    /// The values of the domain last set.
    const DomainProtection& Domain() const { return domain_; }
    /// True once a domain was set with headers enabled.
    bool InUse() const { return inUse_; }

  private:
    uint8_t discEncryptionStatus_;
    bool inUse_ = false;
    DomainProtection domain_;
    SectorHeader header_{};
};

/// Rewrites an information file, which must be whole 2048-byte sectors, with the header in front
/// of every sector: through path + ".tmp1", checked to be sectors × 2054 bytes and renamed over
/// the file; on any failure the temporary file is removed, the file is left as it was and a
/// runtime error names the path.
void RewriteWithSectorHeaders(const std::string& path, const SectorHeader& header);

}  // namespace lumora
