/*
 * Fills the web-link description tree of one disc side from the authoring script and the planned
 * video attributes of each domain, then hands the tree to the XML writer. FillNetdiscXMLTree sets
 * the author and disc-side keys and the video manager's menus, then walks every title set and its
 * titles. For each title, FillTitle sets the title keys and its streams, and FillParts groups the
 * title's parts into program-chain entries and chapters and turns time markers into links. Every
 * script string goes through Checked, and every language byte through LanguageText, so text an XML
 * document cannot carry throws while the tree is filled, before any output is written.
 */
#include "accessors/web_links/netdisc_export.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "accessors/web_links/netdisc_accessors.h"
#include "accessors/web_links/netdisc_xml_writer.h"
#include "editors/editor_arrays.h"
#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "editors/pgc_stream_info.h"
#include "editors/stream_editor.h"
#include "editors/track_editor.h"
#include "runtime/errors.h"
#include "runtime/strings.h"

namespace lumora {

namespace {

using namespace NetdiscXML;

// Markers closer than this to a chapter's start belong to it; those in a chapter's last
// stretch of this length go to the next chapter.
constexpr double kMarkerTolerance = 0.0001;

// Returns the text unchanged once RequireXMLText accepts it, so a getter can be wrapped inline;
// unfit text throws with the element and key named.
std::string Checked(std::string_view element, std::string_view key, std::string text) {
    RequireXMLText(element, key, text);
    return text;
}

// Only codes 1 and 2 have a text; any other code, 0 included, gives "" and callers then leave the
// key unset.
std::string AspectText(int32_t code) {
    return code == 1 ? "4x3" : code == 2 ? "16x9" : "";
}

// Follows the plan view's codes: 1 PAL gives "625", 2 NTSC gives "525", anything else gives "".
std::string TVText(int32_t format) {
    return format == 1 ? "625" : format == 2 ? "525" : "";
}

std::string SwitchText(bool on) {
    return on ? "on" : "off";
}

// The video manager's or a title set's menu domain: a code without a text leaves the key.
template <class Accessor>
void SetMenuDomainKeys(const Accessor& menus, const NetdiscDomainVideo& video) {
    // An unknown aspect code leaves the aspect key at whatever the accessor already holds.
    if (const std::string aspect = AspectText(video.aspectRatio); !aspect.empty()) {
        menus.SetAspect(aspect, false);
    }
    if (const std::string tv = TVText(video.videoFormat); !tv.empty()) menus.SetTV(tv, false);
    // Unlike aspect and TV, both line-21 keys are always written, as "on" or "off".
    menus.SetLine21_1(SwitchText(video.line21Field1), false);
    menus.SetLine21_2(SwitchText(video.line21Field2), false);
}

// One byte of a language code as text: 0 ends the text, bytes above 0x7F are refused.
std::string LanguageText(std::string_view element, std::string_view key, uint32_t code) {
    // The code is read as two characters, the high byte first; bits above the low 16 are dropped
    // by the casts. For example, 0x656E gives "en".
    const unsigned char high = static_cast<unsigned char>(code >> 8);
    const unsigned char low = static_cast<unsigned char>(code);
    // Both bytes are checked before anything is built, so 0x0080 throws even though its high byte
    // would end the text.
    if (high > 0x7F || low > 0x7F) {
        throw BR_X(kDomainDVD, -1,
                   "The language code " + std::to_string(code) + " of " + std::string(element) +
                       " \"" + std::string(key) + "\" is not ASCII text.");
    }
    std::string text;
    // A zero high byte gives "" whatever the low byte holds; a zero low byte gives a one-character
    // text.
    if (high != 0) {
        text.push_back(static_cast<char>(high));
        if (low != 0) text.push_back(static_cast<char>(low));
    }
    return text;
}

// The declared stream count and the number of attribute entries the table holds are kept apart
// because they can differ.
struct StreamCounts {
    uint32_t count = 0;
    uint32_t attributes = 0;
};

StreamCounts CountsOf(AudioSPUAttributeEditor table) {
    EditorArray<StreamAttributeEditor> entries;
    return {table.GetStreamCount(),
            static_cast<uint32_t>(table.GetStreamArray(entries).GetCount())};
}

// Appends one stream per declared stream through the member pointer `add`, with a 1-based index on
// each. Language keys are set only for streams that have an attribute entry. For example, a count
// of 3 with 2 entries gives streams 1 to 3, and the third holds only its index.
template <class StreamAccessor, class SetIndex, class SetLang, class SetLangExt>
void AddStreams(AudioSPUAttributeEditor table, std::string_view element,
                ArrayAccessor<StreamAccessor> (TitleAccessor::*add)() const,
                const TitleAccessor& title, SetIndex setIndex, SetLang setLang,
                SetLangExt setLangExt) {
    const StreamCounts counts = CountsOf(table);
    for (uint32_t k = 0; k < counts.count; ++k) {
        const StreamAccessor stream = (title.*add)().Current();
        // Defaults go in first, so keys set below override them and unset keys keep them.
        stream.SetDefaults(true);
        (stream.*setIndex)(static_cast<int32_t>(k + 1), false);
        // A stream beyond the attribute entries keeps only its index.
        if (k >= counts.attributes) continue;
        uint32_t type = 0, code = 0, extension = 0;
        // The code and extension go through LanguageText, which throws on a byte above 0x7F,
        // naming the element and key.
        table.GetStreamAttribute(k, type, code, extension);
        (stream.*setLang)(LanguageText(element, "specificCode", code), true);
        (stream.*setLangExt)(LanguageText(element, "specificCodeExtension", extension), true);
    }
}

// The chapter's span in the program chain: from its entry point to the next program entry
// after it, or to the chain's play duration.
struct ChapterSpan {
    double start = 0;
    double length = 0;
};

// Finds the first entry point whose name matches entryKey and throws if there is none. The span
// ends at the next program entry after it; entries that are not program entries are skipped, and
// the chain's play duration is used when no program entry follows. For example, entries at 0
// (program), 10 (not a program) and 30 (program) give the chapter at 0 a length of 30.
ChapterSpan SpanOf(PGCEditor& pgc, const std::string& entryKey, const std::string& pttName) {
    EntryPointEditorArray entries;
    pgc.GetEntryPointArray(entries);
    const size_t count = entries.GetCount();
    size_t index = count;
    for (size_t i = 0; i < count; ++i) {
        if (entries.At(i).GetName() == entryKey) {
            index = i;
            break;
        }
    }
    // index == count marks a name not found.
    if (index == count) {
        throw BR_X(kDomainDVD, -1,
                   "Part of title " + pttName + " names the entry point \"" + entryKey +
                       "\", which its program chain " + pgc.GetName() + " does not hold.");
    }
    ChapterSpan span;
    span.start = entries.At(index).GetPgcRelativeTime();
    // -1 marks "no later program entry found" until the play duration replaces it.
    double end = -1;
    for (size_t i = index + 1; i < count; ++i) {
        const EntryPointEditor next = entries.At(i);
        if (next.IsProgramEntry()) {
            end = next.GetPgcRelativeTime();
            break;
        }
    }
    if (end < 0) end = PGCPlayDuration(pgc);
    span.length = end - span.start;
    return span;
}

// A link at a chapter start carries no start time, since the chapter already begins there. Any
// other link rounds its time half-up to whole seconds: 59.6 becomes 60, written as "00:01:00". A
// time that rounds to 0 gets no start time.
void AddLink(const URLAccessor& link, const TimeMarkerEditor& marker, bool atChapterStart) {
    link.SetAction("launch", false);
    link.SetTarget("new", false);
    link.SetLink(Checked("url", "link", marker.GetUserTMURL()), false);
    link.SetName(Checked("url", "name", marker.GetUserName()), false);
    if (atChapterStart) return;
    const double rounded = std::floor(marker.GetPgcRelativeTime() + 0.5);
    if (rounded > 0) link.SetURLStartTime(FormatURLStartTime(rounded), false);
}

// The parts of title of one title: program chains listed once per run of parts that play
// them, a chapter per part, and the time markers of each chain under its chapters.
void FillParts(LMEditor& script, VTSEditor& vts, TTEditor& tt, const TitleAccessor& title,
               bool oneSequential) {
    // Parts are taken in order. A new chain entry is opened whenever a part's chain differs from
    // the previous part's, so a run of parts in one chain shares an entry, while a later return to
    // that chain opens another. The chapter count of each run is written when the run ends.
    EditorArray<PTTEditor> parts;
    tt.GetPTTArray(parts);
    std::string previous;
    int32_t chapters = 0;
    int32_t pgcCount = 0;
    PGCAccessor current;
    PGCEditor pgc;
    for (uint32_t p = 0; p < parts.GetCount(); ++p) {
        PTTEditor part = parts.At(p);
        const std::string reference = vts.GetSRPPGCReference(part.GetSrpIDReference());
        // current is invalid only before the first part, so the first part always opens an entry.
        if (!current.IsValid() || reference != previous) {
            // Writes the finished run's chapter count before current is replaced.
            if (chapters != 0) current.SetNumChapters(chapters, false);
            current = title.AddPGC().Current();
            previous = reference;
            ++pgcCount;
            // pgc is refilled only when a run starts; later parts of the run reuse it.
            script.FindPGC(reference, pgc);
            current.SetPGCNum(pgcCount, false);
            current.SetPGCName(Checked("pgc", "pgcname", pgc.GetUserName()), false);
            chapters = 0;
        }
        ++chapters;
        const ChapterAccessor chapter = current.AddChapter().Current();
        // Chapter numbers run across the whole title and do not restart per chain. For example,
        // parts in chains A, A, B give chapters 1 and 2 under the first entry (count 2) and
        // chapter 3 under the second (count 1).
        chapter.SetChapterNum(static_cast<int32_t>(p + 1), false);
        // The title name is taken from the user name of the first part's chain.
        if (p == 0) title.SetTitleName(Checked("title", "titlename", pgc.GetUserName()), false);
        EntryPointEditor entry;
        pgc.FindEntryPoint(part.GetPgIDReference(), entry);
        const ChapterSpan span = SpanOf(pgc, part.GetPgIDReference(), part.GetName());
        chapter.SetChapterName(Checked("chapter", "chaptername", entry.GetDisplayName()), false);

        // All markers of the chain are scanned for every part; each is kept only by the part whose
        // span holds it.
        TimeMarkerEditorArray markers;
        pgc.GetTimeMarkers(markers);
        for (size_t m = 0; m < markers.GetCount(); ++m) {
            const TimeMarkerEditor marker = markers.At(m);
            const double d = marker.GetPgcRelativeTime() - span.start;
            // A marker up to 0.0001 before the start still belongs to this chapter, and one within
            // 0.0001 of the span's end is left to the next. For example, with start 10 and length
            // 20, 9.99995 is kept as a start marker and 29.99995 is skipped.
            if (d < -kMarkerTolerance || d >= span.length - kMarkerTolerance) continue;
            const bool atStart = d <= kMarkerTolerance;
            // Start markers go under the chapter. Other markers go under the title when the title
            // is one sequential chain, and under the current chain entry otherwise.
            const URLAccessor link = atStart         ? chapter.AddURL().Current()
                                     : oneSequential ? title.AddURL().Current()
                                                     : current.AddURL().Current();
            AddLink(link, marker, atStart);
        }
        // A field turns "on" if any part's chain has data for it; FillTitle wrote "off" first.
        if (pgc.HasLine21Data(1)) title.SetLine21_1("on", false);
        if (pgc.HasLine21Data(2)) title.SetLine21_2("on", false);
    }
    if (chapters != 0) current.SetNumChapters(chapters, false);
    title.SetNumPGCs(pgcCount, false);
}

// Writes the title keys and stream lists, and the line-21 defaults before the parts, so that
// FillParts can turn a field on.
void FillTitle(LMEditor& script, VTSEditor& vts, TTEditor& tt, const TitleAccessor& title,
               int32_t number, const NetdiscDomainVideo& video, const PGCArray& pgcs) {
    title.SetTitleNum(number, false);
    title.SetNumAngle(static_cast<int32_t>(tt.GetAGL_Ns()), true);
    // Unlike the menu domains, any code other than 2, including 0, is written as "4x3".
    title.SetAspect(video.aspectRatio == 2 ? "16x9" : "4x3", false);
    if (const std::string tv = TVText(video.videoFormat); !tv.empty()) title.SetTV(tv, false);
    // This choice sets the title's type and also where FillParts places links that are not at a
    // chapter start.
    const bool oneSequential = tt.IsOneSequentialPGCTitle(pgcs);
    title.SetType(oneSequential ? "one_sequential_pgc_title" : "multi_pgc_title", false);

    StreamAttributesEditor attributes;
    vts.GetTitleStreamAttributes(attributes);
    AudioSPUAttributeEditor audio, subpicture;
    attributes.GetAudioAttributes(audio);
    attributes.GetSubpictureAttributes(subpicture);
    title.SetNumAudio(static_cast<int32_t>(audio.GetStreamCount()), true);
    AddStreams(audio, "audiostream", &TitleAccessor::AddAudioStream, title,
               &AudioStreamAccessor::SetAudioIndex, &AudioStreamAccessor::SetAudioLang,
               &AudioStreamAccessor::SetAudioLangExt);
    title.SetNumSubpicture(static_cast<int32_t>(subpicture.GetStreamCount()), true);
    AddStreams(subpicture, "subpicturestream", &TitleAccessor::AddSubpictureStream, title,
               &SubpictureStreamAccessor::SetSubpictureIndex,
               &SubpictureStreamAccessor::SetSubpictureLang,
               &SubpictureStreamAccessor::SetSubpictureLangExt);
    // Must come before FillParts, which only ever switches these to "on".
    title.SetLine21_1("off", false);
    title.SetLine21_2("off", false);
    FillParts(script, vts, tt, title, oneSequential);
}

// Each Get…Attributes call fills its editor and returns it, so each count is read in the same
// expression.
template <class Accessor>
void SetMenuStreamCounts(const Accessor& menus, StreamAttributesEditor& attributes) {
    AudioSPUAttributeEditor audio, subpicture;
    menus.SetNumAudio(static_cast<int32_t>(attributes.GetAudioAttributes(audio).GetStreamCount()),
                      true);
    menus.SetNumSubpicture(
        static_cast<int32_t>(attributes.GetSubpictureAttributes(subpicture).GetStreamCount()),
        true);
}

}  // namespace

// The text is checked per UTF-16 unit after conversion. Failed UTF-8 conversion, a unit below 0x20
// other than tab, line feed and carriage return, or a 0xFFFE or 0xFFFF unit all make it invalid.
// Characters outside the basic plane pass as surrogate pairs.
void RequireXMLText(std::string_view element, std::string_view key, std::string_view text) {
    std::u16string units;
    bool valid = StringUtil::TryUtf8ToUtf16(text, units);
    for (char16_t unit : units) {
        if ((unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE ||
            unit == 0xFFFF) {
            valid = false;
        }
    }
    if (!valid) {
        throw BR_X(kDomainDVD, -1,
                   "The " + std::string(element) + " \"" + std::string(key) +
                       "\" of the web-link description holds text an XML document cannot carry "
                       "(invalid UTF-8 or a control character).");
    }
}

std::string FormatURLStartTime(double seconds) {
    // The cast truncates toward zero, which is why AddLink rounds first. For example, 3725 gives
    // "01:02:05". Hours take more digits when needed: 360000 gives "100:00:00".
    const long long total = static_cast<long long>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

// view.script is dereferenced, so it must be set. Keys are filled in document order: author info,
// disc side, video manager menus, then each title set with its titles.
void FillNetdiscXMLTree(const NetdiscPlanView& view, AVTree& tree) {
    LMEditor& script = *view.script;
    const NetdiscXMLAccessor root(&tree, nullptr);
    root.SetDefaults(true);
    const DiscSideAccessor side = root.GetDiscSide();
    const AuthorInfoAccessor author = root.GetAuthorInfo();
    const MenusAccessor menus = side.GetMenus();

    FileSpec scriptFile;
    script.GetScriptFileSpec(scriptFile);
    // An invalid script file spec leaves the project and disc name as "".
    const std::string fileName = scriptFile.IsValid() ? scriptFile.Name() : std::string();
    author.SetProject(Checked("authorinfo", "project", fileName), true);
    author.SetPublisher(Checked("authorinfo", "publisher", script.GetPublisherIdentifier()), true);
    author.SetToolMfg("CORVO", false);
    author.SetToolName("Vellumworks", false);
    author.SetToolVersion("2.1", false);
    // Only disc side 1 is "A"; any other value is "B". Likewise, only a layer count of 1 is
    // "single".
    side.SetSide(script.GetDiscSide() == 1 ? "A" : "B", false);
    side.SetLayerType(script.GetDiscLayerCount() == 1 ? "single" : "dual", false);
    side.SetDiscName(Checked("discside", "discname", fileName), true);
    VMGEditor vmgEditor;
    VMGIEditor vmgi;
    script.GetVMG(vmgEditor).GetVMGI(vmgi);
    // The region key takes the first region, 1 to 8, for which GetRegionRMA returns false; if all
    // eight return true, the key is left unset.
    for (uint32_t region = 1; region <= 8; ++region) {
        if (!vmgi.GetRegionRMA(region)) {
            side.SetRegion(static_cast<int32_t>(region), false);
            break;
        }
    }

    const VMGAccessor vmg = menus.GetVMG();
    SetMenuDomainKeys(vmg, view.vmgMenus);
    StreamAttributesEditor vmgAttributes;
    SetMenuStreamCounts(vmg, vmgEditor.GetMenuStreamAttributes(vmgAttributes));
    // The TV system is set only for codes 1 and 2, matching the plan view's PAL and NTSC.
    if (const int32_t format = view.vmgMenus.videoFormat; format == 1 || format == 2) {
        side.SetTVSystem(format == 1 ? "pal" : "ntsc", false);
    }

    const uint32_t setCount = script.GetVTSCount();
    side.SetNumVTS(static_cast<int32_t>(setCount), false);
    PGCArray pgcs;
    script.GetPGCArray(pgcs);
    int32_t titleNumber = 0;
    for (uint32_t i = 0; i < setCount; ++i) {
        VTSEditor vtsEditor;
        script.GetVTS(i, vtsEditor);
        // A title set past the end of view.titleSets gets all-zero codes. This leaves its menu
        // aspect and TV unset, and FillTitle writes "4x3" for its titles.
        const NetdiscTitleSetVideo video =
            i < view.titleSets.size() ? view.titleSets[i] : NetdiscTitleSetVideo{};
        const VTSAccessor vts = menus.AddVTS().Current();
        vts.SetVTSNum(static_cast<int32_t>(i + 1), false);
        SetMenuDomainKeys(vts, video.menus);
        StreamAttributesEditor menuAttributes;
        SetMenuStreamCounts(vts, vtsEditor.GetMenuStreamAttributes(menuAttributes));
        vts.SetNumButtons(0, true);
        const uint32_t titleCount = vtsEditor.GetTitleCount();
        vts.SetNumTitles(static_cast<int32_t>(titleCount), false);
        for (uint32_t t = 0; t < titleCount; ++t) {
            // Title numbers are 1-based and run across all title sets; for example, sets holding 2
            // and 1 titles give titles 1, 2 and 3. SetVTSTitleNum records the set-local index t
            // against that disc-wide number.
            ++titleNumber;
            vts.SetVTSTitleNum(t, titleNumber);
            TTEditor tt;
            vtsEditor.GetTitle(t, tt);
            FillTitle(script, vtsEditor, tt, side.AddTitle().Current(), titleNumber, video.titles,
                      pgcs);
        }
    }
}

// The tree is filled completely before writing starts, so a string refused while filling leaves
// out untouched.
void WriteNetdiscDescription(const NetdiscPlanView& view, std::ostream& out) {
    AVTreeNodeRef holder(new AVTree("xml"));
    FillNetdiscXMLTree(view, *holder.AsTree());
    WriteNetdiscXML(out, *holder.AsTree());
}

}  // namespace lumora
