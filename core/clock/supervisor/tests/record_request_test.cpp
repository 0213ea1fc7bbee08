#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "clock/supervisor/record_request.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

// A studio with a main canvas and a probe that opens a hardware encoder only at listed sizes.
struct Recorder {
    CanvasFacts main{1920, 1080, 60, 1};
    std::optional<CanvasFacts> vertical;
    std::vector<std::string> hardware_at;  // "WxH" where h264_nvenc opens
    bool probe_fails = false;
    std::vector<std::string> probes;
    std::vector<std::string> lines;

    RecordRequestServices services() {
        return {
            [this](bool v) -> std::optional<CanvasFacts> {
                return v ? vertical : std::optional<CanvasFacts>(main);
            },
            [](const json::Value& options) -> RecordRequestServices::X264Outcome {
                if (!options.is_object()) {
                    return {fail("invalid type: integer `3`, expected struct X264Options"), true};
                }
                if (options.find("crf") != nullptr) {
                    return {fail("x264 CRF 60 is outside 0 to 51"), false};
                }
                return {options, false};
            },
            [this](uint32_t w, uint32_t h, uint32_t, uint32_t) -> Result<std::string> {
                std::string size = std::to_string(w) + "x" + std::to_string(h);
                probes.push_back(size);
                if (probe_fails) {
                    return fail("no encoder opens");
                }
                for (const std::string& s : hardware_at) {
                    if (s == size) return std::string("h264_nvenc");
                }
                return std::string("libx264");
            },
            [this](std::string_view line) { lines.emplace_back(line); },
        };
    }

    std::string read(std::string_view text, bool vertical_canvas = false) {
        auto request = json::parse_json_value(text);
        EXPECT_TRUE(request) << text;
        Result<RecordRequest> r = read_record_request(*request, vertical_canvas, services());
        if (!r) {
            return r.error().message;
        }
        std::string tracks;
        for (uint64_t t : r->tracks) {
            tracks += (tracks.empty() ? "" : ",") + std::to_string(t);
        }
        return std::to_string(r->width) + "x" + std::to_string(r->height) + " " +
               r->encoder.value_or("-") + " " + std::to_string(r->bitrate_kbps) + " [" + tracks +
               "] " + (r->audio ? "audio" : "mute") + " " + r->path;
    }
};

TEST(RecordRequest, SizesEncodersAndTracksAreRead) {
    struct Case {
        std::string request;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({"encoder":"h264_qsv","width":1921,"height":1081})", "1920x1080 h264_qsv 12000 [] audio "},
        {R"({"encoder":"h264_qsv","width":3,"height":1})", "2x2 h264_qsv 6000 [] audio "},
        // Only one side given with an encoder: the canvas size.
        {R"({"encoder":"h264_qsv","width":1280})", "1920x1080 h264_qsv 12000 [] audio "},
        // A size without an encoder leaves the choice to the recorder.
        {R"({"width":1280,"height":720})", "1280x720 - 8000 [] audio "},
        // Wrong kinds count as absent.
        {R"({"encoder":"x264","width":-2,"height":720.5,"audio":1,"path":7})",
         "1920x1080 x264 12000 [] audio "},
        {R"({"encoder":"x264","width":"1280","height":720})", "1920x1080 x264 12000 [] audio "},
        {R"({"encoder":"x264","tracks":[1,2,7,"3",0,6]})", "1920x1080 x264 12000 [0,1,5] audio "},
        {R"({"encoder":"x264","tracks":[1,2],"vod_track":true})",
         "1920x1080 x264 12000 [0,1,99] audio "},
        {R"({"encoder":"x264","vod_track":true,"audio":false,"path":"/r/a.mp4"})",
         "1920x1080 x264 12000 [0,99] mute /r/a.mp4"},
        {R"({"encoder":"x264","bitrate_kbps":2500})", "1920x1080 x264 2500 [] audio "},
        // Out of 32-bit range: refused, never cut.
        {R"({"encoder":"x264","bitrate_kbps":4294967296})",
         "bitrate_kbps 4294967296 is out of range (0 to 4294967295)"},
        {R"({"encoder":"x264","width":4294967298,"height":720})",
         "width 4294967298 is out of range (0 to 4294967295)"},
        {R"({"height":18446744073709551615})",
         "height 18446744073709551615 is out of range (0 to 4294967295)"},
        {R"({"x264":3})", "x264 settings: invalid type: integer `3`, expected struct X264Options"},
        {R"({"x264":{"crf":60}})", "x264 CRF 60 is outside 0 to 51"},
        {R"({"x264":null,"encoder":"x264"})", "1920x1080 x264 12000 [] audio "},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        EXPECT_EQ(recorder.read(c.request), c.outcome) << c.request;
    }
    Recorder recorder;
    EXPECT_EQ(recorder.read("{}", true), "no vertical canvas");
}

