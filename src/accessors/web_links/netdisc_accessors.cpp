/*
 * Defines the static keys of the web-link description elements and their defaults, then each
 * element's validity check, its SetDefaults and its array appenders. Each string key defaults to
 * "" and each integer key to 0, and SetDefaults hands a key list to
 * ElementAccessor::SetKeysToDefaults with the caller's force flag. The root's SetDefaults drives
 * the tree: with force it reaches authorinfo and discside, and discside reaches menus (with its
 * vmg) and url. Arrays (titles, vtss, pgcs, chapters, urls, stream arrays) are never defaulted;
 * their elements exist only once an Add call appends them.
 */
#include "accessors/web_links/netdisc_accessors.h"

namespace lumora::NetdiscXML {

// Keys are listed in the order of their names within each class; SetDefaults writes an
// element's keys, its own and those it shares, in the order of all their names.
const StringKey URLAccessor::kAction("action", "");
const StringKey URLAccessor::kLink("link", "");
const StringKey URLAccessor::kName("name", "");
const StringKey URLAccessor::kTarget("target", "");
const StringKey URLAccessor::kURLEndTime("urlendtime", "");
const StringKey URLAccessor::kURLStartTime("urlstarttime", "");

const StringKey AuthorInfoAccessor::kAuthor("author", "");
const StringKey AuthorInfoAccessor::kAuthorID("authorid", "");
const StringKey AuthorInfoAccessor::kDiscID("discid", "");
const StringKey AuthorInfoAccessor::kProject("project", "");
const StringKey AuthorInfoAccessor::kProjectID("projectid", "");
const StringKey AuthorInfoAccessor::kProjectVersion("projectversion", "");
const StringKey AuthorInfoAccessor::kPublisher("publisher", "");
const StringKey AuthorInfoAccessor::kPublisherID("publisherid", "");
const StringKey AuthorInfoAccessor::kToolMfg("toolmfg", "");
const StringKey AuthorInfoAccessor::kToolName("toolname", "");
const StringKey AuthorInfoAccessor::kToolTemplate("tooltemplate", "");
const StringKey AuthorInfoAccessor::kToolVersion("toolversion", "");
const StringKey AuthorInfoAccessor::kUserID("userid", "");

const StringKey DiscSideAccessor::kDiscName("discname", "");
const StringKey DiscSideAccessor::kLayerType("layertype", "");
const IntKey DiscSideAccessor::kNumTitles("numtitles", 0);
const IntKey DiscSideAccessor::kNumVTS("numvts", 0);
const IntKey DiscSideAccessor::kRegion("region", 0);
const StringKey DiscSideAccessor::kSide("side", "");
// The titles array has no default and no SetDefaults lists it; titles appear only through
// AddTitle.
const AccessorArrayKey<TitleAccessor> DiscSideAccessor::kTitles("titles");
const StringKey DiscSideAccessor::kTVSystem("tvsystem", "");
const StringKey DiscSideAccessor::kVolumeName("volumename", "");

const AccessorArrayKey<VTSAccessor> MenusAccessor::kVTSs("vtss");

// Shared by the video manager, title set and title accessors, whose SetDefaults lists repeat these
// keys among their own.
const StringKey StreamDomainAccessor::kAspect("aspect", "");
const AccessorArrayKey<AudioStreamAccessor> StreamDomainAccessor::kAudioStreams("audiostreams");
const StringKey StreamDomainAccessor::kLine21_1("line21_1", "");
const StringKey StreamDomainAccessor::kLine21_2("line21_2", "");
const IntKey StreamDomainAccessor::kNumAudio("numaudio", 0);
const IntKey StreamDomainAccessor::kNumSubpicture("numsubpicture", 0);
// In this file only TitleAccessor appends to the audio and subpicture arrays; the menu domains
// declare them and never add.
const AccessorArrayKey<SubpictureStreamAccessor> StreamDomainAccessor::kSubpictureStreams(
    "subpicturestreams");
const StringKey StreamDomainAccessor::kTV("tv", "");

// No Add method appends buttons here, and no SetDefaults lists the ButtonAccessor keys.
const AccessorArrayKey<ButtonAccessor> MenuDomainAccessor::kButtons("buttons");
const IntKey MenuDomainAccessor::kNumButtons("numbuttons", 0);

const IntKey AudioStreamAccessor::kAudioIndex("audioindex", 0);
const StringKey AudioStreamAccessor::kAudioLang("audiolang", "");
const StringKey AudioStreamAccessor::kAudioLangExt("audiolangext", "");

const StringKey ButtonAccessor::kButtonName("buttonname", "");
const IntKey ButtonAccessor::kGPRMRegister("gprmregister", 0);
const IntKey ButtonAccessor::kGPRMValue("gprmvalue", 0);

const IntKey SubpictureStreamAccessor::kSubpictureIndex("subpictureindex", 0);
const StringKey SubpictureStreamAccessor::kSubpictureLang("subpicturelang", "");
const StringKey SubpictureStreamAccessor::kSubpictureLangExt("subpicturelangext", "");

const IntKey VTSAccessor::kNumTitles("numtitles", 0);
const IntKey VTSAccessor::kVTSNum("vtsnum", 0);
// The 0 is the value used to fill the items skipped when SetVTSTitleNum writes past the end;
// VTSAccessor::SetDefaults leaves this array alone.
const AccessorComponentArrayKey<int32_t> VTSAccessor::kVTSTitleNum("vtstitlenum", 0);

const IntKey TitleAccessor::kNumAngle("numangle", 0);
const IntKey TitleAccessor::kNumPGCs("numpgcs", 0);
const AccessorArrayKey<PGCAccessor> TitleAccessor::kPGCs("pgcs");
const StringKey TitleAccessor::kTitleName("titlename", "");
const IntKey TitleAccessor::kTitleNum("titlenum", 0);
const StringKey TitleAccessor::kType("type", "");
const AccessorArrayKey<URLAccessor> TitleAccessor::kURLs("urls");

const AccessorArrayKey<ChapterAccessor> PGCAccessor::kChapters("chapters");
const IntKey PGCAccessor::kNumChapters("numchapters", 0);
const StringKey PGCAccessor::kPGCName("pgcname", "");
const IntKey PGCAccessor::kPGCNum("pgcnum", 0);
const AccessorArrayKey<URLAccessor> PGCAccessor::kURLs("urls");

const StringKey ChapterAccessor::kChapterName("chaptername", "");
const IntKey ChapterAccessor::kChapterNum("chapternum", 0);
const AccessorArrayKey<URLAccessor> ChapterAccessor::kURLs("urls");

// std::visit dereferences whichever pointer the variant holds, so each key picks
// SetKey<std::string> or SetKey<int32_t> by its own type. The list's order is the write order.
// With force clear every value equals its default, so each key is removed, which is how
// InitElement leaves a new element without keys.
void ElementAccessor::SetKeysToDefaults(std::initializer_list<AnyKey> keys, bool force) const {
    for (const AnyKey& key : keys) {
        std::visit([&](const auto* k) { SetKey(*k, k->Default(), force); }, key);
    }
}

void NetdiscXMLAccessor::CheckValid() const {
    AccessorBase::CheckValid("NetdiscXML");
}
void NetdiscXMLAccessor::SetDefaults(bool force) const {
    // Returning first matters: GetAuthorInfo and GetDiscSide go through Child, which creates
    // missing trees, so a non-forced call would otherwise add empty children.
    if (!force) return;
    GetAuthorInfo().SetDefaults(true);
    GetDiscSide().SetDefaults(true);
}

void AuthorInfoAccessor::CheckValid() const {
    AccessorBase::CheckValid("AuthorInfo");
}
void AuthorInfoAccessor::SetDefaults(bool force) const {
    SetKeysToDefaults(
        {&kAuthor, &kAuthorID, &kDiscID, &kProject, &kProjectID, &kProjectVersion, &kPublisher,
         &kPublisherID, &kToolMfg, &kToolName, &kToolTemplate, &kToolVersion, &kUserID},
        force);
}

void DiscSideAccessor::CheckValid() const {
    AccessorBase::CheckValid("DiscSide");
}
// The key lists are split around the two children so that menus and url are written at their
// places in name order between the keys.
void DiscSideAccessor::SetDefaults(bool force) const {
    SetKeysToDefaults({&kDiscName, &kLayerType}, force);
    // Guarded because GetMenus and GetURL create their child trees when absent; without force the
    // whole call only removes default-valued keys.
    if (force) GetMenus().SetDefaults(true);
    SetKeysToDefaults({&kNumTitles, &kNumVTS, &kRegion, &kSide, &kTVSystem}, force);
    if (force) GetURL().SetDefaults(true);
    SetKeysToDefaults({&kVolumeName}, force);
}
ArrayAccessor<TitleAccessor> DiscSideAccessor::AddTitle() const {
    // The element name is passed to Add exactly as written, as in every Add method of this file.
    return Add(kTitles, "GetUniqueName(title)");
}

void MenusAccessor::CheckValid() const {
    AccessorBase::CheckValid("Menus");
}
void MenusAccessor::SetDefaults(bool force) const {
    // Only the vmg child is defaulted; the menus element has no keys of its own, and any title
    // sets already in vtss keep their keys.
    if (force) GetVMG().SetDefaults(true);
}
ArrayAccessor<VTSAccessor> MenusAccessor::AddVTS() const {
    return Add(kVTSs, "GetUniqueName(vts)");
}

void VMGAccessor::CheckValid() const {
    AccessorBase::CheckValid("VMG");
}
void VMGAccessor::SetDefaults(bool force) const {
    // The same keys as a title set minus numtitles and vtsnum, since VMGAccessor adds nothing to
    // MenuDomainAccessor.
    SetKeysToDefaults(
        {&kAspect, &kLine21_1, &kLine21_2, &kNumAudio, &kNumButtons, &kNumSubpicture, &kTV}, force);
}

void VTSAccessor::CheckValid() const {
    AccessorBase::CheckValid("VTS");
}
void VTSAccessor::SetDefaults(bool force) const {
    // numbuttons comes from MenuDomainAccessor; the vtstitlenum array is absent because its items
    // are only written one index at a time.
    SetKeysToDefaults({&kAspect, &kLine21_1, &kLine21_2, &kNumAudio, &kNumButtons, &kNumSubpicture,
                       &kNumTitles, &kTV, &kVTSNum},
                      force);
}
void VTSAccessor::SetVTSTitleNum(uint32_t index, const int32_t& value) const {
    LUMORA_CHECK(mTree);
    // Unlike SetKey, this Set takes no force flag, so the item is stored whatever its value. For
    // example, index 2 on an empty array writes 0, 0 and then the value.
    kVTSTitleNum.Set(mTree, index, value);
}

void TitleAccessor::CheckValid() const {
    AccessorBase::CheckValid("Title");
}
void TitleAccessor::SetDefaults(bool force) const {
    // numbuttons is absent because TitleAccessor derives from StreamDomainAccessor, not from
    // MenuDomainAccessor.
    SetKeysToDefaults({&kAspect, &kLine21_1, &kLine21_2, &kNumAngle, &kNumAudio, &kNumPGCs,
                       &kNumSubpicture, &kTitleName, &kTitleNum, &kTV, &kType},
                      force);
}
ArrayAccessor<AudioStreamAccessor> TitleAccessor::AddAudioStream() const {
    // kAudioStreams and kSubpictureStreams are the keys inherited from StreamDomainAccessor, while
    // kURLs and kPGCs are TitleAccessor's own.
    return Add(kAudioStreams, "GetUniqueName(audiostream)");
}
ArrayAccessor<PGCAccessor> TitleAccessor::AddPGC() const {
    return Add(kPGCs, "GetUniqueName(pgc)");
}
ArrayAccessor<SubpictureStreamAccessor> TitleAccessor::AddSubpictureStream() const {
    return Add(kSubpictureStreams, "GetUniqueName(subpicturestream)");
}
ArrayAccessor<URLAccessor> TitleAccessor::AddURL() const {
    return Add(kURLs, "GetUniqueName(url)");
}

void PGCAccessor::CheckValid() const {
    AccessorBase::CheckValid("PGC");
}
void PGCAccessor::SetDefaults(bool force) const {
    // The chapters and urls arrays are left as they are; their elements are defaulted only through
    // their own accessors.
    SetKeysToDefaults({&kNumChapters, &kPGCName, &kPGCNum}, force);
}
ArrayAccessor<ChapterAccessor> PGCAccessor::AddChapter() const {
    return Add(kChapters, "GetUniqueName(chapter)");
}
ArrayAccessor<URLAccessor> PGCAccessor::AddURL() const {
    return Add(kURLs, "GetUniqueName(url)");
}

void ChapterAccessor::CheckValid() const {
    AccessorBase::CheckValid("Chapter");
}
void ChapterAccessor::SetDefaults(bool force) const {
    SetKeysToDefaults({&kChapterName, &kChapterNum}, force);
}
ArrayAccessor<URLAccessor> ChapterAccessor::AddURL() const {
    return Add(kURLs, "GetUniqueName(url)");
}

void URLAccessor::CheckValid() const {
    AccessorBase::CheckValid("URL");
}
void URLAccessor::SetDefaults(bool force) const {
    // URLAccessor serves both the disc side's single url child and every urls array element, so
    // both get the same six keys.
    SetKeysToDefaults({&kAction, &kLink, &kName, &kTarget, &kURLEndTime, &kURLStartTime}, force);
}

void AudioStreamAccessor::CheckValid() const {
    AccessorBase::CheckValid("AudioStream");
}
void AudioStreamAccessor::SetDefaults(bool force) const {
    SetKeysToDefaults({&kAudioIndex, &kAudioLang, &kAudioLangExt}, force);
}

void SubpictureStreamAccessor::CheckValid() const {
    AccessorBase::CheckValid("SubpictureStream");
}
void SubpictureStreamAccessor::SetDefaults(bool force) const {
    SetKeysToDefaults({&kSubpictureIndex, &kSubpictureLang, &kSubpictureLangExt}, force);
}

}  // namespace lumora::NetdiscXML
