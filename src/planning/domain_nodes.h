// The domain nodes of a volume plan: one per information file, with its records, domains,
// copy-protection settings, file names and image directory entries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accessors/amg_precompiler.h"
#include "planning/domain_plan.h"
#include "records/amgi.h"
#include "records/atsi.h"
#include "records/sappt.h"
#include "records/vmgi.h"
#include "records/vtsi.h"
#include "schema/image_editors.h"

namespace lumora {

class CVolumePlan;

/// Mac type of an information file.
inline constexpr uint32_t kIFOFileType = 0x64564946;  // 'dVIF'
/// Mac type of a VOB file (and of every audio-manager file).
inline constexpr uint32_t kVOBFileType = 0x6456564F;  // 'dVVO'
/// Mac type of a backup information file.
inline constexpr uint32_t kBUPFileType = 0x64564255;  // 'dVBU'
/// Mac creator of every file of the volume.
inline constexpr uint32_t kVolumeFileCreator = 0x77526E4B;  // 'wRnK'
/// The most sectors one title VOB file holds.
inline constexpr uint32_t kMaxVOBFileSectors = 524272;

/// Sectors of an information file of the given bytes: rounded up to whole sectors, at least 1.
uint32_t InformationFileSectors(uint32_t bytes);

/// The base of the nodes that stand for one information file and its domains.
class CDomainNode {
  public:
    /// Node kinds.
    static constexpr int32_t kVideoManager = 1;
    static constexpr int32_t kVideoTitleSet = 2;
    static constexpr int32_t kAudioManager = 3;

    virtual ~CDomainNode() = default;

    /// Name of the node's information file.
    virtual std::string IFOName() const = 0;
    /// Name of its backup file.
    virtual std::string BUPName() const = 0;
    /// Name of its VOB file with the index.
    virtual std::string VOBName(uint32_t index) const = 0;
    /// Appends the node's file entries below the volume entry, in its folder.
    virtual void AddDirEntries(Image::DirEntry& volume) const = 0;

    int32_t Kind() const { return kind_; }
    CVolumePlan* Owner() const { return owner_; }
    void SetOwner(CVolumePlan* plan) { owner_ = plan; }
    uint8_t IsCopyrighted() const { return copyrighted_; }
    void SetCopyrighted(uint8_t flag) { copyrighted_ = flag; }
    uint8_t CSS() const { return css_; }
    void SetCSSEnabled(uint8_t flag) { css_ = flag; }
    /// The CGMS value.
    uint8_t Copyrights() const { return copyrights_; }
    void SetCGMS(uint8_t value) { copyrights_ = value; }
    uint8_t APSLevel() const { return aps_level_; }
    void SetAPS(uint8_t level) { aps_level_ = level; }
    /// Video access units between two DIVX access units, 0 for none.
    uint32_t DIVXInterval() const { return divx_interval_; }
    void SetDIVXInterval(uint32_t interval) { divx_interval_ = interval; }
    /// Number of the audio title set whose files the node also carries, 0 for none.
    int32_t ATSNumber() const { return ats_number_; }
    void SetATSNumber(int32_t number) { ats_number_ = number; }
    /// 0 video manager, 200 audio manager, the title-set number for a title set.
    int32_t DomainNumber() const { return domain_number_; }
    void SetDomainNumber(int32_t number) { domain_number_ = number; }

    /// Writes the four copy-protection dump lines.
    void DumpProtection(std::ostream& stream) const;

  protected:
    explicit CDomainNode(int32_t kind) : kind_(kind) {}
    CDomainNode(const CDomainNode&) = default;
    CDomainNode& operator=(const CDomainNode&) = delete;

    /// The folder entry of the name below the volume entry, appended when missing.
    static Image::DirEntry Folder(Image::DirEntry& volume, const std::string& name);
    /// Appends a file entry with its name, type, creator, sector-header flag and sectors.
    void AddFile(Image::DirEntry& folder, const std::string& name, uint32_t type,
                 uint32_t sectors) const;