TEST(RecordRequest, SizesNoEncoderTakesAndAZeroBitrateAreRefusedBeforeAnyEncoderIsTried) {
    struct Case {
        std::string request;
        std::string outcome;
    };
    const std::string too_large = "too large: an encoder takes at most 16384 pixels a side";
    const Case cases[] = {
        {R"({"width":4294967294,"height":4294967294})", "width 4294967294 is " + too_large},
        {R"({"encoder":"x264","width":16385,"height":720})", "width 16385 is " + too_large},
        {R"({"encoder":"h264_qsv","width":1280,"height":16386})", "height 16386 is " + too_large},
        {R"({"encoder":"x264","bitrate_kbps":0})",
         "bitrate_kbps 0 is refused: a recording needs at least 1 kbit/s"},
        {R"({"bitrate_kbps":0})", "bitrate_kbps 0 is refused: a recording needs at least 1 kbit/s"},
        // The largest an encoder takes, and the smallest bitrate, are recorded.
        {R"({"encoder":"x264","width":16384,"height":16384,"bitrate_kbps":1})",
         "16384x16384 x264 1 [] audio "},
    };
    for (const Case& c : cases) {
        Recorder recorder;
        EXPECT_EQ(recorder.read(c.request), c.outcome) << c.request;
        EXPECT_TRUE(recorder.probes.empty()) << c.request;
    }

    // A canvas no encoder takes, when the request gives no size of its own.
    Recorder wide;
    wide.main = {20000, 1080, 60, 1};
    EXPECT_EQ(wide.read("{}"), "the canvas width 20000 is " + too_large);
    EXPECT_EQ(wide.read(R"({"encoder":"x264"})"), "the canvas width 20000 is " + too_large);
    EXPECT_TRUE(wide.probes.empty());
    EXPECT_EQ(wide.read(R"({"encoder":"x264","width":1920,"height":1080})"),
              "1920x1080 x264 12000 [] audio ");
}

TEST(RecordRequest, TheSoftwareEncoderIsTriedAtSmallerSizesForAHardwareOne) {
    Recorder recorder;
    recorder.main = {3840, 2160, 30, 1};
    recorder.hardware_at = {"1920x1080"};
    EXPECT_EQ(recorder.read("{}"), "1920x1080 h264_nvenc 12000 [] audio ");
    // 2160 is not smaller than the shorter side, so it is not tried.
    EXPECT_EQ(recorder.probes, (std::vector<std::string>{"3840x2160", "2560x1440", "1920x1080"}));
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{
                                  "[tandra-record] no hardware encoder opens at 3840x2160; "
                                  "recording at 1920x1080 with h264_nvenc\n"}));

    Recorder only_software;
    only_software.main = {3840, 2160, 30, 1};
    EXPECT_EQ(only_software.read("{}"), "3840x2160 libx264 30000 [] audio ");
    EXPECT_TRUE(only_software.lines.empty());

    Recorder failing;
    failing.probe_fails = true;
    EXPECT_EQ(failing.read("{}"), "couldn't start the encoder: no encoder opens");

    // An odd canvas is made even before probing; a zero rate counts as 1.
    Recorder odd;
    odd.main = {1281, 721, 0, 0};
    odd.hardware_at = {"1280x720"};
    EXPECT_EQ(odd.read(R"({"tracks":[3]})"), "1280x720 h264_nvenc 6000 [2] audio ");
}

TEST(RecordRequest, TheDefaultBitrateFollowsTheShorterSideAndTheRate) {
    EXPECT_EQ(default_record_bitrate(1920, 1080, 30000, 1001), 12000u);
    EXPECT_EQ(default_record_bitrate(1280, 720, 60, 1), 8000u);
    EXPECT_EQ(default_record_bitrate(1280, 720, 30, 1), 6000u);
    EXPECT_EQ(default_record_bitrate(640, 360, 30, 1), 6000u);
    EXPECT_EQ(default_record_bitrate(3840, 2160, 60, 1), 40000u);
    EXPECT_EQ(default_record_bitrate(2560, 1440, 30, 1), 16000u);
    // The rounded rate in 64 bits: a numerator near the 32-bit limit does not wrap.
    EXPECT_EQ(default_record_bitrate(1920, 1080, 4294967295u, 4294967295u), 12000u);
    EXPECT_EQ(default_record_bitrate(1920, 1080, 4294967295u, 2), 12000u);
}

}  // namespace
}  // namespace tandra
