// A volume folder that libdvdread opens, and its logger, for the tests that let it judge our
// information files.
#pragma once

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_types.h>

#include <array>
#include <cstdarg>
#include <filesystem>
#include <string>

#include "records/bsp_atom.h"
#include "records/byte_stream.h"

namespace lumora::testing {

/// Makes an empty volume folder `name` with "VIDEO_TS" in the test's temporary folder.
std::filesystem::path FreshVolume(const char* name);

/// Writes what sink holds as "<stem>.IFO" and its backup "<stem>.BUP" in the volume's VIDEO_TS.
void WriteInformationFile(const std::filesystem::path& volume, const std::string& stem,
                          const MemorySink& sink);

/// A libdvdread logger callback that appends the failed checks it reports to a std::string
/// (its other messages are about devices and encryption).
void CollectComplaint(void* collected, dvd_logger_level_t, const char* format, va_list args);

/// Expects libdvdread to read every table of an opened video manager: the first-play chain,
/// title search pointers, menu units, title set attributes, cell and VOBU address maps.
void ExpectManagerTablesRead(ifo_handle_t* ifo);

/// Expects libdvdread to read every table of an opened title set: parts of titles, chains,
/// menu units, time maps and the menu and title cell and VOBU address maps.
void ExpectTitleSetTablesRead(ifo_handle_t* ifo);

/// Stores a 12-character identifier such as "DVDVIDEO-VMG".
void Stamp(std::array<BSPAtom, 12>& field, const char* text);

}  // namespace lumora::testing
