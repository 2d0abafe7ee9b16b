// The web-link description before it is written: an AVTree whose elements are viewed by one
// accessor class each. Key, child and array names reappear as XML element and attribute names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "tree/accessor.h"
#include "tree/array_accessor.h"

namespace lumora::NetdiscXML {

using StringKey = AccessorComponentKey<std::string>;
using IntKey = AccessorComponentKey<int32_t>;
/// One key of an element, in the order SetDefaults writes them.
using AnyKey = std::variant<const StringKey*, const IntKey*>;

/// Base of the element accessors: the key setter with its force flag, single children made on
/// demand and elements appended to arrays, all carrying this accessor's context.
class ElementAccessor : public AccessorBase {
  public:
    using AccessorBase::AccessorBase;

  protected:
    /// Stores the value; with force clear a value equal to the key's default removes the key.
    template <class T>
    void SetKey(const AccessorComponentKey<T>& key, const T& value, bool force) const {
        LUMORA_CHECK(mTree);
        key.Set(mTree, value, force);
    }
    /// Sets every key to its default with the force flag, in the given order.
    void SetKeysToDefaults(std::initializer_list<AnyKey> keys, bool force) const;
    /// An accessor on the named child tree, created empty when absent.
    template <class A>
    A Child(std::string_view name) const {
        LUMORA_CHECK(mTree);
        return A(mTree->GetOrAddTree(name), mContext);
    }
    /// Appends a new element of the given name to the keyed array (created when absent); the
    /// cursor stands on the new element, which InitElement has left without keys.
    template <class A>
    ArrayAccessor<A> Add(const AccessorArrayKey<A>& key, std::string_view elementName) const {
        LUMORA_CHECK(mTree);
        return key.Append(mTree, elementName, mContext);
    }
};

class AudioStreamAccessor;
class ButtonAccessor;
class ChapterAccessor;
class PGCAccessor;
class SubpictureStreamAccessor;
class TitleAccessor;
class URLAccessor;
class VTSAccessor;

/// A web link: the disc side's "url" or an element of a "urls" array.
class URLAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetAction(const std::string& v, bool force) const { SetKey(kAction, v, force); }
    void SetLink(const std::string& v, bool force) const { SetKey(kLink, v, force); }
    void SetName(const std::string& v, bool force) const { SetKey(kName, v, force); }
    void SetTarget(const std::string& v, bool force) const { SetKey(kTarget, v, force); }
    void SetURLEndTime(const std::string& v, bool force) const { SetKey(kURLEndTime, v, force); }
    void SetURLStartTime(const std::string& v, bool force) const {
        SetKey(kURLStartTime, v, force);
    }

    static const StringKey kAction, kLink, kName, kTarget, kURLEndTime, kURLStartTime;
};

/// "authorinfo": who made the disc and with which tool.
class AuthorInfoAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;

    void SetAuthor(const std::string& v, bool force) const { SetKey(kAuthor, v, force); }
    void SetAuthorID(const std::string& v, bool force) const { SetKey(kAuthorID, v, force); }
    void SetDiscID(const std::string& v, bool force) const { SetKey(kDiscID, v, force); }
    void SetProject(const std::string& v, bool force) const { SetKey(kProject, v, force); }
    void SetProjectID(const std::string& v, bool force) const { SetKey(kProjectID, v, force); }
    void SetProjectVersion(const std::string& v, bool force) const {
        SetKey(kProjectVersion, v, force);
    }
    void SetPublisher(const std::string& v, bool force) const { SetKey(kPublisher, v, force); }
    void SetPublisherID(const std::string& v, bool force) const { SetKey(kPublisherID, v, force); }
    void SetToolMfg(const std::string& v, bool force) const { SetKey(kToolMfg, v, force); }
    void SetToolName(const std::string& v, bool force) const { SetKey(kToolName, v, force); }
    void SetToolTemplate(const std::string& v, bool force) const {
        SetKey(kToolTemplate, v, force);
    }
    void SetToolVersion(const std::string& v, bool force) const { SetKey(kToolVersion, v, force); }
    void SetUserID(const std::string& v, bool force) const { SetKey(kUserID, v, force); }

    static const StringKey kAuthor, kAuthorID, kDiscID, kProject, kProjectID, kProjectVersion,
        kPublisher, kPublisherID, kToolMfg, kToolName, kToolTemplate, kToolVersion, kUserID;
};

