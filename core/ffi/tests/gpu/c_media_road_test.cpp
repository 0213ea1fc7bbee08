// A media source on air through the C interface end to end: a host opens a collection whose
// program shows a clip, makes the renderer with core_renderer_new, copies program frames, and
// pauses and plays the clip with core_media_control; the answers and the media status entry
// tell where the player is, and the media callback hears of it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/tests/frames/colour_clips.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "media/test_media/test_media.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace clip_testing;

const std::string clip_id = "0192f3a0-7a5e-7000-8000-0000000000d1";
const std::string clip_layer = "0192f3a0-7a5e-7000-8000-0000000000d2";

// The text member `name` of the status record `json` holds under "status", or is.
std::string status_text(const std::string& json, std::string_view name) {
    const auto value = json::parse_json_value(json);
    if (!value) {
        return "not JSON: " + json;
    }
    const json::Value* status = value->find("status");
    const json::Value* record = status != nullptr ? status : &*value;
    const json::Value* member = record->find(name);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr ? *text : "no " + std::string(name) + " in " + json;
}

struct ClipOnAir {
    TestFolder folder;
    CoreHandle core = open_in_memory();
    TandraRenderer* renderer = nullptr;
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t{frame_width} * frame_height * 4);
    std::atomic<int> told{0};

    ClipOnAir() {
        // Red for 2 s, then blue for 1 s.
        const std::string clip = (folder.path() / "colours.mkv").string();
        ClipColour long_red = clip_red;
        long_red.frames = 50;
        ClipColour long_blue = clip_blue;
        long_blue.frames = 25;
        write_colour_clip(clip, {long_red, long_blue});
        const std::string canvas = first_id(core, "canvases");
        const std::string program = first_id(core, "scenes");
        commit(core, create_source(clip_id, "tandra.media", "Clip") + "," +
                         R"({"cmd":"set_property","node":")" + clip_id +
                         R"(","key":"file","value":{"t":"path","v":")" + clip + R"("}},)" +
                         add_item(program, canvas, source_item(clip_layer, clip_id)));
        renderer = core_renderer_new(nullptr);
        core_renderer_set_media_callback(
            renderer,
            [](void* context, const char* id) {
                if (id == clip_id) {
                    ++*static_cast<std::atomic<int>*>(context);
                }
            },
            &told);
        core_renderer_set_cpu_frames(renderer, 1);
        EXPECT_EQ(core_renderer_want(renderer, core.get(), 0, frame_width, frame_height), 1);
    }
    ~ClipOnAir() {
        core_renderer_set_media_callback(renderer, nullptr, nullptr);
        core_renderer_free(renderer);
    }

    Pixel top_left() const { return {frame[0], frame[1], frame[2], frame[3]}; }
    std::string status(std::string_view name) const {
        return status_text(take(core_renderer_media_status(renderer, clip_id.c_str())), name);
    }
    std::string control(const char* request) {
        return take(core_media_control(renderer, core.get(), clip_id.c_str(), request));
    }
    // Copies frames until `done` holds after one, or 30 s have passed; false then.
    template <typename Done>
    bool copy_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (core_frame_copy_main(renderer, core.get(), frame_width, frame_height, frame.data(),
                                     frame.size()) == 0 &&
                done()) {
                return true;
            }
        }
        return false;
    }
};

TEST(CMediaRoad, AClipPausedAndPlayedThroughTheMediaControlsHoldsAndGoesOnInTheProgram) {
    ClipOnAir on_air;
    ASSERT_TRUE(on_air.copy_until([&] { return near(on_air.top_left(), red); }))
        << "the program shows " << shown(on_air.top_left()) << "; "
        << core_renderer_last_error(on_air.renderer);
    EXPECT_EQ(on_air.status("state"), "playing");
    EXPECT_EQ(on_air.status("item_name"), "colours.mkv");

    // The answer tells the status as of the last frame: the pause is applied by the next one.
    const std::string paused = on_air.control(R"({"action":"pause"})");
    EXPECT_NE(paused.find(R"("action":"pause")"), std::string::npos) << paused;
    EXPECT_EQ(status_text(paused, "item_name"), "colours.mkv") << paused;
    ASSERT_TRUE(on_air.copy_until([&] { return on_air.status("state") == "paused"; }))
        << on_air.status("state");
    // Past the 2 s the red lasts: a clip that went on would show blue by then.
    const auto held_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    on_air.copy_until([&] {
        EXPECT_TRUE(near(on_air.top_left(), red)) << "paused: " << shown(on_air.top_left());
        return std::chrono::steady_clock::now() > held_until;
    });
    EXPECT_EQ(status_text(on_air.control(R"({"action":"play"})"), "state"), "paused");
    EXPECT_TRUE(on_air.copy_until([&] { return near(on_air.top_left(), blue); }))
        << "played on: " << shown(on_air.top_left());
    EXPECT_EQ(on_air.status("state"), "playing");
    EXPECT_GE(on_air.told.load(), 2) << "the media callback heard the pause and the play";
}

}  // namespace
}  // namespace tandra
