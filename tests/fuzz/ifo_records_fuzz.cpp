// Feeds arbitrary bytes to the information records attached from bytes. An input that starts
// with the identifier of a video or audio information file is read as that file: its management
// table at the start, and each table where the management table's start field points. Any other
// input is one table, chosen by the first byte, over the bytes after it. Every attach must either
// refuse with its error or give a record that sizes, writes and prints without reading outside
// the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "fuzz_support.h"
#include "records/amgi.h"
#include "records/asvsi.h"
#include "records/atsi.h"
#include "records/sappt.h"
#include "records/vmgi.h"
#include "records/vtsi.h"

namespace {

using lumora::Byte;

constexpr size_t kBlock = 2048;

// Attaches a record of class R over the bytes and uses it as a reader of the file would.
template <class R>
void AttachAndUse(Byte* bytes, size_t size) {
    R record;
    Byte* cursor = bytes;
    try {
        record.AttachWithin(&cursor, size);
    } catch (const std::runtime_error&) {
        return;
    }
    if (cursor < bytes || cursor > bytes + size) __builtin_trap();
    record.Size(0);
    lumora::fuzz::NullStream out;
    record.Dump(out);
    lumora::MemorySink sink;
    try {
        record.Write(sink, false);
    } catch (const std::runtime_error&) {
        // Values a field cannot hold are refused on writing, not cut.
    }
}

// Where a start field points: a sector number (as the disc format has it), else a byte offset,
// else nowhere when neither lies inside the file.
size_t StartOf(const lumora::BSPAtom& field, size_t size) {
    const uint64_t value = field.Get();
    if (value == 0) return 0;
    if (value * kBlock < size) return static_cast<size_t>(value * kBlock);
    return value < size ? static_cast<size_t>(value) : 0;
}

// Attaches a table of class R where the start field points, over the rest of the file.
template <class R>
void Table(const lumora::BSPAtom& field, Byte* bytes, size_t size) {
    const size_t start = StartOf(field, size);
    if (start != 0) AttachAndUse<R>(bytes + start, size - start);
}

// Attaches the management table at the file's start, and every table it points to.
template <class Mat, class Tables>
void ReadFile(Byte* bytes, size_t size, Tables tables) {
    AttachAndUse<Mat>(bytes, size);
    Byte* cursor = bytes;
    Mat mat;
    try {
        mat.AttachWithin(&cursor, size);
    } catch (const std::runtime_error&) {
        return;
    }
    tables(mat);
}

bool Starts(const std::vector<Byte>& bytes, const char (&identifier)[13]) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), identifier, 12) == 0;
}

bool ReadAsFile(std::vector<Byte>& file) {
    Byte* b = file.data();
    const size_t n = file.size();
    using namespace lumora;
    if (Starts(file, "DVDVIDEO-VMG")) {
        ReadFile<VMGI_MAT>(b, n, [&](VMGI_MAT& m) {
            Table<TT_SRPT>(m.TT_SRPT_SA, b, n);
            Table<VMGM_PGCI_UT>(m.VMGM_PGCI_UT_SA, b, n);
            Table<PTL_MAIT>(m.PTL_MAIT_SA, b, n);
            Table<VTS_ATRT>(m.VTS_ATRT_SA, b, n);
            Table<TXTDT_MG>(m.TXTDT_MG_SA, b, n);
            Table<C_ADT>(m.VMGM_C_ADT_SA, b, n);
            Table<VOBU_ADMAP>(m.VMGM_VOBU_ADMAP_SA, b, n);
        });
    } else if (Starts(file, "DVDVIDEO-VTS")) {
        ReadFile<VTSI_MAT>(b, n, [&](VTSI_MAT& m) {
            Table<VTS_PTT_SRPT>(m.VTS_PTT_SRPT_SA, b, n);
            Table<VTS_PGCIT>(m.VTS_PGCIT_SA, b, n);
            Table<VTSM_PGCI_UT>(m.VTSM_PGCI_UT_SA, b, n);
            Table<VTS_TMAPT>(m.VTS_TMAPT_SA, b, n);
            Table<C_ADT>(m.VTSM_C_ADT_SA, b, n);
            Table<VOBU_ADMAP>(m.VTSM_VOBU_ADMAP_SA, b, n);
            Table<C_ADT>(m.VTS_C_ADT_SA, b, n);
            Table<VOBU_ADMAP>(m.VTS_VOBU_ADMAP_SA, b, n);
        });
    } else if (Starts(file, "DVDAUDIO-AMG")) {
        // The title tables lie in the blocks after the management table.
        ReadFile<AMGI_MAT>(b, n, [&](AMGI_MAT& m) {
            if (n > kBlock) AttachAndUse<ATT_SRPT>(b + kBlock, n - kBlock);
            Table<AOTT_SRPT>(m.AOTT_SRPT_SA, b, n);
            Table<AMGM_PGCI_UT>(m.AMGM_PGCI_UT_SA, b, n);
            Table<ATXTDT_MG>(m.ATXTDT_MG_SA, b, n);
        });
    } else if (Starts(file, "DVDAUDIO-ATS")) {
        ReadFile<ATSI_MAT>(b, n, [&](ATSI_MAT& m) {
            if (n > kBlock) AttachAndUse<ATS_PGCIT>(b + kBlock, n - kBlock);
            Table<ATS_PGCIT>(m.ATS_PGCIT_SA, b, n);
        });
    } else if (Starts(file, "DVDAUDIOASVS")) {
        AttachAndUse<ASVSI>(b, n);
    } else if (Starts(file, "DVDAUDIOSAPP")) {
        AttachAndUse<SAPPT>(b, n);
    } else {
        return false;
    }
    return true;
}

using Attacher = void (*)(Byte*, size_t);

constexpr Attacher kTables[] = {
    AttachAndUse<lumora::VMGI_MAT>,     AttachAndUse<lumora::TT_SRPT>,
    AttachAndUse<lumora::VMGM_PGCI_UT>, AttachAndUse<lumora::PTL_MAIT>,
    AttachAndUse<lumora::VTS_ATRT>,     AttachAndUse<lumora::TXTDT_MG>,
    AttachAndUse<lumora::C_ADT>,        AttachAndUse<lumora::VOBU_ADMAP>,
    AttachAndUse<lumora::VTSI_MAT>,     AttachAndUse<lumora::VTS_PTT_SRPT>,
    AttachAndUse<lumora::VTS_PGCIT>,    AttachAndUse<lumora::VTSM_PGCI_UT>,
    AttachAndUse<lumora::VTS_TMAPT>,    AttachAndUse<lumora::AMGI_MAT>,
    AttachAndUse<lumora::ATT_SRPT>,     AttachAndUse<lumora::AOTT_SRPT>,
    AttachAndUse<lumora::AMGM_PGCI_UT>, AttachAndUse<lumora::ATXTDT_MG>,
    AttachAndUse<lumora::ATSI_MAT>,     AttachAndUse<lumora::ATS_PGCIT>,
    AttachAndUse<lumora::ASVSI>,        AttachAndUse<lumora::SAPPT>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    // A copy of exactly the input, so that any read past it is caught.
    std::vector<Byte> bytes(data, data + size);
    if (ReadAsFile(bytes) || size == 0) return 0;
    std::vector<Byte> table(data + 1, data + size);
    kTables[data[0] % std::size(kTables)](table.data(), table.size());
    return 0;
}
