/*
 * Builds the audio manager's menu records. It turns the menu domain's planned video and audio
 * attributes into field codes, gathered in an AudioManagerMenuAttributes value that
 * StoreAudioManagerMenuAttributes then writes into AMGI_MAT. It fills the single AMGM_PGCI_UT
 * table through the shared language unit filler, then sets that table's addresses.
 * FillAudioManagerMenuUnits must run before LayOutAudioManagerMenuUnits, because the layout walks
 * the units and chains the filler created.
 */
#include "navigation/amg_menus.h"

#include <cstddef>
#include <string_view>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "navigation/audio_video_codes.h"
#include "navigation/menu_language_units.h"
#include "navigation/record_elements.h"
#include "planning/domain_plan.h"
#include "planning/ifo_attribute_codes.h"
#include "planning/nav_plan.h"
#include "planning/volume_plan.h"
#include "records/amgi.h"
#include "records/record_errors.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// Audio attribute kinds of a planned menu stream.
constexpr int32_t kLinearPCM = 0;
constexpr int32_t kAC3 = 1;
constexpr int32_t kMPEGAudio = 2;
constexpr int32_t kDTS = 4;
// The menu type of the audio manager's entry chain.
constexpr uint32_t kAudioManagerMenuType = 2;
constexpr uint32_t kMostChannels = 8;

// Record map that FillMenuLanguageUnits uses to reach the audio manager's table, its unit and
// chain search pointers, and the plan chain named by each reference.
struct AudioManagerMenuRecords {
    using Table = AMGM_PGCI_UT;
    static constexpr PGCDomainKind kDomain = PGCDomainKind::kAudioManager;
    static auto& UnitPointers(Table& table) { return table.AMGM_LU_SRP; }
    static auto& Units(Table& table) { return table.AMGM_LU; }
    static auto& ChainPointers(AMGM_LU& unit) { return unit.AMGM_PGCI_SRP; }
    // The first chain of a unit is its menu; the others are reached from it.
    static void Categorize(AMGM_LU_SRP&, AMGM_PGCI_SRP& chainPointer, PGCEditor&, SRPEditor&,
                           std::size_t index) {
        // Only the chain at index 0 gets the entry bit and menu type; later chains of the unit are
        // left as they are.
        if (index != 0) return;
        chainPointer.AMGM_PGC_CAT.entry.Set(1);
        chainPointer.AMGM_PGC_CAT.menuType.Set(kAudioManagerMenuType);
    }
    // Each script unit was planned into the unit of the same index.
    static PGCNode& FindChain(CVolumePlan& plan, std::size_t unit, std::string_view ref) {
        // at() throws when the plan's menu domain has no unit of that index.
        return *plan.AMGNode().MenuDomain().NavPlan().LUs().at(unit).FindPGC(ref, true);
    }
};

// The linear PCM quantization code; a depth without a code of its own is stored as 16 bits.
uint32_t QuantizationOf(uint16_t bits) {
    const int32_t code = LpcmQuantizationCode(bits);
    return code == kNoLpcmCode ? 0 : static_cast<uint32_t>(code);
}

}  // namespace

AudioManagerMenuAttributes AudioManagerMenuAttributesOf(const VideoAttributes& domain,
                                                        bool line21First, bool line21Second) {
    AudioManagerMenuAttributes values;
    values.compression = AudioZoneCompressionCode(domain.CompressionType());
    values.system = AudioZoneVideoSystemCode(domain.VideoFormat());
    values.aspect = AudioZoneAspectCode(domain.AspectRatio());
    // Display mode 3 goes with aspect code 0, and 0 goes with any other aspect code.
    values.displayMode = values.aspect == 0 ? 3 : 0;
    values.line21First = line21First ? 1 : 0;
    values.line21Second = line21Second ? 1 : 0;
    values.resolution = AudioZoneResolutionCode(
        static_cast<uint32_t>(domain.HorizontalResolution()),
        static_cast<uint32_t>(domain.VerticalResolution()), domain.VideoFormat());
    for (const AudioAttributes& stream : domain.Audio()) {
        // Unset slots are skipped, so the domain may list several audio slots as long as only one
        // is set.
        if (stream.AudioType() == AudioAttributes::kNotSet) continue;
        // hasAudio is set by the first set stream, so any second set stream throws here.
        if (values.hasAudio) ThrowError("Too many audio streams in AMGM.");
        values.hasAudio = true;
        switch (stream.AudioType()) {
            case kLinearPCM:
                values.audioCoding = 4;
                values.audioQuantization = QuantizationOf(stream.BitsPerSample());
                break;
            case kAC3:
                values.audioCoding = 0;
                values.audioQuantization = 3;
                break;
            case kMPEGAudio:
                values.audioCoding = 2;
                values.audioQuantization = 0;
                break;
            case kDTS:
                values.audioCoding = 6;
                values.audioQuantization = 3;
                break;
            // Any other kind keeps coding and quantization at 0 but still counts as the one
            // stream.
            default:
                break;
        }
        // The field gets 1 for any nonzero sampling rate and 0 when the rate is 0.
        values.audioFlag = stream.SamplingRate() != 0 ? 1 : 0;
        if (stream.Channels() > kMostChannels)
            ThrowValueTooLarge("Channels of the audio manager menu's audio stream",
                               stream.Channels(), kMostChannels);
        // Stored as channels less one: 2 channels give 1 and 8 give 7, while 0 channels also give
        // 0, the same as 1 channel.
        values.audioChannels = stream.Channels() != 0 ? stream.Channels() - 1u : 0;
    }
    return values;
}

