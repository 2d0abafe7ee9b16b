/*
 * Reads every program chain of a navigation tree into block-plan records, then groups their cells
 * into VOBs and blocks. BlockPlannerPGC fills one PGCRecord per chain: programs and cells from the
 * entry points, cell durations on the field grid, seamless links, and for each cell the part of
 * every track's streams that falls inside it. Run reads all chains first; FormBlocks then reserves
 * one VOB per video key of a block, and BuildViews copies the resulting placements into per-chain
 * views.
 */
#include "planning/block_planner.h"

#include <algorithm>
#include <optional>
#include <string>

#include "editors/domain_code.h"
#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_stream_info.h"
#include "files/references/file_ref.h"
#include "planning/nav_plan.h"
#include "planning/planning_error.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "sessions/core/stream_types.h"

namespace lumora {
namespace {

constexpr int64_t kTicksPerSecond = 27000000;
// Field periods in ticks: 27000000 / 450450 ≈ 59.94 fields per second, 27000000 / 540000 = 50.
constexpr int64_t kNTSCFieldPeriod = 450450;
constexpr int64_t kPALFieldPeriod = 540000;
// How far audio reaches into the neighbour of a seamless cell break (0.12 s).
constexpr int64_t kSeamlessAudioLead = 3240000;
constexpr int32_t kLastProgramCellFlags = 0x80;

enum class StreamClass { kVideo, kAudio, kSubpicture, kHighlight };

struct StreamQuantum {
    StreamClass kind;
    int64_t quantum;
};

// The class of a session stream type and the length its times are rounded to; none for a type
// that no table row names.
std::optional<StreamQuantum> QuantumOf(int32_t streamType, int64_t fieldPeriod) {
    // Audio quanta are frame periods in ticks (45000 for LPCM, 864000 or 32 ms for AC-3); video,
    // subpicture and highlight times use the field period, and any other type gives nullopt.
    switch (streamType) {
        case eMPEGVideoStream:
        case eMPEGStillStream:
            return StreamQuantum{StreamClass::kVideo, fieldPeriod};
        case ePCMAudioStream:
            return StreamQuantum{StreamClass::kAudio, 45000};
        case eAC3AudioStream:
            return StreamQuantum{StreamClass::kAudio, 864000};
        case eMPEGAudioStream:
            return StreamQuantum{StreamClass::kAudio, 648000};
        case eDTSAudioStream:
            return StreamQuantum{StreamClass::kAudio, 288000};
        case eSPUStream:
        case kSubTitleSPUSessionType:
            return StreamQuantum{StreamClass::kSubpicture, fieldPeriod};
        case eHLIStream:
            return StreamQuantum{StreamClass::kHighlight, fieldPeriod};
        default:
            return std::nullopt;
    }
}

int64_t ToTicks(double seconds) {
    // Rounds half up for non-negative seconds: 1.5 s gives 40500000 ticks.
    return static_cast<int64_t>(seconds * static_cast<double>(kTicksPerSecond) + 0.5);
}

int64_t FloorToMultiple(int64_t value, int64_t step) {
    // The remainder is made non-negative so negative values round down too: −5 in steps of 3 gives
    // remainder 1 and result −6.
    int64_t remainder = value % step;
    if (remainder < 0) remainder += step;
    return value - remainder;
}

// Nearest multiple of the quantum, halves rounded up.
int64_t RoundToQuantum(int64_t ticks, int64_t quantum) {
    // Example: 1000000 ticks on an 864000 quantum become 1432000 before flooring, hence 864000.
    return FloorToMultiple(ticks + quantum / 2, quantum);
}

// Seconds on the field grid: seconds in ticks plus half a field, down to a whole field.
int64_t OnFieldGrid(double seconds, int64_t fieldPeriod) {
    // Half a field is added before the truncating cast, so 1.0 s at PAL gives 27270000, floored to
    // 27000000, which is 50 fields.
    const auto ticks =
        static_cast<int64_t>(seconds * static_cast<double>(kTicksPerSecond) + fieldPeriod / 2);
    return FloorToMultiple(ticks, fieldPeriod);
}

int32_t VideoKeyCount(const CellPlan& plan) {
    return static_cast<int32_t>(
        std::count_if(plan.segments.begin(), plan.segments.end(),
                      [](const auto& entry) { return entry.first.kind == eMPEGVideoStream; }));
}

std::string LocalPath(FileRef ref, LMEditor& root) {
    if (!ref.IsValid() || ref.IsEmpty()) return "";
    FileSpec script;
    root.GetScriptFileSpec(script);
    return ref.ResolveAgainst(script, FileRefResolveFlags(), DefaultFileLocator()).FullPath();
}

}  // namespace

// Reads one program chain of the domain into a record of the collection.
class BlockPlannerPGC {
  public:
    BlockPlannerPGC(BlockPlanner& planner, LMEditor& root, PGCNode& node)
        : planner_(planner), root_(root), node_(node) {}

