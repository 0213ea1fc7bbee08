#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/uuid.h"
#include "render/generated/chat_overlay/live/overlay_alert_sounds.h"
#include "testing/poll_until.h"

namespace tandra::chat_overlay {
namespace {

// Sound files on disk (the opener refuses paths that are not files); "ding" decodes to a ramp of
// 0.1 s, "broken" fails to decode.
struct Sounds {
    std::filesystem::path folder;
    std::string ding, broken, gone;
    std::vector<float> played;
    std::vector<Uuid> played_for;
    AlertSoundServices services;

    Sounds() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tandra-alerts-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        ding = (folder / "ding.wav").string();
        broken = (folder / "broken.wav").string();
        gone = (folder / "gone.wav").string();
        std::ofstream(ding) << "x";
        std::ofstream(broken) << "x";
        services.open = [this](const std::string& path, bool loop,
                               bool) -> std::expected<AlertSamples, std::string> {
            EXPECT_FALSE(loop) << "an alert plays once";
            if (path != ding) {
                return std::unexpected(std::string("no sound stream"));
            }
            auto samples = std::make_shared<std::vector<float>>(alert_sound_rate / 10 * 2);
            for (size_t i = 0; i < samples->size(); ++i) {
                (*samples)[i] = float(i);
            }
            return samples;
        };
        services.play = [this](const Uuid& source, std::span<const float> samples) {
            played.insert(played.end(), samples.begin(), samples.end());
            played_for.push_back(source);
        };
    }
    ~Sounds() { std::filesystem::remove_all(folder); }
};

const Uuid chat = *parse_uuid("0192f3a0-7a5e-7000-8000-0000000000c1");

// Frames 10 ms apart until `done`, or a bound only a hang reaches; gives the frame time reached.
template <typename Done>
int64_t frames_until(OverlayAlertSounds& sounds, const std::vector<std::string>& paths,
                     Sounds& files, int64_t now, Done done,
                     std::vector<std::string>* failures = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        now += 10;
        for (std::string& failure :
             sounds.step(chat, paths, true, std::nullopt, now, files.services)) {
            if (failures) {
                failures->push_back(std::move(failure));
            }
        }
    }
    return now;
}

TEST(OverlayAlertSounds, AnAlertDueWhileItsSoundDecodesPlaysItWholeOnceDecoded) {
    Sounds files;
    OverlayAlertSounds sounds;
    const std::vector<std::string> paths = {files.ding};
    // The alert comes on the first frame, before the sound is decoded: it waits for it.
    EXPECT_TRUE(sounds.step(chat, paths, true, files.ding, 1000, files.services).empty());
    int64_t now = frames_until(sounds, paths, files, 1000, [&] { return sounds.playing(); });
    ASSERT_TRUE(sounds.playing());
    now = frames_until(sounds, paths, files, now, [&] { return !sounds.playing(); });
    ASSERT_FALSE(sounds.playing()) << "the sound ends";
    // Every sample once, in order, from the start, and all for the overlay's source.
    ASSERT_EQ(files.played.size(), alert_sound_rate / 10 * 2);
    for (size_t i = 0; i < files.played.size(); ++i) {
        ASSERT_EQ(files.played[i], float(i)) << i;
    }
    EXPECT_EQ(files.played_for.front(), chat);
    // A second alert plays it again from its start.
    files.played.clear();
    sounds.step(chat, paths, true, files.ding, now + 10, files.services);
    sounds.step(chat, paths, true, std::nullopt, now + 20, files.services);
    ASSERT_FALSE(files.played.empty());
    EXPECT_EQ(files.played.front(), 0.0f);
}

TEST(OverlayAlertSounds, AFailedSoundIsToldAndTheOthersStillPlay) {
    Sounds files;
    OverlayAlertSounds sounds;
    const std::vector<std::string> paths = {files.broken, files.gone, files.ding};
    std::vector<std::string> failures =
        sounds.step(chat, paths, true, std::nullopt, 0, files.services);
    frames_until(
        sounds, paths, files, 0,
        [&] { return failures.size() >= 2 && sounds.decoded().contains(files.ding); }, &failures);
    std::ranges::sort(failures);
    EXPECT_EQ(failures,
              (std::vector<std::string>{"Alert sound: \"gone.wav\" isn't on this computer",
                                        "Alert sound: no sound stream"}));
    // The failed ones are not opened again, and an alert naming one plays nothing.
    sounds.step(chat, paths, true, files.broken, 5000, files.services);
    EXPECT_FALSE(sounds.playing());
    sounds.step(chat, paths, true, files.ding, 5010, files.services);
    EXPECT_TRUE(sounds.playing());
}

TEST(OverlayAlertSounds, AnOverlayOffAirIsSilentAndOneWithoutSoundsKeepsNothing) {
    Sounds files;
    OverlayAlertSounds sounds;
    const std::vector<std::string> paths = {files.ding};
    frames_until(sounds, paths, files, 0, [&] { return sounds.decoded().contains(files.ding); });
    ASSERT_TRUE(sounds.decoded().contains(files.ding));
    // An alert due off air is dropped, not kept for later.
    sounds.step(chat, paths, false, files.ding, 100, files.services);
    sounds.step(chat, paths, true, std::nullopt, 110, files.services);
    sounds.step(chat, paths, true, std::nullopt, 120, files.services);
    EXPECT_TRUE(files.played.empty());
    // Going off air stops a playing sound.
    sounds.step(chat, paths, true, files.ding, 200, files.services);
    sounds.step(chat, paths, true, std::nullopt, 210, files.services);
    ASSERT_FALSE(files.played.empty());
    sounds.step(chat, paths, false, std::nullopt, 220, files.services);
    EXPECT_FALSE(sounds.playing());
    // Without sound files the overlay drops everything it decoded.
    sounds.step(chat, {}, true, std::nullopt, 230, files.services);
    EXPECT_FALSE(sounds.active());
}

TEST(OverlayAlertSounds, SoundsStillOpeningWhenTheOverlayLetsThemGoAreJoinedFirst) {
    // Both ways the overlay lets its sounds go: it goes, or its settings name no sound any more.
    for (const bool overlay_goes : {true, false}) {
        Sounds files;
        const std::string chime = (files.folder / "chime.wav").string();
        std::ofstream(chime) << "x";
        const std::vector<std::string> paths = {files.ding, chime};
        std::latch started{2};
        std::latch go_on{1};
        std::atomic<int> released{0};
        // Both open at once and are held until the overlay is letting them go.
        files.services.open = [&](const std::string&, bool,
                                  bool) -> std::expected<AlertSamples, std::string> {
            started.count_down();
            go_on.wait();
            return AlertSamples(new std::vector<float>(4),
                                [&released](const std::vector<float>* p) {
                                    delete p;
                                    released.fetch_add(1);
                                });
        };
        auto sounds = std::make_unique<OverlayAlertSounds>();
        sounds->step(chat, paths, true, std::nullopt, 0, files.services);
        started.wait();

        std::latch going{1};
        std::jthread releaser([&] {
            going.wait();
            go_on.count_down();
        });
        going.count_down();
        if (overlay_goes) {
            sounds.reset();
        } else {
            sounds->step(chat, {}, true, std::nullopt, 10, files.services);
            EXPECT_FALSE(sounds->active());
        }
        // The opens ended, and what they decoded was let go, before the overlay's sounds were.
        EXPECT_EQ(released.load(), 2) << (overlay_goes ? "overlay gone" : "no sound files");
    }
}

}  // namespace
}  // namespace tandra::chat_overlay
