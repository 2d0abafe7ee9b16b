// The audio title set information: the content of an "ATS_nn_0.IFO" file and its backup.
#pragma once

#include <cstdint>
#include <ostream>

#include "records/ats_pgcit.h"
#include "records/atsi_mat.h"
#include "records/bsp_molecule.h"
#include "records/byte_stream.h"

namespace lumora {

/// The root record of one audio title set's information: the management table, then the
/// program chain table from byte 2048, zero-filled to a multiple of 2048.
class ATSI : public BSPMolecule {
  public:
    lumora::ATSI_MAT ATSI_MAT;
    lumora::ATS_PGCIT ATS_PGCIT;

    ATSI() = default;
    /// A copy in its own storage with the source's values and program chains.
    ATSI(const ATSI& other);
    ATSI& operator=(const ATSI&) = delete;
    ~ATSI() override = default;

    /// Binds the management table at the cursor (advancing it by 2048) or to its own storage
    /// and the program chain table to its own storage; a second attach to the same place
    /// changes nothing.
    void Attach(Byte** cursor = nullptr, BSPMolecule* holder = nullptr);
    /// Writes the information file.
    void Write(ByteSink& sink, bool relayout = false);
    /// Copies every value and program chain of an attached audio title set information.
    void CopyFrom(const ATSI& other);
    /// Clears every table; vector sizes stay.
    void Clear();
    /// Lays the program chain table out after the management table; returns the file size, a
    /// multiple of 2048. No field of the management table changes.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    /// The file size Layout would give; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const;
    /// Prints both tables.
    void Dump(std::ostream& out) const;
};

}  // namespace lumora
