/*
 * Fills one management table's menu attributes from the planned menu domain and the script. The
 * video fields mostly come from the domain, with display mode and letterboxing from the script.
 * Audio takes its stream count from the script and its coding details from the domain's first
 * audio stream. Subpicture gets only its stream count and coding mode 0. Each script editor is a
 * local, passed through the StreamAttributesEditor getter that fills it.
 */
#include "navigation/menu_attributes.h"

#include "editors/element_editors.h"
#include "editors/stream_editor.h"
#include "navigation/attribute_rules.h"
#include "planning/domain_plan.h"
#include "planning/ifo_attribute_codes.h"
#include "records/audio_attributes.h"
#include "records/stream_counts.h"
#include "records/subpicture_attributes.h"
#include "records/video_attributes.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

using namespace attribute_rules;

void FillMenuVideo(VTSM_V_ATR& video, const VideoAttributes& domain, VideoAttributeEditor& script,
                   bool line21Field1, bool line21Field2) {
    const bool coded = domain.CompressionType() != 0;
    // Any nonzero compression type is stored as 1.
    video.compressionMode.Set(coded ? 1 : 0);
    const int32_t format = domain.VideoFormat();
    if (format != VideoAttributes::kPAL && format != VideoAttributes::kNTSC)
        ThrowRuntimeError("Unsupported video format.");
    // NTSC stores 0 and PAL stores 1; other formats were refused above.
    video.tvSystem.Set(format == VideoAttributes::kNTSC ? 0 : 1);
    const bool wide = domain.AspectRatio() == kWideAspect;
    video.aspectRatio.Set(wide ? kWideAspectRatio : 0);
    // Display mode comes from the script only for 16:9. Letterboxing below is the reverse: 4:3
    // takes the script's value, and 16:9 stores 0.
    if (wide)
        video.displayMode.SetChecked(script.GetDisplayMode(), "Menu video \"displayMode\"");
    else
        video.displayMode.Set(kNarrowDisplayMode);
    video.line21Switch1.Set(line21Field1 ? 1 : 0);
    video.line21Switch2.Set(line21Field2 ? 1 : 0);
    // The code comes from the domain's planned picture size and format; a size with no code fails.
    video.sourceResolution.Set(static_cast<uint32_t>(PictureResolutionCode(
        domain.HorizontalResolution(), domain.VerticalResolution(), format, 0)));
    if (wide)
        video.letterboxed.Set(0);
    else
        video.letterboxed.SetChecked(script.GetSourceLetterboxed(),
                                     "Menu video \"sourceLetterboxed\"");
}

void FillMenuAudio(VTSM_AST_Ns& count, VTSM_AST_ATR& audio, const VideoAttributes& domain,
                   AudioSPUAttributeEditor& script) {
    const uint32_t streams = script.GetStreamCount();
    count.SetCount(streams);
    // The count is stored even when it is zero or the domain has no audio, and the attribute
    // record is then left untouched.
    if (streams == 0 || domain.Audio().empty()) return;
    const AudioAttributes& first = domain.Audio().front();
    const char* where = "Menu audio stream 1";
    SetAudioCodingMode(audio.codingMode, first);
    // The quantization depends on the coding mode set just above, so that must be set first.
    audio.quantization.Set(AudioQuantization(audio.codingMode.Get(), first, where));
    // Any nonzero sampling rate stores 1; zero stores 0.
    audio.samplingFrequency.Set(first.SamplingRate() != 0 ? 1 : 0);
    SetAudioChannels(audio.channels, first, where);
}

}  // namespace

void FillMenuAttributes(const MenuAttributeFields& fields, const VideoAttributes& domain,
                        StreamAttributesEditor& script, bool line21Field1, bool line21Field2) {
    VideoAttributeEditor video;
    FillMenuVideo(fields.video, domain, script.GetVideoAttributes(video), line21Field1,
                  line21Field2);
    AudioSPUAttributeEditor audio;
    FillMenuAudio(fields.audioCount, fields.audio, domain, script.GetAudioAttributes(audio));
    AudioSPUAttributeEditor subpicture;
    fields.subpictureCount.SetCount(script.GetSubpictureAttributes(subpicture).GetStreamCount());
    fields.subpicture.codingMode.Set(0);
}

}  // namespace lumora
