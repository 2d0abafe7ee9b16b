// The authoring script the numbering, title and search-pointer tests share: two title sets of
// three and two titles, eight program chains, menu language units "en".
#pragma once

#include <cstdint>

namespace lumora::testing {

/// "en" as a 16-bit language code.
inline constexpr uint16_t kEnglish = 0x656E;

/// "fr" as a 16-bit language code.
inline constexpr uint16_t kFrench = 0x6672;

/// vts1 holds tt1..tt3 and title pointers srp1..srp3 (pgc3..pgc5); its menu unit holds srp4
/// (pgc6). vts2 holds tt4, tt5 and srp5 (pgc7). The video manager's unit holds srp10 (pgc2),
/// the audio manager's srp11 and srp12 (both pgc8); pgc1 is the first-play chain.
/// pgc3 is tt1's entry chain with two part-of-title entry points and a next link to pgc4,
/// which has one more.
inline constexpr char kTwoTitleSets[] = R"(DVDTitle = {
  VMG = { VMGM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
      srp10 = { bpIDReference = "pgc2"; MenuID = 3; } ]; } ]; };
  AMG = { AMGM_LU = [ lu3 = { LCD = 25966; LU_PGCI_SRP = [
      srp11 = { bpIDReference = "pgc8"; MenuID = 1; },
      srp12 = { bpIDReference = "pgc8"; MenuID = 2; } ]; } ]; };
  VTS = [
    vts1 = {
      VTSTT = [ tt1 = { }, tt2 = { }, tt3 = { } ];
      VTS_PGCI_SRP = [ srp1 = { bpIDReference = "pgc3"; }, srp2 = { bpIDReference = "pgc4"; },
                       srp3 = { bpIDReference = "pgc5"; } ];
      VTSM = { VTSM_LU = [ lu2 = { LCD = 25966; LU_PGCI_SRP = [
          srp4 = { bpIDReference = "pgc6"; MenuID = 3; } ]; } ]; };
    },
    vts2 = {
      VTSTT = [ tt4 = { }, tt5 = { } ];
      VTS_PGCI_SRP = [ srp5 = { bpIDReference = "pgc7"; } ];
    }
  ];
  PGC = [
    pgc1 = { domain = "FP"; },
    pgc2 = { domain = "VMGM"; srpIDReference = "srp10"; entryType = 1; },
    pgc3 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1";
             srpIDReference = "srp1"; entryType = 1;
             PGC_NV_CTL = { srpIDReferenceNextPGCN = "srp2"; };
             entryPoint = [ bp1 = { bPointType = "PGENTRY"; isPTT = 1; },
                            bp2 = { bPointType = "JUMPPT"; },
                            bp3 = { bPointType = "PGENTRY"; isPTT = 1; } ]; },
    pgc4 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1";
             srpIDReference = "srp2";
             entryPoint = [ bp4 = { bPointType = "PGENTRY"; isPTT = 1; } ]; },
    pgc5 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt2";
             srpIDReference = "srp3"; entryType = 1;
             entryPoint = [ bp5 = { bPointType = "PGENTRY"; isPTT = 1; } ]; },
    pgc6 = { domain = "VTSM"; vtsIDReference = "vts1"; srpIDReference = "srp4"; entryType = 1; },
    pgc7 = { domain = "VTS"; vtsIDReference = "vts2"; ttIDReference = "tt5";
             srpIDReference = "srp5"; entryType = 1;
             entryPoint = [ bp6 = { bPointType = "PGENTRY"; isPTT = 1; } ]; },
    pgc8 = { domain = "AMGM"; entryType = 1; }
  ];
})";

}  // namespace lumora::testing
