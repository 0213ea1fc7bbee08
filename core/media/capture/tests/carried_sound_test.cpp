// The sources whose sound a capture carries: in with the capture's first sound, out when its
// sound goes elsewhere or the capture stops.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/capture/capture_open.h"
#include "media/capture/carried_sound.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

Uuid id_of(uint8_t n) {
    Uuid id{};
    id.bytes[15] = n;
    return id;
}

TEST(CarriedSound, ASourceIsInTheSetOnceWhateverItWasToldBefore) {
    const Uuid one = id_of(1);
    const Uuid two = id_of(2);
    set_sound_carried(one, true);
    set_sound_carried(one, true);
    set_sound_carried(two, true);
    EXPECT_TRUE(sound_carried(one));
    set_sound_carried(one, false);  // a single removal takes it out however often it went in
    EXPECT_FALSE(sound_carried(one));
    EXPECT_TRUE(sound_carried(two));
    set_sound_carried(two, false);
    set_sound_carried(two, false);
    EXPECT_FALSE(sound_carried(two));
}

CaptureOutcome open_file(const std::filesystem::path& path, std::optional<Uuid> source) {
    CaptureSinks sinks;
    sinks.sound = [](std::span<const float>) {};
    sinks.sound_source = source;
    return open_capture_input("Cam", {"matroska", path.string()}, {}, new_stop_flag(),
                              std::move(sinks));
}

void wait_for_end(const CaptureHandle& handle) {
    for (int turn = 0; turn < 500 && !handle.error(); ++turn) {
        std::this_thread::sleep_for(10ms);
    }
}

TEST(CarriedSound, ACaptureCarriesItsSourcesSoundFromItsFirstBlockUntilItStops) {
    TestFolder folder;
    write_test_media(folder.path() / "clip.mkv", {.frames = 5});
    write_test_media(folder.path() / "silent.mkv", {.frames = 5, .sound = false});
    const Uuid camera = id_of(10);
    const Uuid other = id_of(11);
    const Uuid quiet = id_of(12);

    auto handle = open_file(folder.path() / "clip.mkv", camera);
    ASSERT_TRUE(handle) << open_failure_text(handle.error());
    wait_for_end(**handle);
    EXPECT_TRUE(sound_carried(camera));
    // Its sound going to another source: the first no longer counts, the second only once sound
    // reaches it (this capture has ended, so none does).
    (*handle)->set_sound_sink(other, [](std::span<const float>) {});
    EXPECT_FALSE(sound_carried(camera));
    EXPECT_FALSE(sound_carried(other));
    handle->reset();

    auto again = open_file(folder.path() / "clip.mkv", camera);
    ASSERT_TRUE(again) << open_failure_text(again.error());
    wait_for_end(**again);
    EXPECT_TRUE(sound_carried(camera));
    again->reset();  // stopping the capture
    EXPECT_FALSE(sound_carried(camera));

    auto silent = open_file(folder.path() / "silent.mkv", quiet);
    ASSERT_TRUE(silent) << open_failure_text(silent.error());
    wait_for_end(**silent);
    EXPECT_FALSE(sound_carried(quiet));
}

}  // namespace
}  // namespace tandra
