#include "output/encoder_probe/encoder_availability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "json/write.h"

namespace tandra {
namespace {

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

TEST(EncoderAvailability, ProbesAtAnEvenSizeAndAtLeastOneFrameASecond) {
    struct Case {
        int32_t width, height, fps;
        uint32_t probed_width, probed_height, probed_fps;
    };
    const Case cases[] = {
        {1, 1, 30, 2, 2, 30},
        {1921, 1081, 60, 1920, 1080, 60},
        {3, 4, 0, 2, 4, 1},
        {-1920, 0, -60, 2, 2, 1},
        {2, 2, 1, 2, 2, 1},
        {2147483647, 2147483647, 2147483647, 2147483646, 2147483646, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" +
                     std::to_string(c.fps));
        std::optional<ProbeSize> probed;
        const auto probe = [&](const ProbeSize& size) -> Result<std::string> {
            probed = size;
            return std::string("h264_qsv");
        };
        EXPECT_EQ(text(encoder_availability(c.width, c.height, c.fps, probe)),
                  R"({"hardware":"h264_qsv","software":"x264"})");
        ASSERT_TRUE(probed.has_value());
        EXPECT_EQ(probed->width, c.probed_width);
        EXPECT_EQ(probed->height, c.probed_height);
        EXPECT_EQ(probed->fps, c.probed_fps);
        EXPECT_EQ(probed->fps_divisor, 1u);
    }
}

TEST(EncoderAvailability, AProbeThatFindsNoneSaysWhyBesideTheSoftwareEncoder) {
    const auto none = [](const ProbeSize&) -> Result<std::string> {
        return fail("h264_nvenc: not in this FFmpeg build");
    };
    EXPECT_EQ(text(encoder_availability(1920, 1080, 60, none)),
              R"({"hardware":null,"hardware_error":"h264_nvenc: not in this FFmpeg build",)"
              R"("software":"x264"})");
}

// The real probe opens FFmpeg's encoders on this machine: it either names one of Automatic's
// hardware encoders, or says for each of them, in Automatic's order, why it did not open.
TEST(HardwareEncoderProbe, NamesTheEncoderThatOpenedOrWhyEachDidNot) {
    const std::string hardware[] = {"h264_nvenc", "h264_vaapi", "h264_amf", "h264_qsv"};
    Result<std::string> probed = probe_machine_hardware({1280, 720, 30, 1});
    if (probed) {
        EXPECT_NE(std::find(std::begin(hardware), std::end(hardware), *probed),
                  std::end(hardware))
            << *probed;
        return;
    }
    const std::string& why = probed.error().message;
    EXPECT_EQ(why.rfind("no hardware H.264 encoder opened (", 0), 0u) << why;
    size_t at = 0;
    for (const std::string& name : hardware) {
        const size_t found = why.find(name + ": ", at);
        ASSERT_NE(found, std::string::npos) << why;
        at = found + name.size();
    }
}

TEST(HardwareEncoderProbe, RefusesSizesNoEncoderTakesBeforeOpeningAny) {
    Result<std::string> probed = probe_machine_hardware({0, 720, 30, 1});
    ASSERT_FALSE(probed.has_value());
    const std::string why = "no encoder opens at 0x720 and 30/1 frames per second";
    for (const char* name : {"h264_nvenc", "h264_vaapi", "h264_qsv"}) {
        EXPECT_NE(probed.error().message.find(std::string(name) + ": " + why), std::string::npos)
            << probed.error().message;
    }
    EXPECT_NE(probed.error().message.find("h264_amf: not in this FFmpeg"), std::string::npos)
        << probed.error().message;
}

}  // namespace
}  // namespace tandra
