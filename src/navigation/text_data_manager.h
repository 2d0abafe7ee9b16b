// Fills the video manager's text data manager from the script's "TextData" language units.
#pragma once

namespace lumora {

class VMGEditor;
class VMGI;

/// Creates and fills the record's text data manager when the VMG element's "hasTextDataManager"
/// is true: the identifier from "id", one language unit per "TextData" element with its item
/// search pointers and text bytes, and each unit's start offset. Leaves the table absent
/// otherwise. Refuses, before anything is written, an "id" longer than 12 bytes and a unit with
/// more than 99 items of code 2, an item code past 8 bits or more bytes than its 16-bit offsets
/// reach; the message names the unit.
void FillTextDataManager(VMGI& vmgi, VMGEditor& vmg);

}  // namespace lumora
