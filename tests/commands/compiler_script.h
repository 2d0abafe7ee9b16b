// The authoring script the command compiler tests compile commands in, and a way to place one
// command in a program chain of it.
#pragma once

#include <sstream>
#include <string>

#include "commands/command_compiler.h"
#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"

namespace lumora::testing {

/// vts1 holds tt1 (parts ptt1, ptt2) and tt2, title pointers srp1..srp3 (pgc3, pgc4, pgc5) and
/// the menu pointer srp4 (pgc6); vts2 holds tt3 and srp5 (pgc7). The video manager's unit holds
/// srp10 (pgc2) and srp11 (pgc9), the audio manager's srp20 (pgc8) and srp21 (pgc10). pgc3 has
/// the entry points bp1 (program 1, part 1), bp2 (a cell) and bp3 (program 2, part 2). The audio
/// zone's program pg2 is reached through title group 2.
inline constexpr char kCompilerScript[] = R"(DVDTitle = {
  VMG = { VMGM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
      srp10 = { bpIDReference = "pgc2"; MenuID = 3; },
      srp11 = { bpIDReference = "pgc9"; } ]; } ]; };
  AMG = { AMGM_LU = [ lu3 = { LCD = 25966; LU_PGCI_SRP = [
      srp20 = { bpIDReference = "pgc8"; MenuID = 1; },
      srp21 = { bpIDReference = "pgc10"; } ]; } ];
    ATTG = [ g1 = { ATT = [ t1 = { pgcReference = "apgc1"; } ]; },
             g2 = { ATT = [ t2 = { pgcReference = "apgc2"; } ]; } ]; };
  AudioZone = { ATSS = [ ats1 = { PGCS = [ apgc1 = { PGS = [ pg1 = { } ]; },
                                           apgc2 = { PGS = [ pg2 = { } ]; } ]; } ]; };
  VTS = [
    vts1 = {
      VTSTT = [ tt1 = { VTS_PTT = [ ptt1 = { }, ptt2 = { } ]; }, tt2 = { } ];
      VTS_PGCI_SRP = [ srp1 = { bpIDReference = "pgc3"; }, srp2 = { bpIDReference = "pgc4"; },
                       srp3 = { bpIDReference = "pgc5"; } ];
      VTSM = { VTSM_LU = [ lu2 = { LCD = 25966; LU_PGCI_SRP = [
          srp4 = { bpIDReference = "pgc6"; MenuID = 3; } ]; } ]; };
    },
    vts2 = {
      VTSTT = [ tt3 = { } ];
      VTS_PGCI_SRP = [ srp5 = { bpIDReference = "pgc7"; } ];
    }
  ];
  PGC = [
    pgc1 = { domain = "FP"; },
    pgc2 = { domain = "VMGM"; srpIDReference = "srp10"; },
    pgc3 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1";
             srpIDReference = "srp1";
             entryPoint = [ bp1 = { bPointType = "PGENTRY"; pttIDReference = "ptt1"; },
                            bp2 = { bPointType = "JUMPPT"; },
                            bp3 = { bPointType = "PGENTRY"; pttIDReference = "ptt2"; } ]; },
    pgc4 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt2";
             srpIDReference = "srp2"; },
    pgc5 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt2";
             srpIDReference = "srp3"; },
    pgc6 = { domain = "VTSM"; vtsIDReference = "vts1"; srpIDReference = "srp4"; },
    pgc7 = { domain = "VTS"; vtsIDReference = "vts2"; ttIDReference = "tt3";
             srpIDReference = "srp5"; },
    pgc8 = { domain = "AMGM"; srpIDReference = "srp20"; },
    pgc9 = { domain = "VMGM"; srpIDReference = "srp11"; },
    pgc10 = { domain = "AMGM"; srpIDReference = "srp21"; }
  ];
})";

/// The script with one pre-command in the program chain: the command element's own keys and
/// children, e.g. "components = { commandType = 3; specificCommand = 1; };".
class CompilerScript {
  public:
    CompilerScript(const std::string& pgc, const std::string& command,
                   const std::string& script = kCompilerScript)
        : mHistory(new AVTree("History")) {
        std::string text = script;
        const std::string opening = "    " + pgc + " = { ";
        const auto at = text.find(opening);
        if (at != std::string::npos)
            text.insert(at + opening.size(), "PreCommand = [ c1 = { " + command + " } ]; ");
        std::istringstream in(text);
        mRoot = AVTreeNodeRef(ParseAVTree(in));
        LMEditor root(mRoot.AsTree(), AVUndo::AVUndoAccessor(mHistory.AsTree()));
        root.FindPGC(pgc, mPGC);
        CommandArray commands;
        mCommand = FillArray(commands, mPGC.GetPreCommand()).At(0);
    }

    PGCEditor& PGC() { return mPGC; }
    CommandEditor& Command() { return mCommand; }
    AVTree* Root() const { return mRoot.AsTree(); }

  private:
    AVTreeNodeRef mRoot;
    AVTreeNodeRef mHistory;
    PGCEditor mPGC;
    CommandEditor mCommand;
};

}  // namespace lumora::testing
