#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "udf/bit_fields.h"
#include "udf/field_io.h"

namespace lumora::udf {

// Flags and the 23-byte identifier shared by every entity identifier (bytes 0 to 23).
struct RegIdHead {
    BitFlag flags_dirty{0};
    BitFlag flags_protected{1};
    BitRange flags_reserved{2, 0x3F};
    std::array<uint8_t, 23> identifier{};

    // Copies the text byte for byte, zero-padded and cut at 23 bytes.
    void SetIdentifier(std::string_view text);
    // All 23 identifier bytes, padding zeros included.
    std::string IdentifierText() const;
    bool operator==(const RegIdHead&) const = default;

  protected:
    template <class Self, class Io>
    static void HeadFields(Self& self, const Io& io) {
        io.Bits(0, 1, self.flags_dirty, self.flags_protected, self.flags_reserved);
        io.Raw(1, self.identifier);
    }
};

// An entity identifier with a plain 8-byte suffix (32 bytes).
struct RegID : RegIdHead {
    std::array<uint8_t, 8> suffix{};

    void Clear() { *this = RegID{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const RegID&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        HeadFields(self, io);
        io.Raw(24, self.suffix);
    }
};

// The domain identifier: "*OSTA UDF Compliant" with revision and write-protect flags (32 bytes).
struct DomainRegID : RegIdHead {
    DomainRegID();

    uint16_t udfRevision = 0;
    BitFlag domainFlags_hardWriteProtect{0};
    BitFlag domainFlags_softWriteProtect{1};
    BitRange domainFlags_reserved{2, 0x3F};

    // Mode 1 soft, 2 hard, 3 both, anything else neither.
    void SetWriteProtect(int mode);
    void Clear() { *this = DomainRegID{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const DomainRegID&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        HeadFields(self, io);
        io.Number(24, self.udfRevision);
        io.Bits(26, 1, self.domainFlags_hardWriteProtect, self.domainFlags_softWriteProtect,
                self.domainFlags_reserved);
        io.Zero(27, 5);
    }
};

// A UDF entity identifier whose suffix holds revision and operating-system class (32 bytes);
// its identifier text is set by the descriptor or attribute that owns it.
struct OSTARegID : RegIdHead {
    OSTARegID();

    uint16_t udfRevision = 0;
    uint8_t osClass = 0;
    uint8_t osIdentifier = 0;

    void Clear() { *this = OSTARegID{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const OSTARegID&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        HeadFields(self, io);
        io.Number(24, self.udfRevision);
        io.Number(26, self.osClass);
        io.Number(27, self.osIdentifier);
        io.Zero(28, 4);
    }
};

// The implementation identifier: this engine's name with operating-system class and six
// implementation-use bytes (32 bytes).
struct ImplRegID : RegIdHead {
    ImplRegID();

    uint8_t osClass = 0;
    uint8_t osIdentifier = 0;
    std::array<uint8_t, 6> implementationUse{};

    void Clear() { *this = ImplRegID{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const ImplRegID&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        HeadFields(self, io);
        io.Number(24, self.osClass);
        io.Number(25, self.osIdentifier);
        io.Raw(26, self.implementationUse);
    }
};

// A character set specification (64 bytes); the default is CS0, "OSTA Compressed Unicode".
struct CharSpec {
    CharSpec();

    uint8_t charSetType = 0;
    std::array<uint8_t, 63> charSetInfo{};

    void Clear() { *this = CharSpec{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const CharSpec&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        io.Number(0, self.charSetType);
        io.Raw(1, self.charSetInfo);
    }
};

}  // namespace lumora::udf
