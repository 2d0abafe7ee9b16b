// The audio manager information: the content of "AUDIO_TS.IFO" and "AUDIO_TS.BUP".
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "records/amgi_mat.h"
#include "records/amgm_pgci_ut.h"
#include "records/att_srpt.h"
#include "records/atxtdt_mg.h"
#include "records/information_file.h"

namespace lumora {

/// The root record of the audio manager information; each table starts on a 2048-byte
/// boundary, and each optional table vector holds 0 or 1. Layout stores the byte offsets of the
/// optional tables and the search pointer counts, and refuses search pointer tables that differ
/// in length.
class AMGI : public InformationFile<AMGI> {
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

  private:
    friend class InformationFile<AMGI>;
    static constexpr const char* kBytesName = "Bytes of the audio manager information";
    static constexpr const char* kStartName = "Start of an audio manager table";
    /// Every audio title has an audio-only search pointer, zero for a title without that form.
    void CheckBeforeLayout() const;
    /// Calls f(name, table) for every table in file order; optional tables once per element.
    template <class Root, class F>
    static void ForEachTable(Root& root, F f);
    template <class Root, class Walker>
    static void WalkTables(Root& root, Walker& walk);
};

extern template class InformationFile<AMGI>;

}  // namespace lumora
