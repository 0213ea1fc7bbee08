// On open, cameras that lack a layout size or a capture resolution take the ones their namesakes
// had in the OBS collection named like the collection's folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/clock.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

// Sets APPDATA for one test and puts back what was there.
class AppDataSetting {
  public:
    explicit AppDataSetting(const std::optional<std::filesystem::path>& folder) {
        if (const char* old = std::getenv("APPDATA")) {
            old_ = old;
        }
        if (folder) {
            setenv("APPDATA", folder->c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
    }
    ~AppDataSetting() {
        if (old_) {
            setenv("APPDATA", old_->c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
    }

  private:
    std::optional<std::string> old_;
};

// An OBS collection as OBS's own files are described: a "sources" array of objects with "name",
// "id" and "settings".
constexpr const char* obs_collection = R"({
  "name": "My Show",
  "sources": [
    {"name": "Cam", "id": "dshow_input", "uuid": "b2d1",
     "settings": {"res_type": 1, "resolution": "1280x720", "frame_interval": 333333}},
    {"name": "Desk Cam", "id": "v4l2_input", "settings": {"resolution": 125830200}},
    {"name": "Set Up", "id": "dshow_input", "settings": {"last_resolution": "640x480"}},
    {"name": "Oversized", "id": "dshow_input",
     "settings": {"res_type": 1, "resolution": "40000x720", "last_resolution": "40000x720"}},
    {"name": "Clock", "id": "dshow_input", "settings": {"last_resolution": "1024x768"}}
  ]
})";

std::string camera(const char* id_end, const char* name, const std::string& values = "") {
    return std::string(R"({"cmd":"create_source","id":"0192f3a0-7a5e-7000-8000-0000000000)") +
           id_end + R"(","type_id":"tandra.camera","name":")" + name +
           R"(","props":{"values":{)" + values + "}}}";
}

// A collection folder "my-show-2" holding the cameras and a clock, saved and closed.
std::filesystem::path saved_collection(const std::filesystem::path& parent) {
    const std::filesystem::path folder = parent / "my-show-2";
    std::filesystem::create_directory(folder);
    CoreHandle core(core_open(folder.c_str(), nullptr));
    const std::string sources =
        camera("c1", "Cam") + "," +
        camera("c2", "Desk Cam", R"("layout_size":{"t":"text","v":"800x600"})") + "," +
        camera("c3", "Set Up",
               R"("layout_size":{"t":"text","v":"800x600"},)"
               R"("capture_resolution":{"t":"text","v":"auto"})") +
        "," + camera("c4", "Oversized") +
        R"(,{"cmd":"create_source","id":"0192f3a0-7a5e-7000-8000-0000000000c5",)"
        R"("type_id":"tandra.text","name":"Clock"})";
    std::string answer =
        take(core_apply_transaction(core.get(), ui_transaction("Cameras", sources).c_str()));
    EXPECT_NE(answer.find("committed"), std::string::npos) << answer;
    return folder;
}

std::filesystem::path obs_scenes(const std::filesystem::path& appdata) {
    const std::filesystem::path scenes = appdata / "obs-studio" / "basic" / "scenes";
    std::filesystem::create_directories(scenes);
    return scenes;
}

TEST(CoreOpen, CamerasTakeTheirMissingSizesFromTheSameNamedObsCollection) {
    ScratchFolder scratch;
    const std::filesystem::path folder = saved_collection(scratch.path());
    write_file(obs_scenes(scratch.path() / "appdata") / "My Show.json", obs_collection);
    AppDataSetting appdata(scratch.path() / "appdata");

    testing::internal::CaptureStderr();
    CoreHandle core(core_open(folder.c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()),
              "capture: \"Cam\" lays out at 1280x720 (from OBS's My Show.json)\n"
              "capture: \"Cam\" asks for 1280x720, as OBS did (from OBS's My Show.json)\n"
              "capture: \"Desk Cam\" asks for 1920x1080, as OBS did (from OBS's My Show.json)\n");
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("capture_resolution":{"t":"text","v":"1280x720"},)"
                         R"("layout_size":{"t":"text","v":"1280x720"})"),
              std::string::npos)
        << state;
    EXPECT_NE(state.find(R"("capture_resolution":{"t":"text","v":"1920x1080"},)"
                         R"("layout_size":{"t":"text","v":"800x600"})"),
              std::string::npos)
        << state;
    EXPECT_TRUE(state.ends_with(R"("rev":1})")) << state;
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":null})");
}

TEST(CoreOpen, WithoutAppDataTheObsCollectionIsFoundInTheXdgConfigurationFolder) {
    ScratchFolder scratch;
    const std::filesystem::path folder = saved_collection(scratch.path());
    write_file(obs_scenes(scratch.path() / "config") / "My Show.json", obs_collection);
    AppDataSetting appdata(std::nullopt);
    const std::string config = (scratch.path() / "config").string();
    ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());

    testing::internal::CaptureStderr();
    CoreHandle core(core_open(folder.c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    EXPECT_NE(without_audio_lines(testing::internal::GetCapturedStderr())
                  .find("capture: \"Cam\" lays out at 1280x720 (from OBS's My Show.json)\n"),
              std::string::npos);
    EXPECT_TRUE(take(core_state(core.get())).ends_with(R"("rev":1})"));
}

TEST(CoreOpen, CamerasStayAsTheyAreWithoutAMatchingReadableObsCollection) {
    struct Case {
        const char* what;
        bool appdata;
        const char* file_name;  // null: no OBS scenes folder at all
        const char* text;
    };
    const Case cases[] = {
        {"no APPDATA", false, "My Show.json", obs_collection},
        {"no OBS folder", true, nullptr, nullptr},
        {"another collection", true, "Other Show.json", obs_collection},
        {"a copy that is not the collection", true, "my-show.json.bak", obs_collection},
        {"not JSON", true, "my-show.json", "{\"sources\": [ {\"name\": \"Cam\""},
    };
    for (const Case& c : cases) {
        ScratchFolder scratch;
        const std::filesystem::path folder = saved_collection(scratch.path());
        if (c.file_name != nullptr) {
            write_file(obs_scenes(scratch.path() / "appdata") / c.file_name, c.text);
        }
        AppDataSetting appdata(c.appdata ? std::optional(scratch.path() / "appdata")
                                         : std::nullopt);
        testing::internal::CaptureStderr();
        CoreHandle core(core_open(folder.c_str(), nullptr));
        EXPECT_EQ(without_audio_lines(testing::internal::GetCapturedStderr()), "") << c.what;
        EXPECT_TRUE(take(core_state(core.get())).ends_with(R"("rev":0})")) << c.what;
    }
}

}  // namespace
}  // namespace tandra
