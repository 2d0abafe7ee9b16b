/*
 * Fills the video manager's title set attribute records. The table filler sizes the table to the
 * plan's title sets; for each one it sets a search pointer offset and fills one record. Each
 * record is filled from the planned menu and title video attributes and the script's VTS element.
 * It takes the category, the menu attributes through the shared menu filler, the title video, up
 * to 8 audio entries and up to 32 subpicture entries. Script values pass through SetChecked with a
 * text naming the key, so an unfit value stops the fill.
 */
#include "navigation/title_set_attributes.h"

#include <string>

#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/stream_editor.h"
#include "navigation/attribute_rules.h"
#include "navigation/menu_attributes.h"
#include "planning/domain_nodes.h"
#include "planning/domain_plan.h"
#include "planning/ifo_attribute_codes.h"
#include "planning/volume_plan.h"
#include "records/vts_atrt.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

using namespace attribute_rules;

// Gives the record offsets: an 8-byte table header, one 4-byte search pointer per title set, then
// records of 776 bytes each.
constexpr uint32_t kTableHeaderBytes = 8;
constexpr uint32_t kSearchPointerBytes = 4;
constexpr uint32_t kAttributeRecordBytes = 776;
// These are the most title audio and subpicture entries written; the loops stop there whatever
// streamCount says.
constexpr size_t kTitleAudioStreams = 8;
constexpr size_t kTitleSubpictureStreams = 32;

// The script's "streamCount", refused when the script holds fewer stream attribute entries.
uint32_t StreamCount(AudioSPUAttributeEditor& script, const std::string& what) {
    const uint32_t streams = script.GetStreamCount();
    EditorArray<StreamAttributeEditor> entries;
    // Surplus stream attribute entries pass and are never read.
    const size_t held = script.GetStreamArray(entries).GetCount();
    if (held < streams)
        ThrowRuntimeError(what + " \"streamCount\" is " + std::to_string(streams) + " but " +
                          std::to_string(held) + " stream attributes are given.");
    return streams;
}

void FillTitleVideo(VTS_V_ATR& video, const VideoAttributes& titles, VideoAttributeEditor& script,
                    bool line21Field1, bool line21Field2, uint32_t assetCompliance) {
    // Compression mode and TV system come from the planned title attributes, not from the script.
    video.compressionMode.Set(static_cast<uint32_t>(StillAspectCheck(titles.CompressionType())));
    const int32_t format = titles.VideoFormat();
    video.tvSystem.Set(static_cast<uint32_t>(StillFormatCode(format)));
    // Wide pictures take the script's displayMode and are never marked letterboxed. Narrow ones
    // get the fixed narrow display mode and take sourceLetterboxed from the script.
    const bool wide = titles.AspectRatio() == kWideAspect;
    video.aspectRatio.Set(wide ? kWideAspectRatio : 0);
    if (wide)
        video.displayMode.SetChecked(script.GetDisplayMode(), "Title video \"displayMode\"");
    else
        video.displayMode.Set(kNarrowDisplayMode);
    video.line21Switch1.Set(line21Field1 ? 1 : 0);
    video.line21Switch2.Set(line21Field2 ? 1 : 0);
    // The picture size code depends on the format and on assetCompliance as well as on the
    // resolution.
    video.sourceResolution.Set(static_cast<uint32_t>(
        PictureResolutionCode(titles.HorizontalResolution(), titles.VerticalResolution(), format,
                              static_cast<int32_t>(assetCompliance))));
    if (wide)
        video.letterboxed.Set(0);
    else
        video.letterboxed.SetChecked(script.GetSourceLetterboxed(),
                                     "Title video \"sourceLetterboxed\"");
    // filmCameraMode is written only for PAL; for other formats the field keeps what it held.
    if (format == VideoAttributes::kPAL)
        video.filmCameraMode.SetChecked(script.GetFilmCameraMode(),
                                        "Title video \"filmCameraMode\"");
}

void FillTitleAudio(VTS_AST_Ns& count, VTS_AST_ATRT& table, const VideoAttributes& titles,
                    AudioSPUAttributeEditor& script) {
    const uint32_t streams = StreamCount(script, "Title audio");
    count.SetCount(streams);
    const AudioAttributes unset;
    for (uint32_t k = 0; k < streams && k < kTitleAudioStreams; ++k) {
        VTS_AST_ATR& entry = table.streams[k];
        // Streams past the planned audio list use default-constructed attributes.
        const AudioAttributes& planned = k < titles.Audio().size() ? titles.Audio()[k] : unset;
        const std::string where = "Title audio stream " + std::to_string(k + 1);
        // The coding mode is set first because the quantization step reads it back from the entry.
        SetAudioCodingMode(entry.codingMode, planned);
        entry.multichannelExtension.Set(0);
        uint32_t type = 0, code = 0, extension = 0;
        script.GetStreamAttribute(k, type, code, extension);
        entry.languageType.SetChecked(type, where + " language type");
        // applicationMode is a single script value, written into every stream's entry.
        entry.applicationMode.SetChecked(script.GetApplicationMode(),
                                         "Title audio \"applicationMode\"");
        entry.quantization.Set(AudioQuantization(entry.codingMode.Get(), planned, where.c_str()));
        // Sampling frequency is 1 for any nonzero planned rate and 0 otherwise.
        entry.samplingFrequency.Set(planned.SamplingRate() != 0 ? 1 : 0);
        SetAudioChannels(entry.channels, planned, where.c_str());
        entry.languageCode.SetChecked(code, where + " language code");
        entry.codeExtension.SetChecked(extension, where + " code extension");
    }
}

