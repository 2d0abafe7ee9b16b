/*
 * Builds the domain nodes that stand for the volume's information files and turns each into image
 * directory entries. A node's constructor makes its records through MadeRecord and points its
 * domain plans at itself. The Get accessors stop in RequireFailed when a record pointer is empty.
 * AddDirEntries puts a node's files into the folder named for it. Information and backup files are
 * sized from the record's layout, and VOB files from the domain plans' pack counts.
 */
#include "planning/domain_nodes.h"

#include "build/debug_log.h"
#include "planning/two_digit_number.h"
#include "planning/volume_plan.h"
#include "records/block_rounding.h"
#include "runtime/assertion.h"

namespace lumora {

namespace {

// The sectors that an information record of the given layout size takes.
template <class Record>
uint32_t RecordSectors(const Record& record) {
    // The record's Size(0) is taken as its byte length before rounding to sectors.
    return InformationFileSectors(record.Size(0));
}

template <class Record>
std::unique_ptr<Record> MadeRecord() {
    auto record = std::make_unique<Record>();
    record->Attach();
    record->Clear();
    return record;
}

template <class Record>
Record& Checked(const std::unique_ptr<Record>& record, const char* expression) {
    // Reports the accessor's member name as the failed expression.
    if (!record) RequireFailed(expression, __FILE__, __LINE__);
    return *record;
}

}  // namespace

uint32_t InformationFileSectors(uint32_t bytes) {
    // Rounds up. Exactly one block of bytes gives 1 sector and one byte more gives 2. An empty
    // record still gets 1 sector.
    const uint32_t sectors = bytes / kInformationBlock + (bytes % kInformationBlock != 0 ? 1 : 0);
    return sectors == 0 ? 1 : sectors;
}

void CDomainNode::DumpProtection(std::ostream& stream) const {
    stream << "  Copyrighted:  " << static_cast<int>(copyrighted_) << '\n';
    stream << "  IsCSSEnabled: " << static_cast<int>(css_) << '\n';
    stream << "  CGMS:         " << static_cast<int>(copyrights_) << '\n';
    stream << "  APS:          " << static_cast<int>(aps_level_) << '\n';
}

Image::DirEntry CDomainNode::Folder(Image::DirEntry& volume, const std::string& name) {
    Image::DirEntryArray entries = volume.Entries();
    // The folder is appended only when missing and then looked up by name, so nodes sharing a
    // folder name such as VIDEO_TS add into one folder.
    if (!entries.Contains(name)) {
        Image::DirEntry folder = entries.Append();
        folder.SetName(name);
        folder.SetIsDirectory(true);
    }
    return entries.FindByName(name);
}

void CDomainNode::AddFile(Image::DirEntry& folder, const std::string& name, uint32_t type,
                          uint32_t sectors) const {
    Image::DirEntry file = folder.Entries().Append();
    file.SetName(name);
    file.SetFileType(type);
    file.SetFileCreator(kVolumeFileCreator);
    // Sector headers are flagged only when the node has an owning plan whose disc encryption
    // status is 1. A node without an owner gets none.
    file.SetHasSectorHeaders(owner_ && owner_->DiscEncryptionStatus() == 1);
    file.SetSectors(sectors);
}

CVMGNode::CVMGNode() : CDomainNode(kVideoManager), vmgi_(MadeRecord<VMGI>()) {
    menu_.SetOwner(this);
}

VMGI& CVMGNode::GetVMGI() {
    return Checked(vmgi_, "mVMGIp");
}

const VMGI& CVMGNode::GetVMGI() const {
    return Checked(vmgi_, "mVMGIp");
}

void CVMGNode::AddDirEntries(Image::DirEntry& volume) const {
    Image::DirEntry folder = Folder(volume, "VIDEO_TS");
    const uint32_t ifo = RecordSectors(GetVMGI());
    AddFile(folder, IFOName(), kIFOFileType, ifo);
    const uint32_t packs = menu_.VOBS().PackCount();
    // No menu packs means no VOB file. The backup file gets the same sector count as the
    // information file.
    if (packs != 0) AddFile(folder, VOBName(0), kVOBFileType, packs);
    AddFile(folder, BUPName(), kBUPFileType, ifo);
}

CAMGNode::CAMGNode()
    : CDomainNode(kAudioManager), amgi_(MadeRecord<AMGI>()), sappt_(MadeRecord<SAPPT>()) {
    menu_.SetOwner(this);
    SetDomainNumber(200);
}

AMGI& CAMGNode::GetAMGI() {
    return Checked(amgi_, "mAMGIp");
}

const AMGI& CAMGNode::GetAMGI() const {
    return Checked(amgi_, "mAMGIp");
}

SAPPT& CAMGNode::GetSAPPT() {
    return Checked(sappt_, "mSAPPTp");
}

const SAPPT& CAMGNode::GetSAPPT() const {
    return Checked(sappt_, "mSAPPTp");
}

void CAMGNode::AddDirEntries(Image::DirEntry& volume) const {
    Image::DirEntry folder = Folder(volume, "AUDIO_TS");
    // AUDIO_PP.IFO takes eight times the SAPPT's sectors. Every audio-manager file uses the VOB
    // file type.
    AddFile(folder, "AUDIO_PP.IFO", kVOBFileType, 8 * RecordSectors(GetSAPPT()));
    const uint32_t ifo = RecordSectors(GetAMGI());
    AddFile(folder, IFOName(), kVOBFileType, ifo);
    const uint32_t packs = menu_.VOBS().PackCount();
    if (packs != 0) AddFile(folder, VOBName(0), kVOBFileType, packs);
    AddFile(folder, BUPName(), kVOBFileType, ifo);
}

CVTSNode::CVTSNode()
    : CDomainNode(kVideoTitleSet), vtsi_(MadeRecord<VTSI>()), atsi_(MadeRecord<ATSI>()) {
    menu_.SetOwner(this);
    titles_.SetOwner(this);
}

// Deep-copies both records through the checked accessors, so copying a node with an empty record
// stops in RequireFailed. The copied domains are then re-pointed to the copy.
CVTSNode::CVTSNode(const CVTSNode& other)
    : CDomainNode(other),
      vtsi_(std::make_unique<VTSI>(other.GetVTSI())),
      atsi_(std::make_unique<ATSI>(other.GetATSI())),
      menu_(other.menu_),
      titles_(other.titles_) {
    DebugLog('=', "   Copied a VTS Node.\n");
    menu_.SetOwner(this);
    titles_.SetOwner(this);
}

std::string CVTSNode::IFOName() const {
    return "VTS_" + TwoDigitNumber(DomainNumber()) + "_0.IFO";
}

std::string CVTSNode::BUPName() const {
    return "VTS_" + TwoDigitNumber(DomainNumber()) + "_0.BUP";
}

std::string CVTSNode::VOBName(uint32_t index) const {
    // Index 0 names the menu VOB; title VOBs are numbered from 1 upward.
    return "VTS_" + TwoDigitNumber(DomainNumber()) + "_" + std::to_string(index) + ".VOB";
}

VTSI& CVTSNode::GetVTSI() {
    return Checked(vtsi_, "mVTSIp");
}

const VTSI& CVTSNode::GetVTSI() const {
    return Checked(vtsi_, "mVTSIp");
}

ATSI& CVTSNode::GetATSI() {
    return Checked(atsi_, "mATSIp");
}

const ATSI& CVTSNode::GetATSI() const {
    return Checked(atsi_, "mATSIp");
}

void CVTSNode::AddDirEntries(Image::DirEntry& volume) const {
    Image::DirEntry folder = Folder(volume, "VIDEO_TS");
    const uint32_t ifo = RecordSectors(GetVTSI());
    AddFile(folder, IFOName(), kIFOFileType, ifo);
    const uint32_t menu_packs = menu_.VOBS().PackCount();
    if (menu_packs != 0) AddFile(folder, VOBName(0), kVOBFileType, menu_packs);
    uint32_t remainder = titles_.VOBS().PackCount();
    // Splits the title packs into files of at most kMaxVOBFileSectors. For example, 1,200,000
    // packs give files 1 to 3 of 524272, 524272 and 151456 sectors. No title packs give no title
    // file.
    for (uint32_t index = 1; remainder > 0; ++index) {
        const uint32_t sectors = remainder < kMaxVOBFileSectors ? remainder : kMaxVOBFileSectors;
        AddFile(folder, VOBName(index), kVOBFileType, sectors);
        remainder -= sectors;
    }
    AddFile(folder, BUPName(), kBUPFileType, ifo);
}

void CVTSNode::AddATSDirEntries(Image::DirEntry& volume) const {
    // A node without an audio title set adds no AUDIO_TS entries, not even the folder.
    if (ATSNumber() == 0) return;
    Image::DirEntry folder = Folder(volume, "AUDIO_TS");
    const std::string stem = "ATS_" + TwoDigitNumber(ATSNumber()) + "_0";
    const uint32_t sectors = RecordSectors(GetATSI());
    AddFile(folder, stem + ".IFO", kVOBFileType, sectors);
    AddFile(folder, stem + ".BUP", kVOBFileType, sectors);
}

uint32_t CVTSNode::SectorCount() const {
    // The doubled record sectors match the information file and the backup file written by
    // AddDirEntries.
    return titles_.VOBS().PackCount() + menu_.VOBS().PackCount() + 2 * RecordSectors(GetVTSI()) +
           16;
}

uint32_t CVTSNode::ATSSectorCount() const {
    if (ATSNumber() == 0) return 0;
    return 2 * RecordSectors(GetATSI()) + 16;
}

bool CVTSNode::HasMenus() const {
    const NavNode& nav = menu_.NavPlan();
    // Only the first language unit is checked; an empty unit list counts as having no menus.
    return !nav.LUs().empty() && nav.LUs().front().PGCCount() != 0;
}

}  // namespace lumora
