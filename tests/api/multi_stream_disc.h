// A DVD-Video with what the host's "author" command cannot say, built from ffmpeg-made media for
// the tests that judge a written disc with independent readers: two title sets, a title of two
// chapters with an LPCM and an AC-3 stream and two subpicture streams, a two-angle title, a
// video manager menu whose buttons play both titles, a parental country and text data.
//
// The script generator writes the menus, titles and commands it knows; the fixture then edits
// the script tree (streams, title sets, angles, the menu's domain and the commands that follow
// from it) and the script text (parental table, text data, disc id) before the build.
#pragma once

#include <stdio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "accessors/stream_accessor.h"
#include "accessors/track_accessor.h"
#include "accessors/vts_accessors.h"
#include "api/button.h"
#include "api/menu.h"
#include "api/project.h"
#include "api/script/media_script_builder.h"
#include "api/timeline.h"
#include "editors/domain_code.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/stream_editor.h"
#include "editors/track_types.h"
#include "lumora/lumora.h"
#include "runtime/pixmap.h"
#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/video/video_stream_classes.h"
#include "tree/multi_node.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"
#include "tree/text_writer.h"

namespace lumora::testing {

/// What the multi-stream disc holds, as authored: the values the readers must show.
struct MultiStreamDiscPlan {
    /// Title 1 (title set 1): its length and its second chapter's start in seconds (the key
    /// frame at picture 90).
    static constexpr double kFeatureSeconds = 6.0;
    static constexpr double kSecondChapterAt = 3.003;
    static constexpr int kFeatureChapters = 2;
    /// Title 1's audio streams: LPCM 48 kHz 16-bit stereo "en", AC-3 48 kHz stereo "fr".
    static constexpr const char* kAudioLanguages[2] = {"en", "fr"};
    /// Title 1's subpicture streams: "en" in the first chapter, "de" in the second.
    static constexpr const char* kSubpictureLanguages[2] = {"en", "de"};
    /// The subpictures' seconds in the title: [start, start + length) inside one chapter each.
    static constexpr double kSubpictureStarts[2] = {0.5, 3.5};
    static constexpr double kSubpictureSeconds = 2.0;
    /// Title 1's first four palette entries as Y, Cr, Cb bytes (0x00YYCRCB): black, white, blue,
    /// red.
    static constexpr uint32_t kTitlePalette[4] = {0x108080, 0xEB8080, 0x5AF050, 0x913622};
    /// Title 2 (title set 2): two angles of this length, one LPCM "en" stream.
    static constexpr double kAngleSeconds = 4.0;
    static constexpr int kAngles = 2;
    /// Navigation: first play sets g0 = 0, g8 = 0, g0 = 1 and jumps to the manager's title
    /// menu (its one menu, language "en", an endless still) whose button n jumps to title n
    /// (JumpTT). Each title's pre-command sets g1 = 0, its last cell's command g1 = 1, and its
    /// post-command calls the manager's title menu when g1 != g8 (played to its end).
    static constexpr int kButtons = 2;
    /// The parental country (levels 1 to 8) and the text data unit's language.
    static constexpr const char* kCountry = "US";
    static constexpr const char* kTextLanguage = "en";
    /// The disc's id (12 bytes) and the text data's disc name item.
    static constexpr const char* kDiscId = "LUMORA MULTI";
    static constexpr const char* kDiscName = "Lumora";
};

namespace multi_stream_disc_detail {

namespace fs = std::filesystem;

constexpr uint32_t kEnglish = 0x656E;
constexpr uint32_t kFrench = 0x6672;
constexpr uint32_t kGerman = 0x6465;
constexpr uint32_t kLanguageSpecified = 1;
constexpr int32_t kTitleMenu = 2;

inline std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

/// Runs a shell command; false (with its output in log) when it fails.
inline bool Run(const std::string& command, std::string& log) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1 </dev/null").c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (::pclose(pipe) == 0) return true;
    log += command + "\n" + output + "\n";
    return false;
}

/// An NTSC MPEG-2 clip of the seconds in closed GOPs, with the sequence end code ffmpeg's raw
/// output leaves out. Without B pictures a GOP is 15 pictures, so a chapter at a multiple of
/// 15 pictures (0.5005 s) starts on a key frame.
inline bool MakeClip(const fs::path& path, const std::string& source, double seconds, int bFrames,
                     std::string& log) {
    return Run("ffmpeg -v error -nostdin -y -threads 1 -f lavfi -i " + source +
                   "=size=720x480:rate=30000/1001:duration=" + std::to_string(seconds) +
                   " -c:v mpeg2video -b:v 4M -maxrate 8M -bufsize 1835k -g 15 -bf " +
                   std::to_string(bFrames) +
                   " -flags +cgop -sc_threshold 1000000000 -aspect 4:3 -f mpeg2video " +
                   Quoted(path),
               log) &&
           Run("printf '\\000\\000\\001\\267' >>" + Quoted(path), log);
}

/// Imports an elementary stream into the session file beside it through the session layer.
inline bool ImportSession(const fs::path& path, int32_t importType, std::string& log) {
    RegisterVideoStreamClasses();
    RegisterAudioStreamClasses();
    DVDSession session;
    std::vector<DVDStream> streams;
    const std::string sessionPath = path.string() + ".ses";
    const bool imported = session.Create(sessionPath) == 0 &&
                          session.Import(path.string(), importType, streams) == 0 &&
                          !streams.empty();
    streams.clear();
    const bool saved = imported && session.Save() == 0;
    session.Close();
    if (!saved) log += "session import of " + path.string() + " failed\n";
    return saved;
}

/// A 720 x 480 picture of palette indices: 0 everywhere, 1 inside the boxes.
struct Box {
    int left, top, right, bottom;
};
inline std::shared_ptr<WinPIPixmap> IndexPicture(const std::vector<Box>& boxes) {
    auto picture = std::make_shared<WinPIPixmap>(720, 480, 8);
    for (int row = 0; row < 480; ++row)
        for (int column = 0; column < 720; ++column) {
            uint8_t index = 0;
            for (const Box& box : boxes)
                if (column >= box.left && column < box.right && row >= box.top && row < box.bottom)
                    index = 1;
            picture->SetIndex(static_cast<int16_t>(row), static_cast<int16_t>(column), index);
        }
    return picture;
}

/// A subtitle's session file: the picture encoded as one subpicture unit shown for the plan's
/// subpicture seconds, index 1 drawn opaque in palette entry 1 over a transparent background.
inline bool SubtitleSession(const fs::path& path, const std::shared_ptr<WinPIPixmap>& picture,
                            std::string& log) {
    AVTree commands("SP_DCMetaCmds");
    auto add = [&](const char* name, std::initializer_list<std::pair<const char*, int32_t>> keys) {
        AVTree* command = commands.AddTree(name);
        for (const auto& [key, value] : keys) command->AddIntC(key, value);
        return command;
    };
    add("SetColor", {{"back", 0}, {"pat", 1}, {"e1", 2}, {"e2", 3}});
    add("SetContrast", {{"back", 0}, {"pat", 15}, {"e1", 15}, {"e2", 15}});
    add("SetDisplayArea", {{"top", 2}, {"left", 0}, {"right", 719}, {"bottom", 478}});
    add("SetImageOffset", {{"topLine", 2}});
    add("SetDisplayOn", {})->AddBoolC("forced", false);
    DVDSession session;
    DVDStream stream;
    std::string failed;
    auto step = [&](const char* what, int32_t result) {
        if (result != 0 && failed.empty())
            failed = std::string(what) + " " + std::to_string(result);
        return failed.empty();
    };
    const bool opened = step("Create", session.Create(path.string())) &&
                        step("NewStream", session.NewStream(eSPUStream, stream, false)) &&
                        step("SetName", stream.SetName(path.stem().string())) &&
                        step("Save", session.Save());
    auto* params = opened ? dynamic_cast<SPUParamManager*>(stream.GetParamManager()) : nullptr;
    if (params != nullptr) {
        params->SetDefaultValueById(1, 1);    // MPEG-2
        params->SetDefaultValueById(2, 2);    // NTSC
        params->SetDefaultValueById(3, 720);  // width
        params->SetDefaultValueById(4, 480);  // height
        params->SetDefaultValueById(5, 1);    // 4:3
        const double zero = 0.0;
        params->SetParamTreeById(0, &commands, &zero);
        AVTree off("SP_DCMetaCmds");
        off.AddTree("SetDisplayOff");
        const double end = MultiStreamDiscPlan::kSubpictureSeconds;
        params->SetParamTreeById(0, &off, &end);
        step("SetSPUSourcePixmap", stream.SetSPUSourcePixmap(picture.get())) &&
            step("Encode", stream.Encode(nullptr, nullptr));
    } else {
        step("GetParamManager", -1);
    }
    stream = DVDStream();
    step("Close", session.Close());
    const bool made = failed.empty();
    if (!made) log += "subpicture session " + path.string() + ": " + failed + "\n";
    return made;
}

/// The session files of the media, made once in the folder.
struct Media {
    fs::path folder;
    std::string menu, feature, featureLpcm, featureAc3, angle1, angle2, angleLpcm;
    std::string subtitles[2];
};

inline bool MakeMedia(Media& media, std::string& log) {
    const fs::path& m = media.folder;
    fs::create_directories(m);
    const std::string ffmpeg = "ffmpeg -v error -nostdin -y -threads 1 ";
    auto tone = [&](const fs::path& path, int hertz, double seconds, const std::string& codec) {
        return Run(ffmpeg + "-f lavfi -i sine=frequency=" + std::to_string(hertz) +
                       ":sample_rate=48000:duration=" + std::to_string(seconds) + " -ac 2 " +
                       codec + " " + Quoted(path),
                   log);
    };
    using Plan = MultiStreamDiscPlan;
    // The menu's background: a still of two boxes where the buttons are.
    const bool made =
        Run(ffmpeg +
                "-f lavfi -i "
                "color=c=0x1c2a48:size=720x480:rate=30000/1001,drawbox=x=40:y=360:w=312:h=60:"
                "t=fill:color=0x4a6fa5,drawbox=x=368:y=360:w=312:h=60:t=fill:color=0x4a6fa5 "
                "-frames:v 1 -c:v mpeg2video -q:v 2 -aspect 4:3 -f mpeg2video " +
                Quoted(m / "menu.m2v"),
            log) &&
        Run("printf '\\000\\000\\001\\267' >>" + Quoted(m / "menu.m2v"), log) &&
        MakeClip(m / "feature.m2v", "testsrc", Plan::kFeatureSeconds, 0, log) &&
        tone(m / "feature.wav", 440, Plan::kFeatureSeconds, "-c:a pcm_s16le") &&
        // AC-3 frames are 32 ms: the track stays within the video (a tail after the video
        // would add a segment of its own to the title).
        tone(m / "feature.ac3", 660, Plan::kFeatureSeconds - 0.05, "-c:a ac3 -b:a 192k -f ac3") &&
        MakeClip(m / "angle1.m2v", "smptebars", Plan::kAngleSeconds, 2, log) &&
        MakeClip(m / "angle2.m2v", "testsrc2", Plan::kAngleSeconds, 2, log) &&
        tone(m / "angle.wav", 880, Plan::kAngleSeconds, "-c:a pcm_s16le");
    if (!made) return false;
    if (LM_PreprocessM2VStill((m / "menu.m2v").c_str()) != 0 ||
        LM_PreprocessWAV((m / "feature.wav").c_str()) != 0 ||
        LM_PreprocessWAV((m / "angle.wav").c_str()) != 0) {
        log += "preprocessing the menu still or a WAV file failed\n";
        return false;
    }
    for (const char* clip : {"feature.m2v", "angle1.m2v", "angle2.m2v"})
        if (LM_PreprocessM2V((m / clip).c_str(), nullptr, nullptr) != 0) {
            log += std::string("LM_PreprocessM2V failed on ") + clip + "\n";
            return false;
        }
    // No export imports AC-3: the session layer does.
    if (!ImportSession(m / "feature.ac3", 4, log)) return false;
    if (!SubtitleSession(m / "subtitle_en.ses", IndexPicture({{120, 380, 600, 430}}), log) ||
        !SubtitleSession(m / "subtitle_de.ses", IndexPicture({{120, 40, 600, 90}}), log))
        return false;
    auto session = [&](const char* name) { return (m / name).string() + ".ses"; };
    media.menu = session("menu.m2v");
    media.feature = session("feature.m2v");
    media.featureLpcm = session("feature.wav");
    media.featureAc3 = session("feature.ac3");
    media.angle1 = session("angle1.m2v");
    media.angle2 = session("angle2.m2v");
    media.angleLpcm = session("angle.wav");
    media.subtitles[0] = (m / "subtitle_en.ses").string();
    media.subtitles[1] = (m / "subtitle_de.ses").string();
    return true;
}

/// Calls the visitor on every command's "components" tree under the node.
template <typename Visit>
void ForEachCommand(AVTreeNode* node, const Visit& visit) {
    const auto* multi = dynamic_cast<AVTreeMultiNode*>(node);
    if (multi == nullptr) return;
    for (size_t i = 0; i < multi->Count(); ++i) {
        AVTreeNode* child = multi->GetChild(i);
        if (child->Name() == "components" && AsTree(child) != nullptr) {
            visit(*AsTree(child));
        } else {
            ForEachCommand(child, visit);
        }
    }
}

inline AVTree* Child(AVTreeNode* node, std::string_view name) {
    const auto* multi = dynamic_cast<AVTreeMultiNode*>(node);
    return multi != nullptr ? AsTree(multi->FindChild(name)) : nullptr;
}

/// Makes the parent's child of the name a copy of the source.
inline void ReplaceChild(AVTree& parent, std::string_view name, const AVTreeNode& source) {
    if (parent.FindChild(name) != nullptr) parent.Remove(name);
    parent.AddCloneNamedAsTree(source, name);
}

/// Sets the count and the language of each entry of an audio or subpicture attribute table.
inline void SetLanguages(AudioSPUAttributeEditor table, const std::vector<uint32_t>& languages) {
    table.SetStreamCount(static_cast<uint32_t>(languages.size()));
    for (size_t k = 0; k < languages.size(); ++k)
        table.SetStreamAttribute(static_cast<uint32_t>(k), kLanguageSpecified, languages[k], 0);
}

/// The project the generator writes first: a menu of two buttons over the background still
/// (its picture the buttons' highlight), title 1 of the feature and its LPCM sound with a
/// chapter, title 2 of the first angle and its sound.
struct Authored {
    MediaScript::Project project;
    std::shared_ptr<MediaScript::Menu> menu;
    std::shared_ptr<WinPIPixmap> highlight;
    std::shared_ptr<MediaScript::Timeline> feature, angles;
    std::vector<std::shared_ptr<MediaScript::Button>> buttons;
};

inline void DescribeProject(Authored& a, const Media& media) {
    using Plan = MultiStreamDiscPlan;
    a.project.SetVideoMode(1);
    a.menu = std::make_shared<MediaScript::Menu>();
    a.menu->SetBackgroundFile(media.menu);
    a.highlight = IndexPicture({{40, 360, 352, 420}, {368, 360, 680, 420}});
    a.menu->SetSubpicture(a.highlight);
    a.feature = std::make_shared<MediaScript::Timeline>();
    a.feature->SetVideoFile(media.feature);
    a.feature->SetAudioFile(media.featureLpcm);
    a.feature->AddChapter(Plan::kSecondChapterAt);
    a.angles = std::make_shared<MediaScript::Timeline>();
    a.angles->SetVideoFile(media.angle1);
    a.angles->SetAudioFile(media.angleLpcm);
    for (int i = 0; i < Plan::kButtons; ++i) {
        auto button = std::make_shared<MediaScript::Button>();
        button->GetLeftRef() = static_cast<int16_t>(40 + 328 * i);
        button->GetTopRef() = 360;
        button->GetRightRef() = static_cast<int16_t>(352 + 328 * i);
        button->GetBottomRef() = 420;
        button->LinkTimeline(i == 0 ? a.feature : a.angles);
        a.menu->AddButton(button);
        a.buttons.push_back(button);
    }
    a.project.AddMenu(a.menu);
    a.project.SetFirstPlayMenu(a.menu);
}

/// Edits the generated script tree into the disc's shape (see the file comment).
inline void Reshape(MediaScript::MediaScriptBuilder& builder, const Authored& a,
                    const Media& media) {
    using Plan = MultiStreamDiscPlan;
    AVTree* tree = builder.GetTree();
    CLumoraAccessor root(tree);
    CPGCArrayAccessor feature = root.FindPGC(a.feature->GetPGCID());
    CPGCArrayAccessor angles = root.FindPGC(a.angles->GetPGCID());
    CPGCArrayAccessor menu = root.FindPGC(a.menu->GetPGCID());
    AVTree* vmgTree = Child(tree, "VMG");
    AVTree* vts1Tree = AsTree(AsArray(tree->FindChild("VTS"))->GetChild(0));

    // Titles neither follow nor precede each other across title sets.
    for (CPGCArrayAccessor* title : {&feature, &angles}) {
        title->SetNextPGCReference("");
        title->SetPreviousPGCReference("");
        title->SetGoUpPGCReference("");
    }
    menu.SetNextPGCReference("");
    menu.SetPreviousPGCReference("");
    menu.SetGoUpPGCReference("");

    // The menu becomes the video manager's title menu in place of the generated black one.
    AVTreeArray* pgcs = AsArray(tree->FindChild("PGC"));
    for (size_t i = 0; i < pgcs->Count(); ++i) {
        CPGCArrayAccessor pgc = root.GetPGCAt(static_cast<int>(i));
        if (pgc.GetDomainCode() != kDomainVMGMenu) continue;
        pgc.SetDomain(kDomainOther, false, 0, 0, 0, 0, true);
        pgcs->EraseChildAt(i);
        break;
    }
    ReplaceChild(*vmgTree, "MenuStreamAttributes", *Child(vts1Tree, "MenuStreamAttributes"));
    menu = root.FindPGC(a.menu->GetPGCID());
    menu.SetDomain(kDomainVMGMenu, true, 0, 0, kTitleMenu, kEnglish, true);
    // The move leaves title set 1 a menu language unit without chains: no menus at all.
    AVTreeArray* units = AsArray(Child(vts1Tree, "VTSM")->FindChild("VTSM_LU"));
    while (units->Count() > 0) units->EraseChildAt(0);

    // Title set 2 holds the angle title; its attributes are title set 1's with one audio stream.
    root.AddVTS();
    AVTree* vts2Tree = AsTree(AsArray(tree->FindChild("VTS"))->GetChild(1));
    ReplaceChild(*vts2Tree, "TitleStreamAttributes", *Child(vts1Tree, "TitleStreamAttributes"));
    {
        StreamAttributesEditor attributes = root.GetVTSAt(1).GetTitleStreamAttributes();
        AudioSPUAttributeEditor audio;
        SetLanguages(attributes.GetAudioAttributes(audio), {kEnglish});
        AudioSPUAttributeEditor subpicture;
        SetLanguages(attributes.GetSubpictureAttributes(subpicture), {});
    }
    angles = root.FindPGC(a.angles->GetPGCID());
    angles.SetDomain(kDomainTitle, true, 2, 1, 0, 0, true);
    AVTreeArray* vts2Titles = AsArray(vts2Tree->FindChild("VTSTT"));
    AsTree(vts2Titles->GetChild(0))->SetInt("AGL_Ns", Plan::kAngles);
    angles = root.FindPGC(a.angles->GetPGCID());
    angles.SynchronizeTracks();
    CTrackArrayAccessor secondAngle = angles.GetTrackOfType(kTrackVideo, 1);
    builder.AddStream(media.angle2, angles, secondAngle, 0.0);

    // Title 1: a second audio stream and two subpicture streams, one in each chapter.
    {
        StreamAttributesEditor attributes = root.GetVTSAt(0).GetTitleStreamAttributes();
        AudioSPUAttributeEditor audio;
        SetLanguages(attributes.GetAudioAttributes(audio), {kEnglish, kFrench});
        AudioSPUAttributeEditor subpicture;
        SetLanguages(attributes.GetSubpictureAttributes(subpicture), {kEnglish, kGerman});
    }
    feature = root.FindPGC(a.feature->GetPGCID());
    for (int k = 0; k < 4; ++k) {
        const uint32_t entry = Plan::kTitlePalette[k];
        feature.SetPaletteEntry(k, static_cast<int32_t>(entry >> 16),
                                static_cast<int32_t>((entry >> 8) & 0xFF),
                                static_cast<int32_t>(entry & 0xFF));
    }
    feature.SynchronizeTracks();
    CTrackArrayAccessor secondAudio = feature.GetTrackOfType(kTrackAudio, 1);
    builder.AddStream(media.featureAc3, feature, secondAudio, 0.0);
    for (int k = 0; k < 2; ++k) {
        CTrackArrayAccessor track = feature.GetTrackOfType(kTrackSubpicture, k);
        CStreamArrayAccessor stream =
            builder.AddStream(media.subtitles[k], feature, track, Plan::kSubpictureSeconds);
        stream.SetPgcRelativeStartTime(Plan::kSubpictureStarts[k]);
    }

    // Commands that named title set 1's root menu now name the manager's title menu, and the
    // buttons jump to titles: a part jump stays inside its title set.
    ForEachCommand(tree, [](AVTree& c) {
        const AVTreeNode* type = c.FindChild("commandType");
        const AVTreeNode* specific = c.FindChild("specificCommand");
        const AVTreeNode* domain = c.FindChild("domainID");
        if (type == nullptr || type->GetInt() != 3 || specific == nullptr) return;
        if (specific->GetInt() == 5) {
            c.SetInt("specificCommand", 2);
            c.SetString("subDestination", "");
        } else if ((specific->GetInt() == 6 || specific->GetInt() == 8) && domain != nullptr &&
                   domain->GetInt() == 2) {
            c.SetInt("domainID", 1);
            c.SetInt("menuID", 2);
            c.SetString("mainDestination", "");
        }
    });
}

/// The script text with what the tree editing leaves to the text: a parental country whose
/// levels name themselves in the manager and both title sets, a text data unit and the id.
inline bool AddParentalAndText(std::string& text) {
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find("VMG = ");
        const size_t found = at == std::string::npos ? at : text.find(from, at);
        if (found == std::string::npos) return false;
        text.replace(found, from.size(), to);
        return true;
    };
    std::string levels;
    for (int level = 1; level <= 8; ++level) {
        const std::string n = std::to_string(level);
        levels += std::string(level > 1 ? ", " : "") + "{ PTL_ID_FLD_VMG = " + n +
                  "; PTL_ID_FLD_VTS = [ vts1 = " + n + ", vts2 = " + n + " ]; }";
    }
    using Plan = MultiStreamDiscPlan;
    // A country's table is named by its code's bytes low first: "SU" holds the levels of US.
    return replace("bpIDFirstPlayReference", std::string("hasTextDataManager = true; id = \"") +
                                                 Plan::kDiscId + "\"; bpIDFirstPlayReference") &&
           replace("initialHasPTL = false;",
                   std::string("initialHasPTL = true; parentalCountries = [ \"") + Plan::kCountry +
                       "\" ];") &&
           replace("PTL_MAI = \n\t\t[];", "PTL_MAI = [ SU = [ " + levels + " ] ];") &&
           replace("TXTDT_LU = \n\t\t[];",
                   std::string("TXTDT_LU = [ en = { TXTDT_LCD = $656e; CHRS = 1; TXTDT_LU_SRP = "
                               "[ { IDCD = 48; text = \"") +
                       Plan::kDiscName + "\"; }, { IDCD = 2; text = \"Feature\"; } ]; } ];");
}

}  // namespace multi_stream_disc_detail

