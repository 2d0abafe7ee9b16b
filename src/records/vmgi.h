// The video manager information: the content of "VIDEO_TS.IFO" and "VIDEO_TS.BUP".
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "records/c_adt.h"
#include "records/information_file.h"
#include "records/ptl_mait.h"
#include "records/tt_srpt.h"
#include "records/txtdt_mg.h"
#include "records/vmgi_mat.h"
#include "records/vmgm_pgci_ut.h"
#include "records/vobu_admap.h"
#include "records/vts_atrt.h"

namespace lumora {

/// The root record of the video manager information; each table starts on a 2048-byte
/// boundary, and each optional table vector holds 0 or 1.
class VMGI : public InformationFile<VMGI> {
  public:
    lumora::VMGI_MAT VMGI_MAT;
    lumora::TT_SRPT TT_SRPT;
    std::vector<lumora::VMGM_PGCI_UT> VMGM_PGCI_UT;
    std::vector<lumora::PTL_MAIT> PTL_MAIT;
    lumora::VTS_ATRT VTS_ATRT;
    std::vector<lumora::TXTDT_MG> TXTDT_MG;
    std::vector<lumora::VMGM_C_ADT> VMGM_C_ADT;
    std::vector<lumora::VMGM_VOBU_ADMAP> VMGM_VOBU_ADMAP;

    VMGI() = default;
    /// A copy in its own storage with the source's values and tables.
    VMGI(const VMGI& other);
    VMGI& operator=(const VMGI& other);
    ~VMGI() override = default;

    /// Attaches every table to its own storage, sizing the optional ones from their start
    /// fields; the cursor is left as it was.
    void Attach(Byte** cursor = nullptr, BSPMolecule* holder = nullptr);
    /// Copies every table of an attached video manager information, sizing the optional ones.
    void CopyFrom(const VMGI& other);

  private:
    friend class InformationFile<VMGI>;
    static constexpr const char* kBytesName = "Bytes of the video manager information";
    static constexpr const char* kStartName = "Start of a video manager table";
    /// Calls f(name, table) for every table in file order; optional tables once per element.
    template <class Root, class F>
    static void ForEachTable(Root& root, F f);
    template <class Root, class Walker>
    static void WalkTables(Root& root, Walker& walk);
};

extern template class InformationFile<VMGI>;

}  // namespace lumora
