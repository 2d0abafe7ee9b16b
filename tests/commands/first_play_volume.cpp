/*
 * Builds in memory a video manager information record whose first-play chain holds the given words
 * as pre-commands, with one title search pointer and one title set attribute entry. It then writes
 * that record as the VIDEO_TS information file of a fresh volume. The first-play chain and tables
 * are filled first. Layout then assigns byte offsets and returns the file size. Only after that
 * are the start and end addresses derived: start addresses are converted from bytes to sectors,
 * and the end addresses come from the laid-out sizes.
 */
#include "first_play_volume.h"

#include "dvdread_volume.h"
#include "records/vmgi.h"

namespace lumora::testing {
namespace {

constexpr std::uint32_t kSector = 2048;

void FillFirstPlay(VMGI_MAT& mat, const std::vector<std::uint64_t>& words) {
    // One first-play chain with one command table, holding only pre-commands.
    mat.FP_PGCI.resize(1);
    PGCI& first_play = mat.FP_PGCI[0];
    first_play.Attach(nullptr, &mat);
    first_play.Clear();
    first_play.PGC_CMDT.resize(1);
    PGC_CMDT& commands = first_play.PGC_CMDT[0];
    commands.Attach(nullptr, &first_play);
    commands.PRE_CMD.resize(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        commands.PRE_CMD[i].Attach();
        commands.PRE_CMD[i].command.Set64(words[i]);
    }
    // The last byte of an 8-byte table header plus 8 bytes per command, i.e. 8 + 8n - 1; three
    // words give 31.
    commands.PGC_CMDTI.PGC_CMDT_EA.Set(static_cast<std::uint32_t>(8 * words.size() + 7));
}

void FillVideoManager(VMGI& vmgi, const std::vector<std::uint64_t>& words,
                      std::uint32_t title_sets) {
    vmgi.Attach();
    vmgi.Clear();
    VMGI_MAT& mat = vmgi.VMGI_MAT;
    Stamp(mat.VMG_ID, "DVDVIDEO-VMG");
    mat.VLMS_ID.VLMS_Ns.Set(1);
    mat.VLMS_ID.VLM_NO.Set(1);
    mat.VTS_Ns.SetCount(title_sets);
    mat.VMGM_V_ATR.compressionMode.Set(1);
    FillFirstPlay(mat, words);

    vmgi.TT_SRPT.TT_SRP.resize(1);
    TT_SRP& title = vmgi.TT_SRPT.TT_SRP[0];
    title.Attach(nullptr, &vmgi.TT_SRPT);
    title.Clear();
    title.PTT_Ns.Set(1);
    title.VTS_TTN.Set(1);
    title.VTS_SA.Set(40);
    // An 8-byte header plus one 12-byte title pointer, minus one for the last byte: 19.
    vmgi.TT_SRPT.TT_SRPTI.TT_SRPT_EA.Set(8 + 12 - 1);

    vmgi.VTS_ATRT.VTS_ATR_SRP.resize(1);
    vmgi.VTS_ATRT.VTS_ATR.resize(1);
    vmgi.VTS_ATRT.VTS_ATR_SRP[0].Attach(nullptr, &vmgi.VTS_ATRT);
    VTS_ATR& attributes = vmgi.VTS_ATRT.VTS_ATR[0];
    attributes.Attach(nullptr, &vmgi.VTS_ATRT);
    attributes.Clear();
    attributes.VTS_ATR_EA.Set(VTS_ATR::kSize - 1);
    attributes.VTS_ATRI.VTS_V_ATR.compressionMode.Set(1);

    // Must come before the address fixes below, which read the sizes and start offsets that Layout
    // fills in.
    const std::uint32_t file_bytes = vmgi.Layout(0, nullptr);
    // The single attribute entry follows the table header and its one 4-byte pointer.
    vmgi.VTS_ATRT.VTS_ATR_SRP[0].VTS_ATR_SA.Set(VTS_ATRT::kSize + 4);
    vmgi.VTS_ATRT.VTS_ATRTI.VTS_ATRT_EA.Set(vmgi.VTS_ATRT.Size(0) - 1);
    // Layout leaves these start addresses in bytes, and they are stored in sectors; 4096 bytes
    // become 2.
    for (BSPAtom* start : {&mat.TT_SRPT_SA, &mat.VTS_ATRT_SA}) start->Set(start->Get() / kSector);
    mat.VMGI_MAT_EA.Set(mat.Size(0) - 1);
    // The last sector of the information file; a 4096-byte file gives 1, and VMG_EA then gives 3.
    mat.VMGI_EA.Set(file_bytes / kSector - 1);
    mat.VMG_EA.Set(2 * (file_bytes / kSector) - 1);
}

}  // namespace

std::filesystem::path WriteFirstPlayVolume(const char* name,
                                           const std::vector<std::uint64_t>& words,
                                           std::uint32_t title_sets) {
    const std::filesystem::path volume = FreshVolume(name);
    VMGI vmgi;
    FillVideoManager(vmgi, words, title_sets);
    MemorySink sink;
    vmgi.Write(sink, false);
    WriteInformationFile(volume, "VIDEO_TS", sink);
    return volume;
}

}  // namespace lumora::testing
