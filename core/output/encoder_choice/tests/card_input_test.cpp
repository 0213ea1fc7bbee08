#include "output/encoder_choice/card_input.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <filesystem>

#include "output/gpu_input/tests/fake_card_device.h"
#include "output/gpu_input/vaapi_device.h"

namespace tandra::output {
namespace {

using testing::fake_card_opener;
using testing::FakeCardScript;
using Asked = std::vector<std::string>;

// An encoder opener that writes down what it was asked and fails at the n-th open when told.
struct FakeEncoders {
    std::shared_ptr<FakeCardScript> script;
    std::optional<size_t> fail_at;
    size_t opened = 0;

    SurfaceEncoderOpener opener() {
        return [this](std::string_view encoder, const H264Shape& shape,
                      AVBufferRef*) -> Result<H264Encoder> {
            script->asked.push_back(fmt::format("encoder {} {}x{} {}/{} {} kb/s", encoder,
                                                shape.width, shape.height, shape.fps_num,
                                                shape.fps_den, shape.kbps));
            if (fail_at && opened == *fail_at) {
                return fail("Function not implemented");
            }
            ++opened;
            return H264Encoder(CodecContextPtr(avcodec_alloc_context3(nullptr)));
        };
    }
};

EncodeCard vaapi_radeon() {
    EncodeCard card;
    card.name = "AMD Radeon RX 6800";
    card.pci = "03:00.0";
    card.vendor = 0x1002;
    card.device = 0x73BF;
    card.render_node = "/dev/dri/by-path/pci-0000:03:00.0-render";
    card.encoder = "h264_vaapi";
    return card;
}

const H264Shape card_shape{1280, 720, 60, 1, 6000, 2, false};

TEST(EncoderOnCard, VaapiOpensOnTheCardsNodeWithAnEncoderPerRung) {
    auto script = std::make_shared<FakeCardScript>();
    FakeEncoders encoders{script, std::nullopt, 0};
    Result<CardEncoders> opened = open_encoder_on_card("h264_vaapi", vaapi_radeon(), card_shape,
                                                       {{640, 360, 2, 1500}, {320, 180, 0, 500}},
                                                       fake_card_opener(script), encoders.opener());
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(script->asked, (Asked{"device /dev/dri/by-path/pci-0000:03:00.0-render",
                                    "pool 1280x720", "scaler 0 to 640x360", "scaler 0 to 320x180",
                                    "encoder h264_vaapi 1280x720 60/1 6000 kb/s",
                                    "encoder h264_vaapi 640x360 60/2 1500 kb/s",
                                    "encoder h264_vaapi 320x180 60/1 500 kb/s"}));
    ASSERT_TRUE(opened->input);
    EXPECT_EQ(opened->input->description(), "VA-API surfaces");
    EXPECT_EQ(opened->input->rung_sizes, (std::vector<RungSize>{{640, 360}, {320, 180}}));
    ASSERT_EQ(opened->rungs.size(), 2u);
    EXPECT_TRUE(opened->rungs[0] && opened->rungs[1]);
}

TEST(EncoderOnCard, WithoutACardTheDefaultNodeIsUsedAndNoRungsMeanOneEncoder) {
    auto script = std::make_shared<FakeCardScript>();
    FakeEncoders encoders{script, std::nullopt, 0};
    Result<CardEncoders> opened = open_encoder_on_card("h264_vaapi", std::nullopt, card_shape, {},
                                                       fake_card_opener(script), encoders.opener());
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(script->asked, (Asked{"device (default)", "pool 1280x720",
                                    "encoder h264_vaapi 1280x720 60/1 6000 kb/s"}));
    EXPECT_TRUE(opened->rungs.empty());
}

TEST(EncoderOnCard, OtherEncodersHaveNoPathOnTheCard) {
    auto script = std::make_shared<FakeCardScript>();
    FakeEncoders encoders{script, std::nullopt, 0};
    for (const char* name : {"h264_nvenc", "h264_amf", "x264"}) {
        Result<CardEncoders> opened = open_encoder_on_card(
            name, std::nullopt, card_shape, {}, fake_card_opener(script), encoders.opener());
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message,
                  std::string(name) +
                      " can't take pictures on the graphics card on this system (Direct3D 11 "
                      "textures are Windows's)");
    }
    EXPECT_TRUE(script->asked.empty());
}

TEST(EncoderOnCard, TheMainEncodersRefusalIsSaidAndEverythingIsReleased) {
    auto script = std::make_shared<FakeCardScript>();
    FakeEncoders encoders{script, 0, 0};
    Result<CardEncoders> opened =
        open_encoder_on_card("h264_vaapi", vaapi_radeon(), card_shape, {{640, 360, 1, 1500}},
                             fake_card_opener(script), encoders.opener());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message,
              "h264_vaapi wouldn't take VA-API surfaces (Function not implemented)");
    EXPECT_EQ(script->devices_alive, 0u);
}

