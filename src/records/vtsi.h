// The title set information: the content of a title set's "VTS_nn_0.IFO" and its backup.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "records/bsp_molecule.h"
#include "records/byte_stream.h"
#include "records/c_adt.h"
#include "records/vobu_admap.h"
#include "records/vts_pgcit.h"
#include "records/vts_ptt_srpt.h"
#include "records/vts_tmapt.h"
#include "records/vtsi_mat.h"
#include "records/vtsm_pgci_ut.h"

namespace lumora {

/// The title sets' cell address tables and VOBU address maps share the video manager's, with
/// their elements.
using VTSM_C_ADT = C_ADT;
using VTS_C_ADT = C_ADT;
using VTSM_C_ADTI = C_ADTI;
using VTS_C_ADTI = C_ADTI;
using VTSM_CPI = CPI;
using VTS_CPI = CPI;
using VTSM_VOBU_ADMAP = VOBU_ADMAP;
using VTS_VOBU_ADMAP = VOBU_ADMAP;
using VTSM_VOBU_ADMAPI = VOBU_ADMAPI;
using VTS_VOBU_ADMAPI = VOBU_ADMAPI;
using VTSM_VOBU_AD = VOBU_AD;
using VTS_VOBU_AD = VOBU_AD;

/// The root record of one title set's information; each table starts on a 2048-byte boundary
/// and each optional table vector holds 0 or 1.
class VTSI : public BSPMolecule {
  public:
    lumora::VTSI_MAT VTSI_MAT;
    lumora::VTS_PTT_SRPT VTS_PTT_SRPT;
    lumora::VTS_PGCIT VTS_PGCIT;
    std::vector<lumora::VTSM_PGCI_UT> VTSM_PGCI_UT;
    std::vector<lumora::VTS_TMAPT> VTS_TMAPT;
    std::vector<lumora::VTSM_C_ADT> VTSM_C_ADT;
    std::vector<lumora::VTSM_VOBU_ADMAP> VTSM_VOBU_ADMAP;
    lumora::VTS_C_ADT VTS_C_ADT;
    lumora::VTS_VOBU_ADMAP VTS_VOBU_ADMAP;

    VTSI() = default;
    /// A copy in its own storage with the source's values and tables.
    VTSI(const VTSI& other);
    VTSI& operator=(const VTSI& other);
    ~VTSI() override = default;

    /// Binds the management table at the cursor (or to its own storage), sizes the optional
    /// tables from its start fields and attaches every other table to its own storage; the
    /// caller's cursor is left as it was.
    void Attach(Byte** cursor = nullptr, BSPMolecule* holder = nullptr);
    /// Writes the information file: each table, zero-filled to the next 2048-byte boundary.
    void Write(ByteSink& sink, bool relayout = false);
    /// Copies every table of an attached title set information, sizing the optional ones.
    void CopyFrom(const VTSI& other);
    /// Clears every table; vector sizes stay.
    void Clear();
    /// Stores the byte offsets of the tables; returns the file size, a multiple of 2048.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    /// The file size Layout would give; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const;
    /// Prints every table.
    void Dump(std::ostream& out) const;
};

}  // namespace lumora
