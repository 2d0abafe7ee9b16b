/*
 * Plans the DVD-Audio audio still video set. The plan owns still-video units and each unit owns
 * its stills; children keep a pointer back to their owner, which is re-pointed when a unit is
 * copied. Stills share a table of at most four distinct video attribute records held by the plan,
 * and they reach it by index through the still, unit and plan links. Muxer requests for stills are
 * marked as audio stills. The plan also adds the set's three files to the image's audio folder.
 */
#include "planning/asvs_plan.h"

#include <sstream>
#include <string>

#include "planning/ats_plan.h"
#include "planning/domain_nodes.h"
#include "planning/volume_plan.h"
#include "runtime/assertion.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The only kinds a still may carry; audio streams are refused.
bool IsASVStreamType(PlanStreamType kind) {
    return kind == PlanStreamType::kHLI || kind == PlanStreamType::kVideo ||
           kind == PlanStreamType::kSPU || kind == PlanStreamType::kProgramEnd;
}

}  // namespace

int64_t ASVSVideoAttributes::FieldPeriod() const {
    if (format == 1) return 540000;
    if (format == 2) return 450450;
    ThrowError("Video format not supported on DVD.");
}

void DumpASVSVideoAttributes(std::ostream& stream, const ASVSVideoAttributes& attributes) {
    stream << "Format = " << attributes.format << ", Aspect = " << attributes.aspect
           << ", Comp. Mode = " << attributes.compression_mode
           << ", Disp. Mode = " << attributes.display_mode
           << ", Hz. Res. = " << attributes.horizontal_resolution
           << ", Vt. Res. = " << attributes.vertical_resolution
           << ", Button = " << attributes.button;
}

// The owner pointer is copied as is; CASVUNode's copy constructor then points its copied stills at
// itself.
CASVNode::CASVNode(const CASVNode& other)
    : ProgramStream(other),
      entry_(other.entry_),
      owner_(other.owner_),
      attribute_index_(other.attribute_index_),
      field_period_(other.field_period_),
      name_(other.name_),
      sessions_(other.sessions_),
      button_events_(other.button_events_) {}

void CASVNode::MakePackListPlanners(PackListPlannerMap& planners) {
    for (auto& [key, list] : AULists()) {
        if (!IsASVStreamType(key.kind)) ThrowError("Illegal stream type in ASV.");
        planners[key] = RequireMuxObjectFactory().MakePackListPlanner(key, *list, *this);
    }
}

void CASVNode::MakeStreamMuxers(StreamMuxerMap& muxers) {
    for (auto& [key, packs] : PackLists()) {
        if (!IsASVStreamType(key.kind)) ThrowError("Illegal stream type in ASVU.");
        StreamMuxerRequest request;
        request.key = key;
        request.packs = packs.get();
        request.streams = {this};
        // Marks the request as an audio still, which audio object requests do not set.
        request.audio_still = true;
        RequireMuxObjectFactory().AddStreamMuxer(muxers, request);
    }
}

const ASVSVideoAttributes& CASVNode::VideoAttributes() const {
    // Attributes live in the plan and are reached as still, then unit, then plan; a missing link
    // is a failed requirement.
    if (owner_ == nullptr || owner_->Owner() == nullptr) {
        RequireFailed("still owner", __FILE__, __LINE__);
    }
    return owner_->Owner()->Attribute(attribute_index_);
}

int32_t CASVNode::SetVideoAttributes(const ASVSVideoAttributes& attributes) {
    if (owner_ == nullptr || owner_->Owner() == nullptr) {
        RequireFailed("still owner", __FILE__, __LINE__);
    }
    // Equal attributes share one index, so two stills with the same record point at one table
    // entry.
    attribute_index_ = owner_->Owner()->AddAttribute(attributes);
    return attribute_index_;
}

const SessionStream& CASVNode::FindSessionStream(const StreamKey& key) const {
    const auto found = sessions_.find(key);
    if (found == sessions_.end()) ThrowError("Unknown session stream key.");
    return found->second;
}

CASVUNode::CASVUNode(const CASVUNode& other)
    : owner_(other.owner_), stills_(other.stills_), number_(other.number_), name_(other.name_) {
    for (CASVNode& still : stills_) still.SetOwner(this);
}