/// Makes the media in folder/media, writes folder/disc.lmscript and builds it into
/// folder/built: the DVDVolume folder, or an empty path with the reason in log.
inline std::filesystem::path BuildMultiStreamDisc(const std::filesystem::path& folder,
                                                  std::string& log) {
    namespace d = multi_stream_disc_detail;
    if (LM_Init() != 0) {
        log += "LM_Init failed\n";
        return {};
    }
    d::Media media;
    media.folder = folder / "media";
    if (!d::MakeMedia(media, log)) return {};
    const std::string script = (folder / "disc.lmscript").string();
    try {
        d::Authored authored;
        d::DescribeProject(authored, media);
        MediaScript::MediaScriptBuilder builder;
        builder.SetProject(&authored.project);
        builder.SetScriptPath(script);
        builder.BuildScript();
        d::Reshape(builder, authored, media);
        LMEditor editor(builder.GetTree(), AVUndo::AVUndoAccessor());
        UpdateAllPGCs(editor);
        CLumoraAccessor(builder.GetTree()).PrepareForSave();
        std::string text;
        WriteAVTree(text, *builder.GetTree());
        if (!d::AddParentalAndText(text)) {
            log += "the script has no place for the parental table or the text data\n";
            return {};
        }
        std::ofstream(script) << text;
    } catch (const std::exception& error) {
        log += std::string("writing the script failed: ") + error.what() + "\n";
        return {};
    }
    const std::filesystem::path built = folder / "built";
    const int32_t result = LM_BuildDVDOnLocalFS(script.c_str(), built.c_str(), nullptr, nullptr);
    if (result != 0) {
        std::ifstream in(built / "build.log");
        log += "LM_BuildDVDOnLocalFS answered " + std::to_string(result) + "\n" +
               std::string{std::istreambuf_iterator<char>(in), {}};
        return {};
    }
    return built / "DVDVolume";
}

}  // namespace lumora::testing
