/*
 * Fills the audio manager information and its table of simple audio play pointers from the volume
 * plan. Run's steps share state. The title loop records, per title pointer, which precompiled
 * title is the title and which supplies its audio (locations_), and SAMG reads that to build one
 * play pointer per track. LinkSAPPEntry keeps the previous entry's group, last sector and end time
 * to set the discontinuity flags. LayoutAMGI runs last, because the start sectors depend on
 * laid-out sizes. It also adds the zone offsets to the sectors SAMG stored relative to each title
 * set.
 */
#include "navigation/amg_filler.h"

#include <algorithm>
#include <string>

#include "accessors/amg_precompiler.h"
#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "navigation/amg_menus.h"
#include "navigation/ats_filler.h"
#include "navigation/audio_text_data.h"
#include "navigation/play_time_ticks.h"
#include "navigation/record_elements.h"
#include "planning/domain_plan.h"
#include "planning/volume_plan.h"
#include "records/amgi.h"
#include "records/block_rounding.h"
#include "records/dvd_audio_codes.h"
#include "records/record_errors.h"
#include "records/sappt.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// The identifiers are copied one byte per field element, as many bytes as the field holds.
constexpr char kIdentifier[] = "DVDAUDIO-AMG";
constexpr char kPlayPointerIdentifier[] = "DVDAUDIOSAPP";
constexpr uint32_t kVersion = 0x11;
constexpr size_t kProviderBytes = 32;
// The largest HGR_INF accepted; larger values are refused before anything is stored.
constexpr uint32_t kMaxHGR_INF = 9999;
// Precompiled title types. Type 1 is audio only and type 3 is audio with video; any other type is
// filled as a video-only title.
constexpr uint32_t kTitleAudioOnly = 1;
constexpr uint32_t kTitleAudioAndVideo = 3;
constexpr uint32_t kSAPPTCopies = 8;
constexpr uint32_t kMaxLanguageCode = 0xFFFF;

// The title-entry program chain of title n of a video title set.
const PGCI* FindTitleEntryChain(const VTSI& vtsi, int32_t title) {
    // Pointers and chains are walked together, stopping at the shorter list. The first chain
    // marked as an entry for the title number wins; the result is null when none matches.
    const auto& pointers = vtsi.VTS_PGCIT.VTS_PGCI_SRP;
    for (size_t i = 0; i < pointers.size() && i < vtsi.VTS_PGCIT.PGCI.size(); ++i) {
        const VTS_PGC_CAT& category = pointers[i].VTS_PGC_CAT;
        if (category.entry.Get() == 1 && category.titleNumber.Get() == static_cast<uint32_t>(title))
            return &vtsi.VTS_PGCIT.PGCI[i];
    }
    return nullptr;
}

// Second-group codes are written only for two-group modes. A one-group mode stores
// kDvdAudioNoGroup in both second-group fields.
void StoreCodes(SAPP_ATR& attributes, const PCMCodingMode& mode) {
    attributes.quantization1.Set(DvdAudioQuantizationCode(mode.BitsPerSample(1)));
    attributes.samplingFrequency1.Set(DvdAudioRateCode(mode.SamplingRate(1)));
    const bool second = mode.GroupCount() == 2;
    attributes.quantization2.Set(second ? DvdAudioQuantizationCode(mode.BitsPerSample(2))
                                        : kDvdAudioNoGroup);
    attributes.samplingFrequency2.Set(second ? DvdAudioRateCode(mode.SamplingRate(2))
                                             : kDvdAudioNoGroup);
}

}  // namespace