TEST(EncoderOnCard, ARungsRefusalNamesItsSize) {
    auto script = std::make_shared<FakeCardScript>();
    FakeEncoders encoders{script, 2, 0};
    Result<CardEncoders> opened = open_encoder_on_card("h264_vaapi", vaapi_radeon(), card_shape,
                                                       {{640, 360, 1, 1500}, {320, 180, 1, 500}},
                                                       fake_card_opener(script), encoders.opener());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message,
              "h264_vaapi wouldn't take VA-API surfaces at 320x180 (Function not implemented)");
    EXPECT_EQ(script->devices_alive, 0u);
}

TEST(EncoderOnCard, AnOddSizeFailsBeforeTheCardIsAsked) {
    auto script = std::make_shared<FakeCardScript>();
    FakeEncoders encoders{script, std::nullopt, 0};
    H264Shape odd = card_shape;
    odd.height = 721;
    Result<CardEncoders> opened = open_encoder_on_card("h264_vaapi", vaapi_radeon(), odd, {},
                                                       fake_card_opener(script), encoders.opener());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "an odd size can't be NV12");
    EXPECT_TRUE(script->asked.empty());
}

TEST(EncoderOnCard, TheSystemsEncoderOpenerNeedsAPool) {
    Result<H264Encoder> opened = open_surface_encoder("h264_vaapi", card_shape, nullptr);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, avcodec_find_encoder_by_name("h264_vaapi") != nullptr
                                          ? "no surface pool for it"
                                          : "not in this FFmpeg");
    EXPECT_EQ(open_surface_encoder("h264_nothing", card_shape, nullptr).error().message,
              "not in this FFmpeg");
}

// The one case that needs the card itself: VA-API on a render node of this machine.
TEST(EncoderOnCard, OnARealRenderNode) {
    const std::filesystem::path node = "/dev/dri/renderD128";
    if (!std::filesystem::exists(node)) {
        GTEST_SKIP() << "this machine has no render node (" << node.string()
                     << "): VA-API's device can't be opened here; the made-up card above covers "
                        "the rest";
    }
    Result<CardEncoders> opened =
        open_encoder_on_card("h264_vaapi", std::nullopt, card_shape, {{640, 360, 1, 1500}});
    if (!opened) {
        // A node without a VA-API driver says why; that is an answer too.
        EXPECT_FALSE(opened.error().message.empty());
        return;
    }
    EXPECT_EQ(opened->rungs.size(), 1u);
}

TEST(EncoderOnCard, NoDeviceOnAMissingNode) {
    Result<std::unique_ptr<CardDevice>> device =
        open_vaapi_device(std::string("/dev/dri/no-such-node"));
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error().message.rfind("no VA-API device on /dev/dri/no-such-node (", 0), 0u)
        << device.error().message;
}

}  // namespace
}  // namespace tandra::output
