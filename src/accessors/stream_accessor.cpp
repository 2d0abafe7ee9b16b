/*
 * Reads and writes the fields of the current stream element, and each call resolves the element
 * through RequireTree on mTree. InitElement gives every scalar field its default, and the getters
 * read those fields back with Get. The "buttons" array is not made there but by SetButtons, which
 * replaces its content with a copy of another cursor's array. Each time setter passes its value
 * through RequireFiniteValue before writing.
 */
#include "accessors/stream_accessor.h"

#include "accessors/accessor_support.h"
#include "tree/node_ref.h"

namespace lumora {

namespace {
constexpr const char* kButtonsName = "buttons";
}  // namespace

CStreamArrayAccessor::~CStreamArrayAccessor() = default;

AVTree* CStreamArrayAccessor::Element() const {
    return RequireTree(mTree);
}

// Only the scalar fields are written, so a stream made here has no "buttons" until SetButtons
// runs.
void CStreamArrayAccessor::InitElement() {
    AVTree* stream = Element();
    stream->SetString("sfReference", "");
    stream->SetInt("streamID", 0);
    stream->SetInt("streamType", 0);
    stream->SetString("streamName", "");
    stream->SetDouble("streamDuration", 0.0);
    stream->SetDouble("pgcRelativeStartTime", 0.0);
    stream->SetDouble("pgcRelativePlayTime", 0.0);
    stream->SetDouble("esRelativeStart", 0.0);
    stream->SetDouble("streamStart", 0.0);
    stream->SetBool("dropFrame", false);
    stream->SetBool("dirty", false);
}

std::string CStreamArrayAccessor::GetSfReference() const {
    return Element()->Get("sfReference")->GetString();
}

void CStreamArrayAccessor::SetSfReference(std::string_view sfID) {
    Element()->SetString("sfReference", sfID);
}

int32_t CStreamArrayAccessor::GetStreamID() const {
    return Element()->Get("streamID")->GetInt();
}

void CStreamArrayAccessor::SetStreamID(int32_t id) {
    Element()->SetInt("streamID", id);
}

void CStreamArrayAccessor::SetStreamType(int32_t type) {
    Element()->SetInt("streamType", type);
}

void CStreamArrayAccessor::SetStreamName(std::string_view name) {
    Element()->SetString("streamName", name);
}

double CStreamArrayAccessor::GetStreamDuration() const {
    return Element()->Get("streamDuration")->GetDouble();
}

void CStreamArrayAccessor::SetStreamDuration(double seconds) {
    // The check runs before the write, so a value it refuses leaves the stored duration as it was.
    RequireFiniteValue("streamDuration", seconds);
    Element()->SetDouble("streamDuration", seconds);
}

double CStreamArrayAccessor::GetPgcRelativeStartTime() const {
    return Element()->Get("pgcRelativeStartTime")->GetDouble();
}

void CStreamArrayAccessor::SetPgcRelativeStartTime(double seconds) {
    RequireFiniteValue("pgcRelativeStartTime", seconds);
    Element()->SetDouble("pgcRelativeStartTime", seconds);
}

double CStreamArrayAccessor::GetPgcRelativePlayTime() const {
    return Element()->Get("pgcRelativePlayTime")->GetDouble();
}

void CStreamArrayAccessor::SetPgcRelativePlayTime(double seconds) {
    RequireFiniteValue("pgcRelativePlayTime", seconds);
    Element()->SetDouble("pgcRelativePlayTime", seconds);
}

double CStreamArrayAccessor::GetEsRelativeStart() const {
    return Element()->Get("esRelativeStart")->GetDouble();
}

void CStreamArrayAccessor::SetEsRelativeStart(double seconds) {
    RequireFiniteValue("esRelativeStart", seconds);
    Element()->SetDouble("esRelativeStart", seconds);
}

void CStreamArrayAccessor::SetStreamStart(double seconds) {
    RequireFiniteValue("streamStart", seconds);
    Element()->SetDouble("streamStart", seconds);
}

void CStreamArrayAccessor::SetDropFrame(bool value) {
    Element()->SetBool("dropFrame", value);
}

void CStreamArrayAccessor::SetDirty(bool value) {
    Element()->SetBool("dirty", value);
}

void CStreamArrayAccessor::SetButtons(const CAVTreeArrayAccessor& buttons) {
    // GetOrAddArray returns the existing "buttons" array or a new one, so the target exists before
    // the copy is assigned.
    AVTreeArray* target = Element()->GetOrAddArray(kButtonsName);
    // The copy is made aside and named first: the source may lie inside the target.
    const AVTreeArray* source = buttons.GetArray();
    // A cursor on no array yields a new empty array, so the stream's buttons are then assigned
    // from an empty array rather than left as they were.
    AVTreeNodeRef copy(source != nullptr ? source->Clone() : new AVTreeArray(kButtonsName));
    // The clone carries the source array's own name, which may differ; renaming keeps the stored
    // array named "buttons".
    copy->SetName(kButtonsName);
    target->Assign(*copy);
}

}  // namespace lumora
