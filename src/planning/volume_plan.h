// The plan of one DVD volume for the length of a build: its domain nodes, folders and files.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>

#include "editors/lm_editor.h"
#include "files/paths/file_location.h"
#include "planning/asvs_plan.h"
#include "planning/ats_plan.h"
#include "planning/domain_nodes.h"
#include "schema/image_editors.h"
#include "sessions/core/session_bank.h"

namespace lumora {

class AVTree;
class CVolumePlan;

/// The DVD-Audio part of the volume: the audio title-set plans and the still-video set plan.
/// Title-set plans are kept in a deque, so adding one never moves the others.
class AudioVolumePlan {
  public:
    AudioVolumePlan();
    AudioVolumePlan(const AudioVolumePlan&) = delete;
    AudioVolumePlan& operator=(const AudioVolumePlan&) = delete;

    CVolumePlan* Owner() const { return owner_; }
    void SetOwner(CVolumePlan* plan) { owner_ = plan; }

    /// Appends n default title-set plans owned by this part.
    void AddATSPlans(uint32_t count);
    /// Number of audio title-set plans.
    uint32_t ATSPlanCount() const { return static_cast<uint32_t>(ats_plans_.size()); }
    std::deque<ATSPlan>& ATSPlans() { return ats_plans_; }
    const std::deque<ATSPlan>& ATSPlans() const { return ats_plans_; }
    /// The still-video set plan.
    ASVSPlan& ASVS() { return asvs_; }
    const ASVSPlan& ASVS() const { return asvs_; }
    /// Packs of the still-video set and every audio title set.
    uint32_t PackCount() const;
    /// The display list, cell or program of a name in the audio title sets; -1 when none has it.
    int32_t DListNumber(std::string_view displayList) const;
    int32_t CellNumber(std::string_view index, std::string_view program) const;
    int32_t ProgramNumber(std::string_view program) const;
    /// The still-video set's entries, then every title set's.
    void AddDirEntries(Image::DirEntry& volume) const;

    void SetPVR_ID(std::string_view id) { pvr_id_ = id; }
    const std::string& PVR_ID() const { return pvr_id_; }
    int32_t NumberOfVolumes() const { return number_of_volumes_; }
    void SetNumberOfVolumes(int32_t count) { number_of_volumes_ = count; }
    int32_t VolumeNumber() const { return volume_number_; }
    void SetVolumeNumber(int32_t number) { volume_number_ = number; }
    int32_t DiskSide() const { return disk_side_; }
    void SetDiskSide(int32_t side) { disk_side_ = side; }
    /// The session files opened while the audio zone is planned and written.
    DVDSessionBank& SessionBank() { return session_bank_; }

  private:
    CVolumePlan* owner_ = nullptr;
    int32_t number_of_volumes_ = 1;
    int32_t volume_number_ = 1;
    int32_t disk_side_ = 1;
    std::string pvr_id_;
    std::deque<ATSPlan> ats_plans_;
    ASVSPlan asvs_;
    DVDSessionBank session_bank_;
};

/// The in-memory plan of one volume: the manager nodes, the title sets, the folders and
/// the script the build changes. Title sets are kept in a deque, so appending one never moves
/// the others.
class CVolumePlan {
  public:
    /// A plan over the script's tree; reads the disc encryption status (making the script's
    /// volume information when absent).
    explicit CVolumePlan(AVTree* script);
    CVolumePlan(const CVolumePlan&) = delete;
    CVolumePlan& operator=(const CVolumePlan&) = delete;

    /// Sets the base directory (the folder given when valid, else the script's output folder)
    /// and the volume name, and makes the VIDEO_TS and AUDIO_TS folders when asked. A base
    /// directory that comes out empty is refused with 'MFer' -16071 before any folder is made.
    void SetBaseDirectory(const FileSpec* folder, const std::string& volumeName,
                          bool createFolders);
    /// The base directory, ending in "/" once set.
    const std::string& BaseDirectory() const { return base_directory_; }
    const std::string& VolumeName() const { return volume_name_; }
    /// Base directory + volume name + "/VIDEO_TS/" (without the volume name when it is empty).
    std::string VideoTSPath() const;
    /// The same for "AUDIO_TS".
    std::string AudioTSPath() const;

    LMEditor& Editor() { return editor_; }
    /// The script tree the editor edits.
    AVTree* ScriptTree() const { return script_; }
    class CVMGNode& VMGNode() {
        return vmg_;
    }
    const class CVMGNode& VMGNode() const { return vmg_; }
    class CAMGNode& AMGNode() {
        return amg_;
    }
    const class CAMGNode& AMGNode() const { return amg_; }
    std::deque<CVTSNode>& VTSNodes() { return title_sets_; }
    const std::deque<CVTSNode>& VTSNodes() const { return title_sets_; }
    uint32_t VTSCount() const { return static_cast<uint32_t>(title_sets_.size()); }
    /// Appends a title set numbered by its position from 1.
    CVTSNode& AppendVTS();
    /// Makes room for title sets; the deque never moves its nodes, so nothing needs reserving.
    void ReserveVTS(uint32_t) {}
    AudioVolumePlan& AudioVolume() { return audio_; }
    const AudioVolumePlan& AudioVolume() const { return audio_; }

    bool HasAudioTitleSets() const { return audio_.ATSPlanCount() != 0; }
    bool VMGMenuIsEmpty() const { return vmg_.MenuDomain().VOBS().IsEmpty(); }
    bool AMGMenuIsEmpty() const { return amg_.MenuDomain().VOBS().IsEmpty(); }
    /// Sum of the title sets' last title numbers, in 16-bit arithmetic.
    uint16_t TitleCount() const;
    /// The program chain of the reference: video-manager menus first, then each title set's
    /// menus and titles (never the audio manager); a miss raises 'OSer' -1
    /// "ERROR: PGC Reference '<ref>' not found.\n".
    PGCNode& FindPGC(std::string_view ref) const;
    uint8_t DiscEncryptionStatus() const { return disc_encryption_status_; }

    /// Names the volume entry and appends the AUDIO_TS and VIDEO_TS folders and their files.
    void AddDirEntries(Image::DirEntry& volume) const;
    /// Writes the script as "build.lm" in the base directory through a temporary file, so an
    /// earlier script stays whole when writing fails; a failure raises 'MFer' naming the path,
    /// and so does a plan whose base directory was never set.
    void SaveScript();

  private:
    std::string base_directory_;
    std::string volume_name_ = "DVDVolume";
    AVTree* script_;
    LMEditor editor_;
    class CVMGNode vmg_;
    class CAMGNode amg_;
    std::deque<CVTSNode> title_sets_;
    AudioVolumePlan audio_;
    uint8_t disc_encryption_status_ = 0;
};

/// Writes the plan dump (volume, video manager and title sets with their domains).
std::ostream& DumpVolumePlan(std::ostream& stream, const CVolumePlan& plan);

}  // namespace lumora
