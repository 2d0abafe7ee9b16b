// The access-unit list of an audio stream of frames of one size and one duration.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/au_list.h"
#include "planning/time_grid.h"

namespace lumora {

/// One audio frame as the audio planner gives it.
struct AudioAURecord {
    uint32_t size = 0;
    int64_t time = 0;  ///< units of 1/1323000000 s, relative to the list start
};

/// Units of the audio grid (1/1323000000 s) in one 27 MHz tick and in one 90 kHz tick.
inline constexpr int64_t kAudioGridPerTick = 49;
inline constexpr int64_t kAudioGridPer90kHz = 14700;

/// Ticks in units of the audio grid.
inline int64_t MultiplyBy49(int64_t ticks) {
    return ticks * kAudioGridPerTick;
}

/// Audio frames of one size, AU i at grid point i: nothing is kept per frame.
class AudioAUList : public AUList {
  public:
    class AudioState;

    /// A list of AC3 (5), MPA (6) or DTS (12) frames; any other type fails with "Unknown audio
    /// type.". The frame size comes from the first AU.
    explicit AudioAUList(PlanStreamType type);
    /// A list of LPCM frames of the coding mode: its type, frame size and frame duration.
    explicit AudioAUList(const PCMCodingMode& mode);
    AudioAUList(const AudioAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return type_; }
    AUIterator Begin() const override { return At(0); }
    AUIterator End() const override { return At(Size()); }
    void Reserve(uint32_t) override {}
    uint64_t StorageBytes() const override { return grid_.StorageBytes(); }
    /// A cursor on AU index, at byte position index × frame size.
    virtual AUIterator At(uint32_t index) const;

    /// Appends a frame at its grid time; a size other than the list's frame size fails with
    /// "ERROR: seamless audio bitrate change.".
    void AddAU(const AudioAURecord& record);

    /// The frame size (0 before the first AU of a list made by type).
    uint32_t BytesPerAU() const { return bytes_per_au_; }
    /// The grid (spacing one frame duration).
    const TimeGrid& Grid() const { return grid_; }

  private:
    TimeGrid grid_;
    PlanStreamType type_;
    uint32_t bytes_per_au_ = 0;
};

/// One MLP access unit as the planner gives it.
struct MLPAURecord {
    uint32_t size = 0;
    int64_t time = 0;  ///< grid units
    int64_t dts = 0;   ///< grid units
};

/// MLP access units: sizes vary and each carries its own decode time.
class MLPAUList : public AUList {
  public:
    class MLPState;

    /// An empty list on the coding mode's AU duration.
    explicit MLPAUList(const PCMCodingMode& mode);
    MLPAUList(const MLPAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override;
    AUIterator Begin() const override;
    AUIterator End() const override;
    void Reserve(uint32_t count) override;
    uint64_t StorageBytes() const override;

    /// Appends one AU at the next grid point.
    void AddAU(const MLPAURecord& record);

    /// The grid (spacing one AU duration).
    const TimeGrid& Grid() const { return grid_; }

  private:
    friend class MLPState;
    TimeGrid grid_;
    std::vector<uint16_t> sizes_;
    std::vector<uint32_t> decode_times_;  // DTS in 90 kHz ticks plus 90000
};

}  // namespace lumora
