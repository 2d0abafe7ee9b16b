// The program chains of a generated script and the streams they play.
#include <cmath>
#include <iterator>

#include "accessors/stream_accessor.h"
#include "accessors/stream_snapping.h"
#include "accessors/vts_accessors.h"
#include "api/menu.h"
#include "api/preprocessed_file.h"
#include "api/project.h"
#include "api/script/command_forms.h"
#include "api/script/media_script_builder.h"
#include "api/script/script_files.h"
#include "api/timeline.h"
#include "editors/domain_code.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/stream_editor.h"
#include "editors/track_types.h"
#include "runtime/errors.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/session_files/session_file_accessor.h"
#include "sessions/video/video_param_managers.h"

namespace lumora::MediaScript {

namespace {

constexpr uint32_t kEnglish = 0x656E;
// Menu ID passed to NewPGC for VTS menus; the video-manager menu uses the next constant.
constexpr int32_t kRootMenuID = 3;
constexpr int32_t kManagerMenuID = 2;
// Still time written for menus and titles marked still forever; 0 is written when a menu loops
// instead.
constexpr int32_t kEndlessStill = 255;
// Time-code format value, read from the video parameters, that marks drop-frame time code.
constexpr int32_t kDropFrameTimeCode = 3;
constexpr int32_t kFormatPAL = 1;
constexpr int32_t kFormatNTSC = 2;
// Program chain time maps hold at most 2048 entries.
constexpr double kTimeMapEntries = 2048.0;
// Link kinds recorded in "receivedLinks".
constexpr int32_t kPreviousLink = 5;
constexpr int32_t kNextLink = 6;
constexpr int32_t kGoUpLink = 7;

// Throws with the track type's name when the program chain lacks a track of that type.
CTrackArrayAccessor RequireTrack(const CPGCArrayAccessor& pgc, int32_t type) {
    CTrackArrayAccessor track;
    if (!pgc.FindTrackOfType(type, track))
        ThrowDVDErrMsg(kMissingTrackError,
                       "program chain " + pgc.GetID() + " has no " +
                           LookupNameByCode(type, kTrackTypeNames, std::size(kTrackTypeNames)) +
                           " track");
    return track;
}

// A stream's source path is the session file that AddStream registers.
std::string SessionPathOf(const MediaStream* stream) {
    return stream->GetSourcePath();
}

CBPArrayAccessor EntryPoint(const CPGCArrayAccessor& pgc, int32_t number) {
    CBPArrayAccessor cursor;
    ThrowIfFalse(pgc.GetEntryPointByNumber(number, cursor));
    return cursor;
}

}  // namespace

CPGCArrayAccessor MediaScriptBuilder::FindPGC(const std::string& id) const {
    return root_.FindPGC(id);
}

// Builds an editor over the current tree, finds the program chain by ID and measures its play
// duration.
double MediaScriptBuilder::PlayDuration(const CPGCArrayAccessor& pgc) const {
    LMEditor editor(tree_.AsTree(), AVUndo::AVUndoAccessor());
    PGCEditor pgcEditor;
    editor.FindPGC(pgc.GetID(), pgcEditor);
    return PGCPlayDuration(pgcEditor);
}

// NTSC uses 12 frames at 30000/1001 fps, about 0.4004 s; PAL uses 0.4 s, which is 10 frames at 25
// fps.
double MediaScriptBuilder::StillMenuDuration() const {
    return IsNTSC() ? 12.0 / (30000.0 / 1001.0) : 0.4;
}

// Each new chain gets a user name built from the root's next PGC number, read after the chain is
// added.
CPGCArrayAccessor MediaScriptBuilder::NewPGC(int32_t domain, bool entry, int32_t vts, int32_t title,
                                             int32_t menuID, uint32_t language) {
    CPGCArrayAccessor pgc = root_.AddPGC();
    pgc.SetDomain(domain, entry, vts, title, menuID, language, true);
    pgc.SetUserName("pres " + std::to_string(root_.GetNextPGCNumber()));
    return pgc;
}

// Registers the session file under its absolute path, opens its stream 1 and places it at time 0
// on the track. A play time of 0 or less means the whole stream: a 12.5 s stream with playTime 0
// plays for 12.5 s.
CStreamArrayAccessor MediaScriptBuilder::AddStream(const std::string& sessionPath,
                                                   CPGCArrayAccessor& pgc,
                                                   CTrackArrayAccessor& track, double playTime) {
    const std::string sfID = root_.AddSessionFile(FileSpec(AbsolutePath(sessionPath)), false);
    CBasicSessionFileAccessor session(tree_.AsTree(), sfID);
    DVDStream* stream = nullptr;
    if (session.OpenStream(1, false, false) != 0 || (stream = session.GetStream()) == nullptr)
        ThrowDVDErrMsg(kSessionOpenError,
                       "cannot open stream 1 of " + sessionPath + " for " + pgc.GetID());

    CStreamArrayAccessor element = track.AddStreamAtTime(0.0);
    element.SetSfReference(sfID);
    element.SetStreamID(1);
    element.SetStreamName(stream->GetName());
    element.SetStreamType(stream->GetStreamType());
    element.SetStreamStart(stream->GetStartTime());
    element.SetEsRelativeStart(0.0);
    const double duration = stream->GetDuration();
    element.SetStreamDuration(duration);
    element.SetPgcRelativePlayTime(playTime > 0.0 ? playTime : duration);

    const int32_t type = stream->GetStreamType();
    // For MPEG video and stills, drop-frame is set only when the time-code read succeeds and
    // returns the drop-frame value. The video format must be readable and must match the project:
    // PAL in NTSC, NTSC in PAL, or any other format value is refused.
    if (type == eMPEGVideoStream || type == eMPEGStillStream) {
        auto* params = ThrowIfNil(dynamic_cast<MPEGVideoParamManager*>(stream->GetParamManager()));
        int32_t timeCode = 0;
        element.SetDropFrame(params->GetParam(video_param::kTimeCodeFormat, timeCode) == 0 &&
                             timeCode == kDropFrameTimeCode);
        int32_t format = 0;
        const int32_t read = params->GetParam(video_param::kVideoFormat, format);
        if (read != 0) ThrowDVDErr(read);
        const bool matches =
            (format == kFormatPAL && !IsNTSC()) || (format == kFormatNTSC && IsNTSC());
        if (!matches)
            ThrowDVDErrMsg(kVideoModeMismatch,
                           sessionPath + " is " + (format == kFormatPAL ? "PAL" : "not NTSC") +
                               " video in a " + (IsNTSC() ? "NTSC" : "PAL") + " project");
    }
    // Keeps the track's streams in time order after the insert at 0.
    track.MoveStreamToTimeOrder(element);
    return element;
}

// Adds at most one audio track, and sets the audio attributes of this chain's VTS menu or title
// domain to a single stream.
void MediaScriptBuilder::AddAudioTrack(CPGCArrayAccessor& pgc, bool menuDomain) {
    if (pgc.GetTrackCountOfType(kTrackAudio) > 0) return;
    StreamAttributesEditor attributes = root_.GetStreamAttributesEditor(
        menuDomain ? kDomainVTSMenu : kDomainTitle, pgc.GetVtsIDReference());
    AudioSPUAttributeEditor audio;
    attributes.GetAudioAttributes(audio);
    audio.SetStreamCount(1);
    pgc.GetTrackAt(0).AddTrack(kTrackAudio, true);
}

CPGCArrayAccessor MediaScriptBuilder::CreateMenuPGC(Menu& menu) {
    // Only the first menu enters as the root: a search pointer made as an entry goes in front of
    // the others, which would number the later menus against project order.
    CPGCArrayAccessor pgc = NewPGC(kDomainVTSMenu, menuCount_ == 0, 1, 1, kRootMenuID, kEnglish);
    VideoStream* background = menu.GetBackgroundVideo();
    if (background == nullptr) ThrowDVDErrMsg(kMissingTrackError, "a menu has no background video");
    CTrackArrayAccessor video = RequireTrack(pgc, kTrackVideo);
    AddStream(SessionPathOf(background), pgc, video, 0.0);

    // Starts from the short still-menu length. A timed menu uses its own seconds instead, and a
    // menu with audio uses the audio's length, so the subpicture spans what actually plays.
    double duration = StillMenuDuration();
    int32_t still = 0;
    // A forever still holds on entry point 1, while a timed menu gets a user play time instead.
    if (menu.IsStillForever()) {
        still = kEndlessStill;
    } else {
        const double seconds = static_cast<double>(menu.GetDurationMs() / 1000);
        pgc.SetUserPlayTime(seconds);
        duration = seconds;
    }
    // When anyMenuAudio_ is set, every menu chain gets an audio track, even a chain without audio
    // of its own.
    if (anyMenuAudio_) AddAudioTrack(pgc, true);
    if (AudioStream* audio = menu.GetAudio()) {
        CTrackArrayAccessor audioTrack = RequireTrack(pgc, kTrackAudio);
        duration = AddStream(SessionPathOf(audio), pgc, audioTrack, 0.0).GetStreamDuration();
        // Looping replaces the first cell command with a link back to the same cell and sets the
        // still to 0.
        if (menu.GetLoop()) {
            CBPArrayAccessor first = EntryPoint(pgc, 1);
            CCommandArrayAccessor cell = first.GetCellCommandArray(true);
            if (cell.GetCount() > 0) cell.RemoveAt(0);
            LinkCellCommand(AppendCommand(cell, first.GetName()), first.GetName());
            still = 0;
        }
    }
    if (menu.GetSubpicture().Get() != nullptr) CreateSubpictureSessions(pgc, menu, duration);
    EntryPoint(pgc, 1).SetStillTime(still);
    // Stores the chain ID on the menu; MenuNumberOf and the navigation commands find the menu's
    // chain through it.
    menu.SetPGCID(pgc.GetID());
    ++menuCount_;
    return pgc;
}

// Every title chain is made with the entry flag, VTS 1 and title 1.
CPGCArrayAccessor MediaScriptBuilder::CreateTitlePGC(Timeline& timeline) {
    CPGCArrayAccessor pgc = NewPGC(kDomainTitle, true, 1, 1, 0, 0);
    if (VideoStream* video = timeline.GetVideoStream()) {
        CTrackArrayAccessor track = RequireTrack(pgc, kTrackVideo);
        CStreamArrayAccessor stream = AddStream(SessionPathOf(video), pgc, track, 0.0);
        const double in = timeline.GetInPoint();
        // In and out points trim the stream: with in at 5 s, no out point and a 60 s stream, the
        // play time is 55 s starting 5 s in.
        if (in > 0.0) stream.SetEsRelativeStart(in);
        const double out =
            timeline.GetOutPoint() > 0.0 ? timeline.GetOutPoint() : stream.GetStreamDuration();
        stream.SetPgcRelativePlayTime(out - in);
        SnapStreamStartToEntryPoint(stream, root_);
        // The project's subtitle session is laid over the same play time, and the subpicture
        // stream-change user-operation flag is set.
        if (!project_->GetSubtitleSession().empty()) {
            AddSubtitleStream(pgc, project_->GetSubtitleSession(), stream.GetPgcRelativePlayTime());
            pgc.SetUOPByName("SubPictureStreamChange", true);
        }
    }
    if (anyTimelineAudio_) AddAudioTrack(pgc, false);
    if (AudioStream* audio = timeline.GetAudioStream()) {
        CTrackArrayAccessor track = RequireTrack(pgc, kTrackAudio);
        AddStream(SessionPathOf(audio), pgc, track, 0.0);
    }
    // Chapters are added before entry points are snapped to the streams, so the chapter points are
    // snapped as well.
    CreateChapters(pgc, timeline);
    SnapEntryPointsToStreams(pgc);
    // The last entry point carries the end still: 255 for a forever still; otherwise a still
    // length in milliseconds becomes a user play time in seconds and the still is set to 0.
    CBPArrayAccessor last = EntryPoint(pgc, pgc.GetEntryPointCount());
    if (timeline.IsStillForever()) {
        last.SetStillTime(kEndlessStill);
    } else if (timeline.GetStillMs() > 0) {
        last.SetStillTime(0);
        pgc.SetUserPlayTime(static_cast<double>(timeline.GetStillMs() / 1000));
    }
    timeline.SetPGCID(pgc.GetID());
    ++titleCount_;
    return pgc;
}

// Existing program entries are counted first. With one program, 98 chapters makes 99 and throws,
// while 97 makes 98 and passes.
void MediaScriptBuilder::CreateChapters(CPGCArrayAccessor& pgc, Timeline& timeline) {
    int32_t programs = 0;
    for (int32_t n = 1; n <= pgc.GetEntryPointCount(); ++n)
        if (EntryPoint(pgc, n).IsProgramEntry()) ++programs;
    const size_t chapters = timeline.GetChapters().size();
    if (chapters + static_cast<size_t>(programs) >= 99)
        throw BR_X(kDomainHL, kTooManyChapters,
                   "a timeline has " + std::to_string(chapters) + " chapters; at most 97 fit");
    for (const auto& chapter : timeline.GetChapters()) {
        // A chapter after time 0 gets a new program entry point with its own part-of-title ID, and
        // a chapter at 0 or earlier shares entry point 1. Either way, the entry point's name is
        // written back to the chapter.
        if (chapter->time > 0.0) {
            CBPArrayAccessor entry = pgc.GetEntryPointArray(0);
            entry.AddEntryPointAtTime(root_.MakeBPID(), chapter->time);
            entry.SetBPointType(kProgramEntryType);
            entry.SetIsPTT(true);
            entry.SetPTTIDReference(root_.MakePTTID());
            chapter->name = entry.GetName();
        } else {
            chapter->name = EntryPoint(pgc, 1).GetName();
        }
    }
}

// The subpicture track and its single-stream attribute are made only once per chain; later calls
// add streams to the existing track.
void MediaScriptBuilder::AddSubtitleStream(CPGCArrayAccessor& pgc, const std::string& sessionPath,
                                           double playTime) {
    if (pgc.GetTrackCountOfType(kTrackSubpicture) == 0) {
        CTrackArrayAccessor tracks = pgc.GetTrackAt(0);
        const int index = tracks.AppendTrack(false);
        CTrackArrayAccessor added = pgc.GetTrackAt(index);
        added.SetTrackType(kTrackSubpicture);
        added.SetDecodeType(kDecodePanScan);
        int32_t domain = 0;
        std::string vts;
        pgc.GetDomainAndVTS(domain, vts);
        StreamAttributesEditor attributes = root_.GetStreamAttributesEditor(domain, "vts1");
        AudioSPUAttributeEditor subpicture;
        attributes.GetSubpictureAttributes(subpicture);
        subpicture.SetStreamCount(1);
    }
    CTrackArrayAccessor track = RequireTrack(pgc, kTrackSubpicture);
    AddStream(sessionPath, pgc, track, playTime);
}

// Makes a video-manager menu chain whose pre commands jump to the root menu when one exists; it is
// then filled as an endless still.
CPGCArrayAccessor MediaScriptBuilder::CreateVMGMenuPGC(Menu& menu, const std::string& rootMenuID) {
    CPGCArrayAccessor pgc = NewPGC(kDomainVMGMenu, true, 0, 0, kManagerMenuID, kEnglish);
    if (!rootMenuID.empty()) AddJumpToRootMenu(pgc, rootMenuID);
    FillStillMenuPGC(menu, pgc);
    return pgc;
}

// Uses a temporary menu holding only the black video; the PGC ID it receives is dropped along with
// it.
CPGCArrayAccessor MediaScriptBuilder::CreateVMGMenu(VideoStream* black,
                                                    const std::string& rootMenuID) {
    Menu menu;
    menu.SetBackgroundVideo(black);
    return CreateVMGMenuPGC(menu, rootMenuID);
}

// Here the subpicture spans the short still-menu length, and entry point 1 holds forever.
void MediaScriptBuilder::FillStillMenuPGC(Menu& menu, CPGCArrayAccessor& pgc) {
    VideoStream* background = menu.GetBackgroundVideo();
    if (background == nullptr)
        ThrowDVDErrMsg(kMissingTrackError, "the video-manager menu has no background video");
    CTrackArrayAccessor video = RequireTrack(pgc, kTrackVideo);
    AddStream(SessionPathOf(background), pgc, video, 0.0);
    if (menu.GetSubpicture().Get() != nullptr)
        CreateSubpictureSessions(pgc, menu, StillMenuDuration());
    EntryPoint(pgc, 1).SetStillTime(kEndlessStill);
    menu.SetPGCID(pgc.GetID());
}

// First play has no streams, only the pre commands that pick the first target.
CPGCArrayAccessor MediaScriptBuilder::CreateFirstPlayPGC(const std::string& rootMenuID) {
    CPGCArrayAccessor pgc = NewPGC(kDomainFirstPlay, false, 0, 0, 0, 0);
    CreateFirstPlayCommands(pgc, rootMenuID);
    return pgc;
}

// Makes a black title whose last cell's command is replaced by a call to the root menu.
CPGCArrayAccessor MediaScriptBuilder::CreateBlackTitle(VideoStream* black) {
    Timeline timeline;
    timeline.SetVideoStream(black);
    CPGCArrayAccessor pgc = CreateTitlePGC(timeline);
    CBPArrayAccessor last = EntryPoint(pgc, pgc.GetEntryPointCount());
    CCommandArrayAccessor cell = last.GetCellCommandArray(true);
    if (cell.GetCount() > 0) cell.RemoveAt(0);
    CallRootMenuCommand(AppendCommand(cell), last.GetName());
    return pgc;
}

// Records the link on b as received, then refuses a second link of the same kind from a. It points
// a's link at b's search-pointer ID, not at b's program-chain ID.
void MediaScriptBuilder::LinkPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b, int32_t type,
                                 const char* which) {
    CPGCArrayAccessor target = b;
    target.AddReceivedLink(a.GetID(), type);
    const std::string current = type == kNextLink       ? a.GetNextPGCReference()
                                : type == kPreviousLink ? a.GetPreviousPGCReference()
                                                        : a.GetGoUpPGCReference();
    if (!current.empty())
        ThrowDVDErrMsg(kMissingTrackError,
                       "program chain " + a.GetID() + " already has a " + which + " link");
    const std::string srp = b.GetSrpIDReference();
    if (type == kNextLink) {
        a.SetNextPGCReference(srp);
    } else if (type == kPreviousLink) {
        a.SetPreviousPGCReference(srp);
    } else {
        a.SetGoUpPGCReference(srp);
    }
}

