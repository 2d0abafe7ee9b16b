// The check of the authoring script before planning: copies the protection and closed-caption
// settings into the volume plan, builds every domain's navigation skeleton and refuses title
// search pointers that interleave the program chains of different titles.
#pragma once

#include "editors/element_editors.h"
#include "editors/lm_editor.h"

namespace lumora {

class CVolumePlan;
class NavNode;
class PGCEditor;

/// Prepares the volume plan from the script; fails by exception.
class AuthoringScriptChecker {
  public:
    /// With videoOnly set, search pointers whose program chain has no video are skipped.
    AuthoringScriptChecker(CVolumePlan& plan, bool videoOnly);

    /// The whole check.
    void Run();
    /// Checks and plans one title set's search pointers into its title navigation plan.
    void CheckTitleSRPOrder(LMEditor& root, VTSEditor& vts, NavNode& nav);

  private:
    void PlanLanguageUnits(LMEditor& root, LUEditorArray& units, NavNode& nav);

    CVolumePlan& plan_;
    bool videoOnly_;
};

/// Whether a track of the program chain is a "VIDEO" track with at least one stream.
bool PGCHasVideo(PGCEditor& pgc);

}  // namespace lumora
