/*
 * Writes a description tree as the dvdvideo document in a fixed element order. Each helper looks
 * up children by name and skips absent ones, although the pgcs, chapters and vtss wrappers are
 * always written. The nesting depth lives in the context's mLevel. Nested raises it for a scope
 * and lowers it on exit, also when an exception unwinds, so each body indents one level below its
 * opening line. WriteNetdiscXML checks the four required elements before any output and checks the
 * stream once, after the last line.
 */
#include "accessors/web_links/netdisc_xml_writer.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "files/model/mofs_codes.h"
#include "runtime/errors.h"

namespace lumora {

namespace NetdiscXMLWriting {

namespace {

// One level deeper for as long as it lives.
class Nested {
  public:
    // Copying is deleted so that no copy can lower the level a second time.
    explicit Nested(osContext& context) : context_(context) { ++context_.mLevel; }
    ~Nested() { --context_.mLevel; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

  private:
    osContext& context_;
};

// The text goes out as given, so callers pass only fixed markup or numbers; tree values go through
// the AVTreeToXML writers.
void Line(osContext& context, std::string_view text) {
    AVTreeToXML::WriteIndent(context);
    context.mStream << text << '\n';
}

const AVTree* ChildTree(const AVTree& element, std::string_view name) {
    return AsTree(element.FindChild(name));
}

// Throws std::runtime_error, unlike the domain errors thrown when the tree is filled.
const AVTree& RequireChildTree(const AVTree& element, std::string_view name) {
    const AVTree* child = ChildTree(element, name);
    if (child == nullptr) {
        throw std::runtime_error("The web-link description has no \"" + std::string(name) +
                                 "\" element.");
    }
    return *child;
}

const AVTreeArray* ChildArray(const AVTree& element, std::string_view name) {
    return AsArray(element.FindChild(name));
}

// Calls write for every tree element of the named array, if there is one.
template <class Write>
void ForEachElement(const AVTree& element, std::string_view array, Write write) {
    const AVTreeArray* items = ChildArray(element, array);
    if (items == nullptr) return;
    for (size_t i = 0; i < items->Count(); ++i) {
        if (const AVTree* item = AsTree(items->ChildAt(i))) write(*item);
    }
}

// "<name" with the attributes present, then ">" or "/>".
void OpenTag(const AVTree& element, std::string_view name,
             std::initializer_list<std::string_view> attributes, osContext& context,
             std::string_view close = ">") {
    // Attributes the element lacks are left out. Passing "/>" as close makes the tag an empty
    // element, as WriteURL does.
    AVTreeToXML::WriteIndent(context);
    context.mStream << '<' << name;
    for (std::string_view attribute : attributes) {
        WriteChildAttribute(element, attribute, context);
    }
    context.mStream << close << '\n';
}

// The whole block is left out when the array is missing. The first name in values is written as a
// value element and the rest as text elements, so values must not be empty.
void WriteStreams(const AVTree& title, std::string_view array, std::string_view item,
                  std::initializer_list<std::string_view> values, osContext& context) {
    if (ChildArray(title, array) == nullptr) return;
    Line(context, "<" + std::string(array) + ">");
    {
        Nested streams(context);
        ForEachElement(title, array, [&](const AVTree& stream) {
            Line(context, "<" + std::string(item) + ">");
            {
                Nested keys(context);
                auto value = values.begin();
                WriteChildElement(stream, *value++, context);
                for (; value != values.end(); ++value)
                    WriteChildTextElement(stream, *value, context);
            }
            Line(context, "</" + std::string(item) + ">");
        });
    }
    Line(context, "</" + std::string(array) + ">");
}

}  // namespace

void WriteChildTextElement(const AVTree& element, std::string_view name, osContext& context) {
    if (const AVTreeNode* child = element.FindChild(name)) {
        AVTreeToXML::WriteTextElement(*child, context);
    }
}

void WriteChildAttribute(const AVTree& element, std::string_view name, osContext& context) {
    if (const AVTreeNode* child = element.FindChild(name)) {
        AVTreeToXML::WriteAttribute(*child, context);
    }
}

void WriteChildElement(const AVTree& element, std::string_view name, osContext& context) {
    if (const AVTreeNode* child = element.FindChild(name)) {
        AVTreeToXML::WriteElement(*child, context);
    }
}

// Writes nothing for a null link or for an "action" that is missing, not a string, or empty. Each
// of the six attributes is optional.
void WriteURL(const AVTree* link, osContext& context) {
    if (link == nullptr) return;
    const AVTreeNode* action = link->FindChild("action");
    if (action == nullptr || action->NodeType() != tString || action->GetString().empty()) return;
    OpenTag(*link, "url", {"action", "target", "name", "link", "urlstarttime", "urlendtime"},
            context, "/>");
}

void WriteURLs(const AVTree& element, osContext& context) {
    ForEachElement(element, "urls", [&](const AVTree& link) { WriteURL(&link, context); });
}

// Only the empty pair is written; button entries in the array are not written.
void WriteButtons(const AVTree& element, osContext& context) {
    if (ChildArray(element, "buttons") == nullptr) return;
    Line(context, "<buttons>");
    Line(context, "</buttons>");
}

void WriteVTSs(const AVTree& menus, osContext& context) {
    Line(context, "<vtss>");
    {
        Nested sets(context);
        ForEachElement(menus, "vtss", [&](const AVTree& vts) {
            OpenTag(vts, "vts",
                    {"numtitles", "numaudio", "numsubpicture", "numbuttons", "tv", "aspect",
                     "line21_1", "line21_2"},
                    context);
            {
                Nested body(context);
                WriteChildElement(vts, "vtsnum", context);
                // Each item of "vtstitlenum" is read as an integer and written as its own element.
                if (const AVTreeArray* numbers = ChildArray(vts, "vtstitlenum")) {
                    for (size_t i = 0; i < numbers->Count(); ++i) {
                        Line(context, "<vtstitlenum>" +
                                          std::to_string(numbers->ChildAt(i)->GetInt()) +
                                          "</vtstitlenum>");
                    }
                }
                WriteButtons(vts, context);
            }
            Line(context, "</vts>");
        });
    }
    Line(context, "</vtss>");
}

void WriteAudioStreams(const AVTree& title, osContext& context) {
    WriteStreams(title, "audiostreams", "audiostream", {"audioindex", "audiolang", "audiolangext"},
                 context);
}

void WriteSubpictureStreams(const AVTree& title, osContext& context) {
    WriteStreams(title, "subpicturestreams", "subpicturestream",
                 {"subpictureindex", "subpicturelang", "subpicturelangext"}, context);
}

// Inside each chapter, the number comes before the name, and the name before the chapter's links.
void WriteChapters(const AVTree& pgc, osContext& context) {
    Line(context, "<chapters>");
    {
        Nested chapters(context);
        ForEachElement(pgc, "chapters", [&](const AVTree& chapter) {
            Line(context, "<chapter>");
            {
                Nested body(context);
                WriteChildElement(chapter, "chapternum", context);
                WriteChildTextElement(chapter, "chaptername", context);
                WriteURLs(chapter, context);
            }
            Line(context, "</chapter>");
        });
    }
    Line(context, "</chapters>");
}

// Inside each chain, the order is number, name, the chain's links, then its chapters.
void WritePGCs(const AVTree& title, osContext& context) {
    Line(context, "<pgcs>");
    {
        Nested pgcs(context);
        ForEachElement(title, "pgcs", [&](const AVTree& pgc) {
            OpenTag(pgc, "pgc", {"numchapters"}, context);
            {
                Nested body(context);
                WriteChildElement(pgc, "pgcnum", context);
                WriteChildTextElement(pgc, "pgcname", context);
                WriteURLs(pgc, context);
                WriteChapters(pgc, context);
            }
            Line(context, "</pgc>");
        });
    }
    Line(context, "</pgcs>");
}

// Inside each title, the order is number, name, title links, audio streams, subpicture streams,
// then chains.
void WriteTitles(const AVTree& discSide, osContext& context) {
    Line(context, "<titles>");
    {
        Nested titles(context);
        ForEachElement(discSide, "titles", [&](const AVTree& title) {
            OpenTag(title, "title",
                    {"type", "numpgcs", "numangle", "numaudio", "numsubpicture", "tv", "aspect",
                     "line21_1", "line21_2"},
                    context);
            {
                Nested body(context);
                WriteChildElement(title, "titlenum", context);
                WriteChildTextElement(title, "titlename", context);
                WriteURLs(title, context);
                WriteAudioStreams(title, context);
                WriteSubpictureStreams(title, context);
                WritePGCs(title, context);
            }
            Line(context, "</title>");
        });
    }
    Line(context, "</titles>");
}

}  // namespace NetdiscXMLWriting

// All four required elements are looked up before the first line, so a missing one throws
// std::runtime_error with nothing written.
void WriteNetdiscXML(std::ostream& out, const AVTree& tree) {
    using namespace NetdiscXMLWriting;
    const AVTree& author = RequireChildTree(tree, "authorinfo");
    const AVTree& side = RequireChildTree(tree, "discside");
    const AVTree& menus = RequireChildTree(side, "menus");
    const AVTree& vmg = RequireChildTree(menus, "vmg");

    osContext context(out);
    Line(context, "<?xml version=\"1.0\"?>");
    Line(context, "<!DOCTYPE dvdvideo SYSTEM \"" + std::string(kNetdiscDTDFileName) + "\">");
    Line(context, "<dvdvideo>");
    {
        Nested document(context);
        Line(context, "<authorinfo>");
        {
            Nested keys(context);
            // The author keys are written in this fixed order, skipping any the tree lacks.
            for (std::string_view key :
                 {"toolmfg", "toolname", "toolversion", "tooltemplate", "publisher", "publisherid",
                  "author", "authorid", "project", "projectid", "projectversion", "userid",
                  "discid"}) {
                WriteChildTextElement(author, key, context);
            }
        }
        Line(context, "</authorinfo>");
        OpenTag(side, "discside", {"numtitles", "numvts", "tvsystem", "layertype", "region"},
                context);
        {
            Nested body(context);
            for (std::string_view key : {"volumename", "side", "discname"}) {
                WriteChildTextElement(side, key, context);
            }
            // The disc side's own link is optional; WriteURL accepts a null tree.
            WriteURL(ChildTree(side, "url"), context);
            Line(context, "<menus>");
            {
                Nested managers(context);
                OpenTag(vmg, "vmg",
                        {"numaudio", "numsubpicture", "numbuttons", "tv", "aspect", "line21_1",
                         "line21_2"},
                        context);
                {
                    Nested buttons(context);
                    WriteButtons(vmg, context);
                }
                Line(context, "</vmg>");
                WriteVTSs(menus, context);
            }
            Line(context, "</menus>");
            WriteTitles(side, context);
        }
        Line(context, "</discside>");
    }
    Line(context, "</dvdvideo>");
    // Stream failure is checked only after the flush. Earlier lines may already be in the stream
    // when the error is raised.
    out.flush();
    if (!out) {
        throw BR_X(kDomainMF, mofs::kDiskWriteError,
                   "The web-link description could not be written completely.");
    }
}

}  // namespace lumora
