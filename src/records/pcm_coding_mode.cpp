/*
 * Keeps the channel groups, channel assignment and audio type of one linear PCM or MLP stream
 * consistent and checks them against DVD limits. The rate and assignment setters move a DVD-Audio
 * or MLP type between the 48 kHz and 44.1 kHz families, while the type and DVD-Video setters
 * choose between DVD-Video and DVD-Audio kinds. Validate answers with the first failing check,
 * which ThrowIfInvalid turns into an exception through PCMModeErrorMessage. BitRate, FrameBytes
 * and FramePeriod derive sizes from the same fields.
 */
#include "records/pcm_coding_mode.h"

#include <array>
#include <stdexcept>

#include "records/pcm_channel_tables.h"

namespace lumora {

namespace {

// Must stay in ascending order, because SetNearestSamplingRate takes the midpoint of each
// neighbouring pair.
constexpr std::array<std::uint32_t, 6> kRates = {44100, 48000, 88200, 96000, 176400, 192000};

bool Is48kFamily(std::uint32_t rate) {
    return rate == 48000 || rate == 96000 || rate == 192000;
}
bool Is441Family(std::uint32_t rate) {
    return rate == 44100 || rate == 88200 || rate == 176400;
}
bool IsMLP(std::int32_t type) {
    return type == kAudioTypeMLP48 || type == kAudioTypeMLP441;
}
bool IsAudioLPCM(std::int32_t type) {
    return type == kAudioTypeAPCM48 || type == kAudioTypeAPCM441;
}
bool IsLegalBits(std::uint16_t bits) {
    return bits == 16 || bits == 20 || bits == 24;
}

// Samples in one audio frame: 1/600 s at the base rates, scaled with the rate.
std::uint32_t SamplesPerFrame(std::uint32_t rate) {
    // A 44.1 kHz family rate gets the same count as its 48 kHz partner; any other rate gives 0, so
    // that group adds nothing to FrameBytes.
    switch (rate) {
        case 44100:
        case 48000:
            return 80;
        case 88200:
        case 96000:
            return 160;
        case 176400:
        case 192000:
            return 320;
        default:
            return 0;
    }
}

[[noreturn]] void ThrowIllegalRate() {
    throw std::runtime_error("PCMCodingMode : illegal sampling rate.");
}

[[noreturn]] void ThrowUnknownAssignment() {
    throw std::runtime_error("Unknown channel assignment.");
}

}  // namespace

PCMCodingMode::ChannelGroup& PCMCodingMode::Group(int group) {
    return const_cast<ChannelGroup&>(static_cast<const PCMCodingMode&>(*this).Group(group));
}

const PCMCodingMode::ChannelGroup& PCMCodingMode::Group(int group) const {
    // Group numbers start at 1; Channels(0) or SetSamplingRate(r, 3) throws here before anything
    // changes.
    if (group != 1 && group != 2) throw std::runtime_error("PCMCodingMode : illegal group number.");
    return mGroups[group - 1];
}

bool PCMCodingMode::operator==(const PCMCodingMode& other) const {
    const ChannelGroup &a1 = mGroups[0], &b1 = other.mGroups[0];
    const ChannelGroup &a2 = mGroups[1], &b2 = other.mGroups[1];
    if (mAudioType != other.mAudioType || a1.channels != b1.channels || a1.bits != b1.bits ||
        a1.rate != b1.rate || a2.channels != b2.channels)
        return false;
    // With no second group the assignment is not compared, so two DVD-Video modes with equal
    // channel counts but different layouts compare equal.
    if (a2.channels == 0) return true;
    return a2.bits == b2.bits && a2.rate == b2.rate && mAssignment == other.mAssignment;
}

void PCMCodingMode::SetSamplingRate(std::uint32_t rate, int group) {
    // The group is looked up first, so a bad group number throws before the type or rate changes.
    // Type 7 keeps its type at any of the six rates; setting 96000 on an APCM441 mode turns it
    // into APCM48.
    ChannelGroup& target = Group(group);
    if (Is48kFamily(rate)) {
        if (mAudioType == kAudioTypeAPCM441) mAudioType = kAudioTypeAPCM48;
        if (mAudioType == kAudioTypeMLP441) mAudioType = kAudioTypeMLP48;
    } else if (Is441Family(rate)) {
        if (mAudioType == kAudioTypeAPCM48) mAudioType = kAudioTypeAPCM441;
        if (mAudioType == kAudioTypeMLP48) mAudioType = kAudioTypeMLP441;
    } else {
        ThrowIllegalRate();
    }
    target.rate = rate;
}

void PCMCodingMode::SetNearestSamplingRate(double value, int group) {
    // Starting from the highest rate means a value above the last midpoint, 184200, or a NaN that
    // fails every comparison picks 192000. A value exactly at a midpoint moves up: 46050 is not
    // below (44100 + 48000) / 2, so it picks 48000.
    std::uint32_t chosen = kRates.back();
    for (std::size_t i = 0; i + 1 < kRates.size(); ++i) {
        if ((kRates[i] + kRates[i + 1]) / 2.0 > value) {
            chosen = kRates[i];
            break;
        }
    }
    SetSamplingRate(chosen, group);
}

void PCMCodingMode::SetAudioType(std::int32_t type) {
    mAudioType = type;
    if (type == kAudioTypePCM) mGroups[1].channels = 0;
}

void PCMCodingMode::SetChannelAssignment(unsigned index) {
    if (index >= kAudioChannelAssignments.size()) ThrowUnknownAssignment();
    // The new type is worked out before any member is written, so an unknown index or a group 1
    // rate outside the six leaves the mode unchanged. An MLP type stays MLP and anything else
    // becomes DVD-Audio linear PCM: a type 7 mode at 88200 with index 9 ends as APCM441 with 2 and
    // 3 channels.
    const std::uint32_t rate = mGroups[0].rate;
    PCMAudioType type;
    if (Is441Family(rate))
        type = IsMLP(mAudioType) ? kAudioTypeMLP441 : kAudioTypeAPCM441;
    else if (Is48kFamily(rate))
        type = IsMLP(mAudioType) ? kAudioTypeMLP48 : kAudioTypeAPCM48;
    else
        ThrowIllegalRate();
    const AudioChannelAssignment& assignment = kAudioChannelAssignments[index];
    mGroups[0].channels = assignment.group1;
    mGroups[1].channels = assignment.group2;
    mAssignment = static_cast<std::uint8_t>(index);
    mAudioType = type;
}

void PCMCodingMode::SetVideoChannelAssignment(unsigned index) {
    if (index >= kVideoChannelLayouts.size()) ThrowUnknownAssignment();
    mGroups[0].channels = kVideoChannelLayouts[index].channels;
    mGroups[1].channels = 0;
    mAssignment = static_cast<std::uint8_t>(index);
    mAudioType = kAudioTypePCM;
}

void PCMCodingMode::SetVideoChannelCount(std::uint16_t count) {
    mAudioType = kAudioTypePCM;
    mGroups[0].channels = count;
    mGroups[1].channels = 0;
    mAssignment = 0;
    // There is no break, so the last layout with that count wins: 6 channels gives assignment 21,
    // and a count with no layout, such as 0 or 9, leaves assignment 0.
    for (std::size_t i = 0; i < kVideoChannelLayouts.size(); ++i)
        if (kVideoChannelLayouts[i].channels == count) mAssignment = static_cast<std::uint8_t>(i);
}

int PCMCodingMode::SpeakerAt(int position) const {
    if (position < 0) return kNoSpeaker;
    const auto at = static_cast<std::size_t>(position);
    // Each type reads its own table, and a position past the table's end (8 for DVD-Video, 6 for
    // DVD-Audio) answers kNoSpeaker just like padding.
    if (mAudioType == kAudioTypePCM) {
        if (mAssignment >= kVideoChannelLayouts.size()) return kNoSpeaker;
        const auto& speakers = kVideoChannelLayouts[mAssignment].speakers;
        return at < speakers.size() ? speakers[at] : int{kNoSpeaker};
    }
    if (mAudioType >= kAudioTypeAPCM48 && mAudioType <= kAudioTypeMLP441) {
        if (mAssignment >= kAudioChannelAssignments.size()) return kNoSpeaker;
        const auto& speakers = kAudioChannelAssignments[mAssignment].speakers;
        return at < speakers.size() ? speakers[at] : int{kNoSpeaker};
    }
    return kNoSpeaker;
}

int PCMCodingMode::GroupCount() const {
    const bool audio = mAudioType >= kAudioTypeAPCM48 && mAudioType <= kAudioTypeMLP441;
    return audio && mGroups[1].channels != 0 ? 2 : 1;
}

std::uint32_t PCMCodingMode::BitRate() const {
    std::uint64_t sum = 0;
    // Summed in 64 bits and cut to 32 on return; group 2's default rate and bits add nothing while
    // it has 0 channels. Two 16-bit channels at 48000 give 1536000.
    for (const ChannelGroup& g : mGroups) sum += std::uint64_t{g.channels} * g.rate * g.bits;
    return static_cast<std::uint32_t>(sum);
}

std::uint32_t PCMCodingMode::FrameBytes() const {
    std::uint64_t sum = 0;
    for (const ChannelGroup& g : mGroups)
        sum += std::uint64_t{g.channels} * g.bits * SamplesPerFrame(g.rate) / 8;
    if (sum == 0) throw std::runtime_error("Unknown audio sampling rate.");
    if (IsAudioLPCM(mAudioType)) sum >>= 1;
    return static_cast<std::uint32_t>(sum);
}

std::uint64_t PCMCodingMode::FramePeriod() const {
    // In units of 1/1323000000 s, 2205000 is 1/600 s, 1102500 is 1/1200 s and 1200000 is 1/1102.5
    // s.
    switch (mAudioType) {
        case kAudioTypePCM:
            return 2205000;
        case kAudioTypeAPCM48:
        case kAudioTypeMLP48:
            return 1102500;
        case kAudioTypeAPCM441:
        case kAudioTypeMLP441:
            return 1200000;
        default:
            return 0;
    }
}

// The rate checks of the DVD-Audio types: group 2 may run at group 1's rate or at a lower
// rate of the same family, and the highest rate allows two channels in one group only.
int PCMCodingMode::ValidateAudioRates() const {
    const bool family441 = mAudioType == kAudioTypeAPCM441 || mAudioType == kAudioTypeMLP441;
    // The base comes from the type, not the rate. An MLP48 mode with group 1 at 96000 accepts
    // group 2 at 48000 or 96000 but rejects 44100, and group 1 at 44100 on a 48 kHz type fails
    // outright.
    const std::uint32_t base = family441 ? 44100 : 48000;
    const ChannelGroup &g1 = mGroups[0], &g2 = mGroups[1];
    if (g1.rate == base) {
        if (g2.channels != 0 && g2.rate != base) return kPCMModeSamplingRate;
    } else if (g1.rate == 2 * base) {
        if (g2.channels != 0 && g2.rate != base && g2.rate != 2 * base) return kPCMModeSamplingRate;
    } else if (g1.rate == 4 * base) {
        if (g2.channels != 0 || g1.channels > 2) return kPCMModeChannels;
    } else {
        return kPCMModeSamplingRate;
    }
    return kPCMModeValid;
}

int PCMCodingMode::Validate() const {
    const ChannelGroup &g1 = mGroups[0], &g2 = mGroups[1];
    if (!IsLegalBits(g1.bits)) return kPCMModeBits;
    if (g1.channels == 0) return kPCMModeChannels;
    if (mAudioType < kAudioTypePCM || mAudioType > kAudioTypeMLP441) return kPCMModeAudioType;
    if (mAudioType == kAudioTypePCM) {
        if (g2.channels != 0) return kPCMModeChannels;
        if (g1.rate != 48000 && g1.rate != 96000) return kPCMModeSamplingRate;
        if (g1.channels > 8) return kPCMModeChannels;
        // Eight 16-bit channels at 48000 reach exactly 6144000 and pass; at 20 bits they give
        // 7680000 and fail.
        if (BitRate() > 6144000) return kPCMModeBitRate;
        return kPCMModeValid;
    }
    if (const int rates = ValidateAudioRates(); rates != kPCMModeValid) return rates;
    if (mAssignment >= kAudioChannelAssignments.size()) return kPCMModeAssignment;
    const AudioChannelAssignment& assignment = kAudioChannelAssignments[mAssignment];
    // Counts set with SetChannels must still equal the row of the stored assignment.
    if (g1.channels != assignment.group1 || g2.channels != assignment.group2)
        return kPCMModeAssignment;
    if (g2.channels != 0 && !IsLegalBits(g2.bits)) return kPCMModeBits;
    if (TotalChannels() > 6) return kPCMModeChannels;
    // Only linear PCM has this cap: code 12 at 96000 with 24 bits gives 6 × 96000 × 24 = 13824000
    // and fails, while the same mode as MLP passes.
    if (IsAudioLPCM(mAudioType) && BitRate() > 9600000) return kPCMModeBitRate;
    return kPCMModeValid;
}

std::uint32_t PCMQuantizationCode(std::uint16_t bits) {
    if (!IsLegalBits(bits)) throw std::runtime_error(PCMModeErrorMessage(kPCMModeBits));
    // 20 bits give (20 − 16) / 4 = 1 and 24 bits give 2.
    return (bits - 16u) / 4u;
}

const char* PCMModeErrorMessage(int code) {
    switch (code) {
        case kPCMModeBitRate:
            return "PCM Coding mode exceeds legal bit rate.";
        case kPCMModeChannels:
            return "Illegal number of PCM channels.";
        case kPCMModeSamplingRate:
            return "Illegal PCM sampling rate.";
        case kPCMModeBits:
            return "Illegal PCM bit resolution.";
        case kPCMModeAssignment:
            return "Illegal PCM coding mode.";
        case kPCMModeAudioType:
            return "Illegal audio type.";
        default:
            return "";
    }
}

void PCMCodingMode::ThrowIfInvalid() const {
    if (const int code = Validate(); code != kPCMModeValid)
        throw std::runtime_error(PCMModeErrorMessage(code));
}

std::ostream& PCMCodingModeToStream(std::ostream& out, const PCMCodingMode& mode) {
    // Two DVD-Audio groups print like 2/24/96000+3/16/48000; type 7 never shows group 2.
    out << mode.Channels(1) << '/' << mode.BitsPerSample(1) << '/' << mode.SamplingRate(1);
    if (mode.GroupCount() == 2)
        out << '+' << mode.Channels(2) << '/' << mode.BitsPerSample(2) << '/'
            << mode.SamplingRate(2);
    return out;
}

}  // namespace lumora
