// The editors of a track's streams and of the audio and subpicture attribute tables.
#pragma once

#include <cstdint>
#include <string>

#include "editors/element_editor.h"
#include "schema/generated/element_bases.h"

namespace lumora {

class CAVTreeArrayAccessor;
class ButtonActionEditorArray;
class FileRef;
template <class T>
class EditorArray;

/// One stream placed on a track. A field number other than 1 means field 2.
class StreamEditor : public ElementEditor<StreamEditor, AuthorCore::StreamEditorBase> {
  public:
    using ElementEditor::ElementEditor;

    /// An editor over the element the cursor stands on; its changes are not recorded for undo.
    explicit StreamEditor(const CAVTreeArrayAccessor& streamAccessor);

    ButtonActionEditorArray& GetButtonArray(ButtonActionEditorArray& array);

    /// "MPEG Video" / "MPEG" and the like; "Unknown" / "Unkn" for other codes.
    static std::string GetStreamTypeName(int32_t code, bool shortForm);
    /// The long name of the stream's "streamType".
    std::string GetTypeName() const;
    /// Start plus play time on the program chain's timeline.
    double GetPgcRelativeEndTime() const;

    /// The closed-caption file of the field (the child is created when absent).
    FileRef GetLine21FileRef(int32_t field);
    void SetLine21FileRef(int32_t field, const FileRef& ref);
    /// Whether a video or still stream names a closed-caption file for the field; other
    /// stream types answer false without touching the children.
    bool HasLine21Data(int32_t field);
    double GetLine21Offset(int32_t field) const;
    void SetLine21Offset(int32_t field, double offset);
};

/// One entry of an audio or subpicture attribute table.
class StreamAttributeEditor
    : public ElementEditor<StreamAttributeEditor, AuthorCore::StreamAttributeEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    void GetAttribute(uint32_t& type, uint32_t& specificCode,
                      uint32_t& specificCodeExtension) const;
    void SetAttribute(uint32_t type, uint32_t specificCode, uint32_t specificCodeExtension);
};

/// The audio or subpicture attribute table of a domain: a count and its entries.
class AudioSPUAttributeEditor
    : public ElementEditor<AudioSPUAttributeEditor,
                           AuthorCore::AudioSubpictureStreamAttributeEditorBase> {
  public:
    using ElementEditor::ElementEditor;
    EditorArray<StreamAttributeEditor>& GetStreamArray(EditorArray<StreamAttributeEditor>& array);
    /// The keys of the entry at the index; "index out of range" past the end.
    void GetStreamAttribute(uint32_t index, uint32_t& type, uint32_t& specificCode,
                            uint32_t& specificCodeExtension);
    void SetStreamAttribute(uint32_t index, uint32_t type, uint32_t specificCode,
                            uint32_t specificCodeExtension);
    /// Writes "streamCount" and makes "Streams" hold exactly that many entries.
    void SetStreamCount(uint32_t count);
};

}  // namespace lumora
