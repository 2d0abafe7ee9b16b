/*
 * Builds and queries the in-memory plan of one audio title set: chains own programs, programs
 * point at tracks held inside the set's audio objects, and the set owns both the objects and the
 * chains. The copy constructors rebuild these links. Chains and programs are re-pointed at their
 * new owners, and each copied program's track is looked up again by position. Lookups by name scan
 * chains and then programs, and return the first match or -1. AddDirEntries checks the set number
 * and pack total, then appends the IFO, the AOB files and the BUP to the volume's "AUDIO_TS"
 * folder.
 */
#include "planning/ats_plan.h"

#include <string>

#include "planning/domain_nodes.h"
#include "planning/two_digit_number.h"
#include "planning/volume_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Scans in container order and counts from 1, so for names "a", "b", "c" a search for "c" gives 3;
// no match gives -1.
template <typename T>
int32_t OneBased(const T& items, std::string_view name) {
    int32_t number = 1;
    for (const auto& item : items) {
        if (item.Name() == name) return number;
        ++number;
    }
    return -1;
}

}  // namespace

int32_t CAPGNode::DListNumber(std::string_view name) const {
    return OneBased(dlists_, name);
}

// The copied deque holds new program objects whose owner pointers still name the source chain, so
// the loop below re-points each one at this chain.
CAPGCNode::CAPGCNode(const CAPGCNode& other)
    : owner_(other.owner_),
      programs_(other.programs_),
      name_(other.name_),
      title_number_(other.title_number_),
      title_group_(other.title_group_),
      is_att_(other.is_att_),
      cells_(other.cells_) {
    for (CAPGNode& program : programs_) program.SetOwner(this);
}

CAPGNode& CAPGCNode::AppendProgram() {
    // A deque keeps references to existing elements valid on emplace_back, so owner pointers and
    // track pointers into earlier elements survive later appends.
    CAPGNode& program = programs_.emplace_back();
    program.SetOwner(this);
    return program;
}

void CAPGCNode::SetCellNumber(std::string_view index, std::string_view program, int32_t number) {
    cells_[{std::string(index), std::string(program)}] = number;
}

int32_t CAPGCNode::CellNumber(std::string_view index, std::string_view program) const {
    // Absent pairs answer -1, so stored cell numbers are expected to be non-negative for callers
    // that test number >= 0.
    const auto found = cells_.find(std::pair<std::string, std::string>(index, program));
    return found == cells_.end() ? -1 : found->second;
}

int32_t CAPGCNode::ProgramNumber(std::string_view name) const {
    return OneBased(programs_, name);
}

int32_t CAPGCNode::DListNumber(std::string_view name) const {
    // The answer is the position inside the first program that has the name, not a position
    // counted over the whole chain. If program 1 lacks "x" and program 2 has it second, the result
    // is 2.
    for (const CAPGNode& program : programs_) {
        if (const int32_t number = program.DListNumber(name); number >= 0) return number;
    }
    return -1;
}

int64_t CAPGCNode::PlayTime() const {
    int64_t total = 0;
    for (const CAPGNode& program : programs_) {
        // Programs without a track add nothing; a track referenced by several programs is added
        // once per program.
        if (program.Track() != nullptr) total += program.Track()->PlayTime();
    }
    return total;
}

uint32_t CAPGCNode::CellCount() const {
    uint32_t total = 0;
    for (const CAPGNode& program : programs_) {
        if (program.Track() != nullptr) total += program.Track()->Indexes().size();
    }
    return total;
}

// The information record is created here and in the copy constructor, so GetATSI's check holds for
// any constructed plan.
ATSPlan::ATSPlan() : atsi_(std::make_unique<ATSI>()) {
    atsi_->Attach();
    atsi_->Clear();
}

ATSPlan::ATSPlan(const ATSPlan& other)
    : owner_(other.owner_),
      aobs_(other.aobs_),
      pgcs_(other.pgcs_),
      ats_number_(other.ats_number_),
      audio_type_count_(other.audio_type_count_),
      audio_types_(other.audio_types_),
      down_mix_count_(other.down_mix_count_),
      down_mixes_(other.down_mixes_),
      sector_count_(other.sector_count_),
      atsi_(std::make_unique<ATSI>(other.GetATSI())),
      is_copyrighted_(other.is_copyrighted_),
      css_(other.css_),
      copyrights_(other.copyrights_) {
    for (CAOBNode& aob : aobs_) aob.SetOwner(this);
    for (CAPGCNode& pgc : pgcs_) {
        pgc.SetOwner(this);
        // Tracks live inside the copied audio objects, so the source's pointers must be
        // translated; a track not found in the source's objects becomes null.
        for (CAPGNode& program : pgc.Programs())
            program.SetTrack(CopiedTrack(other, program.Track()));
    }
}

