#!/usr/bin/env python3
"""Independent reader of DVD-Audio information files.

Reads AUDIO_TS.IFO, AUDIO_PP.IFO, ATS_01_0.IFO and AUDIO_SV.IFO from the folder given on the
command line using only the published table layouts, and checks their counts, start addresses,
end addresses and zero padding. Prints "<file>: ok" for each good file and a line per fault;
exits with 1 when any check fails.
"""

import struct
import sys
from pathlib import Path

SECTOR = 2048
faults = []


def fault(name, text):
    faults.append(f"{name}: {text}")


def u8(data, at):
    return data[at]


def u16(data, at):
    return struct.unpack_from(">H", data, at)[0]


def u32(data, at):
    return struct.unpack_from(">I", data, at)[0]


def zeros(name, data, start, end, what):
    """Every byte of data[start:end] must be zero."""
    for at in range(start, end):
        if data[at] != 0:
            fault(name, f"byte {at} in the zero fill after {what} is {data[at]:#04x}")
            return


def block_end(offset, block=SECTOR):
    return -(-offset // block) * block


def program_chain_size(data, pgc):
    """The bytes of a DVD program chain: 236 bytes of general information, then its tables,
    the last of which present ends the program chain."""
    programs, cells = data[pgc + 2] & 0x7F, data[pgc + 3]
    commands, program_map, playback, positions = (u16(data, pgc + at) for at in (228, 230, 232, 234))
    if positions:
        return positions + 4 * cells
    if playback:
        return playback + 24 * cells
    if program_map:
        return program_map + programs + (programs & 1)
    if commands:
        return commands + u16(data, pgc + commands + 6) + 1
    return 236


def check_audio_manager(name, data):
    if len(data) % SECTOR != 0 or len(data) < 3 * SECTOR:
        fault(name, f"size {len(data)} is not a whole number of sectors past the tables")
        return
    if data[0:12] != b"DVDAUDIO-AMG":
        fault(name, f"identifier {data[0:12]!r}")
    if u32(data, 28) != len(data) // SECTOR - 1:
        fault(name, f"AMGI_EA {u32(data, 28)} for {len(data)} bytes")
    if u32(data, 128) != 2047:
        fault(name, f"AMGI_MAT_EA {u32(data, 128)}")

    tables = []  # (start byte, end byte exclusive, what)
    tables.append((0, 2048, "AMGI_MAT"))
    titles = None
    for field, what in ((196, "ATT_SRPT"), (200, "AOTT_SRPT")):
        start = u32(data, field) * SECTOR
        if start == 0 or start + 4 > len(data):
            fault(name, f"{what} start sector {u32(data, field)}")
            return
        count, end = u16(data, start), u16(data, start + 2)
        if end != 3 + 14 * count:
            fault(name, f"{what}: end address {end} for {count} pointers")
        if titles is not None and count != titles:
            fault(name, f"{what}: {count} pointers for {titles} audio titles")
        titles = count
        tables.append((start, start + 4 + 14 * count, what))
    if u32(data, 200) != u32(data, 196) + block_end(4 + 14 * titles) // SECTOR:
        fault(name, "AOTT_SRPT does not follow ATT_SRPT")

    menu = u32(data, 204) * SECTOR
    if menu:
        count, end = u16(data, menu), u32(data, menu + 4)
        units_end = menu + 8 + 8 * count
        for unit in range(count):
            pointer = menu + 8 + 8 * unit
            if not data[pointer + 3] & 0x80:
                fault(name, f"AMGM_PGCI_UT unit {unit}: menu existence flag clear")
            lu = menu + u32(data, pointer + 4)
            if lu != units_end:
                fault(name, f"AMGM_PGCI_UT unit {unit} at {lu - menu}, expected {units_end - menu}")
                break
            chains, lu_end = u16(data, lu), u32(data, lu + 4)
            chain_at = lu + 8 + 8 * chains
            for chain in range(chains):
                start = u32(data, lu + 8 + 8 * chain + 4)
                if lu + start != chain_at:
                    fault(name, f"AMGM_LU chain {chain} at {start}")
                chain_at += program_chain_size(data, chain_at)
            if lu_end != chain_at - lu - 1:
                fault(name, f"AMGM_LU end address {lu_end}, tables end at {chain_at - lu - 1}")
            units_end = chain_at
        if end != units_end - menu - 1:
            fault(name, f"AMGM_PGCI_UT end address {end}, units end at {units_end - menu - 1}")
        tables.append((menu, units_end, "AMGM_PGCI_UT"))

    text = u32(data, 212) * SECTOR
    if text:
        if data[text:text + 12] != b"DVDATXTDT-MG":
            fault(name, f"ATXTDT_MG identifier {data[text:text + 12]!r}")
        count, end = u16(data, text + 14), u32(data, text + 16)
        unit_at = text + 20 + 8 * count
        for unit in range(count):
            start = u32(data, text + 20 + 8 * unit + 4)
            if text + start != unit_at:
                fault(name, f"ATXTDT_LU {unit} at {start}, expected {unit_at - text}")
                break
            lu_end = u16(data, unit_at + 2)
            items = u16(data, unit_at + 42)
            texts = lu_end - 45 - 4 * items
            if texts < 0:
                fault(name, f"ATXTDT_LU {unit}: end address {lu_end} below {items} items")
                break
            for item in range(items):
                offset = u16(data, unit_at + 46 + 4 * item + 2)
                if not 4 + 4 * items <= offset < 4 + 4 * items + texts:
                    fault(name, f"ATXTDT_LU {unit} item {item} text at {offset}")
            unit_at += lu_end + 1
        if end != unit_at - text - 1:
            fault(name, f"ATXTDT_MG end address {end}, units end at {unit_at - text - 1}")
        tables.append((text, unit_at, "ATXTDT_MG"))

    tables.sort()
    for (start, end, what), following in zip(tables, tables[1:] + [(len(data), 0, "")]):
        if start % SECTOR != 0:
            fault(name, f"{what} starts at {start}, not on a sector")
        if following[0] != block_end(end):
            fault(name, f"{what} ends at {end}, next table or file end at {following[0]}")
        zeros(name, data, end, block_end(end), what)


def check_play_pointers(name, data):
    block = 16384
    if len(data) != 8 * block:
        fault(name, f"size {len(data)}, expected 8 copies of {block} bytes")
        return
    first = data[:block]
    for copy in range(1, 8):
        if data[copy * block:(copy + 1) * block] != first:
            fault(name, f"copy {copy} differs from the first")
    if first[0:12] != b"DVDAUDIOSAPP":
        fault(name, f"identifier {first[0:12]!r}")
    count = u16(first, 12)
    if 18 + 52 * count > block:
        fault(name, f"{count} entries do not fit one copy")
        return
    for entry in range(count):
        at = 18 + 52 * entry
        start, last = u32(first, at + 38), u32(first, at + 46)
        if last < start:
            fault(name, f"entry {entry}: last sector {last} before first {start}")
        if u16(first, at + 50) != 0:
            fault(name, f"entry {entry}: reserved bytes set")
    zeros(name, first, 18 + 52 * count, block, "the entries")


def check_title_set(name, data):
    if len(data) % SECTOR != 0 or len(data) < 2 * SECTOR:
        fault(name, f"size {len(data)} is not a whole number of sectors past the tables")
        return
    if data[0:12] != b"DVDAUDIO-ATS":
        fault(name, f"identifier {data[0:12]!r}")
    if u32(data, 28) != len(data) // SECTOR - 1:
        fault(name, f"ATSI_EA {u32(data, 28)} for {len(data)} bytes")
    if u32(data, 128) != 2047:
        fault(name, f"ATSI_MAT_EA {u32(data, 128)}")
    if u32(data, 196) != u32(data, 28) + 1:
        fault(name, f"ATST_AOBS_SA {u32(data, 196)} does not follow the information")
    table = u32(data, 204) * SECTOR
    if table != SECTOR:
        fault(name, f"ATS_PGCIT at byte {table}")
        return
    count, end = u16(data, table), u32(data, table + 4)
    chain_at = table + 8 + 8 * count
    for chain in range(count):
        pointer = table + 8 + 8 * chain
        start = u32(data, pointer + 4)
        if table + start != chain_at:
            fault(name, f"program chain {chain} at {start}, expected {chain_at - table}")
            return
        pgc = chain_at
        programs, cells = u8(data, pgc + 2) & 0x7F, u8(data, pgc + 3)
        programs_at, cells_at, stills_at = u16(data, pgc + 10), u16(data, pgc + 12), u16(data, pgc + 14)
        if programs_at != 16 or cells_at != 16 + 20 * programs:
            fault(name, f"program chain {chain}: tables at {programs_at} and {cells_at}")
        for program in range(programs):
            entry_cell = u8(data, pgc + 16 + 20 * program + 4)
            if not 1 <= entry_cell <= cells:
                fault(name, f"program chain {chain} program {program}: entry cell {entry_cell}")
        size = 16 + 20 * programs + 12 * cells
        if stills_at:
            if stills_at != size:
                fault(name, f"program chain {chain}: stills at {stills_at}, expected {size}")
            stills = pgc + stills_at
            firsts = [u16(data, stills + 6 * p + 2) for p in range(programs)]
            ends = [u16(data, stills + 6 * p + 4) for p in range(programs)]
            low, high = min(firsts), max(ends)
            count_of_stills = (high + 1 - low) // 10 if high > low else 0
            if low != 6 * programs:
                fault(name, f"program chain {chain}: first still at {low}")
            size += 6 * programs + 10 * count_of_stills
        chain_at = pgc + size
    if end != chain_at - table - 1:
        fault(name, f"ATS_PGCIT end address {end}, program chains end at {chain_at - table - 1}")
    if block_end(chain_at) != len(data):
        fault(name, f"program chains end at {chain_at}, file at {len(data)}")
    zeros(name, data, chain_at, block_end(chain_at), "ATS_PGCIT")


def check_still_set(name, data):
    block = 4096
    if len(data) % block != 0 or len(data) < block:
        fault(name, f"size {len(data)} is not a multiple of {block}")
        return
    if data[0:12] != b"DVDAUDIOASVS":
        fault(name, f"identifier {data[0:12]!r}")
    units = data[13] & 0x7F
    if units > 99:
        fault(name, f"{units} still-video units")
        return
    stills = 0
    for unit in range(99):
        at = 96 + 8 * unit
        if unit >= units and any(data[at:at + 8]):
            fault(name, f"unit {unit} beyond the {units} counted is set")
        if unit < units and u16(data, at + 2) != stills + 1:
            fault(name, f"unit {unit} starts at still {u16(data, at + 2)}, expected {stills + 1}")
        stills += data[at]
    for entry in range(16):
        at = 32 + 4 * entry
        if data[at] != 0:
            fault(name, f"palette entry {entry}: reserved byte set")
    end = 888 + 2 * stills
    if block_end(end, block) != len(data):
        fault(name, f"{stills} map entries end at {end}, file at {len(data)}")
        return
    if u32(data, 16) != len(data) // SECTOR:
        fault(name, f"VOB start sector {u32(data, 16)} for {len(data)} bytes")
    zeros(name, data, end, len(data), "the address map")


CHECKS = {
    "AUDIO_TS.IFO": check_audio_manager,
    "AUDIO_PP.IFO": check_play_pointers,
    "ATS_01_0.IFO": check_title_set,
    "AUDIO_SV.IFO": check_still_set,
}


def main():
    folder = Path(sys.argv[1])
    for name, check in CHECKS.items():
        before = len(faults)
        try:
            check(name, (folder / name).read_bytes())
        except (OSError, struct.error, IndexError) as error:
            fault(name, f"unreadable: {error}")
        if len(faults) == before:
            print(f"{name}: ok")
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