/// An element of "audiostreams".
class AudioStreamAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetAudioIndex(const int32_t& v, bool force) const { SetKey(kAudioIndex, v, force); }
    void SetAudioLang(const std::string& v, bool force) const { SetKey(kAudioLang, v, force); }
    void SetAudioLangExt(const std::string& v, bool force) const {
        SetKey(kAudioLangExt, v, force);
    }

    static const IntKey kAudioIndex;
    static const StringKey kAudioLang, kAudioLangExt;
};

/// An element of "subpicturestreams".
class SubpictureStreamAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetSubpictureIndex(const int32_t& v, bool force) const {
        SetKey(kSubpictureIndex, v, force);
    }
    void SetSubpictureLang(const std::string& v, bool force) const {
        SetKey(kSubpictureLang, v, force);
    }
    void SetSubpictureLangExt(const std::string& v, bool force) const {
        SetKey(kSubpictureLangExt, v, force);
    }

    static const IntKey kSubpictureIndex;
    static const StringKey kSubpictureLang, kSubpictureLangExt;
};

/// An element of "buttons": its keys are declared; nothing in the engine writes them.
class ButtonAccessor {
  public:
    static const StringKey kButtonName;
    static const IntKey kGPRMRegister, kGPRMValue;
};

/// The keys a video manager, a title set and a title share: the domain's video and the
/// number of its audio and subpicture streams.
class StreamDomainAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;

    void SetAspect(const std::string& v, bool force) const { SetKey(kAspect, v, force); }
    void SetLine21_1(const std::string& v, bool force) const { SetKey(kLine21_1, v, force); }
    void SetLine21_2(const std::string& v, bool force) const { SetKey(kLine21_2, v, force); }
    void SetNumAudio(const int32_t& v, bool force) const { SetKey(kNumAudio, v, force); }
    void SetNumSubpicture(const int32_t& v, bool force) const { SetKey(kNumSubpicture, v, force); }
    void SetTV(const std::string& v, bool force) const { SetKey(kTV, v, force); }

    static const StringKey kAspect, kLine21_1, kLine21_2, kTV;
    static const IntKey kNumAudio, kNumSubpicture;
    static const AccessorArrayKey<AudioStreamAccessor> kAudioStreams;
    static const AccessorArrayKey<SubpictureStreamAccessor> kSubpictureStreams;
};

/// The menus of the video manager or of a title set, which also count their buttons.
class MenuDomainAccessor : public StreamDomainAccessor {
  public:
    using StreamDomainAccessor::StreamDomainAccessor;

    void SetNumButtons(const int32_t& v, bool force) const { SetKey(kNumButtons, v, force); }

    static const IntKey kNumButtons;
    static const AccessorArrayKey<ButtonAccessor> kButtons;
};

/// "vmg": the video manager's menus.
class VMGAccessor : public MenuDomainAccessor {
  public:
    using MenuDomainAccessor::MenuDomainAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
};

/// An element of "vtss": one title set's menus and the disc-wide numbers of its titles.
class VTSAccessor : public MenuDomainAccessor {
  public:
    using MenuDomainAccessor::MenuDomainAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetNumTitles(const int32_t& v, bool force) const { SetKey(kNumTitles, v, force); }
    void SetVTSNum(const int32_t& v, bool force) const { SetKey(kVTSNum, v, force); }
    /// Sets item index of "vtstitlenum", appending zeros up to it.
    void SetVTSTitleNum(uint32_t index, const int32_t& value) const;

    static const IntKey kNumTitles, kVTSNum;
    static const AccessorComponentArrayKey<int32_t> kVTSTitleNum;
};

/// An element of "chapters": one part of title.
class ChapterAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetChapterName(const std::string& v, bool force) const { SetKey(kChapterName, v, force); }
    void SetChapterNum(const int32_t& v, bool force) const { SetKey(kChapterNum, v, force); }
    ArrayAccessor<URLAccessor> AddURL() const;

    static const StringKey kChapterName;
    static const IntKey kChapterNum;
    static const AccessorArrayKey<URLAccessor> kURLs;
};

/// An element of "pgcs": a program chain of a title with its chapters.
class PGCAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetNumChapters(const int32_t& v, bool force) const { SetKey(kNumChapters, v, force); }
    void SetPGCName(const std::string& v, bool force) const { SetKey(kPGCName, v, force); }
    void SetPGCNum(const int32_t& v, bool force) const { SetKey(kPGCNum, v, force); }
    ArrayAccessor<ChapterAccessor> AddChapter() const;
    ArrayAccessor<URLAccessor> AddURL() const;

    static const IntKey kNumChapters, kPGCNum;
    static const StringKey kPGCName;
    static const AccessorArrayKey<ChapterAccessor> kChapters;
    static const AccessorArrayKey<URLAccessor> kURLs;
};

