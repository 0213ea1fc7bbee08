// Capture modes and layout sizes read from OBS video capture settings, and the two tables by
// source name that the core reads out of a whole OBS collection when it opens.

#include <gtest/gtest.h>

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "import-obs/sources/camera_capture_readings.h"
#include "import-obs/disk/capture_probes.h"
#include "json/read_error.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/devices/capture_settings_size.h"

namespace tandra {
namespace {

json::Value settings(const std::string& text) {
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

struct ReadingCase {
    const char* kind;
    const char* settings;
    std::optional<CaptureModeTexts> mode;
    std::optional<CaptureSize> size;
};

TEST(CameraCaptureReadings, ModesAndLayoutSizesFromDirectShowAndV4l2Settings) {
    const CaptureModeTexts automatic{"auto", "auto"};
    const ReadingCase cases[] = {
        {"dshow_input", R"({"res_type":1,"resolution":"1280x720","frame_interval":333333})",
         CaptureModeTexts{"1280x720", "30"}, CaptureSize{1280, 720}},
        // Only a lower-case x is OBS's own mode text; the layout size reads the capital too.
        {"dshow_input", R"({"res_type":1,"resolution":"1280X720","frame_interval":333667})",
         CaptureModeTexts{"auto", "29.97"}, CaptureSize{1280, 720}},
        {"dshow_input", R"({"res_type":1,"resolution":" +640 x 480 ","frame_interval":0})",
         CaptureModeTexts{"640x480", "auto"}, CaptureSize{640, 480}},
        // No custom mode: the device's default, laid out at the last size OBS saw.
        {"dshow_input", R"({"resolution":"1280x720","last_resolution":"1920x1080"})", automatic,
         CaptureSize{1920, 1080}},
        {"dshow_input", R"({"res_type":1.0,"resolution":"1280x720"})", automatic, std::nullopt},
        {"dshow_input", R"({"res_type":1,"resolution":"0x720","last_resolution":"800x600"})",
         CaptureModeTexts{"0x720", "auto"}, CaptureSize{800, 600}},
        {"dshow_input", R"({"res_type":1,"resolution":"99999999999x720","frame_interval":-5})",
         automatic, std::nullopt},
        {"dshow_input", "null", automatic, std::nullopt},
        // Two 16-bit halves, or two 32-bit halves when the value needs more than 32 bits.
        {"v4l2_input", R"({"resolution":83886800,"framerate":65566})",
         CaptureModeTexts{"1280x720", "30"}, CaptureSize{1280, 720}},
        {"v4l2_input", R"({"resolution":5497558139600,"framerate":65566})",
         CaptureModeTexts{"1280x720", "30"}, CaptureSize{1280, 720}},
        {"v4l2_input", R"({"resolution":83886800,"framerate":4299262293296})",
         CaptureModeTexts{"1280x720", "29.97"}, CaptureSize{1280, 720}},
        {"v4l2_input", R"({"resolution":83886080,"framerate":30})", automatic, std::nullopt},
        {"v4l2_input", R"({"resolution":-83886800,"framerate":65566.0})", automatic, std::nullopt},
        {"v4l2_input", R"([83886800])", automatic, std::nullopt},
        {"macos-avcapture", R"({"resolution":"1280x720"})", std::nullopt, std::nullopt},
    };
    for (const ReadingCase& c : cases) {
        const json::Value value = settings(c.settings);
        EXPECT_EQ(capture_mode_texts(c.kind, value), c.mode) << c.kind << " " << c.settings;
        EXPECT_EQ(capture_layout_size(c.kind, value), c.size) << c.kind << " " << c.settings;
    }
}

TEST(CaptureProbes, TablesByNameTakeTheLastSourceOfANameAndOnlyPictureSizes) {
    const std::string text = R"({"name":"Show","sources":[
        {"name":"Cam","id":"dshow_input","settings":{"last_resolution":"640x480"}},
        {"name":"Cam","id":"dshow_input","settings":{"res_type":1,"resolution":"1920x1080",
                                                     "frame_interval":166667}},
        {"name":"Fixed rate only","id":"dshow_input","settings":{"res_type":1,
                                                     "frame_interval":333333}},
        {"name":"Huge","id":"dshow_input","settings":{"res_type":1,"resolution":"16385x720",
                                                     "last_resolution":"20000x100"}},
        {"name":"Largest","id":"dshow_input","settings":{"res_type":1,
                                                     "resolution":"16384x16384"}},
        {"name":"Webcam","id":"v4l2_input","settings":{"resolution":41943520}},
        {"name":"Plain","id":"v4l2_input"},
        {"name":"Picture","id":"image_source","settings":{"resolution":"1280x720"}},
        {"id":"dshow_input","settings":{"last_resolution":"640x480"}},
        {"name":7,"id":"dshow_input","settings":{"last_resolution":"640x480"}},
        "not a source"
    ]})";
    const CaptureSizes sizes = capture_sizes_by_name(text);
    EXPECT_EQ(sizes, (CaptureSizes{{"Cam", {1920, 1080}},
                                   {"Largest", {16384, 16384}},
                                   {"Webcam", {640, 480}}}));
    const CaptureModes modes = capture_modes_by_name(text);
    EXPECT_EQ(modes, (CaptureModes{{"Cam", {"1920x1080", "60"}},
                                   {"Largest", {"16384x16384", "auto"}},
                                   {"Webcam", {"640x480", "auto"}}}));
}

TEST(CaptureProbes, TextThatIsNoCollectionGivesEmptyTables) {
    for (const char* text : {"", "{\"sources\":[", "[]", R"({"sources":{"name":"Cam"}})",
                             R"({"sources":[]} trailing)"}) {
        EXPECT_TRUE(capture_sizes_by_name(text).empty()) << text;
        EXPECT_TRUE(capture_modes_by_name(text).empty()) << text;
    }
}

}  // namespace
}  // namespace tandra
