/*
 * A process-wide table of file-type rows keyed by number and guarded by one mutex. Each accessor
 * takes the lock, looks up a row and returns a copy.
 */
#include "files/choosers/file_type_table.h"

#include <map>
#include <mutex>

namespace lumora {
namespace {

// Packs four characters into a Mac type, the first character in the top byte.
constexpr uint32_t fourChars(const char (&text)[5]) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

struct Table {
    std::mutex lock;
    std::map<uint32_t, FileTypeRow> rows{
        {0, {"All Video Files", "*.mpg;*.mpeg;*.m2v;*.avi;*.qt;*.mov", fourChars("ABCD")}},
        {1, {"MPEG Files", "*.mpg;*.mpeg;*.m1v;*.m2v", fourChars("MPEG")}},
        {2, {"AVI Files", "*.avi", fourChars("AVIF")}},
        {3, {"Quicktime Files", "*.mov;*.qt", fourChars("QTIM")}},
        {4, {"Mpeg 1 Files", "*.mpg;*.mpeg;*.m1v", fourChars("MPG1")}},
        {5, {"Audio Files", "*.wav;*.aiff;*.au", fourChars("AUDI")}},
        {6, {"WAV Files", "*.wav", fourChars("WAV ")}},
        {7, {"AIFF Files", "*.aiff", fourChars("AIFF")}},
        {8, {"AU Files", "*.au", fourChars("AUAF")}},
        {9,
         {"Image Files", "*.gif;*.tif;*.tiff;*.tif;*.jpg;*.jpeg;*.bmp;*.pict;*.tga",
          fourChars("PICT")}},
        {10, {"GIF Files", "*.gif", fourChars("GIFI")}},
        {11, {"JPEG Files", "*.jpg;*.jpeg", fourChars("JPEG")}},
        {12, {"BMP Files", "*.bmp", fourChars("BMP ")}},
        {13, {"PICT Files", "*.pict", fourChars("PICT")}},
        {14, {"TIFF Files", "*.tif;*.tiff", fourChars("TIFF")}},
        {15, {"Targa Files", "*.tga", fourChars("TGA ")}},
        {16, {"Authoring Scripts", "*.as", fourChars("DVAS")}},
        {17, {"Asset File", "*.asf", fourChars("ASST")}},
    };
};

// The function-local static builds the table on first use.
Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

FileTypeRow FileTypeRowOf(uint32_t number) {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // operator[] inserts a default row for an unknown number. Lookups can therefore grow the table
    // and change FileTypeRowCount. The new row has an empty description and pattern, and the Mac
    // type 0x20202020 that FileTypeRow sets by default.
    return t.rows[number];
}

std::string FileTypeDescription(uint32_t number) {
    return FileTypeRowOf(number).description;
}

std::string FileTypePattern(uint32_t number) {
    return FileTypeRowOf(number).pattern;
}

uint32_t FileTypeMacType(uint32_t number) {
    return FileTypeRowOf(number).macType;
}

// The count includes any rows that lookups of unknown numbers have added.
std::size_t FileTypeRowCount() {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.rows.size();
}

}  // namespace lumora
