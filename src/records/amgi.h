// The audio manager information: the content of "AUDIO_TS.IFO" and "AUDIO_TS.BUP".
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "records/amgi_mat.h"
#include "records/amgm_pgci_ut.h"
#include "records/att_srpt.h"
#include "records/atxtdt_mg.h"
#include "records/bsp_molecule.h"
#include "records/byte_stream.h"

namespace lumora {

/// The root record of the audio manager information; each table starts on a 2048-byte
/// boundary, and each optional table vector holds 0 or 1.
class AMGI : public BSPMolecule {
  public:
    lumora::AMGI_MAT AMGI_MAT;
    lumora::ATT_SRPT ATT_SRPT;
    lumora::AOTT_SRPT AOTT_SRPT;
    std::vector<lumora::AMGM_PGCI_UT> AMGM_PGCI_UT;
    std::vector<lumora::ATXTDT_MG> ATXTDT_MG;

    AMGI() = default;
    ~AMGI() override = default;

    /// Binds the management table at the cursor (advancing it by 2048) or to its own storage,
    /// attaches the search pointer tables to their own storage and sizes the optional tables
    /// from their start fields; a second attach to the same place changes nothing.
    void Attach(Byte** cursor = nullptr, BSPMolecule* holder = nullptr);
    /// Writes the information file: each table, zero-filled to the next 2048-byte boundary.
    void Write(ByteSink& sink, bool relayout = false);
    /// Clears every table; vector sizes stay.
    void Clear();
    /// Stores the byte offsets of the optional tables and the search pointer counts; returns the
    /// file size, a multiple of 2048. Refuses search pointer tables that differ in length.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    /// The file size Layout would give; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const;
    /// Prints every table.
    void Dump(std::ostream& out) const;
};

}  // namespace lumora
