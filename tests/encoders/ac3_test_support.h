#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "encoders/ac3/ac3_command.h"
#include "encoders/ac3/ac3_encoder.h"
#include "memory_stream.h"
#include "support/run_command.h"

namespace lumora::testing {

/// 16-bit samples of one channel.
using Channel = std::vector<int16_t>;

/// A music-like test signal: a few harmonics of a slowly gliding tone with a mild vibrato,
/// a soft noise floor and note onsets every half second.
inline Channel MusicSignal(int samples, int rate, double pitch, unsigned seed, double level = 0.3) {
    Channel out(samples);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    double phase = 0;
    for (int n = 0; n < samples; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double f = pitch * (1.0 + 0.003 * std::sin(2 * M_PI * 5 * t)) * (1.0 + 0.1 * t);
        phase += 2 * M_PI * f / rate;
        const double note = std::fmod(t, 0.5);
        const double envelope = std::exp(-3.0 * note) * (note < 0.005 ? note / 0.005 : 1.0);
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(h * phase + h) / (h * h);
        v = level * envelope * v + 0.002 * noise(random);
        out[n] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return out;
}

/// A sine of the amplitude (full scale 1).
inline Channel SineSignal(int samples, int rate, double frequency, double amplitude) {
    Channel out(samples);
    for (int n = 0; n < samples; ++n) {
        out[n] = static_cast<int16_t>(
            std::lround(amplitude * 32767 * std::sin(2 * M_PI * frequency * n / rate)));
    }
    return out;
}

/// Settings of one encode.
struct Ac3Settings {
    int acmod = 2;
    int fscod = 0;
    int bit_rate_index = 10;
};

/// Encodes the channels (pin order L C R Ls Rs; empty channels stay unbound) with the filter.
inline std::vector<uint8_t> EncodeAc3(const std::vector<Channel>& pins, const Ac3Settings& settings,
                                      CorvoPipes::AC3Encoder* used = nullptr) {
    CorvoPipes::AC3Encoder local;
    CorvoPipes::AC3Encoder& encoder = used ? *used : local;
    encoder.SetAudioCodingMode(settings.acmod);
    encoder.SetSampleRateCode(settings.fscod);
    encoder.SetBitRateIndex(settings.bit_rate_index);
    std::vector<std::unique_ptr<MemoryStream>> inputs;
    for (size_t pin = 0; pin < pins.size(); ++pin) {
        std::vector<uint8_t> bytes(pins[pin].size() * 2);
        if (!bytes.empty()) std::memcpy(bytes.data(), pins[pin].data(), bytes.size());
        inputs.push_back(std::make_unique<MemoryStream>(std::move(bytes)));
        if (!pins[pin].empty()) encoder.Input(static_cast<int>(pin)).Attach(inputs.back().get());
    }
    MemoryStream output;
    encoder.Output().Attach(&output);
    encoder.Begin();
    encoder.Process(CorvoPipes::OpenTickler(), INT64_MAX);
    encoder.End();
    return output.Bytes();
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

/// Decodes an AC-3 file with ffmpeg into interleaved 16-bit samples; empty on failure.
inline std::vector<int16_t> DecodeAc3(const std::filesystem::path& path, int channels) {
    const std::filesystem::path pcm = path.string() + ".pcm";
    int status = 0;
    RunCommand("ffmpeg -v error -y -i '" + path.string() + "' -f s16le -ac " +
                   std::to_string(channels) + " '" + pcm.string() + "' 2>&1",
               status);
    if (status != 0) return {};
    const std::vector<uint8_t> bytes = ReadFile(pcm);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

/// Runs ffmpeg's strict decode (both CRCs, bit-stream checks, stop at the first error).
inline bool StrictlyValid(const std::filesystem::path& path, std::string* log) {
    int status = 0;
    *log = RunCommand("ffmpeg -v error -err_detect crccheck+bitstream+explode -i '" +
                          path.string() + "' -f null - 2>&1",
                      status);
    return status == 0 && log->empty();
}

/// The complex amplitude A·e^(jφ) of the tone A·cos(ω·n + φ) that fits count samples (from
/// first, every stride-th value) best in the least-squares sense.
inline std::complex<double> Phasor(const double* y, int stride, int first, int count,
                                   double omega) {
    double cc = 0, cs = 0, ss = 0, yc = 0, ys = 0;
    for (int n = first; n < first + count; ++n) {
        const double c = std::cos(omega * n), s = std::sin(omega * n);
        const double v = y[static_cast<size_t>(n) * stride];
        cc += c * c;
        cs += c * s;
        ss += s * s;
        yc += v * c;
        ys += v * s;
    }
    const double det = cc * ss - cs * cs;
    const double p = (yc * ss - ys * cs) / det;  // cosine part
    const double q = (ys * cc - yc * cs) / det;  // sine part
    return {p, -q};
}

/// Encodes six channels (L C R Ls Rs LFE; an empty channel is silence) frame by frame through
/// the core's command entry; after_frame sees the core after each frame.
inline std::vector<uint8_t> EncodeWithCore(
    ac3::Ac3EncoderCore& core, const std::vector<Channel>& channels, uint16_t mode, int frmsizecod,
    uint16_t options, const std::function<void(const ac3::Ac3EncoderCore&)>& after_frame = {}) {
    size_t longest = 0;
    for (const Channel& c : channels) longest = std::max(longest, c.size());
    const size_t frames = (longest + ac3::kFrameSamples - 1) / ac3::kFrameSamples;
    std::vector<double> interleaved(frames * ac3::kFrameSamples * 6, 0.0);
    for (size_t c = 0; c < channels.size() && c < 6; ++c) {
        for (size_t n = 0; n < channels[c].size(); ++n)
            interleaved[6 * n + c] = channels[c][n] / 32768.0;
    }
    ac3::ac3_command(core, ac3::kCommandReset, {}, 0);
    std::vector<uint8_t> bytes;
    std::array<uint16_t, ac3::kMaxFrameWords> words{};
    for (size_t f = 0; f < frames; ++f) {
        ac3::AC3EncodeParams params;
        for (int c = 0; c < 6; ++c) {
            params.channel[c] = interleaved.data() + f * ac3::kFrameSamples * 6 + c;
            params.stride[c] = 6;
        }
        params.mode = mode;
        params.frame_size = static_cast<uint16_t>(frmsizecod << 8);
        params.options = options;
        params.bsi[1] = 27;
        ac3::AC3FrameResult result;
        ac3::AC3EncodeCall call{&params, words.data(), &result};
        if (ac3::CommandError(ac3::ac3_command(core, ac3::kCommandEncodeFrame, &call, 0)) != 0)
            return {};
        for (int w = 0; w < result.words; ++w) {
            bytes.push_back(static_cast<uint8_t>(words[w] >> 8));
            bytes.push_back(static_cast<uint8_t>(words[w]));
        }
        if (after_frame) after_frame(core);
    }
    return bytes;
}

/// Signal-to-noise ratio in dB of a decoded channel against the input, after finding the
/// best alignment within max_shift samples (decoders and encoders delay differently).
inline double ChannelSnr(const Channel& input, const std::vector<int16_t>& decoded, int channels,
                         int channel, int max_shift = 2048, int* shift_found = nullptr) {
    const int total = static_cast<int>(std::min<size_t>(input.size(), decoded.size() / channels));
    const int skip = 4096;  // the start, where the transform overlap fills
    // Raw pointers: the search below runs this loop millions of times, and the checked
    // subscripts of the test build would make it the slowest part of the AC-3 tests.
    const int16_t* in = input.data();
    const int16_t* out = decoded.data() + channel;
    const auto snr_at = [&](int shift, int step) {
        double signal = 0, error = 0;
        for (int n = skip; n + shift < total - 2048; n += step) {
            const double x = in[n];
            const double y = out[static_cast<size_t>(n + shift) * channels];
            signal += x * x;
            error += (x - y) * (x - y);
        }
        return error > 0 ? 10 * std::log10(signal / error) : 200.0;
    };
    // A sparse pass finds the alignment, a full pass measures it.
    int best_shift = 0;
    double best = -1e9;
    for (int shift = 0; shift <= max_shift; ++shift) {
        const double snr = snr_at(shift, 17);
        if (snr > best) {
            best = snr;
            best_shift = shift;
        }
    }
    if (shift_found) *shift_found = best_shift;
    return snr_at(best_shift, 1);
}

}  // namespace lumora::testing