CATrackNode* ATSPlan::CopiedTrack(const ATSPlan& source, const CATrackNode* track) {
    // Matches by address and answers the element at the same object and track indices in this
    // plan, which relies on aobs_ having been copied in the same order.
    for (size_t a = 0; a < source.aobs_.size(); ++a) {
        const auto& tracks = source.aobs_[a].Tracks();
        for (size_t t = 0; t < tracks.size(); ++t) {
            if (&tracks[t] == track) return &aobs_[a].Tracks()[t];
        }
    }
    return nullptr;
}

CAOBNode& ATSPlan::AppendAOB() {
    CAOBNode& aob = aobs_.emplace_back();
    aob.SetOwner(this);
    return aob;
}

CAPGCNode& ATSPlan::AppendPGC() {
    CAPGCNode& pgc = pgcs_.emplace_back();
    pgc.SetOwner(this);
    return pgc;
}

int32_t ATSPlan::AddAudioType(const PCMCodingMode& mode) {
    // An equal mode already present returns its index even when the table is full; only a ninth
    // distinct mode throws.
    for (int32_t i = 0; i < audio_type_count_; ++i) {
        if (audio_types_[i] == mode) return i;
    }
    if (audio_type_count_ >= kMaxAudioTypes) {
        ThrowError("Exceeded the maximum of " + std::to_string(kMaxAudioTypes) +
                   " audio types in ATS" + std::to_string(ats_number_) + ".");
    }
    audio_types_[audio_type_count_] = mode;
    return audio_type_count_++;
}

const PCMCodingMode& ATSPlan::AudioType(int32_t index) const {
    // The bound is the table capacity, not the count, so an index between the count and 7 reads a
    // default-initialised entry.
    if (index < 0 || index >= kMaxAudioTypes) RequireFailed("audio type index", __FILE__, __LINE__);
    return audio_types_[index];
}

int32_t ATSPlan::SetDownMix(const PCMDownMix& matrix, int32_t slot) {
    // The unsigned cast lets one comparison refuse negative slots too: -1 becomes 4294967295,
    // which is not below 16.
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kMaxDownMixes)) {
        ThrowError("Exceeded the maximum of " + std::to_string(kMaxDownMixes) +
                   " audio down mix matricies in ATS" + std::to_string(ats_number_) + ".");
    }
    down_mixes_[slot] = matrix;
    // The count is one past the highest slot written; setting slot 5 on an empty table makes it 6,
    // and slots 0 to 4 keep their default matrices.
    if (slot >= down_mix_count_) down_mix_count_ = slot + 1;
    return slot;
}

int32_t ATSPlan::FindOrAddDownMix(const PCMDownMix& matrix) {
    for (int32_t i = 0; i < down_mix_count_; ++i) {
        if (down_mixes_[i] == matrix) return i;
    }
    // Appends at the count; with all 16 slots in use SetDownMix throws.
    return SetDownMix(matrix, down_mix_count_);
}

const PCMDownMix& ATSPlan::DownMix(int32_t slot) const {
    if (slot < 0 || slot >= kMaxDownMixes) RequireFailed("down-mix slot", __FILE__, __LINE__);
    return down_mixes_[slot];
}

CAPGCNode* ATSPlan::FindPGC(std::string_view name) {
    CAPGCNode* found = nullptr;
    // The scan continues past the first match so that a duplicate name is reported instead of
    // silently taking the first.
    for (CAPGCNode& pgc : pgcs_) {
        if (pgc.Name() != name) continue;
        if (found != nullptr) ThrowError("PGC name " + std::string(name) + " is not unique.");
        found = &pgc;
    }
    return found;
}

CATrackNode* ATSPlan::FindTrack(std::string_view name) {
    CATrackNode* found = nullptr;
    for (CAOBNode& aob : aobs_) {
        CATrackNode* track = aob.FindTrack(name);
        if (track == nullptr) continue;
        if (found != nullptr) ThrowError("Track name " + std::string(name) + " is not unique.");
        found = track;
    }
    return found;
}

int32_t ATSPlan::ProgramNumber(std::string_view program) const {
    for (const CAPGCNode& pgc : pgcs_) {
        if (const int32_t number = pgc.ProgramNumber(program); number >= 0) return number;
    }
    return -1;
}

