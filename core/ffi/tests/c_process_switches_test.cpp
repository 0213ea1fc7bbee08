// The switches the front end hands the core while it starts, through the C interface: decoding on
// the graphics card for media opened afterwards, and the engine browser pages run in.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "media/decoding/video_decoder.h"
#include "media/open/media_input.h"
#include "media/test_media/test_media.h"
#include "tests/c_interface_support.h"
#include "web/web_engine.h"

namespace tandra {
namespace {

constexpr const char* switched_off =
    "Settings \u203A Advanced \u203A Decode videos on the graphics card is off";

class HardwareDecoding : public testing::Test {
  protected:
    void SetUp() override {
        core_set_hardware_decoding(1);
        write_test_media(folder_.path() / "clip.mkv");
    }
    void TearDown() override { core_set_hardware_decoding(1); }

    // Why a video opened now decodes on the processor (this machine's render nodes left out).
    std::optional<std::string> opened_now() {
        auto media = open_media_input((folder_.path() / "clip.mkv").string());
        EXPECT_TRUE(media) << media.error().message;
        if (!media) {
            return "not opened";
        }
        auto opened = open_video_decoder((*media)->input(), 0, {.render_nodes = no_nodes_.path()});
        EXPECT_TRUE(opened) << opened.error();
        return opened ? opened->cpu_reason : "not opened";
    }

    TestFolder folder_;
    TestFolder no_nodes_;
};

TEST_F(HardwareDecoding, MediaOpenedAfterTheSwitchFollowIt) {
    core_set_hardware_decoding(0);
    EXPECT_EQ(opened_now(), switched_off);
    core_set_hardware_decoding(7);  // any value but 0 is on
    EXPECT_NE(opened_now(), switched_off);
}

TEST_F(HardwareDecoding, OnlyAChangeIsSaid) {
    testing::internal::CaptureStderr();
    core_set_hardware_decoding(1);  // on already
    core_set_hardware_decoding(0);
    core_set_hardware_decoding(0);
    core_set_hardware_decoding(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "media: decode videos on the graphics card: off\n"
              "media: decode videos on the graphics card: on\n");
}

// The shorter name sets the same switch: a value the other name set is no change.
TEST_F(HardwareDecoding, BothNamesSetOneSwitch) {
    testing::internal::CaptureStderr();
    core_set_hw_decode(1);  // on already
    core_set_hw_decode(0);
    core_set_hardware_decoding(0);
    EXPECT_EQ(opened_now(), switched_off);
    core_set_hardware_decoding(1);
    core_set_hw_decode(3);
    EXPECT_NE(opened_now(), switched_off);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "media: decode videos on the graphics card: off\n"
              "media: decode videos on the graphics card: on\n");
}

TEST(WebEngineSwitch, TheUsersEngineUnlessTheEnvironmentSaysOtherwise) {
    unsetenv("TANDRA_WEB_ENGINE");
    core_set_use_webview2(1);
    EXPECT_EQ(web::choose_web_engine(true), web::WebEngine::WebView2);
    setenv("TANDRA_WEB_ENGINE", " Chromium ", 1);
    EXPECT_EQ(web::choose_web_engine(true), web::WebEngine::Cef);
    unsetenv("TANDRA_WEB_ENGINE");
    for (const int32_t other : {0, 2, -1}) {
        core_set_use_webview2(other);
        EXPECT_EQ(web::choose_web_engine(true), web::WebEngine::Cef) << other;
    }
}

}  // namespace
}  // namespace tandra
