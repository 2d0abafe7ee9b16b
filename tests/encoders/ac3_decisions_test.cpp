/*
 * Checks the decisions the AC-3 encoder makes for each frame, and the behaviour of its filter
 * wrapper. Stepper attaches 16-bit channels to the input pins through memory streams and encodes
 * one 1536-sample step at a time. Between steps, tests read the core's bandwidth, coupling,
 * exponent strategy, block switching, dither, rematrixing, skip fields and dynamic range. Other
 * tests round-trip through EncodeAc3 and DecodeAc3, and check the setter ranges, which pins each
 * mode enables, cancellation through the tickler, and frames too small for their side information.
 */
#include <gtest/gtest.h>

#include "ac3_test_support.h"
#include "encoder_test_support.h"
#include "runtime/errors.h"

namespace lumora::testing {
namespace {

constexpr int kRate = 48000;
using ac3::kBlocks;

// An encoder fed from the pins, one frame per Step, so that each frame's decisions can be read.
class Stepper {
  public:
    // Copies each pin as raw bytes, two per sample, into its own MemoryStream, and keeps the
    // stream in inputs_ so the attached pointer stays valid. An empty pin gets a stream but no
    // attachment. Mode, rate and index are applied before Begin.
    Stepper(const std::vector<Channel>& pins, const Ac3Settings& settings) {
        encoder_.SetAudioCodingMode(settings.acmod);
        encoder_.SetSampleRateCode(settings.fscod);
        encoder_.SetBitRateIndex(settings.bit_rate_index);
        for (size_t pin = 0; pin < pins.size(); ++pin) {
            std::vector<uint8_t> bytes(pins[pin].size() * 2);
            if (!bytes.empty()) std::memcpy(bytes.data(), pins[pin].data(), bytes.size());
            inputs_.push_back(std::make_unique<MemoryStream>(std::move(bytes)));
            if (!pins[pin].empty())
                encoder_.Input(static_cast<int>(pin)).Attach(inputs_.back().get());
        }
        encoder_.Output().Attach(&output_);
        encoder_.Begin();
    }
    // Tests keep the reference from one Step and read it again after later Steps, expecting it to
    // show the frame coded last.
    const ac3::Ac3EncoderCore& Step() {
        encoder_.EncodeStep(1536);
        return encoder_.Core();
    }
    const std::vector<uint8_t>& Bytes() const { return output_.Bytes(); }

