#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/sources/clip_walls/listing_log.h"
#include "render/sources/clip_walls/wall_player.h"
#include "render/sources/clip_walls/wall_sound_player.h"
#include "testing/poll_until.h"

namespace tandra::render::clip_walls {
namespace {

using namespace std::chrono_literals;

// Frames at 10 per second.
class TenFps final : public WallMedia {
  public:
    std::optional<double> frame_time_at(double seconds) override {
        return std::floor(seconds * 10) / 10;
    }
};

struct Opener {
    std::atomic<int> opened{0};
    OpenClip open() {
        return [this](const std::string& path, bool) -> OpenedClip {
            ++opened;
            if (path.ends_with("bad.mp4")) {
                return std::string("no video stream in " + path);
            }
            return std::make_shared<TenFps>();
        };
    }
};

// Steps until the open job is done, a millisecond of real time apart.
PlayerStep settle(WallPlayer& player, const PlayTarget& target, PlayerFrame frame,
                  const OpenClip& open) {
    PlayerStep step = step_wall_player(player, target, frame, open);
    poll_until([&] {
        if (player.open_job) {
            step = step_wall_player(player, target, frame, open);
        }
        return !player.open_job.has_value();
    });
    EXPECT_FALSE(player.open_job.has_value());
    return step;
}

TEST(ClipWallPlayer, AnOpenedClipUploadsOnlyFramesItHasNotShown) {
    Opener opener;
    WallPlayer player;
    PlayerFrame frame{"Wall", 480, true, {0.1, 0.7, -1, 0.123456}, 10'000, 2'500, 1};
    PlayerStep step = settle(player, PlayFile{"/clips/a.mp4", true}, frame, opener.open());
    EXPECT_EQ(player.path, "/clips/a.mp4");
    EXPECT_TRUE(player.is_proxy);
    EXPECT_EQ(player.decode_height, 480u);
    EXPECT_EQ(player.crop, (std::array<double, 4>{0.1, 0.45, 0, 0.1235}));
    ASSERT_TRUE(player.media);
    EXPECT_EQ(player.start_ms, 7'500);  // started 2.5 s in
    ASSERT_TRUE(step.upload_at_s.has_value());
    EXPECT_DOUBLE_EQ(*step.upload_at_s, 2.5);

    frame.now_ms += 50;  // the same frame of a 10-frame-a-second clip
    EXPECT_FALSE(step_wall_player(player, PlayFile{"/clips//a.mp4", true}, frame, opener.open())
                     .upload_at_s);
    frame.now_ms += 60;
    EXPECT_TRUE(
        step_wall_player(player, PlayFile{"/clips/a.mp4", true}, frame, opener.open()).upload_at_s);
    EXPECT_EQ(opener.opened.load(), 1);  // "/clips//a.mp4" is the same file

    // Twice the speed: the position runs twice as fast; a speed of no use plays at 1.
    frame.speed = 2;
    auto fast = step_wall_player(player, PlayFile{"/clips/a.mp4", true}, frame, opener.open());
    ASSERT_TRUE(fast.upload_at_s.has_value());
    EXPECT_DOUBLE_EQ(*fast.upload_at_s, 2.61 * 2);
    frame.speed = -4;
    auto odd = step_wall_player(player, PlayFile{"/clips/a.mp4", true}, frame, opener.open());
    ASSERT_TRUE(odd.upload_at_s.has_value());
    EXPECT_DOUBLE_EQ(*odd.upload_at_s, 2.61);
}

TEST(ClipWallPlayer, AClipThatCantBeOpenedIsWrittenOnceAndNotRetried) {
    Opener opener;
    WallPlayer player;
    const PlayerFrame frame{"Wall \"B\"", 720, false, {0.2, 0.2, 0.2, 0.2}, 1'000, 0, 1};
    PlayerStep step = settle(player, PlayFile{"/clips/bad.mp4", false}, frame, opener.open());
    EXPECT_EQ(step.log_line,
              "[clip-wall] \"Wall \"B\"\": can't play /clips/bad.mp4: no video stream in "
              "/clips/bad.mp4\n");
    EXPECT_EQ(player.status, "no video stream in /clips/bad.mp4");
    EXPECT_EQ(player.crop, (std::array<double, 4>{0, 0, 0, 0}));  // proxies off
    EXPECT_FALSE(player.media);
    step = step_wall_player(player, PlayFile{"/clips/bad.mp4", false}, frame, opener.open());
    EXPECT_FALSE(step.log_line.has_value());
    EXPECT_EQ(opener.opened.load(), 1);
    // A failed proxy keeps its text; a pending one leaves the player as it was.
    step_wall_player(player, PlayFailed{"proxy failed"}, frame, opener.open());
    EXPECT_EQ(player.status, "proxy failed");
    step_wall_player(player, PlayPending{}, frame, opener.open());
    EXPECT_EQ(player.path, "/clips/bad.mp4");
    EXPECT_EQ(opener.opened.load(), 1);
}

TEST(ClipWallListing, AnUnchangedListingErrorIsWrittenOnce) {
    std::optional<std::string> logged;
    EXPECT_EQ(listing_error_line(logged, "Wall", std::nullopt), std::nullopt);
    EXPECT_EQ(listing_error_line(logged, "Wall", std::string("no such folder")),
              "[clip-wall] \"Wall\": no such folder\n");
    EXPECT_EQ(listing_error_line(logged, "Wall", std::string("no such folder")), std::nullopt);
    EXPECT_EQ(listing_error_line(logged, "Wall", std::nullopt), std::nullopt);
    EXPECT_EQ(listing_error_line(logged, "Wall", std::string("permission denied")),
              "[clip-wall] \"Wall\": permission denied\n");
}

TEST(ClipWallPlayer, APlayerDroppedWhileItsClipOpensWaitsForTheOpenToEnd) {
    std::latch started{1};
    std::latch release{1};
    std::atomic<bool> open_done = false;
    struct Tracked {
        int opens = 0;
        WallPlayer player;
    };
    auto tracked = std::make_unique<Tracked>();
    const OpenClip open = [&, opens = &tracked->opens](const std::string&, bool) -> OpenedClip {
        started.count_down();
        release.wait();
        ++*opens;  // into freed memory, were the open left running past the player
        open_done = true;
        return std::make_shared<TenFps>();
    };
    step_wall_player(tracked->player, PlayFile{"/clips/a.mp4", false}, PlayerFrame{}, open);
    started.wait();

    std::latch dropping{1};
    std::jthread releaser([&] {
        dropping.wait();
        release.count_down();
    });
    dropping.count_down();
    tracked.reset();
    EXPECT_TRUE(open_done);
}

TEST(ClipWallSoundPlayer, AWallsSoundDroppedWhileItsClipDecodesWaitsForTheDecodeToEnd) {
    std::latch started{1};
    std::latch release{1};
    std::atomic<bool> decode_done = false;
    struct Tracked {
        int decodes = 0;
        WallSoundState sound;
    };
    auto tracked = std::make_unique<Tracked>();
    const DecodeClipSound decode = [&, decodes = &tracked->decodes](const std::string&) {
        started.count_down();
        release.wait();
        ++*decodes;  // into freed memory, were the decode left running past the wall's sound
        decode_done = true;
        return std::vector<float>(96, 0.5f);
    };
    step_wall_sound(tracked->sound, SoundChoice{"/clips/a.mp4", 1}, 0, 1, 1000, decode);
    started.wait();

    std::latch dropping{1};
    std::jthread releaser([&] {
        dropping.wait();
        release.count_down();
    });
    dropping.count_down();
    tracked.reset();
    EXPECT_TRUE(decode_done);
}

}  // namespace
}  // namespace tandra::render::clip_walls