  private:
    int32_t kind_;
    CVolumePlan* owner_ = nullptr;
    uint8_t copyrighted_ = 0;
    uint8_t css_ = 0;
    uint8_t copyrights_ = 0;
    uint8_t aps_level_ = 0;
    uint32_t divx_interval_ = 0;
    int32_t ats_number_ = 0;
    int32_t domain_number_ = 0;
};

/// The video manager: "VIDEO_TS.IFO" and its menus.
class CVMGNode : public CDomainNode {
  public:
    CVMGNode();
    CVMGNode(const CVMGNode&) = delete;

    std::string IFOName() const override { return "VIDEO_TS.IFO"; }
    std::string BUPName() const override { return "VIDEO_TS.BUP"; }
    std::string VOBName(uint32_t) const override { return "VIDEO_TS.VOB"; }
    void AddDirEntries(Image::DirEntry& volume) const override;

    VMGI& GetVMGI();
    const VMGI& GetVMGI() const;
    DomainPlan& MenuDomain() { return menu_; }
    const DomainPlan& MenuDomain() const { return menu_; }

  private:
    std::unique_ptr<VMGI> vmgi_;
    DomainPlan menu_;
};

/// The audio manager: "AUDIO_TS.IFO", "AUDIO_PP.IFO" and its menus.
class CAMGNode : public CDomainNode {
  public:
    CAMGNode();
    CAMGNode(const CAMGNode&) = delete;

    std::string IFOName() const override { return "AUDIO_TS.IFO"; }
    std::string BUPName() const override { return "AUDIO_TS.BUP"; }
    std::string VOBName(uint32_t) const override { return "AUDIO_TS.VOB"; }
    void AddDirEntries(Image::DirEntry& volume) const override;

    AMGI& GetAMGI();
    const AMGI& GetAMGI() const;
    SAPPT& GetSAPPT();
    const SAPPT& GetSAPPT() const;
    DomainPlan& MenuDomain() { return menu_; }
    const DomainPlan& MenuDomain() const { return menu_; }
    /// The audio manager's title list.
    PrecompiledTitleList& TitleList() { return title_list_; }

    uint32_t HGR_INF() const { return hgr_inf_; }
    void SetHGR_INF(uint32_t value) { hgr_inf_ = value; }
    uint8_t APFlag() const { return ap_flag_; }
    void SetAPFlag(uint8_t flag) { ap_flag_ = flag; }
    uint32_t SAMGBaseSector() const { return samg_base_sector_; }
    void SetSAMGBaseSector(uint32_t sector) { samg_base_sector_ = sector; }

  private:
    DomainPlan menu_;
    std::unique_ptr<AMGI> amgi_;
    std::unique_ptr<SAPPT> sappt_;
    PrecompiledTitleList title_list_;
    uint32_t hgr_inf_ = 0;
    uint8_t ap_flag_ = 0;
    uint32_t samg_base_sector_ = 0;
};

/// One video title set: "VTS_nn_0.IFO", its menu VOB and its title VOBs.
class CVTSNode : public CDomainNode {
  public:
    CVTSNode();
    /// Copies the settings, both records and both domains; the domains name the copy.
    CVTSNode(const CVTSNode& other);

    std::string IFOName() const override;
    std::string BUPName() const override;
    std::string VOBName(uint32_t index) const override;
    void AddDirEntries(Image::DirEntry& volume) const override;
    /// The audio title-set files the set carries ("AUDIO_TS"); nothing without one.
    void AddATSDirEntries(Image::DirEntry& volume) const;

    VTSI& GetVTSI();
    const VTSI& GetVTSI() const;
    ATSI& GetATSI();
    const ATSI& GetATSI() const;
    DomainPlan& MenuDomain() { return menu_; }
    const DomainPlan& MenuDomain() const { return menu_; }
    DomainPlan& TitleDomain() { return titles_; }
    const DomainPlan& TitleDomain() const { return titles_; }

    /// Title and menu packs + 2 x the information file's sectors + 16.
    uint32_t SectorCount() const;
    /// 0 without an audio title set; else 2 x the ATSI sectors + 16.
    uint32_t ATSSectorCount() const;
    /// Whether the first language unit of the menus holds a program chain.
    bool HasMenus() const;

  private:
    std::unique_ptr<VTSI> vtsi_;
    std::unique_ptr<ATSI> atsi_;
    DomainPlan menu_;
    DomainPlan titles_;
};

}  // namespace lumora