CASVNode& CASVUNode::AppendASV() {
    CASVNode& still = stills_.emplace_back();
    still.SetOwner(this);
    return still;
}

// Returns the first match; unlike the audio object's track search, duplicate names are not
// checked.
CASVNode* CASVUNode::FindASV(std::string_view name) {
    for (CASVNode& still : stills_) {
        if (still.Name() == name) return &still;
    }
    return nullptr;
}

uint32_t CASVUNode::PackCount() const {
    uint32_t total = 0;
    for (const CASVNode& still : stills_) total += still.PackCount();
    return total;
}

ASVSPlan::ASVSPlan() : asvsi_(std::make_unique<ASVSI>()) {
    // The record is attached and then cleared as the plan is made, and nothing here resets asvsi_
    // afterwards.
    asvsi_->Attach();
    asvsi_->Clear();
}

CASVUNode& ASVSPlan::AppendASVU() {
    CASVUNode& unit = units_.emplace_back();
    unit.SetOwner(this);
    return unit;
}

CASVUNode* ASVSPlan::FindASVU(std::string_view name) {
    for (CASVUNode& unit : units_) {
        if (unit.Name() == name) return &unit;
    }
    return nullptr;
}

int32_t ASVSPlan::AddAttribute(const ASVSVideoAttributes& attributes) {
    // Equality compares every field, so records that differ only in button bits take separate
    // entries.
    for (int32_t i = 0; i < attribute_count_; ++i) {
        if (attributes_[i] == attributes) return i;
    }
    if (attribute_count_ < kMaxAttributes) {
        attributes_[attribute_count_] = attributes;
        return attribute_count_++;
    }
    // The table is full, so its records and the refused one go to the diagnostics sink before the
    // error.
    std::ostringstream dump;
    dump << "Attribute table : \n";
    for (int32_t i = 0; i < attribute_count_; ++i) {
        DumpASVSVideoAttributes(dump, attributes_[i]);
        dump << '\n';
    }
    dump << "Adding to attribute table : \n";
    DumpASVSVideoAttributes(dump, attributes);
    dump << '\n';
    WriteDiagnostics(dump.str());
    ThrowError("Exceeded the maximum of " + std::to_string(kMaxAttributes) +
               " video types in ASVS.");
}

const ASVSVideoAttributes& ASVSPlan::Attribute(int32_t index) const {
    // The bound is the table capacity, not the count, so an index past the count but below 4 reads
    // a record with default field values.
    if (index < 0 || index >= kMaxAttributes) RequireFailed("attribute index", __FILE__, __LINE__);
    return attributes_[index];
}

uint32_t ASVSPlan::PackCount() const {
    uint32_t total = 0;
    for (const CASVUNode& unit : units_) total += unit.PackCount();
    return total;
}

uint32_t ASVSPlan::CountItems() const {
    uint32_t total = 0;
    for (const CASVUNode& unit : units_) total += static_cast<uint32_t>(unit.Stills().size());
    return total;
}

ASVSI& ASVSPlan::GetASVSI() {
    if (!asvsi_) RequireFailed("mASVSIp", __FILE__, __LINE__);
    return *asvsi_;
}

const ASVSI& ASVSPlan::GetASVSI() const {
    if (!asvsi_) RequireFailed("mASVSIp", __FILE__, __LINE__);
    return *asvsi_;
}

void ASVSPlan::AddDirEntries(Image::DirEntry& volume) const {
    if (units_.empty()) return;
    // Sector headers are used only when the volume plan and its owner are set and that owner's
    // disc encryption status is 1; a plan without an owner gets none.
    const bool headers = owner_ != nullptr && owner_->Owner() != nullptr &&
                         owner_->Owner()->DiscEncryptionStatus() == 1;
    Image::DirEntry folder = AudioTSFolder(volume);
    // The backup file takes the same sector count as the information file, and the VOB file takes
    // one sector per pack.
    const uint32_t ifo = InformationFileSectors(GetASVSI().Size(0));
    AddAudioFile(folder, "AUDIO_SV.IFO", ifo, headers);
    AddAudioFile(folder, "AUDIO_SV.VOB", PackCount(), headers);
    AddAudioFile(folder, "AUDIO_SV.BUP", ifo, headers);
}

}  // namespace lumora
