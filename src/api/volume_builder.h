// The volume build driver: an authoring script turned into the "DVDVolume" folder on the local
// file system through planning, navigation and writing on one volume plan.
#pragma once
#include <string>

#include "build/media_script_progress.h"

namespace lumora {
class AVTree;
class BuildLogSession;
class CVolumePlan;
}  // namespace lumora

namespace lumora::MediaScript {

/// Builds one volume from a script file; lives for one export call.
class DVDVolumeBuilder {
  public:
    /// The script path, the output folder (empty: the one the script records) and the caller's
    /// progress (not owned, may be null).
    DVDVolumeBuilder(std::string scriptPath, std::string outputFolder, Progress* progress);
    virtual ~DVDVolumeBuilder() = default;
    DVDVolumeBuilder(const DVDVolumeBuilder&) = delete;
    DVDVolumeBuilder& operator=(const DVDVolumeBuilder&) = delete;

    /// The whole build. A missing script raises 'DVer' -19025 before any log or folder exists,
    /// an output folder that resolves to nothing 'MFer' -16071 before any log. Once the logs are
    /// open, a failure is written to "build.log" as "ERROR: " with its text and location, and
    /// the log is closed with the job end entry whatever ends the build.
    void Build();

  private:
    void RunPhases(AVTree& script, BuildLogSession& logs);
    void PlanVolume(AVTree& script, CVolumePlan& plan);

    std::string scriptPath_;
    std::string outputFolder_;
    Progress* progress_;
};

}  // namespace lumora::MediaScript