void MediaScriptBuilder::LinkNextPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b) {
    LinkPGC(a, b, kNextLink, "next");
}

void MediaScriptBuilder::LinkPreviousPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b) {
    LinkPGC(a, b, kPreviousLink, "previous");
}

void MediaScriptBuilder::LinkGoUpPGC(CPGCArrayAccessor& a, const CPGCArrayAccessor& b) {
    LinkPGC(a, b, kGoUpLink, "go-up");
}

// Title chains in playback mode 0 get a time-map interval that keeps the map within 2048 entries:
// a 3-hour chain of 10800 s needs ceil(5.27) = 6. A larger existing interval is kept, and every
// other chain gets 0.
void MediaScriptBuilder::SetTimeMapIntervals() {
    for (int i = 0; i < root_.GetPGCCount(); ++i) {
        CPGCArrayAccessor pgc = root_.GetPGCAt(i);
        if (pgc.GetDomainCode() == kDomainTitle && pgc.GetPGPlaybackMode() == 0) {
            const int32_t needed =
                static_cast<int32_t>(std::ceil(PlayDuration(pgc) / kTimeMapEntries));
            if (pgc.GetTimeInterval() < needed) pgc.SetTimeInterval(needed);
        } else {
            pgc.SetTimeInterval(0);
        }
    }
}

}  // namespace lumora::MediaScript