  private:
    CorvoPipes::AC3Encoder encoder_;
    std::vector<std::unique_ptr<MemoryStream>> inputs_;
    MemoryStream output_;
};

TEST(Ac3Bandwidth, FourChannelsAt192UseBandwidthCode6AndEndAt109OutsideCoupling) {
    // A click on the left channel in the second frame takes it out of coupling there.
    std::vector<Channel> pins(5);
    // Pins 0, 2, 3 and 4 carry tones at 300 + 100·p Hz. The 32-sample click at 30000 starts 640
    // samples into the second frame.
    for (int p : {0, 2, 3, 4}) pins[p] = SineSignal(3 * 1536, kRate, 300 + 100 * p, 0.2);
    for (int n = 0; n < 32; ++n) pins[0][1536 + 640 + n] = 30000;
    Stepper stepper(pins, Ac3Settings{6, 0, 10});
    const auto& core = stepper.Step();
    EXPECT_EQ(core.BandwidthCode(), 6);
    EXPECT_TRUE(core.Block(1).cplinu);
    EXPECT_EQ(core.Block(1).cplbegf, 1);
    EXPECT_EQ(core.Block(1).cplendf, 6);
    // With cplbegf 1, channel 0 ends at 37 + 12·1 = 49.
    EXPECT_EQ(core.Channel(1, 0).end, 37 + 12 * 1);  // coupled: up to the coupling start
    stepper.Step();
    bool seen = false;
    for (int b = 0; b < kBlocks; ++b) {
        if (core.Block(b).chincpl[0]) continue;
        seen = true;
        // Only blocks where channel 0 left coupling are checked. seen makes sure at least one such
        // block exists.
        EXPECT_EQ(core.Channel(b, 0).end, 109) << "block " << b;
    }
    EXPECT_TRUE(seen);
}

// Dual mono feeds pins 0 and 2 at index 6. It has no coupling in any block, and both channels end
// at 73.
TEST(Ac3Bandwidth, DualMonoAt96HasNoCouplingAndBandwidthCode3) {
    Stepper stepper({SineSignal(1536, kRate, 440, 0.3), {}, SineSignal(1536, kRate, 550, 0.3)},
                    Ac3Settings{0, 0, 6});
    const auto& core = stepper.Step();
    EXPECT_EQ(core.BandwidthCode(), 3);
    for (int b = 0; b < kBlocks; ++b) {
        EXPECT_FALSE(core.Block(b).cplinu);
        EXPECT_EQ(core.Channel(b, 0).end, 73);
        EXPECT_EQ(core.Channel(b, 1).end, 73);
    }
}

// A steady tone on pin 1. After three frames to settle, the fourth frame sends D15 exponents in
// block 0 and reuses them in blocks 1 to 5.
TEST(Ac3Exponents, StationarySignalSendsD15ThenReusesFiveTimes) {
    Stepper stepper({{}, SineSignal(4 * 1536, kRate, 1000, 0.3)}, Ac3Settings{1, 0, 10});
    for (int f = 0; f < 3; ++f) stepper.Step();
    const auto& core = stepper.Step();
    EXPECT_EQ(core.Channel(0, 0).strategy, ac3::kD15);
    for (int b = 1; b < kBlocks; ++b) EXPECT_EQ(core.Channel(b, 0).strategy, ac3::kReuse) << b;
}

TEST(Ac3Exponents, TransientInBlock3SplitsTheFrameAroundIt) {
    Channel centre = SineSignal(4 * 1536, kRate, 1000, 0.05);
    // 3·1536 is the start of frame 4, and 3·256 + 8 falls 8 samples into its block 3.
    const int click = 3 * 1536 + 3 * 256 + 8;  // early: the next block's window barely sees it
    for (int n = 0; n < 24; ++n) centre[click + n] = static_cast<int16_t>(n & 1 ? -28000 : 28000);
    Stepper stepper({{}, centre}, Ac3Settings{1, 0, 10});
    for (int f = 0; f < 3; ++f) stepper.Step();
    const auto& core = stepper.Step();
    EXPECT_TRUE(core.Block(3).blksw[0]);
    // Blocks 0..2 share one set, the switched block 3 has its own, block 4 starts another (its
    // window still holds the click, so on a pure tone block 5 may start one more).
    const uint8_t expected[5] = {ac3::kD25, ac3::kReuse, ac3::kReuse, ac3::kD45};
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(core.Channel(b, 0).strategy, expected[b]) << "block " << b;
    EXPECT_NE(core.Channel(4, 0).strategy, ac3::kReuse);
    EXPECT_FALSE(core.Block(3).dithflag[0]);
    EXPECT_FALSE(core.Block(4).dithflag[0]);
    // Dither is off in the switched block and in the block after it, and back on in block 5.
    EXPECT_TRUE(core.Block(5).dithflag[0]);
}

// Identical left and right signals must set the rematrix flag in every band of every block that is
// not block-switched.
TEST(Ac3Rematrixing, IdenticalStereoChannelsAreRematrixedInEveryBand) {
    const Channel same = MusicSignal(3 * 1536, kRate, 261, 9);
    Stepper stepper({same, {}, same}, Ac3Settings{2, 0, 10});
    for (int f = 0; f < 2; ++f) {
        const auto& core = stepper.Step();
        for (int b = 0; b < kBlocks; ++b) {
            const auto& info = core.Block(b);
            if (info.blksw[0] || info.blksw[1]) continue;
            for (int band = 0; band < info.nrematbd; ++band) {
                EXPECT_TRUE(info.rematflg[band])
                    << "frame " << f << " block " << b << " band " << band;
            }
        }
    }
}

// The bits of the bytes, most significant first.
std::string Bits(const std::vector<uint8_t>& bytes, size_t begin, size_t end) {
    std::string bits;
    for (size_t i = begin; i < end; ++i) {
        // Bits are written from the top down, so byte 0xA0 becomes "10100000".
        for (int b = 7; b >= 0; --b) bits.push_back((bytes[i] >> b) & 1 ? '1' : '0');
    }
    return bits;
}

// The filler state starts at 1 and carries across every skip field of every frame, in order. Each
// field's first byte is 0, and each later byte is the high byte of state × 0xbb75 mod 2^16. From
// 1, the first field reads 00 bb 23 …, since 0xbb75² mod 65536 = 0x2379.
TEST(Ac3SkipField, FieldsCarryTheFillerSequenceFromTheReset) {
    // Mono at 640 kbit/s and 32 kHz: even 16-bit mantissas everywhere leave spare bits.
    const Channel music = MusicSignal(8 * 1536, 32000, 220, 3);
    Stepper stepper({{}, music}, Ac3Settings{1, 2, 18});
    uint16_t state = 1;
    int checked = 0;
    size_t frame_start = 0;
    for (int f = 0; f < 8; ++f) {
        const auto& core = stepper.Step();
        const std::string frame = Bits(stepper.Bytes(), frame_start, stepper.Bytes().size());
        frame_start = stepper.Bytes().size();
        for (int b = 0; b < kBlocks; ++b) {
            if (!core.Block(b).skiple) continue;
            std::vector<uint8_t> expected;
            for (int i = 0; i < core.Block(b).skipl; ++i) {
                if (i > 0) state = static_cast<uint16_t>(uint32_t{state} * uint32_t{0xbb75});
                expected.push_back(i == 0 ? 0 : static_cast<uint8_t>(state >> 8));
            }
            // Fields shorter than four bytes are skipped, because so short a bit pattern could
            // match almost anywhere. Longer ones are searched as bit strings, not aligned to
            // bytes.
            if (expected.size() < 4) continue;
            EXPECT_NE(frame.find(Bits(expected, 0, expected.size())), std::string::npos)
                << f << " " << b;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(Ac3Filter, ShortLastStepIsPaddedToAFullFrame) {
    TempFolder folder;
    const auto bytes =
        EncodeAc3({{}, SineSignal(1536 + 100, kRate, 440, 0.3)}, Ac3Settings{1, 0, 10});
    // 1636 samples are padded to two full frames of 768 bytes each. Decoding them back gives
    // 2·1536 samples.
    EXPECT_EQ(bytes.size(), 2u * 768u);
    WriteFile(folder / "out.ac3", bytes);
    EXPECT_EQ(DecodeAc3(folder / "out.ac3", 1).size(), 2u * 1536u);
}

TEST(Ac3Filter, ShorterInputContributesSilenceNotStaleSamples) {
    TempFolder folder;
    const Channel left = SineSignal(3 * 1536, kRate, 440, 0.3);
    const Channel right = SineSignal(1536 + 64, kRate, 440, 0.3);
    WriteFile(folder / "out.ac3", EncodeAc3({left, {}, right}, Ac3Settings{2, 0, 15}));
    const auto decoded = DecodeAc3(folder / "out.ac3", 2);
    ASSERT_EQ(decoded.size(), 2u * 3 * 1536);
    double tail = 0;
    // The right input stops at sample 1600. From sample 2560 on, the decoded right channel, at odd
    // positions in the interleaved output, must stay below 1% of full scale.
    for (int n = 1536 + 1024; n < 3 * 1536; ++n)
        tail = std::max(tail, std::fabs(decoded[2 * n + 1] / 32768.0));
    EXPECT_LT(tail, 0.01);
}

TEST(Ac3Filter, SettersRefuseValuesOutsideTheirRange) {
    CorvoPipes::AC3Encoder encoder;
    const std::vector<std::function<void()>> bad = {
        [&] { encoder.SetBitRateIndex(19); },       [&] { encoder.SetBitRateIndex(-1); },
        [&] { encoder.SetSampleRateCode(3); },      [&] { encoder.SetAudioCodingMode(8); },
        [&] { encoder.SetDialogNormalization(0); }, [&] { encoder.SetDialogNormalization(32); },
        [&] { encoder.SetCompressionProfile(6); },
    };
    // Each bad value throws BR_X. Index 18 is the highest index accepted.
    for (const auto& call : bad) EXPECT_THROW(call(), BR_X);
    EXPECT_NO_THROW(encoder.SetBitRateIndex(18));
    // A rate of 200 gives index 11, and 1000 gives the top index, 18. Index 15 maps back to 448.
    EXPECT_EQ(CorvoPipes::AC3Encoder::BitRateToIndex(200), 11);
    EXPECT_EQ(CorvoPipes::AC3Encoder::BitRateToIndex(1000), 18);
    EXPECT_EQ(CorvoPipes::AC3Encoder::IndexToBitRate(15), 448);
}

TEST(Ac3Filter, ModeEnablesItsPinsAndNoPinMeansNoWork) {
    CorvoPipes::AC3Encoder encoder;
    // No pin is enabled until a mode is set. Mode 4 then enables pins 0, 2 and 3.
    for (int pin = 0; pin < 5; ++pin) EXPECT_FALSE(encoder.Enabled(pin));
    encoder.SetAudioCodingMode(4);
    EXPECT_TRUE(encoder.Enabled(0));
    EXPECT_FALSE(encoder.Enabled(1));
    EXPECT_TRUE(encoder.Enabled(2));
    EXPECT_TRUE(encoder.Enabled(3));
    EXPECT_FALSE(encoder.Enabled(4));
    MemoryStream output;
    encoder.Output().Attach(&output);
    encoder.Begin();
    EXPECT_EQ(encoder.CoreVersion(), 0x0603);
    // With no input attached, Process encodes nothing and returns 0.
    EXPECT_EQ(encoder.Process(CorvoPipes::OpenTickler(), INT64_MAX), 0);
}

// Records the amount from the first tickle and asks for cancellation at once.
class CancelAfterFirst : public CorvoPipes::OpenTicklerImplBase {
  public:
    void Tickle(int64_t amount) override {
        last = amount;
        cancel_requested = true;
    }
    int64_t last = 0;
};

TEST(Ac3Filter, CancelStopsAfterTheFrameInHand) {
    CorvoPipes::AC3Encoder encoder;
    encoder.SetAudioCodingMode(1);
    const Channel centre = SineSignal(5 * 1536, kRate, 440, 0.3);
    std::vector<uint8_t> bytes(centre.size() * 2);
    std::memcpy(bytes.data(), centre.data(), bytes.size());
    MemoryStream input(bytes), output;
    encoder.Input(1).Attach(&input);
    encoder.Output().Attach(&output);
    encoder.Begin();
    CancelAfterFirst receiver;
    // Five frames are available, but only the frame in hand is finished: 1536 samples are
    // reported, and 768 bytes are written.
    EXPECT_EQ(encoder.Process(CorvoPipes::OpenTickler(&receiver), INT64_MAX), 1536);
    EXPECT_EQ(receiver.last, 1536);
    EXPECT_EQ(output.Bytes().size(), 768u);
}

TEST(Ac3Filter, FrameTooSmallForItsSideInformationFails) {
    // Mode 7 at index 0 cannot fit the frame's side information, so encoding throws BR_X.
    EXPECT_THROW(
        EncodeAc3(std::vector<Channel>(5, SineSignal(1536, kRate, 440, 0.3)), Ac3Settings{7, 0, 0}),
        BR_X);
}

}  // namespace
}  // namespace lumora::testing

namespace lumora::testing {
namespace {

// Moderate stereo tones send compr as 0xff, and no block enables dynrng.
TEST(Ac3DynamicRange, WithoutProfileModerateSignalSendsNoGainAndUnityCompr) {
    Stepper stepper(
        {SineSignal(2 * 1536, kRate, 440, 0.2), {}, SineSignal(2 * 1536, kRate, 550, 0.2)},
        Ac3Settings{2, 0, 10});
    for (int f = 0; f < 2; ++f) {
        const auto& core = stepper.Step();
        EXPECT_EQ(core.Compr(), 0xff);
        for (int b = 0; b < kBlocks; ++b) {
            EXPECT_FALSE(core.Block(b).dynrnge);
            EXPECT_EQ(core.Block(b).dynrng, 0);
        }
    }
}

TEST(Ac3DynamicRange, FullScaleFiveChannelsLowerTheGainUntilTheyStop) {
    // Full-scale in-phase channels clip a stereo downmix: dynrng turns negative.
    std::vector<Channel> pins(5, SineSignal(4 * 1536, kRate, 300, 0.99));
    // All five pins are at 0.99 of full scale for two frames, then silent.
    for (auto& pin : pins) std::fill(pin.begin() + 2 * 1536, pin.end(), 0);
    Stepper stepper(pins, Ac3Settings{7, 0, 15});
    const auto& core = stepper.Step();
    EXPECT_TRUE(core.Block(0).dynrnge);
    EXPECT_GE(core.Block(0).dynrng, 0x80);  // negative in two's complement
    stepper.Step();
    stepper.Step();
    // Silence follows; the gain is held, then recovers by small steps only.
    EXPECT_GE(core.Block(5).dynrng, 0x80);
}

}  // namespace
}  // namespace lumora::testing
