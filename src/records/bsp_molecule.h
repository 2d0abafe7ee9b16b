// The base of every information record and the small helpers the records share.
#pragma once

#include <cstdint>

#include "records/bit_engine.h"
#include "records/byte_stream.h"

namespace lumora {

/// Base of every information record: where its bytes are and which record holds it.
class BSPMolecule {
  public:
    BSPMolecule() = default;
    BSPMolecule(const BSPMolecule&) = delete;
    BSPMolecule& operator=(const BSPMolecule&) = delete;
    virtual ~BSPMolecule() = default;

    /// The record that holds this one (set by Attach and Layout), or null.
    BSPMolecule* parent = nullptr;
    /// The record's first byte: its own storage or a place in its holder's bytes.
    Byte* buffer = nullptr;
    /// True once Attach or AttachFromStream has run.
    bool attached = false;
};

/// Declares n reserved bits at the cursor.
void SkipBits(Byte*& cursor, std::uint32_t& bit_position, std::uint32_t n);

/// Writes zero bytes until the sink's position is a multiple of n.
void PadStream(ByteSink& sink, std::uint32_t n);

/// Reads exactly n bytes; does nothing without a source; throws when the source runs out.
void ReadBytes(ByteSource* source, Byte* bytes, std::uint32_t n);

/// Writes n bytes.
void WriteBytes(ByteSink& sink, const Byte* bytes, std::uint32_t n);

/// Number of 12-byte pieces of a cell address table with the given end address.
std::uint32_t CAdtCountFromEnd(std::uint32_t end);
/// End address of a cell address table of n pieces.
std::uint32_t CAdtEndFromCount(std::uint32_t n);
/// Number of 4-byte entries of a VOBU address map with the given end address.
std::uint32_t AdmapCountFromEnd(std::uint32_t end);
/// End address of a VOBU address map of n entries.
std::uint32_t AdmapEndFromCount(std::uint32_t n);
/// Text bytes of a video manager text-data language unit from its end address and item count.
std::uint32_t TxtdtTextBytes(std::uint32_t end, std::uint32_t n);
/// End address of a video manager text-data language unit.
std::uint32_t TxtdtEndAddress(std::uint32_t text_bytes, std::uint32_t n);
/// Text bytes of an audio manager text-data language unit.
std::uint32_t AtxtdtTextBytes(std::uint32_t end, std::uint32_t n);
/// End address of an audio manager text-data language unit.
std::uint32_t AtxtdtEndAddress(std::uint32_t text_bytes, std::uint32_t n);

}  // namespace lumora
