// libavcodec's DVD subtitle decoder judges our subpicture units.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "subpicture_codec/subpicture_unit.h"
#include "subpicture_test_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace lumora {
namespace {

using testing::MetaCommands;
using testing::NoisyPicture;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int kLeft = 10;
constexpr int kTop = 20;

struct Rectangle {
    int x, y, w, h;
};

struct Decoded {
    Rectangle rectangle{};
    std::vector<std::vector<Byte>> pixels;
    std::uint32_t start = 0, end = 0;
};

Decoded DecodeWithLibavcodec(const std::vector<Byte>& unit) {
    Decoded decoded;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    EXPECT_NE(codec, nullptr);
    if (codec == nullptr) return decoded;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    EXPECT_EQ(av_new_packet(packet, static_cast<int>(unit.size())), 0);
    std::memcpy(packet->data, unit.data(), unit.size());
    AVSubtitle subtitle{};
    int got = 0;
    EXPECT_GE(avcodec_decode_subtitle2(context, &subtitle, &got, packet), 0);
    EXPECT_EQ(got, 1);
    if (got != 0 && subtitle.num_rects == 1) {
        const AVSubtitleRect& r = *subtitle.rects[0];
        decoded.rectangle = {r.x, r.y, r.w, r.h};
        for (int y = 0; y < r.h; ++y)
            decoded.pixels.emplace_back(r.data[0] + y * r.linesize[0],
                                        r.data[0] + y * r.linesize[0] + r.w);
        decoded.start = subtitle.start_display_time;
        decoded.end = subtitle.end_display_time;
    } else {
        ADD_FAILURE() << "rectangles: " << subtitle.num_rects;
    }
    avsubtitle_free(&subtitle);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return decoded;
}

// A picture shown at (kLeft, kTop), fully opaque, on from 0 s and off at 2 s, with whatever
// effect the case adds at 0.5 s.
std::vector<Byte> Unit(WinPIPixmap& picture, const std::function<void(AVTreeArray*)>& effect) {
    MetaCommands commands;
    AVTreeArray* data = commands.Entry(0.0);
    MetaCommands::Add(data, "SetColor", {{"e1", 1}, {"e2", 2}, {"pat", 3}, {"back", 4}});
    MetaCommands::Add(data, "SetContrast", {{"e1", 15}, {"e2", 15}, {"pat", 15}, {"back", 15}});
    MetaCommands::Add(data, "SetDisplayArea",
                      {{"left", kLeft},
                       {"top", kTop},
                       {"right", kLeft + kWidth - 1},
                       {"bottom", kTop + kHeight - 1}});
    MetaCommands::Add(data, "SetImageOffset", {{"topLine", 0}});
    MetaCommands::Add(data, "SetDisplayOn")->AddBoolC("forced", false);
    if (effect) effect(commands.Entry(0.5));
    MetaCommands::Add(commands.Entry(2.0), "SetDisplayOff");
    return EncodeSubpictureUnit(picture, commands.Tree(), true);
}

AVTree* Effect(AVTreeArray* data, const char* name,
               std::initializer_list<std::pair<const char*, std::int32_t>> keys) {
    AVTree* effect = MetaCommands::Add(data, name, keys);
    effect->AddDoubleC("duration", 0.5);
    return effect;
}

TEST(DvdSubtitleDecoder, DecodesOurUnitsAfterEveryEffect) {
    WinPIPixmap picture = NoisyPicture(kWidth, kHeight, 21);
    struct Case {
        const char* what;
        std::function<void(AVTreeArray*)> effect;
        Rectangle rectangle;
        int firstLine;
    } cases[] = {
        {"no effect", nullptr, {kLeft, kTop, kWidth, kHeight}, 0},
        {"fade",
         [](AVTreeArray* d) { Effect(d, "Fade", {})->AddDoubleC("toPercent", 50.0); },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"wipe in",
         [](AVTreeArray* d) { Effect(d, "WipeIn", {})->AddStringC("direction", "RightToLeft"); },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"wipe out",
         [](AVTreeArray* d) { Effect(d, "WipeOut", {})->AddStringC("direction", "TopToBottom"); },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"colour change",
         [](AVTreeArray* d) {
             Effect(d, "ColorWipe", {{"maxSteps", 8}})->AddStringC("direction", "LeftToRight");
         },
         {kLeft, kTop, kWidth, kHeight},
         0},
        // The decoder shows the state at the unit's start: the area moves and scrolls later.
        {"move",
         [](AVTreeArray* d) {
             Effect(d, "MoveImageTo", {{"left", 100}, {"top", 60}});
         },
         {kLeft, kTop, kWidth, kHeight},
         0},
        {"scroll",
         [](AVTreeArray* d) {
             MetaCommands::Add(d, "SetDisplayArea",
                               {{"left", kLeft},
                                {"top", kTop},
                                {"right", kLeft + kWidth - 1},
                                {"bottom", kTop + 49}});
             Effect(d, "Scroll", {{"maxHeight", 50}})->AddDoubleC("delta_Y", 21.0);
         },
         {kLeft, kTop, kWidth, kHeight},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded decoded = DecodeWithLibavcodec(Unit(picture, c.effect));
        EXPECT_EQ(decoded.rectangle.x, c.rectangle.x);
        EXPECT_EQ(decoded.rectangle.y, c.rectangle.y);
        EXPECT_EQ(decoded.rectangle.w, c.rectangle.w);
        EXPECT_EQ(decoded.rectangle.h, c.rectangle.h);
        ASSERT_EQ(decoded.pixels.size(), static_cast<std::size_t>(c.rectangle.h));
        for (int y = 0; y < c.rectangle.h; ++y)
            for (int x = 0; x < c.rectangle.w; ++x)
                ASSERT_EQ(decoded.pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)],
                          picture.GetIndex(static_cast<std::int16_t>(c.firstLine + y),
                                           static_cast<std::int16_t>(x)) &
                              3)
                    << y << ", " << x;
        // Display times: STA_DSP at unit 0, STP_DSP at 2 s = 60 frames = 175 units of 1024/90 ms.
        EXPECT_EQ(decoded.start, 0u);
        EXPECT_EQ(decoded.end, 175u * 1024 / 90);
    }
}

}  // namespace
}  // namespace lumora