void FillTitleSubpictures(VTS_SPST_Ns& count, VTS_SPST_ATRT& table,
                          AudioSPUAttributeEditor& script) {
    const uint32_t streams = StreamCount(script, "Title subpicture");
    count.SetCount(streams);
    for (uint32_t k = 0; k < streams && k < kTitleSubpictureStreams; ++k) {
        VTS_SPST_ATR& entry = table.streams[k];
        const std::string where = "Title subpicture stream " + std::to_string(k + 1);
        uint32_t type = 0, code = 0, extension = 0;
        script.GetStreamAttribute(k, type, code, extension);
        // Subpicture coding mode is always 0; only the language fields come from the script.
        entry.codingMode.Set(0);
        entry.languageType.SetChecked(type, where + " language type");
        entry.languageCode.SetChecked(code, where + " language code");
        entry.codeExtension.SetChecked(extension, where + " code extension");
    }
}

}  // namespace

void FillTitleSetAttributes(VTS_ATR& record, const VideoAttributes& menus,
                            const VideoAttributes& titles, VTSEditor& vts, const PGCArray& pgcs,
                            uint32_t assetCompliance) {
    StreamAttributesEditor title_script;
    vts.GetTitleStreamAttributes(title_script);
    VideoAttributeEditor title_video;
    title_script.GetVideoAttributes(title_video);
    // The category's application type comes from the title video attributes.
    record.VTS_CAT.applicationType.SetChecked(title_video.GetApplicationType(),
                                              "Title video \"applicationType\"");

    VTS_ATRI& attributes = record.VTS_ATRI;
    StreamAttributesEditor menu_script;
    vts.GetMenuStreamAttributes(menu_script);
    const bool menu_field1 = vts.MenusHaveLine21Data(1, pgcs);
    const bool menu_field2 = vts.MenusHaveLine21Data(2, pgcs);
    FillMenuAttributes({attributes.VTSM_V_ATR, attributes.VTSM_AST_Ns, attributes.VTSM_AST_ATR,
                        attributes.VTSM_SPST_Ns, attributes.VTSM_SPST_ATR},
                       menus, menu_script, menu_field1, menu_field2);

    FillTitleVideo(attributes.VTS_V_ATR, titles, title_video, vts.TitlesHaveLine21Data(1, pgcs),
                   vts.TitlesHaveLine21Data(2, pgcs), assetCompliance);
    AudioSPUAttributeEditor audio;
    FillTitleAudio(attributes.VTS_AST_Ns, attributes.VTS_AST_ATRT, titles,
                   title_script.GetAudioAttributes(audio));
    AudioSPUAttributeEditor subpictures;
    FillTitleSubpictures(attributes.VTS_SPST_Ns, attributes.VTS_SPST_ATRT,
                         title_script.GetSubpictureAttributes(subpictures));
}

void FillTitleSetAttributeTable(VTS_ATRT& table, CVolumePlan& plan) {
    LMEditor& script = plan.Editor();
    PGCArray pgcs;
    script.GetPGCArray(pgcs);
    const uint32_t compliance = script.GetAssetCompliance();
    const uint32_t n = plan.VTSCount();
    // Clearing before resizing means every pointer and record starts as a freshly constructed
    // element.
    table.VTS_ATR_SRP.clear();
    table.VTS_ATR.clear();
    table.VTS_ATR_SRP.resize(n);
    table.VTS_ATR.resize(n);
    for (uint32_t v = 0; v < n; ++v) {
        VTS_ATR_SRP& pointer = table.VTS_ATR_SRP[v];
        // Each pointer and record is attached to the table and cleared before any of its fields
        // are set.
        pointer.Attach(nullptr, &table);
        pointer.Clear();
        // For example, with 3 title sets the second record (v = 1) starts at 8 + 4*3 + 776 = 796.
        pointer.VTS_ATR_SA.Set(kTableHeaderBytes + kSearchPointerBytes * n +
                               kAttributeRecordBytes * v);
        VTS_ATR& record = table.VTS_ATR[v];
        record.Attach(nullptr, &table);
        record.Clear();
        VTSEditor vts;
        script.GetVTS(v, vts);
        // Plan nodes and script VTS elements are paired by index.
        const CVTSNode& node = plan.VTSNodes()[v];
        FillTitleSetAttributes(record, node.MenuDomain().VideoAttributes(),
                               node.TitleDomain().VideoAttributes(), vts, pgcs, compliance);
    }
}

}  // namespace lumora