// Returns a 1-based index of the first search pointer with that title number, or 0 when none
// matches. Callers subtract 1 to index the pointers and the chains.
uint32_t FindATSPGCISRPIndex(const ATSI& atsi, uint32_t titleNumber) {
    const auto& pointers = atsi.ATS_PGCIT.ATS_PGCI_SRP;
    for (size_t i = 0; i < pointers.size(); ++i) {
        if (pointers[i].ATS_PGC_CAT.titleNumber.Get() == titleNumber)
            return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

// Counts the video title sets that carry an audio title set. These add to the audio title-set
// count and are passed over by the start-sector sums.
CAMGFiller::CAMGFiller(CVolumePlan& plan)
    : plan_(plan),
      audio_(plan.AudioVolume()),
      amgi_(plan.AMGNode().GetAMGI()),
      sappt_(plan.AMGNode().GetSAPPT()) {
    for (const CVTSNode& node : plan.VTSNodes()) {
        if (node.ATSNumber() != 0) ++videoATSCount_;
    }
}

// The order is needed. The search pointers fill locations_, which SAMG reads, and LayoutAMGI needs
// every table filled before it lays them out and derives addresses.
void CAMGFiller::Run() {
    CheckValues();
    FillAMGI_MAT();
    FillTitleSearchPointers();
    SAMG();
    FillAMGM_PGCI_UT();
    FillATXTDT_MG();
    LayoutAMGI();
}

// Checks run before anything is filled, so a refused value leaves the records untouched. When the
// manager has menus, MenuAttributes also runs here with its result unused. Each language unit's
// code must then fit in 16 bits.
void CAMGFiller::CheckValues() {
    if (audio_.PVR_ID().size() > kProviderBytes)
        ThrowValueTooLarge("Bytes of \"PVR_ID\"", audio_.PVR_ID().size(), kProviderBytes);
    if (plan_.AMGNode().HGR_INF() > kMaxHGR_INF)
        ThrowValueTooLarge("\"HGR_INF\"", plan_.AMGNode().HGR_INF(), kMaxHGR_INF);
    AMGEditor amg;
    plan_.Editor().GetAMG(amg);
    if (!AudioManagerHasMenus(amg)) return;
    MenuAttributes();
    LUEditorArray units;
    amg.GetLUArray(units);
    for (size_t u = 0; u < units.GetCount(); ++u) {
        const uint32_t language = units.At(u).GetLCD();
        if (language > kMaxLanguageCode)
            ThrowValueTooLarge("Language code of a menu language unit (\"LCD\")", language,
                               kMaxLanguageCode);
    }
}

AudioManagerMenuAttributes CAMGFiller::MenuAttributes() {
    AMGEditor amg;
    plan_.Editor().GetAMG(amg);
    PGCArray pgcs;
    plan_.Editor().GetPGCs(pgcs);
    return AudioManagerMenuAttributesOf(plan_.AMGNode().MenuDomain().VideoAttributes(),
                                        amg.MenusHaveLine21Data(1, pgcs),
                                        amg.MenusHaveLine21Data(2, pgcs));
}

// Provider bytes past the end of PVR_ID are zero, so a shorter string is padded to 32 bytes. The
// audio title-set count includes the audio title sets of video title sets.
void CAMGFiller::FillAMGI_MAT() {
    AMGI_MAT& mat = amgi_.AMGI_MAT;
    for (size_t i = 0; i < mat.AMG_ID.size(); ++i)
        mat.AMG_ID[i].Set(static_cast<uint8_t>(kIdentifier[i]));
    mat.VERN.version.Set(kVersion);
    mat.VLMS_ID.VLMS_Ns.SetChecked(static_cast<uint32_t>(audio_.NumberOfVolumes()),
                                   "\"NumberOfVolumes\"");
    mat.VLMS_ID.VLM_NO.SetChecked(static_cast<uint32_t>(audio_.VolumeNumber()), "\"VolumeNumber\"");
    mat.VLMS_ID.sideId.SetChecked(static_cast<uint32_t>(audio_.DiskSide()), "\"DiskSide\"");
    mat.APFlag.Set(plan_.AMGNode().APFlag());
    mat.HGR_INF.SetDigits(plan_.AMGNode().HGR_INF());
    mat.TS_Ns.VTS_Ns.SetChecked(plan_.Editor().GetVTSCount(), "Video title sets");
    mat.TS_Ns.ATS_Ns.SetChecked(audio_.ATSPlanCount() + videoATSCount_, "Audio title sets");
    mat.AMGI_MAT_EA.Set(2047);
    const std::string& provider = audio_.PVR_ID();
    for (size_t i = 0; i < kProviderBytes; ++i)
        mat.PVR_ID[i].Set(i < provider.size() ? static_cast<uint8_t>(provider[i]) : 0);

    // The menu attributes stay clear unless the menu step fills them.
    AMGM_V_ATR& video = mat.AMGM_V_ATR;
    for (BSPAtom* field :
         {&video.compressionMode, &video.tvSystem, &video.aspectRatio, &video.displayMode,
          &video.line21Switch1, &video.line21Switch2, &video.sourceResolution, &video.letterboxed})
        field->Set(0);
    mat.AMGM_SPST_Ns.count.Set(0);
    mat.AMGM_AST_Ns.count.Set(0);
    mat.AMGM_SPST_ATR.codingMode.Set(0);
    for (BSPAtom* field : {&mat.AMGM_AST_ATR.codingMode, &mat.AMGM_AST_ATR.quantization,
                           &mat.AMGM_AST_ATR.samplingFrequency, &mat.AMGM_AST_ATR.channels})
        field->Set(0);
}

// Audio title sets are numbered first, then those of video title sets. With 3 planned audio sets,
// atsNumber 4 belongs to a video title set.
bool CAMGFiller::IsVideoSetTitle(const PrecompiledGroupInfo& title) const {
    return title.atsNumber > static_cast<int32_t>(audio_.ATSPlanCount());
}

// Consecutive precompiled entries with the same group and title number share one pointer. Entries
// (1,1), (1,1), (1,2), (2,1) give three pointers, and both tables are sized to that count.
void CAMGFiller::FillTitleSearchPointers() {
    PrecompiledTitleList& titles = plan_.AMGNode().TitleList();
    size_t count = 0;
    const PrecompiledGroupInfo* previous = nullptr;
    for (const PrecompiledGroupInfo& title : titles) {
        if (previous == nullptr || previous->titleGroup != title.titleGroup ||
            previous->titleNumber != title.titleNumber)
            ++count;
        previous = &title;
    }
    SizeAndClear(amgi_.ATT_SRPT.ATT_SRP, count, &amgi_.ATT_SRPT);
    SizeAndClear(amgi_.AOTT_SRPT.AOTT_SRP, count, &amgi_.AOTT_SRPT);
    locations_.assign(count, PGCLocation{});

    // The second pass groups the entries the same way. index starts at 0 and moves only on a
    // change, so the last entry of a run is the one whose values the pointer keeps.
    size_t index = 0;
    previous = nullptr;
    for (const PrecompiledGroupInfo& title : titles) {
        if (previous != nullptr && (previous->titleGroup != title.titleGroup ||
                                    previous->titleNumber != title.titleNumber))
            ++index;
        previous = &title;
        ATT_SRP& entry = amgi_.ATT_SRPT.ATT_SRP[index];
        AOTT_SRP& audio = amgi_.AOTT_SRPT.AOTT_SRP[index];
        PGCLocation& location = locations_[index];
        entry.ATT_CAT.groupFlag.Set(title.flag != 0 ? 1 : 0);
        entry.ATT_CAT.groupNumber.SetChecked(static_cast<uint32_t>(title.titleGroup),
                                             "Title group");
        if (title.titleType == static_cast<int32_t>(kTitleAudioOnly)) {
            CAPGCNode* chain = nullptr;
            // An audio-only title must name one of the planned audio sets and a chain by its name
            // there; anything else throws.
            if (title.atsNumber >= 1 &&
                title.atsNumber <= static_cast<int32_t>(audio_.ATSPlanCount()))
                chain =
                    audio_.ATSPlans()[static_cast<size_t>(title.atsNumber - 1)].FindPGC(title.name);
            if (chain == nullptr) ThrowError("Unable to find PGC " + title.name);
            // One unit of the stored time is 300 units of the chain's play time; 27,000,000
            // becomes 90,000.
            const uint32_t time = static_cast<uint32_t>(chain->PlayTime() / 300);
            entry.ATT_CAT.audioTitle.Set(1);
            entry.trackCount.SetChecked(chain->ProgramCount(), "Tracks of PGC " + title.name);
            entry.playbackTime.Set(time);
            entry.titleSetNumber.Set(static_cast<uint32_t>(title.atsNumber));
            entry.titleNumber.SetChecked(static_cast<uint32_t>(title.atsTitleIndex),
                                         "Title number");
            audio.AOTT_CAT.audioTitle.Set(1);
            audio.AOTT_CAT.groupNumber.Set(static_cast<uint32_t>(title.titleGroup));
            audio.trackCount.Set(chain->ProgramCount());
            audio.playbackTime.Set(time);
            audio.titleSetNumber.Set(static_cast<uint32_t>(title.atsNumber));
            audio.titleNumber.Set(static_cast<uint32_t>(title.atsTitleIndex));
            location.title = &title;
            location.audio = &title;
            continue;
        }
        // A video title must name an existing video title set and an entry chain for its title
        // number. Its angle count is 1 unless a video title pointer for the same set and title
        // gives one; the last match wins.
        if (title.vtsNumber <= 0 || title.vtsNumber > static_cast<int32_t>(plan_.VTSCount()))
            ThrowError("Could not find video title " + title.name);
        const PGCI* chain = FindTitleEntryChain(
            plan_.VTSNodes()[static_cast<size_t>(title.vtsNumber - 1)].GetVTSI(),
            title.vtsTitleNumber);
        if (chain == nullptr) ThrowError("Could not find video title " + title.name);
        const uint32_t programs = chain->PGC_GI.PGC_CNT.PGC_PG_Ns.Get();
        const uint32_t time = static_cast<uint32_t>(PlayTimeTicks(chain->PGC_GI.PGC_PB_TM) / 300);
        uint32_t angles = 1;
        for (const TT_SRP& video : plan_.VMGNode().GetVMGI().TT_SRPT.TT_SRP) {
            if (video.VTSN.Get() == static_cast<uint32_t>(title.vtsNumber) &&
                video.VTS_TTN.Get() == static_cast<uint32_t>(title.vtsTitleNumber))
                angles = video.AGL_Ns.Get();
        }
        // Only audio-and-video titles fill the audio pointer and record an audio location. Other
        // video titles are marked as no audio title, and SAMG counts them as titles without audio.
        if (title.titleType == static_cast<int32_t>(kTitleAudioAndVideo)) {
            audio.AOTT_CAT.audioTitle.Set(1);
            audio.AOTT_CAT.groupNumber.Set(static_cast<uint32_t>(title.titleGroup));
            audio.trackCount.Set(programs);
            audio.playbackTime.Set(time);
            audio.titleSetNumber.SetChecked(static_cast<uint32_t>(title.atsNumber),
                                            "Audio title set");
            audio.titleNumber.SetChecked(static_cast<uint32_t>(title.atsTitleIndex),
                                         "Title number");
            location.audio = &title;
        } else {
            audio.AOTT_CAT.audioTitle.Set(0);
        }
        entry.ATT_CAT.audioTitle.Set(0);
        entry.trackCount.Set(programs);
        entry.angleCount.Set(angles);
        entry.playbackTime.Set(time);
        entry.titleSetNumber.Set(static_cast<uint32_t>(title.vtsNumber));
        entry.titleNumber.SetChecked(static_cast<uint32_t>(title.vtsTitleNumber), "Title number");
        location.title = &title;
    }
    // Each table has a 4-byte header and 14 bytes per pointer, and the end address is inclusive.
    // Three pointers give 4 + 42 - 1 = 45.
    amgi_.ATT_SRPT.ATT_SRPTI.endAddress.SetChecked(4 + 14 * count - 1, "Bytes of ATT_SRPT");
    amgi_.AOTT_SRPT.AOTT_SRPTI.endAddress.SetChecked(4 + 14 * count - 1, "Bytes of AOTT_SRPT");
}

// Returns the 1-based chain index of the title when its channel class is 0 and its coding mode is
// at most 1, else 0. A title number missing from the set throws.
uint32_t CAMGFiller::EligibleVideoChain(const PrecompiledGroupInfo& title) const {
    const ATSI& atsi = FindATSI(title.atsNumber);
    const uint32_t index = FindATSPGCISRPIndex(atsi, static_cast<uint32_t>(title.atsTitleIndex));
    if (index == 0)
        ThrowError(
            "CAMGFiller::SAMG() -- Unable to find title set title number in ATS_PGCI_SRP array.");
    const ATS_PGC_CAT& category = atsi.ATS_PGCIT.ATS_PGCI_SRP[index - 1].ATS_PGC_CAT;
    return category.channelClass.Get() == 0 && category.codingMode.Get() <= 1 ? index : 0;
}

// The table is built in two passes. The first counts entries, to size the table and to tell
// whether tracks are cut. Eligible video chains add one entry per program, and audio titles add
// their tracks that are not excluded.
void CAMGFiller::SAMG() {
    uint64_t entries = 0;
    uint64_t tracks = 0;
    bool withoutAudio = false;
    for (const PGCLocation& location : locations_) {
        if (location.audio == nullptr) {
            withoutAudio = true;
            continue;
        }
        const PrecompiledGroupInfo& title = *location.audio;
        if (IsVideoSetTitle(title)) {
            const uint32_t index = EligibleVideoChain(title);
            if (index == 0) continue;
            const ATS_PGC& chain = FindATSI(title.atsNumber).ATS_PGCIT.ATS_PGC.at(index - 1);
            entries += chain.ATS_PGC_GI.ATS_PGC_CNT.programs.Get();
            tracks += chain.ATS_PGC_GI.ATS_PGC_CNT.programs.Get();
        } else {
            CAPGCNode* chain =
                audio_.ATSPlans()[static_cast<size_t>(title.atsNumber - 1)].FindPGC(title.name);
            if (chain == nullptr) ThrowError("Unable to find PGC " + title.name);
            for (const CAPGNode& program : chain->Programs())
                if (!program.Track()->ExclusionFlag()) ++entries;
        }
    }
    const uint32_t capped = static_cast<uint32_t>(std::min<uint64_t>(entries, SAPPT::kMostEntries));
    // tracks adds every program of every audio set, excluded ones included. tracksCut is then set
    // whenever the capped entry count falls below that total.
    for (const ATSPlan& set : audio_.ATSPlans()) tracks += set.ProgramCount();

    SAPPTI& header = sappt_.SAPPTI;
    for (size_t i = 0; i < header.identifier.size(); ++i)
        header.identifier[i].Set(static_cast<uint8_t>(kPlayPointerIdentifier[i]));
    // Set when some title has no audio location, that is, a video-only title.
    header.CNT_TY.titleWithoutTitleSet.Set(withoutAudio ? 1 : 0);
    header.CNT_TY.tracksCut.Set(capped < tracks ? 1 : 0);
    header.SAPP_HGR_INF.SetDigits(plan_.AMGNode().HGR_INF());
    SizeAndClear(sappt_.SAPP, capped, &sappt_);

    // number counts the entries written. group starts at 255 and trackInGroup at 1, so the first
    // title starts at track 1 either way.
    uint32_t number = 0;
    uint32_t group = 255;
    uint32_t trackInGroup = 1;
    // Returns null once capped entries are written. That ends the whole fill, and later titles get
    // no entries.
    const auto next = [&]() -> SAPP* { return number < capped ? &sappt_.SAPP[number] : nullptr; };
    // Each entry is linked to the one before it, then counted, and the track number advances.
    const auto done = [&](SAPP& entry) {
        LinkSAPPEntry(entry);
        ++number;
        ++trackInGroup;
    };
    for (const PGCLocation& location : locations_) {
        if (location.audio == nullptr) continue;
        const PrecompiledGroupInfo& title = *location.audio;
        // Every title, of an audio or a video title set, numbers its tracks in its own group.
        if (static_cast<uint32_t>(title.titleGroup) != group) {
            group = static_cast<uint32_t>(title.titleGroup);
            trackInGroup = 1;
        }
        if (IsVideoSetTitle(title)) {
            const uint32_t index = EligibleVideoChain(title);
            if (index == 0) continue;
            const ATSI& atsi = FindATSI(title.atsNumber);
            const ATS_PGC& chain = atsi.ATS_PGCIT.ATS_PGC.at(index - 1);
            const VTSI& vtsi =
                plan_.VTSNodes().at(static_cast<size_t>(title.vtsNumber - 1)).GetVTSI();
            // The cells address the title VOBs, which follow the menu VOBs.
            const uint32_t base =
                VTSStartSector(title.vtsNumber, vtsi.VTSI_MAT.VTSTT_VOBS_SA.Get());
            const auto& programs = chain.ATS_PGIT.ATS_PGI;
            const auto& cells = chain.ATS_C_PBIT.ATS_C_PBI;
            for (size_t k = 0; k < programs.size(); ++k) {
                SAPP* entry = next();
                if (entry == nullptr) return;
                const ATS_PGI& program = programs[k];
                // The program's field0a selects its attribute record; at() throws on an index out
                // of range.
                const AOTT_AOB_ATR& attributes =
                    atsi.ATSI_MAT.AOTT_AOB_ATR.at(program.ATS_PG_CNT.field0a.Get());
                entry->groupNumber.Set(group);
                entry->trackNumber.SetChecked(trackInGroup, "Tracks of one group");
                entry->start.Set(program.start.Get());
                entry->length.Set(program.length.Get());
                entry->thirdValue.Set(program.thirdValue.Get());
                SAPP_ATR& flags = entry->SAPP_ATR;
                flags.videoTitleSet.Set(1);
                flags.mlp.Set(attributes.codingMode.Get() & 1);
                flags.noDownMix.Set(program.ATS_PG_CNT.field1b.Get());
                flags.field0.Set(attributes.field5.Get());
                flags.quantization1.Set(attributes.quantization1.Get());
                flags.samplingFrequency1.Set(attributes.samplingFrequency1.Get());
                flags.quantization2.Set(kDvdAudioNoGroup);
                flags.samplingFrequency2.Set(kDvdAudioNoGroup);
                flags.field3.Set(program.ATS_PG_CNT.field0b.Get());
                flags.channelAssignment.Set(attributes.channelAssignment.Get());
                flags.field4.Set(program.ATS_PG_CNT.field2.Get());
                // A program's cells run from its entry cell to the cell before the next program's
                // entry, and the last program's run to the final cell. Entry cells 1 and 4 with 6
                // cells give 1 to 3 and 4 to 6. Cell numbers are 1-based.
                const uint32_t firstCell = program.entryCell.Get();
                const uint32_t lastCell = k + 1 < programs.size()
                                              ? programs[k + 1].entryCell.Get() - 1
                                              : static_cast<uint32_t>(cells.size());
                if (firstCell == 0 || lastCell < firstCell || lastCell > cells.size())
                    ThrowError("Internal error: a program of an audio title set names no cell.");
                // These sectors count from the first title VOB of the video title set. LayoutAMGI
                // later adds the offset of the whole video zone.
                entry->firstSector.Set(base + cells[firstCell - 1].firstSector.Get());
                entry->secondSector.Set(entry->firstSector.Get());
                entry->lastSector.Set(base + cells[lastCell - 1].lastSector.Get());
                done(*entry);
            }
            continue;
        }
        ATSPlan& set = audio_.ATSPlans()[static_cast<size_t>(title.atsNumber - 1)];
        CAPGCNode* chain = set.FindPGC(title.name);
        if (chain == nullptr) ThrowError("Unable to find PGC " + title.name);
        // The base is the set's information sectors plus the sectors of the audio sets before it.
        // The track block numbers below thus become offsets from the start of the audio title
        // sets.
        const uint32_t base =
            ATSStartSector(title.atsNumber, LastSectorOfSize(set.GetATSI().Size(0)) + 1);
        for (const CAPGNode& program : chain->Programs()) {
            const CATrackNode& track = *program.Track();
            // An excluded track gets no entry but still uses up a track number of its group.
            if (track.ExclusionFlag()) {
                ++trackInGroup;
                continue;
            }
            SAPP* entry = next();
            if (entry == nullptr) return;
            const PCMCodingMode& mode = track.Owner()->AudioType();
            // A silent first index is a lead-in. Its time goes to thirdValue and is added to the
            // start, and the second sector moves to the next index's block. The length still
            // counts every index, lead-in included.
            const bool leadIn = !track.Indexes().empty() && track.Indexes().front().IsSilent();
            uint32_t length = 0;
            for (const CIndexNode& index : track.Indexes())
                length += static_cast<uint32_t>(index.PlayTime90k());
            const uint32_t leadInTime =
                leadIn ? static_cast<uint32_t>(track.Indexes().front().PlayTime90k()) : 0;
            entry->groupNumber.Set(group);
            entry->trackNumber.SetChecked(trackInGroup, "Tracks of one group");
            entry->length.Set(length);
            entry->thirdValue.Set(leadInTime);
            // A lead-in of 90,000 with a start time of 27,000,000 gives a start of 180,000.
            entry->start.Set(leadInTime + static_cast<uint32_t>(track.StartTime() / 300));
            SAPP_ATR& flags = entry->SAPP_ATR;
            const int32_t type = mode.AudioType();
            const bool dvdAudioPCM = type == kAudioTypeAPCM48 || type == kAudioTypeAPCM441;
            const bool mlp = type == kAudioTypeMLP48 || type == kAudioTypeMLP441;
            // The flag is 0 only for the four DVD-Audio PCM and MLP types. LayoutAMGI chooses each
            // entry's sector offset by this flag.
            flags.videoTitleSet.Set(dvdAudioPCM || mlp ? 0 : 1);
            flags.mlp.Set(mlp ? 1 : 0);
            flags.noDownMix.Set(track.DownMixFlag() != 0 ? 1 : 0);
            StoreCodes(flags, mode);
            flags.field3.SetChecked(static_cast<uint32_t>(track.Owner()->ChGroup2BitShift()),
                                    "\"ChGroup2BitShift\"");
            flags.channelAssignment.Set(mode.ChannelAssignment());
            flags.field4.Set(track.Flags());
            // Down-mix coefficients are stored only when down-mix is allowed and the track has a
            // coefficient slot.
            if (track.DownMixFlag() == 0 && track.HasDownMixSlot())
                entry->SAPP_DM_COEFT.Store(track.DownMix());
            entry->firstSector.Set(base + track.FirstLBN());
            entry->secondSector.Set(leadIn && track.Indexes().size() > 1
                                        ? base + track.Indexes()[1].LBNumber()
                                        : entry->firstSector.Get());
            // The last sector is inclusive; a first sector of 100 with 50 packs gives 149.
            entry->lastSector.Set(entry->firstSector.Get() +
                                  static_cast<uint32_t>(track.PackCount()) - 1);
            done(*entry);
        }
    }
}

// An entry continues the previous one in data when it is in the same group and starts at the
// sector after the previous last. It then has a time discontinuity only if its start differs from
// the previous end. With a previous last sector of 149 and an end of 500, an entry at sector 150
// starting at 500 clears both flags. Any other entry sets both.
void CAMGFiller::LinkSAPPEntry(SAPP& entry) {
    SAPP_ATR& flags = entry.SAPP_ATR;
    if (entry.groupNumber.Get() == previousGroup_ &&
        entry.firstSector.Get() == previousLastSector_ + 1) {
        flags.dataDiscontinuity.Set(0);
        flags.timeDiscontinuity.Set(entry.start.Get() != previousEndTime_ ? 1 : 0);
    } else {
        flags.dataDiscontinuity.Set(1);
        flags.timeDiscontinuity.Set(1);
    }
    previousLastSector_ = entry.lastSector.Get();
    previousEndTime_ = entry.start.Get() + entry.length.Get();
    previousGroup_ = entry.groupNumber.Get();
}

// Menus are optional; without them the menu attribute fields keep the zeros FillAMGI_MAT wrote.
void CAMGFiller::FillAMGM_PGCI_UT() {
    AMGEditor amg;
    plan_.Editor().GetAMG(amg);
    if (!AudioManagerHasMenus(amg)) return;
    StoreAudioManagerMenuAttributes(amgi_.AMGI_MAT, MenuAttributes());
    const VideoAttributes& video = plan_.AMGNode().MenuDomain().VideoAttributes();
    FillAudioManagerMenuUnits(amgi_, plan_, amg, video.VideoFormat() == VideoAttributes::kNTSC,
                              fill_);
}

void CAMGFiller::FillATXTDT_MG() {
    AMGEditor amg;
    plan_.Editor().GetAMG(amg);
    FillAudioTextDataManager(amgi_, amg);
}

// Gives the start of audio title set n: base plus the sectors of every set before it. The plan's
// audio sets come first, then the audio sets of video title sets in plan order. Sets of 100 and
// 200 sectors with base 10 give 110 for n = 2. An n past every set gives the sum of all of them,
// and a sum over 32 bits throws.
uint32_t CAMGFiller::ATSStartSector(int32_t n, uint32_t base) const {
    uint64_t sector = base;
    int32_t i = 1;
    for (const ATSPlan& set : audio_.ATSPlans()) {
        if (i++ == n) return static_cast<uint32_t>(sector);
        sector += static_cast<uint32_t>(set.SectorCount());
    }
    for (const CVTSNode& node : plan_.VTSNodes()) {
        if (node.ATSNumber() == 0) continue;
        if (node.ATSNumber() == n) break;
        sector += node.ATSSectorCount();
    }
    if (sector > 0xFFFFFFFFu) ThrowValueTooLarge("Sectors of the audio zone", sector, 0xFFFFFFFFu);
    return static_cast<uint32_t>(sector);
}

// Gives the start of video title set n: base plus the sectors of sets 1 to n - 1, stopping at the
// plan's count of sets.
uint32_t CAMGFiller::VTSStartSector(int32_t n, uint32_t base) const {
    uint64_t sector = base;
    for (int32_t i = 1; i < n && i <= static_cast<int32_t>(plan_.VTSCount()); ++i)
        sector += plan_.VTSNodes()[static_cast<size_t>(i - 1)].SectorCount();
    if (sector > 0xFFFFFFFFu) ThrowValueTooLarge("Sectors of the volume", sector, 0xFFFFFFFFu);
    return static_cast<uint32_t>(sector);
}

// Numbers up to the plan's audio-set count index the planned sets. Larger ones are matched against
// the audio set numbers of video title sets, and 0 never matches. A number found in neither
// throws.
const ATSI& CAMGFiller::FindATSI(int32_t n) const {
    if (n >= 1 && n <= static_cast<int32_t>(audio_.ATSPlanCount()))
        return audio_.ATSPlans()[static_cast<size_t>(n - 1)].GetATSI();
    for (const CVTSNode& node : plan_.VTSNodes()) {
        if (node.ATSNumber() == n && n != 0) return node.GetATSI();
    }
    ThrowError("Failed to find ATS.");
}

void CAMGFiller::LayoutAMGI() {
    // The records are laid out first, since every address below is derived from their sizes.
    const uint32_t size = amgi_.Layout(0, nullptr);
    sappt_.Layout(0, nullptr);
    AMGI_MAT& mat = amgi_.AMGI_MAT;
    // The title table starts in the sector after the 2048-byte management table. The audio-only
    // title table follows the title table's sectors.
    mat.ATT_SRPT_SA.Set(LastSectorOfSize(2048) + 1);
    const uint32_t attBytes = 4 + 14 * static_cast<uint32_t>(amgi_.ATT_SRPT.ATT_SRP.size());
    mat.AOTT_SRPT_SA.Set(mat.ATT_SRPT_SA.Get() + LastSectorOfSize(attBytes) + 1);
    const uint32_t information = LastSectorOfSize(size);
    mat.AMGI_EA.Set(information);
    // The information sectors are counted twice, for the file and its backup, together with the
    // menu packs.
    mat.AMG_EA.Set(2 * information + plan_.AMGNode().MenuDomain().VOBS().PackCount() + 17);

    // m is the first sector after the audio manager. The still video set follows it when it has
    // items, and the audio title sets start at first.
    uint64_t m = uint64_t{mat.AMG_EA.Get()} + 1;
    if (audio_.ASVS().CountItems() != 0) {
        mat.ASVS_SA.Set(static_cast<uint32_t>(m));
        m += static_cast<uint32_t>(audio_.ASVS().SectorCount());
    }
    const uint32_t first = static_cast<uint32_t>(m);
    const int32_t sets = static_cast<int32_t>(audio_.ATSPlanCount() + videoATSCount_);
    const VMGI& vmgi = plan_.VMGNode().GetVMGI();
    // ATSStartSector with sets + 1 sums all audio title sets. s then adds the video manager's
    // information sectors twice and its menu packs, and videoStart is where the video title sets
    // begin.
    const uint64_t s = uint64_t{ATSStartSector(sets + 1, first)} +
                       2 * uint64_t{LastSectorOfSize(vmgi.Size(0))} +
                       plan_.VMGNode().MenuDomain().VOBS().PackCount();
    const uint32_t videoStart = static_cast<uint32_t>(s + 18);

    // Audio titles take their start sectors from the audio title sets and video titles from
    // videoStart.
    for (ATT_SRP& entry : amgi_.ATT_SRPT.ATT_SRP) {
        const int32_t set = static_cast<int32_t>(entry.titleSetNumber.Get());
        entry.titleSetStartSector.Set(entry.ATT_CAT.audioTitle.Get() == 1
                                          ? ATSStartSector(set, first)
                                          : VTSStartSector(set, videoStart));
    }
    for (AOTT_SRP& entry : amgi_.AOTT_SRPT.AOTT_SRP) {
        if (entry.AOTT_CAT.audioTitle.Get() == 1)
            entry.titleSetStartSector.Set(
                ATSStartSector(static_cast<int32_t>(entry.titleSetNumber.Get()), first));
    }

    // AUDIO_PP.IFO holds eight copies of the table, each padded to 16384 bytes.
    const uint32_t b = LastSectorOfSize(kSAPPTCopies * SAPPT::kBlock);
    for (SAPP& entry : sappt_.SAPP) {
        // This adds the zone offsets to the relative sectors SAMG stored. Video-set entries are
        // offset from s and audio entries from m, each past the b sectors of AUDIO_PP.IFO.
        const uint64_t add = entry.SAPP_ATR.videoTitleSet.Get() == 1 ? s + b + 19 : m + b + 1;
        for (BSPAtom* sector : {&entry.firstSector, &entry.secondSector, &entry.lastSector})
            sector->SetChecked(sector->Get() + add, "Sector of a simple audio play pointer");
    }

    for (AMGM_PGCI_UT& menus : amgi_.AMGM_PGCI_UT) {
        // For each menu table, the menu VOBs start right after the information sectors. The
        // table's byte address is converted with LastSectorOfSize.
        mat.AMGM_VOBS_SA.Set(information + 1);
        mat.AMGM_PGCI_UT_SA.Set(LastSectorOfSize(mat.AMGM_PGCI_UT_SA.Get() + 1));
        LayOutAudioManagerMenuUnits(menus);
    }
    if (!amgi_.ATXTDT_MG.empty()) {
        // A zero text-data address stays zero; any other is converted with LastSectorOfSize.
        mat.ATXTDT_MG_SA.Set(
            mat.ATXTDT_MG_SA.Get() == 0 ? 0 : LastSectorOfSize(mat.ATXTDT_MG_SA.Get() + 1));
    }
    // Each video title set with an audio set records the start sector of its own video title set.
    // index follows plan order and counts the sets without one too.
    uint32_t index = 1;
    for (CVTSNode& node : plan_.VTSNodes()) {
        if (node.ATSNumber() != 0)
            node.GetATSI().ATSI_MAT.reserved192.Set(
                VTSStartSector(static_cast<int32_t>(index), videoStart));
        ++index;
    }
}

}  // namespace lumora
