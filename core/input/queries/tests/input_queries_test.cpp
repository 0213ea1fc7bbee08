// The input overlay section's answers: a layout file's summary and size or the reason it can't be
// used, and the hub's status and pads as the section reads them.

#include "input/queries/input_queries.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace tandra {
namespace {

namespace fs = std::filesystem;

constexpr const char* keys_and_mouse = R"({"version": 508, "overlay_width": 320,
    "overlay_height": 120, "elements": [
    {"type": 1, "code": 48, "pos": [0, 0], "mapping": [0, 0, 40, 40]},
    {"type": 3, "code": 1, "pos": [50, 0], "mapping": [40, 0, 40, 40]}]})";

class LayoutFiles : public ::testing::Test {
  protected:
    std::string pattern = (fs::temp_directory_path() / "tandra-input-queries-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

TEST_F(LayoutFiles, APresetIsSummarisedOrRefusedWithItsReason) {
    const std::string layout = file("keys.json", keys_and_mouse);
    const std::string missing = (dir / "gone.json").string();
    const std::string quoted = file("say \"hi\".json", keys_and_mouse);
    const struct {
        const char* path;
        std::string answer;
    } cases[] = {
        {layout.c_str(),
         R"({"elements":2,"gamepad":false,"height":120,"keys":1,"mouse":true,"skipped":0,)"
         R"("width":320})"},
        {nullptr, R"({"error":"no file"})"},
        {"\xc3(", R"({"error":"no file"})"},
        {missing.c_str(), R"({"error":"Preset not found: )" + missing + R"("})"},
        {"", R"({"error":"Preset not found: "})"},
        {quoted.c_str(), R"({"elements":2,"gamepad":false,"height":120,"keys":1,"mouse":true,)"
                         R"("skipped":0,"width":320})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(input_preset_answer(c.path), c.answer) << (c.path ? c.path : "(null)");
    }
}

TEST_F(LayoutFiles, FilesThatAreNoLayoutSayWhy) {
    const struct {
        std::string path;
        std::string begins;
    } cases[] = {
        {file("cut.json", R"({"elements": [)"),
         R"({"error":"This isn't an input overlay layout ()"},
        {file("other.json", R"({"name": "not a layout"})"),
         R"({"error":"This layout has no elements)"},
        {dir.string(), R"({"error":"Can't read )" + dir.string() + ": "},
        {file("plain.txt", "layout_type = 7\n"),
         R"({"error":"This input overlay layout's type (7) isn't a keyboard, mouse or controller"})"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(input_preset_answer(c.path.c_str()).starts_with(c.begins))
            << input_preset_answer(c.path.c_str());
        EXPECT_EQ(input_layout_info_answer(c.path.c_str()), input_preset_answer(c.path.c_str()))
            << "the size answers the same error";
    }
}

TEST_F(LayoutFiles, TheSizeOfALayout) {
    EXPECT_EQ(input_layout_info_answer(file("keys.json", keys_and_mouse).c_str()),
              R"({"height":120,"width":320})");
    EXPECT_EQ(input_layout_info_answer(nullptr), std::nullopt);
    EXPECT_EQ(input_layout_info_answer("\xff"), R"({"error":"no file"})");
}

// A hub whose input thread only waits to be stopped.
input::StartInputThread idle_thread() {
    return [](input::InputHub&, std::shared_ptr<std::atomic<bool>> stop) {
        return std::optional<std::thread>(std::thread([stop] {
            while (!stop->load()) {
                std::this_thread::yield();
            }
        }));
    };
}

TEST(InputHubAnswers, StatusAndPadsAsTheSectionReadsThem) {
    input::InputHub hub(idle_thread());
    EXPECT_EQ(input_pads_answer(hub), "[]");
    EXPECT_EQ(input_status_answer(hub),
              R"({"gamepads":"ok","gamepads_note":null,"keyboard":"ok","keyboard_note":null,)"
              R"("mouse":"ok","mouse_note":null,"running":false,"via":"Raw Input, XInput"})");

    hub.set_interest({1, 0}, {{}, false, true});
    hub.report_status({"XInput 2, evdev",
                       {input::DeviceState::unavailable, "No \"X\" here"},
                       {input::DeviceState::ok, {}},
                       {input::DeviceState::needs_permission, "ignored"}});
    input::PadState second;
    second.id = "evdev:b";
    second.name = "Pad B";
    second.player = 1;
    input::PadState first = second;
    first.id = "evdev:a";
    first.name = "Pad A";
    first.player = 0;
    hub.update_pad(second);
    hub.update_pad(first);
    EXPECT_EQ(input_pads_answer(hub), R"([{"id":"evdev:a","name":"Pad A","player":0},)"
                                      R"({"id":"evdev:b","name":"Pad B","player":1}])");
    EXPECT_EQ(input_status_answer(hub),
              R"({"gamepads":"needs_permission","gamepads_note":null,"keyboard":"unavailable",)"
              R"("keyboard_note":"No \"X\" here","mouse":"ok","mouse_note":null,"running":true,)"
              R"("via":"XInput 2, evdev"})");
    hub.set_interest({1, 0}, {});
}

}  // namespace
}  // namespace tandra