/// An element of "titles".
class TitleAccessor : public StreamDomainAccessor {
  public:
    using StreamDomainAccessor::StreamDomainAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;
    void InitElement() const { SetDefaults(false); }

    void SetNumAngle(const int32_t& v, bool force) const { SetKey(kNumAngle, v, force); }
    void SetNumPGCs(const int32_t& v, bool force) const { SetKey(kNumPGCs, v, force); }
    void SetTitleName(const std::string& v, bool force) const { SetKey(kTitleName, v, force); }
    void SetTitleNum(const int32_t& v, bool force) const { SetKey(kTitleNum, v, force); }
    void SetType(const std::string& v, bool force) const { SetKey(kType, v, force); }
    ArrayAccessor<AudioStreamAccessor> AddAudioStream() const;
    ArrayAccessor<PGCAccessor> AddPGC() const;
    ArrayAccessor<SubpictureStreamAccessor> AddSubpictureStream() const;
    ArrayAccessor<URLAccessor> AddURL() const;

    static const StringKey kTitleName, kType;
    static const IntKey kNumAngle, kNumPGCs, kTitleNum;
    static const AccessorArrayKey<PGCAccessor> kPGCs;
    static const AccessorArrayKey<URLAccessor> kURLs;
};

/// "menus": the video manager and the title sets.
class MenusAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;

    VMGAccessor GetVMG() const { return Child<VMGAccessor>("vmg"); }
    ArrayAccessor<VTSAccessor> AddVTS() const;

    static const AccessorArrayKey<VTSAccessor> kVTSs;
};

/// "discside": one side of the disc with its menus, titles and web link.
class DiscSideAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    void SetDefaults(bool force) const;

    void SetDiscName(const std::string& v, bool force) const { SetKey(kDiscName, v, force); }
    void SetLayerType(const std::string& v, bool force) const { SetKey(kLayerType, v, force); }
    void SetNumTitles(const int32_t& v, bool force) const { SetKey(kNumTitles, v, force); }
    void SetNumVTS(const int32_t& v, bool force) const { SetKey(kNumVTS, v, force); }
    void SetRegion(const int32_t& v, bool force) const { SetKey(kRegion, v, force); }
    void SetSide(const std::string& v, bool force) const { SetKey(kSide, v, force); }
    void SetTVSystem(const std::string& v, bool force) const { SetKey(kTVSystem, v, force); }
    void SetVolumeName(const std::string& v, bool force) const { SetKey(kVolumeName, v, force); }
    MenusAccessor GetMenus() const { return Child<MenusAccessor>("menus"); }
    URLAccessor GetURL() const { return Child<URLAccessor>("url"); }
    ArrayAccessor<TitleAccessor> AddTitle() const;

    static const StringKey kDiscName, kLayerType, kSide, kTVSystem, kVolumeName;
    static const IntKey kNumTitles, kNumVTS, kRegion;
    static const AccessorArrayKey<TitleAccessor> kTitles;
};

/// The root of the description tree.
class NetdiscXMLAccessor : public ElementAccessor {
  public:
    using ElementAccessor::ElementAccessor;
    void CheckValid() const override;
    /// With force set, gives the author information and the disc side (with its menus, video
    /// manager and web link) every key at its default; with force clear it does nothing.
    void SetDefaults(bool force) const;

    AuthorInfoAccessor GetAuthorInfo() const { return Child<AuthorInfoAccessor>("authorinfo"); }
    DiscSideAccessor GetDiscSide() const { return Child<DiscSideAccessor>("discside"); }
};

/// The current element of each array as its element accessor.
inline TitleAccessor MakeTitleAccessor(const ArrayAccessor<TitleAccessor>& a) {
    return a.Current();
}
inline VTSAccessor MakeVTSAccessor(const ArrayAccessor<VTSAccessor>& a) {
    return a.Current();
}
inline AudioStreamAccessor MakeAudioStreamAccessor(const ArrayAccessor<AudioStreamAccessor>& a) {
    return a.Current();
}
inline SubpictureStreamAccessor MakeSubpictureStreamAccessor(
    const ArrayAccessor<SubpictureStreamAccessor>& a) {
    return a.Current();
}
inline PGCAccessor MakePGCAccessor(const ArrayAccessor<PGCAccessor>& a) {
    return a.Current();
}
inline URLAccessor MakeURLAccessor(const ArrayAccessor<URLAccessor>& a) {
    return a.Current();
}
inline ChapterAccessor MakeChapterAccessor(const ArrayAccessor<ChapterAccessor>& a) {
    return a.Current();
}

}  // namespace lumora::NetdiscXML
