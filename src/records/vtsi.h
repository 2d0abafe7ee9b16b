// The title set information: the content of a title set's "VTS_nn_0.IFO" and its backup.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "records/c_adt.h"
#include "records/information_file.h"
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
class VTSI : public InformationFile<VTSI> {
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
    /// Copies every table of an attached title set information, sizing the optional ones.
    void CopyFrom(const VTSI& other);

  private:
    friend class InformationFile<VTSI>;
    static constexpr const char* kBytesName = "Bytes of a title set information";
    static constexpr const char* kStartName = "Start of a title set table";
    /// Calls f(name, table) for every table in file order; optional tables once per element.
    template <class Root, class F>
    static void ForEachTable(Root& root, F f);
    template <class Root, class Walker>
    static void WalkTables(Root& root, Walker& walk);
};

extern template class InformationFile<VTSI>;

}  // namespace lumora
