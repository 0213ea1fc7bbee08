// The sources whose sound a capture carries: in with the capture's first sound, out when its
// sound goes elsewhere or the capture stops; and where that sound goes, the installed receiver.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "media/capture/capture_open.h"
#include "media/capture/carried_sound.h"
#include "media/capture/source_sound_board.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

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
    return open_capture_input("Cam", {"matroska", path.string()}, {}, cancel_flag_new(),
                              std::move(sinks));
}

void wait_for_end(const CaptureHandle& handle) {
    poll_until([&] { return handle.error().has_value(); });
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

namespace tandra {
namespace {

TEST(CarriedSound, ThreadsChangingTheSetSeeTheirOwnChanges) {
    std::vector<std::thread> threads;
    for (uint8_t t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (uint8_t i = 0; i < 50; ++i) {
                Uuid id = id_of(i);
                id.bytes[0] = static_cast<uint8_t>(0xB0 + t);
                set_sound_carried(id, true);
                EXPECT_TRUE(sound_carried(id));
                set_sound_carried(id, i % 2 == 0);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (uint8_t t = 0; t < 4; ++t) {
        for (uint8_t i = 0; i < 50; ++i) {
            Uuid id = id_of(i);
            id.bytes[0] = static_cast<uint8_t>(0xB0 + t);
            EXPECT_EQ(sound_carried(id), i % 2 == 0);
            set_sound_carried(id, false);
        }
    }
}

// What a receiver was handed, by source.
struct HandedSound {
    std::mutex lock;
    std::map<Uuid, std::vector<float>> samples;

    size_t frames_of(const Uuid& source) {
        std::lock_guard hold(lock);
        return samples[source].size() / 2;
    }
};

SourceSoundReceiver collect_into(HandedSound& handed) {
    return [&handed](const Uuid& source, std::span<const float> block) {
        std::lock_guard hold(handed.lock);
        handed.samples[source].insert(handed.samples[source].end(), block.begin(), block.end());
    };
}

// Left at 0.25, right at -0.25, so a swapped or mixed channel shows.
CaptureOutcome open_live_device_with_sound() {
    return open_capture_input("Live", {"lavfi", live_device_with_sound(0.25f, -0.25f, 0.3)}, {},
                              cancel_flag_new());
}

TEST(SourceSoundBoard, ACapturesSoundReachesTheInstalledReceiverAsItsSourcesSound) {
    HandedSound handed;
    const uint64_t token = install_source_sound_receiver(collect_into(handed));
    const Uuid camera = id_of(20);

    auto capture = open_live_device_with_sound();
    ASSERT_TRUE(capture) << open_failure_text(capture.error());
    route_capture_sound(**capture, camera);
    poll_until([&] { return handed.frames_of(camera) >= 4800; });
    EXPECT_TRUE(sound_carried(camera));
    wait_for_end(**capture);
    const std::weak_ptr<const void> streaming = (*capture)->shared_state();
    capture->reset();
    EXPECT_FALSE(sound_carried(camera));
    EXPECT_TRUE(wait_until_released(streaming));
    remove_source_sound_receiver(token);

    std::lock_guard hold(handed.lock);
    ASSERT_EQ(handed.samples.size(), 1u);  // nothing under another source's id
    const std::vector<float>& heard = handed.samples[camera];
    ASSERT_GE(heard.size(), 9600u);
    ASSERT_EQ(heard.size() % 2, 0u);
    for (size_t i = 0; i < heard.size(); i += 2) {
        ASSERT_EQ(heard[i], 0.25f) << "frame " << i / 2;
        ASSERT_EQ(heard[i + 1], -0.25f) << "frame " << i / 2;
    }
}

TEST(SourceSoundBoard, SoundGoesToTheNewestReceiverAndNowhereOnceItIsRemoved) {
    HandedSound first;
    HandedSound second;
    const Uuid source = id_of(21);
    const float block[] = {0.5f, -0.5f};

    push_source_sound(source, block);  // no receiver: dropped
    const uint64_t older = install_source_sound_receiver(collect_into(first));
    const uint64_t newer = install_source_sound_receiver(collect_into(second));
    push_source_sound(source, block);
    remove_source_sound_receiver(older);  // no longer the installed one: the newer stays
    push_source_sound(source, block);
    remove_source_sound_receiver(newer);
    push_source_sound(source, block);

    EXPECT_EQ(first.frames_of(source), 0u);
    EXPECT_EQ(second.frames_of(source), 2u);
}

}  // namespace
}  // namespace tandra