    void Read();

  private:
    void ReadPrograms(EntryPointEditorArray& entries);
    void MarkLastProgram();
    void LinkSeamlessFlags();
    void AddSegments(EntryPointEditorArray& entries);
    int64_t CellDuration(EntryPointEditorArray& entries, uint32_t position);
    void AddTrackSegments(TrackEditor& track, CellRecord& cell, int64_t cellStart,
                          int32_t decodeTypeCount);
    void CheckAngles(const CellRecord& cell, int64_t cellStart) const;

    BlockPlanner& planner_;
    LMEditor& root_;
    PGCNode& node_;
    PGCEditor pgc_;
    // Points at the record appended to the collection's pgcs list; std::list keeps it valid as
    // later chains are appended.
    PGCRecord* record_ = nullptr;
    int64_t fieldPeriod_ = kPALFieldPeriod;
};

void BlockPlannerPGC::Read() {
    root_.FindPGC(node_.Ref(), pgc_);
    // The record is appended before anything can fail, so a chain with no entry points, or one
    // that throws, still leaves a record.
    record_ = &planner_.mVCollection->pgcs.emplace_back();
    record_->name = pgc_.GetName();
    try {
        fieldPeriod_ = PGCIsNTSC(pgc_) ? kNTSCFieldPeriod : kPALFieldPeriod;
        if (pgc_.GetDomainCode() == kDomainTitle) {
            VTSEditor vts;
            TTEditor title;
            root_.FindVTS(pgc_.GetVtsIDReference(), vts).FindTitle(pgc_.GetTtIDReference(), title);
            record_->angleCount = static_cast<int32_t>(title.GetAGL_Ns());
        }
        EntryPointEditorArray entries;
        pgc_.GetEntryPointArray(entries);
        if (entries.GetCount() == 0) return;
        // Order matters: LinkSeamlessFlags needs every cell's seamless flag from ReadPrograms, and
        // AddSegments trims audio by both seamless flags and clips to the cell durations.
        ReadPrograms(entries);
        MarkLastProgram();
        LinkSeamlessFlags();
        AddSegments(entries);
    } catch (const pgc_error& error) {
        PGCTime location = error.Location();
        // The location is completed with the video type and the chain's names, and a new error
        // carries it.
        location.SetVideoTypeFromPeriod(fieldPeriod_);
        location.SetPGCIdentifier(pgc_.GetName());
        location.SetPGCUserName(pgc_.GetUserName());
        throw pgc_error(error.what(), location);
    }
}

void BlockPlannerPGC::ReadPrograms(EntryPointEditorArray& entries) {
    // Programs are numbered from 1 in entry order, counting program entries only, as
    // GetProgramCells expects; AddSegments repeats this numbering so its cells line up with these.
    uint32_t program = 0;
    for (size_t i = 0; i < entries.GetCount(); ++i) {
        EntryPointEditor entry = entries.At(i);
        if (!entry.IsProgramEntry()) continue;
        ++program;
        ProgramRecord& record = record_->programs.emplace_back();
        record.name = entry.GetDisplayName();
        PGNode& pg = node_.AppendPG();
        pg.SetPGRef(entry.GetName());
        pg.SetIsPtt(entry.GetIsPTT() ? 1 : 0);
        uint32_t first = 0;
        uint32_t last = 0;
        if (!entries.GetProgramCells(program, first, last)) {
            RequireFailed(
                "epArray.GetCellsInProgram(ep.GetLogicalSequence(), firstCellNum, "
                "lastCellNum)",
                __FILE__, __LINE__);
        }
        for (uint32_t position = first; position <= last; ++position) {
            EntryPointEditor cellEntry = entries.At(position - 1);
            if (!cellEntry.IsValid()) RequireFailed("cellEP.IsValid()", __FILE__, __LINE__);
            CellPlan& plan = record.cells.emplace_back().plan;
            plan.duration = CellDuration(entries, position);
            plan.name = cellEntry.GetName();
            plan.angleCount = record_->angleCount;
            plan.seamless = cellEntry.GetSeamlessFlag();
        }
    }
}

int64_t BlockPlannerPGC::CellDuration(EntryPointEditorArray& entries, uint32_t position) {
    // Start and end are put on the field grid separately, so each cell ends exactly where the next
    // one starts and no rounding gap opens between cells.
    const int64_t start = OnFieldGrid(entries.At(position - 1).GetPgcRelativeTime(), fieldPeriod_);
    const double endSeconds = position < entries.GetCount()
                                  ? entries.At(position).GetPgcRelativeTime()
                                  : PGCPlayDuration(pgc_);
    return OnFieldGrid(endSeconds, fieldPeriod_) - start;
}

void BlockPlannerPGC::MarkLastProgram() {
    // Only title-domain chains with no next chain reference mark their last program.
    if (!pgc_.GetNextPGCReference().empty() || pgc_.GetDomainCode() != kDomainTitle) return;
    if (record_->programs.empty()) return;
    for (CellRecord& cell : record_->programs.back().cells) {
        cell.plan.cellFlags = kLastProgramCellFlags;
    }
}

void BlockPlannerPGC::LinkSeamlessFlags() {
    // Walking backwards across all programs gives the last cell of a program the seamless flag of
    // the next program's first cell; the chain's last cell gets false.
    bool following = false;
    for (auto program = record_->programs.rbegin(); program != record_->programs.rend();
         ++program) {
        for (auto cell = program->cells.rbegin(); cell != program->cells.rend(); ++cell) {
            cell->plan.nextSeamless = following;
            following = cell->plan.seamless;
        }
    }
}

void BlockPlannerPGC::AddSegments(EntryPointEditorArray& entries) {
    static constexpr const char* kKinds[] = {"VIDEO", "AUDIO", "SUBPICTURE", "HILITE"};
    TrackEditorArray tracks;
    pgc_.GetTrackArray(tracks);
    const int32_t decodeTypeCount = tracks.CountSubpictureDecodeTypes();
    auto program = record_->programs.begin();
    uint32_t programNumber = 0;
    // Also stops if the entries hold more programs than the record; GetProgramCells is asked again
    // with the same numbers ReadPrograms used.
    for (size_t i = 0; i < entries.GetCount() && program != record_->programs.end(); ++i) {
        if (!entries.At(i).IsProgramEntry()) continue;
        ++programNumber;
        uint32_t first = 0;
        uint32_t last = 0;
        if (!entries.GetProgramCells(programNumber, first, last)) {
            RequireFailed(
                "epArray.GetCellsInProgram(ep.GetLogicalSequence(), firstCellNum, "
                "lastCellNum)",
                __FILE__, __LINE__);
        }
        auto cell = program->cells.begin();
        for (uint32_t position = first; position <= last && cell != program->cells.end();
             ++position, ++cell) {
            const int64_t cellStart =
                OnFieldGrid(entries.At(position - 1).GetPgcRelativeTime(), fieldPeriod_);
            // Tracks are visited by kind in this order, video first, so segments and progress
            // reports arrive in that order; a track whose type matches no kind adds nothing.
            for (const char* kind : kKinds) {
                for (size_t t = 0; t < tracks.GetCount(); ++t) {
                    TrackEditor track = tracks.At(t);
                    if (track.GetTrackType() != kind) continue;
                    AddTrackSegments(track, *cell, cellStart, decodeTypeCount);
                }
            }
            CheckAngles(*cell, cellStart);
        }
        ++program;
    }
}

void BlockPlannerPGC::CheckAngles(const CellRecord& cell, int64_t cellStart) const {
    const int32_t videos = VideoKeyCount(cell.plan);
    // One video is always allowed; several must not exceed the title's angle count, so three video
    // keys under a two-angle title fail.
    if (videos > 1 && videos > record_->angleCount) {
        throw pgc_error("The cell has " + std::to_string(videos) +
                            " angle video streams but its title has only " +
                            std::to_string(record_->angleCount) + " angles.",
                        PGCTime(cellStart, "", ""));
    }
}

void BlockPlannerPGC::AddTrackSegments(TrackEditor& track, CellRecord& cell, int64_t cellStart,
                                       int32_t decodeTypeCount) {
    StreamEditorArray streams;
    track.GetStreamArray(streams);
    if (streams.GetCount() == 0) return;
    // The first stream's type decides class and quantum for every stream of the track.
    const int32_t firstType = streams.At(0).GetStreamType();
    const std::optional<StreamQuantum> quantum = QuantumOf(firstType, fieldPeriod_);
    if (!quantum) {
        throw pgc_error("Track " + track.GetName() + " holds streams of type " +
                            std::to_string(firstType) + ", which cannot be planned.",
                        PGCTime(cellStart, "", ""));
    }
    const int64_t q = quantum->quantum;
    const int64_t cellEnd = cellStart + cell.plan.duration;
    for (size_t s = 0; s < streams.GetCount(); ++s) {
        StreamEditor stream = streams.At(s);
        int64_t streamStart = ToTicks(stream.GetPgcRelativeStartTime());
        // Audio starts keep their exact tick; other starts and every play time are rounded to the
        // quantum, so with a 540000 field period a start of 1000000 ticks becomes 1080000.
        if (quantum->kind != StreamClass::kAudio) streamStart = RoundToQuantum(streamStart, q);
        const int64_t streamEnd =
            streamStart + RoundToQuantum(ToTicks(stream.GetPgcRelativePlayTime()), q);
        GridSpan span{cellStart, cellEnd};
        if (quantum->kind == StreamClass::kAudio) {
            // Both edges move 0.12 s earlier around seamless breaks, so the audio span of a cell
            // ends exactly where the next seamless cell's span begins.
            if (cell.plan.seamless) span.start -= kSeamlessAudioLead;
            if (cell.plan.nextSeamless) span.end -= kSeamlessAudioLead;
        }
        GridSpan segment{std::max(span.start, streamStart), std::min(span.end, streamEnd)};
        if (segment.start >= segment.end) continue;
        if (quantum->kind == StreamClass::kAudio) {
            // One aligner per track number, created on first use and kept by the planner, so its
            // state lasts across the cells and chains of the run.
            GridAligner& aligner = planner_.audioAligners_[track.GetTrackNumber()];
            aligner.SetPeriod(q);
            aligner.Align(segment);
        }
        if (quantum->kind == StreamClass::kSubpicture &&
            (segment.start != streamStart || segment.end != streamEnd)) {
            throw pgc_error("Subpicture duration crosses cell break.",
                            PGCTime(segment.start, "", ""));
        }
        StreamSegment piece;
        piece.pgc = pgc_;
        stream.GetButtonArray(piece.buttons);
        piece.sfReference = stream.GetSfReference();
        piece.streamID = stream.GetStreamID();
        piece.streamName = stream.GetStreamName();
        // How far the segment starts past the stream's start plus the stream's own ES start: a
        // stream starting at 10 s cut at a cell starting at 12 s gives 2 s in ticks plus that ES
        // start.
        piece.esOffset = segment.start - streamStart + ToTicks(stream.GetEsRelativeStart());
        piece.cellOffset = segment.start - cellStart;
        piece.duration = segment.end - segment.start;
        if (quantum->kind == StreamClass::kVideo) {
            if (stream.HasLine21Data(1)) {
                piece.line21Field1 = true;
                piece.line21OffsetField1 = stream.GetLine21Offset(1);
                piece.line21FileField1 = LocalPath(stream.GetLine21FileRef(1), root_);
            }
            if (stream.HasLine21Data(2)) {
                piece.line21Field2 = true;
                piece.line21OffsetField2 = stream.GetLine21Offset(2);
                piece.line21FileField2 = LocalPath(stream.GetLine21FileRef(2), root_);
            }
        }
        // Stills fold into video and subtitles into subpicture so they share keys; only subpicture
        // keys carry a decode type (a negative code becomes 3) and the chain's decode-type count.
        SegmentKey key{stream.GetStreamType(), static_cast<int32_t>(track.GetLogicalSequence()), 3,
                       0};
        if (key.kind == eMPEGStillStream) key.kind = eMPEGVideoStream;
        if (key.kind == kSubTitleSPUSessionType) key.kind = eSPUStream;
        if (key.kind == eSPUStream) {
            const int32_t code = track.GetDecodeTypeCode();
            key.decodeType = code < 0 ? 3 : code;
            key.decodeTypeCount = decodeTypeCount;
        }
        cell.plan.segments[key].push_back(std::move(piece));
        planner_.ReportSegment();
    }
}

BlockPlanner::~BlockPlanner() {
    audioAligners_.clear();
}

void BlockPlanner::Run(AVTree* tree, NavNode& nav, VOBSNode& /*vobs*/,
                       BlockPlanCollection& collection, const ProgressRange& progress) {
    mAVTree = tree;
    mVCollection = &collection;
    progress_ = progress;
    progressValue_ = 0.0;
    if (mAVTree == nullptr) RequireFailed("mAVTree", __FILE__, __LINE__);

    for (LUNode& unit : nav.LUs()) {
        LMEditor root(mAVTree, AVUndo::AVUndoAccessor());
        for (PGCNode& node : unit.PGCs()) BlockPlannerPGC(*this, root, node).Read();
    }
    // Blocks are formed only after every chain is read, and views only after blocks, since views
    // copy the placements FormBlocks records.
    FormBlocks();
    BuildViews();
    progress_.Map(1.0);
}

void BlockPlanner::ReportSegment() {
    // Each segment closes 1% of the remaining gap, so after n segments progress is 1 − 0.99ⁿ,
    // about 0.63 after 100; only Run's final call maps 1.0.
    progressValue_ = std::min(1.0, progressValue_ + (1.0 - progressValue_) / 100.0);
    progress_.Map(progressValue_);
}

namespace {

// The plan of a cell as VOB `vob` of a block starting at `first` holds it.
CellPlan PlanInVOB(const CellPlan& cell, bool multiAngle, int32_t vob, int32_t first) {
    // Single-angle cells keep every segment. In a multi-angle block, VOB vob takes the non-video
    // segments plus the video of angle vob − first + 1, stored under that key, or angle 1's video
    // if none; first 4 and vob 5 take angle 2.
    CellPlan plan;
    plan.duration = cell.duration;
    plan.seamless = cell.seamless;
    plan.nextSeamless = cell.nextSeamless;
    plan.name = cell.name;
    plan.cellFlags = cell.cellFlags;
    plan.angleCount = multiAngle ? cell.angleCount : 1;
    if (!multiAngle) {
        plan.segments = cell.segments;
        return plan;
    }
    for (const auto& [key, segments] : cell.segments) {
        if (key.kind != eMPEGVideoStream) plan.segments[key] = segments;
    }
    const int32_t angle = vob - first + 1;
    const SegmentKey own{eMPEGVideoStream, angle, 3, 0};
    auto video = cell.segments.find(own);
    if (video == cell.segments.end()) video = cell.segments.find({eMPEGVideoStream, 1, 3, 0});
    if (video != cell.segments.end()) plan.segments[own] = video->second;
    return plan;
}

void PlaceCell(BlockPlanCollection& collection, CellRecord& cell, int32_t first, int32_t count,
               int32_t cellID, int32_t angleCount) {
    // Every VOB of the block gets its own copy of the cell and one placement with the same cell
    // ID.
    const bool multiAngle = count > 1;
    for (int32_t vob = first; vob < first + count; ++vob) {
        collection.vobs[static_cast<size_t>(vob - 1)].cells.push_back(
            PlanInVOB(cell.plan, multiAngle, vob, first));
        cell.placements.push_back({cell.plan.name, vob, cellID});
    }
    if (!multiAngle) return;
    // A multi-angle cell with fewer videos than the title's angles is padded with placements on
    // the first VOB, so 2 videos under 3 angles give VOBs first, first + 1, first.
    for (int32_t extra = count; extra < angleCount; ++extra) {
        cell.placements.push_back({cell.plan.name, first, cellID});
    }
}

}  // namespace

void BlockPlanner::FormBlocks() {
    BlockPlanCollection& collection = *mVCollection;
    for (PGCRecord& record : collection.pgcs) {
        // Each chain starts its own blocks; VOB numbers continue across chains in the collection.
        PGCCellIterator cell(record);
        while (cell.NotAtEnd()) {
            const int32_t videos = VideoKeyCount(cell.Current().plan);
            if (videos == 0) ThrowError("Found PG with no video.");
            const int32_t first = static_cast<int32_t>(collection.vobs.size()) + 1;
            collection.vobs.resize(collection.vobs.size() + static_cast<size_t>(videos));
            int32_t cellID = 1;
            PlaceCell(collection, cell.Current(), first, videos, cellID, record.angleCount);
            cell.Next();
            // Later cells join the block only while they are seamless and have the same video
            // count; otherwise the next pass starts a new block, with cell IDs restarting at 1.
            while (cell.NotAtEnd() && cell.Current().plan.seamless &&
                   VideoKeyCount(cell.Current().plan) == videos) {
                PlaceCell(collection, cell.Current(), first, videos, ++cellID, record.angleCount);
                cell.Next();
            }
            const uint8_t multiAngle = videos > 1 ? 1 : 0;
            // A multi-angle block sets both the interleaved and the angle flag; a single-video
            // block has neither, which the dump prints as Contiguous.
            collection.blocks.push_back({multiAngle, multiAngle, first, videos});
        }
    }
}

void BlockPlanner::BuildViews() {
    for (const PGCRecord& record : mVCollection->pgcs) {
        PGCView& view = mVCollection->views.emplace_back();
        view.name = record.name;
        for (const ProgramRecord& program : record.programs) {
            ProgramView& programView = view.programs.emplace_back();
            programView.name = program.name;
            for (const CellRecord& cell : program.cells) {
                programView.placements.insert(programView.placements.end(), cell.placements.begin(),
                                              cell.placements.end());
            }
        }
    }
}

}  // namespace lumora