int32_t ATSPlan::DListNumber(std::string_view dlist) const {
    for (const CAPGCNode& pgc : pgcs_) {
        if (const int32_t number = pgc.DListNumber(dlist); number >= 0) return number;
    }
    return -1;
}

int32_t ATSPlan::CellNumber(std::string_view index, std::string_view program) const {
    for (const CAPGCNode& pgc : pgcs_) {
        if (const int32_t number = pgc.CellNumber(index, program); number >= 0) return number;
    }
    return -1;
}

uint32_t ATSPlan::ProgramCount() const {
    uint32_t total = 0;
    for (const CAPGCNode& pgc : pgcs_) total += pgc.ProgramCount();
    return total;
}

uint32_t ATSPlan::PackCount() const {
    uint32_t total = 0;
    for (const CAOBNode& aob : aobs_) total += aob.PackCount();
    return total;
}

ATSI& ATSPlan::GetATSI() {
    if (!atsi_) RequireFailed("mATSIp", __FILE__, __LINE__);
    return *atsi_;
}

const ATSI& ATSPlan::GetATSI() const {
    if (!atsi_) RequireFailed("mATSIp", __FILE__, __LINE__);
    return *atsi_;
}

void ATSPlan::AddDirEntries(Image::DirEntry& volume) const {
    const std::string set = "ATS" + std::to_string(ats_number_);
    if (ats_number_ < 1 || ats_number_ > kMaxATSNumber) {
        ThrowError("Audio title set number " + std::to_string(ats_number_) +
                   " is outside 1 to 99.");
    }
    // The whole set's packs must fit nine AOB files; the loop below relies on this to keep k to a
    // single digit.
    const uint64_t packs = PackCount();
    if (packs > uint64_t{kMaxAOBFiles} * kAOBFileSectors) {
        ThrowError(set + " has " + std::to_string(packs) + " packs; its audio objects may fill " +
                   std::to_string(kMaxAOBFiles) + " files of " + std::to_string(kAOBFileSectors) +
                   " sectors, " + std::to_string(uint64_t{kMaxAOBFiles} * kAOBFileSectors) +
                   " packs.");
    }
    // Sector headers are requested only when the set belongs to a volume plan that has an owner
    // whose DiscEncryptionStatus is 1; a missing owner at either level means no headers.
    const bool headers = owner_ != nullptr && owner_->Owner() != nullptr &&
                         owner_->Owner()->DiscEncryptionStatus() == 1;
    Image::DirEntry folder = AudioTSFolder(volume);
    const std::string nn = TwoDigitNumber(ats_number_);
    // The IFO size is computed once and reused for the BUP, so both entries get the same sector
    // count.
    const uint32_t ifo = InformationFileSectors(GetATSI().Size(0));
    AddAudioFile(folder, "ATS_" + nn + "_0.IFO", ifo, headers);
    uint64_t remainder = packs;
    // Splits the packs into full files and one remainder. With kAOBFileSectors + 10 packs, file 1
    // gets kAOBFileSectors and file 2 gets 10. Zero packs produce no AOB entries, only the IFO and
    // BUP.
    for (uint32_t k = 1; remainder > 0; ++k) {
        const uint64_t sectors = remainder <= kAOBFileSectors ? remainder : kAOBFileSectors;
        AddAudioFile(folder, "ATS_" + nn + "_" + std::to_string(k) + ".AOB",
                     static_cast<uint32_t>(sectors), headers);
        remainder -= sectors;
    }
    AddAudioFile(folder, "ATS_" + nn + "_0.BUP", ifo, headers);
}

Image::DirEntry AudioTSFolder(Image::DirEntry& volume) {
    Image::DirEntryArray entries = volume.Entries();
    if (!entries.Contains("AUDIO_TS")) {
        Image::DirEntry folder = entries.Append();
        folder.SetName("AUDIO_TS");
        folder.SetIsDirectory(true);
    }
    // Both the existing and the newly appended folder are returned through the same lookup by
    // name.
    return entries.FindByName("AUDIO_TS");
}

void AddAudioFile(Image::DirEntry& folder, const std::string& name, uint32_t sectors,
                  bool sector_headers) {
    Image::DirEntry file = folder.Entries().Append();
    file.SetName(name);
    file.SetFileType(kVOBFileType);
    file.SetFileCreator(kVolumeFileCreator);
    file.SetHasSectorHeaders(sector_headers);
    file.SetSectors(sectors);
}

}  // namespace lumora
