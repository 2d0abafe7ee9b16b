/*
 * Builds audio access-unit lists on a grid of 1/1323000000 s units, 49 to a 27 MHz tick and 14700
 * to a 90 kHz tick. AudioAUList keeps only the grid and one frame size, so its cursor derives each
 * AU's bytes, byte position and times from the index alone. MLPAUList keeps a size and a decode
 * time per AU, which its cursor reads by index. Cursors hold a pointer to their list, which must
 * outlive them.
 */
#include "planning/audio_au_list.h"

#include "planning/spu_au_list.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Grid units per frame; divided by 49 they give 864000, 648000 and 288000 ticks.
int64_t AudioSpacing(PlanStreamType type) {
    switch (type) {
        case AUList::StreamType::kAC3:
            return 42336000;  // 32 ms
        case AUList::StreamType::kMPA:
            return 31752000;  // 24 ms
        case AUList::StreamType::kDTS:
            return 14112000;  // 512 samples at 48 kHz
        default:
            ThrowError("Unknown audio type.");
    }
}

int64_t ModeSpacing(const PCMCodingMode& mode) {
    const uint64_t period = mode.FramePeriod();
    if (period == 0) ThrowError("Unknown audio type.");
    return static_cast<int64_t>(period);
}

}  // namespace

class AudioAUList::AudioState : public AUList::State {
  public:
    AudioState(const AudioAUList* list, uint32_t index, uint64_t byte_position)
        : State(list, index, byte_position), audio_(list) {}

    std::unique_ptr<State> Clone() const override { return std::make_unique<AudioState>(*this); }

    uint32_t Bytes() const override { return audio_->bytes_per_au_; }
    // PTS truncates grid units to ticks; DTS truncates to whole 90 kHz ticks and scales by 300, so
    // grid time 42336000 gives 864000 for both.
    int64_t PTS() const override { return GridTime() / kAudioGridPerTick; }
    int64_t DTS() const override { return GridTime() / kAudioGridPer90kHz * 300; }
    // Truncated end minus truncated start, so consecutive durations sum to the span between their
    // PTS values with no rounding drift.
    int64_t Duration() const override {
        return (GridTime() + audio_->grid_.Spacing()) / kAudioGridPerTick - PTS();
    }

  private:
    int64_t GridTime() const { return audio_->grid_.UnitAtOffset(Index()); }

    const AudioAUList* audio_;
};

AudioAUList::AudioAUList(PlanStreamType type) : grid_(AudioSpacing(type)), type_(type) {}

AudioAUList::AudioAUList(const PCMCodingMode& mode)
    : grid_(ModeSpacing(mode)),
      type_(static_cast<PlanStreamType>(mode.AudioType())),
      bytes_per_au_(mode.FrameBytes()) {
    SetCodingMode(mode);
}

std::unique_ptr<AUList> AudioAUList::Clone() const {
    return std::make_unique<AudioAUList>(*this);
}

AUIterator AudioAUList::At(uint32_t index) const {
    // An index past the end becomes the end cursor; the byte position is a 64-bit product, so
    // index × frame size does not wrap at 32 bits.
    if (index > Size()) index = Size();
    return AUIterator(
        std::make_unique<AudioState>(this, index, uint64_t{index} * uint64_t{bytes_per_au_}));
}

void AudioAUList::AddAU(const AudioAURecord& record) {
    // The size is checked before the grid takes the point, so that a refused frame leaves AU i
    // at grid point i for every AU the list holds.
    const uint32_t size = bytes_per_au_ == 0 ? record.size : bytes_per_au_;
    if (record.size != size) ThrowError("ERROR: seamless audio bitrate change.");
    grid_.AddGridPoint(record.time);
    // Only the first AU of a list made by type changes the size; later ones match it or were
    // refused above.
    bytes_per_au_ = size;
    CountAU(bytes_per_au_);
}

class MLPAUList::MLPState : public AUList::State {
  public:
    MLPState(const MLPAUList* list, uint32_t index, uint64_t byte_position)
        : State(list, index, byte_position), mlp_(list) {}

    std::unique_ptr<State> Clone() const override { return std::make_unique<MLPState>(*this); }

    uint32_t Bytes() const override { return mlp_->sizes_[Index()]; }
    int64_t PTS() const override { return RoundDownTo90kHz(GridTime() / kAudioGridPerTick); }
    // Stored decode times carry an offset of 90000 ninety-kilohertz ticks (one second), removed
    // here before scaling by 300 to 27 MHz ticks.
    int64_t DTS() const override { return (int64_t{mlp_->decode_times_[Index()]} - 90000) * 300; }
    int64_t Duration() const override {
        return RoundDownTo90kHz((GridTime() + mlp_->grid_.Spacing()) / kAudioGridPerTick) - PTS();
    }

  private:
    int64_t GridTime() const { return mlp_->grid_.UnitAtOffset(Index()); }

    const MLPAUList* mlp_;
};

MLPAUList::MLPAUList(const PCMCodingMode& mode) : grid_(ModeSpacing(mode)) {
    SetCodingMode(mode);
}

std::unique_ptr<AUList> MLPAUList::Clone() const {
    return std::make_unique<MLPAUList>(*this);
}

enum AUList::StreamType MLPAUList::StreamType() const {
    return static_cast<PlanStreamType>(CodingMode().AudioType());
}

AUIterator MLPAUList::Begin() const {
    return AUIterator(std::make_unique<MLPState>(this, 0, 0));
}

AUIterator MLPAUList::End() const {
    return AUIterator(std::make_unique<MLPState>(this, Size(), TotalBytes()));
}

uint64_t MLPAUList::StorageBytes() const {
    return sizes_.capacity() * sizeof(uint16_t) + decode_times_.capacity() * sizeof(uint32_t) +
           grid_.StorageBytes();
}

void MLPAUList::Reserve(uint32_t count) {
    sizes_.reserve(count);
    decode_times_.reserve(count);
}

void MLPAUList::AddAU(const MLPAURecord& record) {
    grid_.AddGridPointFill(record.time);
    sizes_.push_back(static_cast<uint16_t>(record.size & 0xFFFF));
    // Adding 1323000000 grid units, one second, before dividing by 14700 stores the DTS in 90 kHz
    // ticks with that offset; sizes keep only their low 16 bits.
    decode_times_.push_back(static_cast<uint32_t>((record.dts + 1323000000) / kAudioGridPer90kHz));
    CountAU(record.size);
}

}  // namespace lumora
