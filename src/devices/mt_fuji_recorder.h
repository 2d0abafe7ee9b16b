// The DVD-R recorder: the MMC commands the recording sends, their parameter data and answers.
#pragma once

#include <cstdint>
#include <string>

#include "devices/scsi_device.h"

namespace lumora {

/// A DVD-R recorder spoken to with the MMC command set; every failed command raises
/// block_device::io_exception with its status.
class mt_fuji_recorder : public block_device::record_device {
  public:
    /// The recorder at the address, with the inquiry data already read.
    mt_fuji_recorder(const block_device::address& at, const block_device::inquiry_data& inquiry);

    /// MODE SENSE (10) of a page, without block descriptors.
    void ModeSense(uint8_t page, uint8_t* buffer, int length) override;

    /// Sets the write type of the write parameters page (session at once or not) and the
    /// test-write bit.
    virtual void SetWriteParameters(bool test_write, bool session_at_once);
    /// Sends the recording time (14 digits) as DVD structure 0Fh.
    virtual void SendTimeStamp(const std::string& text);
    /// Sends the copy-protection flag and CGMS bits as DVD structure 05h.
    virtual void SendCgmsInfo(bool copy_protected, int cgms);
    /// SEND DVD STRUCTURE of a format with length bytes of data.
    virtual void SendDVDStructure(uint8_t format, const uint8_t* data, int length);
    /// READ DISC INFORMATION into length bytes.
    virtual void ReadDiscInformation(uint8_t* buffer, int length);
    /// READ TRACK INFORMATION of an address of the type into length bytes.
    virtual void ReadTrackInformation(int address_type, int32_t address, uint8_t* buffer,
                                      int length);
    /// CLOSE TRACK/SESSION with the session and track bits.
    virtual void CloseTrackSession(bool close_session, bool close_track, int number);
    /// RESERVE TRACK of a number of blocks.
    virtual void ReserveTrack(int32_t blocks);
    /// START STOP UNIT with the load/eject and start bits.
    virtual void StartStopUnit(bool load_eject, bool start);
    /// Stops the unit.
    virtual void StopUnit() { StartStopUnit(false, false); }
    /// Starts the unit.
    virtual void StartUnit() { StartStopUnit(false, true); }
    /// Opens the tray.
    virtual void Eject() { StartStopUnit(true, false); }
    /// Closes the tray and starts the unit.
    virtual void LoadTray() { StartStopUnit(true, true); }
    /// MODE SELECT (10) of a parameter list of which available bytes are valid: the mode data
    /// length + 2, but never more than the list holds.
    virtual void ModeSelect(const uint8_t* parameters, int available);
    /// SYNCHRONIZE CACHE, during which a session-at-once recording is finished.
    virtual void CloseSession(int32_t block, int blocks) { SynchronizeCache(block, blocks, false); }
    /// The first vendor-specific command, writing bytes of data.
    virtual void VendorWrite(int32_t bytes, const uint8_t* data);
    /// The second vendor-specific command, reading bytes of data at an address.
    virtual void VendorRead(int32_t bytes, uint8_t* data, int32_t address);
    /// GET CONFIGURATION into length bytes (at most 32767).
    virtual void GetConfiguration(int request_type, int starting_feature, uint8_t* buffer,
                                  int length);
    /// PREVENT ALLOW MEDIUM REMOVAL.
    virtual void PreventAllowMediumRemoval(bool prevent, bool persistent);
    /// READ DVD STRUCTURE of a format into length bytes.
    virtual void ReadDVDStructure(uint8_t format, uint8_t* buffer, int length, int32_t address,
                                  uint8_t layer, int grant_id);
    /// The write-protection structure (C0h).
    virtual void ReadWriteProtection(uint8_t* buffer, int length) {
        ReadDVDStructure(0xC0, buffer, length, 0, 0, 0);
    }
    /// FORMAT UNIT with one format descriptor.
    virtual void FormatUnit(bool complete_list, uint8_t options, int format_type, int32_t blocks,
                            int32_t type_parameter);
    /// READ FORMAT CAPACITIES into length bytes.
    virtual void ReadFormatCapacities(uint8_t* buffer, int length);
    /// BLANK of a type at an address.
    virtual void Blank(int blanking_type, int32_t address, bool immediate);
    /// CLOSE TRACK/SESSION with a close function.
    virtual void CloseTrackSessionFunction(int function, int number, bool immediate);

    /// SYNCHRONIZE CACHE of blocks from block.
    void SynchronizeCache(int32_t block, int blocks, bool immediate);

  private:
    // Runs the command within its time limit; a status other than 0 raises io_exception.
    uint32_t Issue(const uint8_t* cdb, int cdb_length, int direction, void* data, uint32_t length);
};

}  // namespace lumora