void StoreAudioManagerMenuAttributes(AMGI_MAT& mat, const AudioManagerMenuAttributes& values) {
    AMGM_V_ATR& video = mat.AMGM_V_ATR;
    video.compressionMode.Set(values.compression);
    video.tvSystem.Set(values.system);
    video.aspectRatio.Set(values.aspect);
    video.displayMode.Set(values.displayMode);
    video.line21Switch1.Set(values.line21First);
    video.line21Switch2.Set(values.line21Second);
    video.sourceResolution.Set(values.resolution);
    // Letterboxing is always written as 0, whatever the domain says.
    video.letterboxed.Set(0);
    // Without an audio stream, the audio count and attribute fields are not written and keep what
    // they held.
    if (values.hasAudio) {
        mat.AMGM_AST_Ns.count.Set(1);
        mat.AMGM_AST_ATR.codingMode.Set(values.audioCoding);
        mat.AMGM_AST_ATR.quantization.Set(values.audioQuantization);
        mat.AMGM_AST_ATR.samplingFrequency.Set(values.audioFlag);
        mat.AMGM_AST_ATR.channels.Set(values.audioChannels);
    }
    // One subpicture stream is recorded whether or not there is audio.
    mat.AMGM_SPST_Ns.count.Set(1);
}

bool AudioManagerHasMenus(AMGEditor& amg) {
    LUEditorArray units;
    amg.GetLUArray(units);
    for (std::size_t u = 0; u < units.GetCount(); ++u)
        if (units.At(u).GetSRPCount() != 0) return true;
    return false;
}

void FillAudioManagerMenuUnits(AMGI& amgi, CVolumePlan& plan, AMGEditor& amg, bool ntsc,
                               const PGCFillFunction& fill) {
    LUEditorArray units;
    amg.GetLUArray(units);
    // The audio manager keeps exactly one menu table; it is resized, attached to amgi and cleared,
    // so a repeated call starts from an empty table.
    amgi.AMGM_PGCI_UT.resize(1);
    AMGM_PGCI_UT& table = amgi.AMGM_PGCI_UT[0];
    table.Attach(nullptr, &amgi);
    table.Clear();
    FillMenuLanguageUnits<AudioManagerMenuRecords>(table, units, plan, ntsc, fill);
    // A cleared unit pointer says its menu is present; a unit without chains has none.
    for (std::size_t u = 0; u < table.AMGM_LU.size(); ++u)
        table.AMGM_LU_SRP[u].AMGM_EXST.menuExists.Set(table.AMGM_LU[u].PGCI.empty() ? 0 : 1);
}

void LayOutAudioManagerMenuUnits(AMGM_PGCI_UT& table) {
    // The end address is the offset of the last byte, one less than the size: a table of 0x400
    // bytes gets 0x3FF.
    table.AMGM_PGCI_UTI.AMGM_PGCI_UT_EA.Set(table.Size(0) - 1);
    for (AMGM_LU& unit : table.AMGM_LU) {
        // SetStarts returns one past the unit's last byte, so a unit whose return is 0x120 gets
        // end address 0x11F.
        const uint32_t end =
            SetStarts(unit.AMGM_PGCI_SRP, unit.PGCI, 8, &AMGM_PGCI_SRP::AMGM_PGCI_SA);
        unit.AMGM_LUI.AMGM_LU_EA.Set(end - 1);
    }
    // Unit offsets in the table are set last, after each unit's own chain offsets.
    SetStarts(table.AMGM_LU_SRP, table.AMGM_LU, 8, &AMGM_LU_SRP::AMGM_LU_SA);
}

}  // namespace lumora
