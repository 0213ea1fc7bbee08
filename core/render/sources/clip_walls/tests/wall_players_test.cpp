#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "render/sources/clip_walls/wall_players.h"
#include "testing/poll_until.h"

namespace tandra::render::clip_walls {
namespace {

using namespace std::chrono_literals;

class StillMedia final : public WallMedia {
  public:
    std::optional<double> frame_time_at(double) override { return 0.0; }
};

TEST(ClipWallPlayers, OnlyWantedClipsHoldAPlayerAndProxiesAreAskedAtTheirClass) {
    const std::vector<std::string> clips = {"/c/a.mp4", "/c/b.mp4", "/c/c.mp4"};
    std::unordered_map<std::string, WallPlayer> players;
    std::vector<std::pair<std::string, uint32_t>> asked;
    const ProxyFor proxy_for = [&](const std::string& clip, uint32_t height_class,
                                   const std::array<double, 4>&) -> PlayTarget {
        asked.emplace_back(clip, height_class);
        if (clip == "/c/b.mp4") {
            return PlayPending{};
        }
        return PlayFile{clip + ".proxy.mp4", true};
    };
    std::atomic<int> opened{0};
    const OpenClip open = [&](const std::string&, bool) -> OpenedClip {
        ++opened;
        return std::make_shared<StillMedia>();
    };
    const StartOffset no_offset = [](const std::string&) { return int64_t{0}; };
    WallPlayersFrame frame{"Wall", true, {}, 1, 5000};

    // Clip 7 is outside the list and skipped.
    const std::map<uint32_t, uint32_t> wanted{{0, 480}, {1, 720}, {7, 240}};
    WallPlayersStep step;
    poll_until([&] {
        step = update_wall_players(players, clips, wanted, frame, proxy_for, no_offset, open);
        return !step.uploads.empty();
    });
    ASSERT_EQ(step.uploads.size(), 1u);
    EXPECT_EQ(step.uploads[0].clip, "/c/a.mp4");
    EXPECT_EQ(players.size(), 2u);
    EXPECT_EQ(players.at("/c/a.mp4").path, "/c/a.mp4.proxy.mp4");
    EXPECT_FALSE(players.at("/c/b.mp4").path.has_value());  // its proxy is still being made
    EXPECT_EQ(opened.load(), 1);
    ASSERT_FALSE(asked.empty());
    for (const auto& [clip, height_class] : asked) {
        EXPECT_EQ(height_class, clip == "/c/a.mp4" ? 480u : 720u);
    }

    // No longer wanted: dropped.
    update_wall_players(players, clips, {{1, 720}}, frame, proxy_for, no_offset, open);
    EXPECT_EQ(players.size(), 1u);
    EXPECT_TRUE(players.contains("/c/b.mp4"));

    // With proxies off the clip itself is opened.
    frame.proxies = false;
    update_wall_players(players, clips, {{2, 480}}, frame, proxy_for, no_offset, open);
    EXPECT_EQ(players.at("/c/c.mp4").path, "/c/c.mp4");
    // The open job reads this test's counter: let it finish.
    poll_until([&] {
        if (players.at("/c/c.mp4").open_job) {
            update_wall_players(players, clips, {{2, 480}}, frame, proxy_for, no_offset, open);
        }
        return !players.at("/c/c.mp4").open_job.has_value();
    });
    EXPECT_EQ(opened.load(), 2);
}

}  // namespace
}  // namespace tandra::render::clip_walls
