#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "render/passes/stingers/stinger_players.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

// What the fake media was asked, shared with the test after the player owns the media.
struct MediaLog {
    std::vector<double> seeks;
    std::vector<double> advances;
    bool first_frame_ready = true;
    std::optional<std::string> error;
    double frame_seconds_per_step = 0.04;  // presentation times at this spacing
    std::vector<float> sound;              // what each advance gives
};

class FakeMedia final : public StingerMedia {
  public:
    explicit FakeMedia(std::shared_ptr<MediaLog> log) : log_(std::move(log)) {}
    void seek(double s) override { log_->seeks.push_back(s); }
    bool take_first_frame() override { return log_->first_frame_ready; }
    std::vector<float> advance(double s) override {
        log_->advances.push_back(s);
        return log_->sound;
    }
    std::optional<std::string> error() override { return log_->error; }
    std::optional<StingerFrame> peek(double s) override {
        const double step = log_->frame_seconds_per_step;
        return StingerFrame{std::floor(s / step) * step, 2, 1, std::vector<uint8_t>(8, 1)};
    }

  private:
    std::shared_ptr<MediaLog> log_;
};

// Opens on the calling thread: the answer is there on the tick that asks.
std::optional<NamedThread> inline_start(std::string, std::function<void()> body) {
    body();
    return std::nullopt;
}

struct Stingers {
    std::map<std::string, std::shared_ptr<MediaLog>> logs;
    std::vector<std::pair<std::string, double>> uploads;
    std::unique_ptr<StingerPlayers> players;

    explicit Stingers(ThreadStarter start = inline_start) {
        players = std::make_unique<StingerPlayers>(
            [this](const std::string& path) -> Result<OpenedStinger> {
                if (path.starts_with("broken")) {
                    return fail("no such file");
                }
                auto log = std::make_shared<MediaLog>();
                logs[path] = log;
                return OpenedStinger{std::make_unique<FakeMedia>(log), true, 2000, 25};
            },
            [this](const std::string& path, const StingerFrame& frame) {
                uploads.emplace_back(path, frame.presentation_s);
                return true;
            },
            std::move(start));
    }
};

RunningTransition sting(std::string path, std::optional<std::string> matte = {}) {
    RunningTransition t;
    t.kind.name = "stinger";
    t.stinger.state = StingerState::Opening;
    t.stinger.path = std::move(path);
    if (matte) {
        t.stinger.matte = TrackMatte{MatteKind::File, *matte, false};
    }
    t.from = Uuid{{1}};
    t.to = Uuid{{2}};
    return t;
}

TEST(StingerPlayers, FilesAreOpenedAheadOnTheirOwnThreadAndFailuresKeptAsTexts) {
    std::vector<std::string> names;
    std::atomic<int> started{0};
    Stingers s([&](std::string name, std::function<void()> body) {
        names.push_back(name);
        ++started;
        return start_named_thread(std::move(name), std::move(body));
    });
    int64_t at = 1000;
    poll_until([&] {
        s.players->run({"sting.webm", "broken.webm"}, {}, at++);
        return s.players->player("sting.webm") && !s.players->player("sting.webm")->opening;
    });
    EXPECT_EQ(names, (std::vector<std::string>{"tandra-stinger-open", "tandra-stinger-open"}));
    ASSERT_NE(s.players->player("sting.webm"), nullptr);
    EXPECT_TRUE(s.players->player("sting.webm")->rewound);
    EXPECT_EQ(s.players->player("sting.webm")->frame_rate, 25);
    poll_until([&] {
        if (s.players->player("broken.webm")->opening) {
            s.players->run({"sting.webm", "broken.webm"}, {}, 2000);
        }
        return !s.players->player("broken.webm")->opening;
    });
    EXPECT_EQ(s.players->failure("broken.webm"), "The stinger couldn't be opened: no such file");
    EXPECT_EQ(started.load(), 2);  // each file opened once

    s.players->run({"sting.webm"}, {}, 3000);  // no longer named
    EXPECT_EQ(s.players->player("broken.webm"), nullptr);
}

TEST(StingerPlayers, AVideoPlaysWhileItsTransitionRunsAndIsRewoundOnceAfter) {
    Stingers s;
    s.players->run({"sting.webm"}, {}, 1000);
    auto& log = *s.logs.at("sting.webm");
    log.first_frame_ready = false;
    RunningTransition t = sting("sting.webm");
    s.players->run({}, {&t}, 2000);  // no frame yet: not started
    EXPECT_FALSE(s.players->player("sting.webm")->playing);
    EXPECT_EQ(t.stinger.state, StingerState::Opening);
    log.first_frame_ready = true;
    s.players->run({}, {&t}, 2100);
    EXPECT_TRUE(s.players->player("sting.webm")->playing);
    EXPECT_EQ(t.stinger.state, StingerState::Playing);
    EXPECT_EQ(t.stinger.video_start_ms, 2100);
    EXPECT_TRUE(t.stinger.length_known);
    EXPECT_EQ(t.stinger.video_length_ms, 2000);
    EXPECT_EQ(t.stinger.video_fps, 25);
    s.players->run({}, {&t}, 2120);  // the same frame (0 s to 0.04 s): not uploaded again
    s.players->run({}, {&t}, 2150);
    EXPECT_EQ(log.advances, (std::vector<double>{0, 0.02, 0.05}));
    ASSERT_EQ(s.uploads.size(), 2u);
    EXPECT_DOUBLE_EQ(s.uploads[1].second, 0.04);

    // The transition is over: sought to 0 once, its picture dropped.
    std::vector<std::string> dropped;
    s.players->on_picture_dropped = [&](const std::string& path) { dropped.push_back(path); };
    const size_t seeks = log.seeks.size();
    s.players->run({"sting.webm"}, {}, 3000);
    s.players->run({"sting.webm"}, {}, 3100);
    EXPECT_EQ(log.seeks.size(), seeks + 1);
    EXPECT_EQ(log.seeks.back(), 0);
    EXPECT_EQ(dropped, (std::vector<std::string>{"sting.webm"}));
    EXPECT_FALSE(s.players->player("sting.webm")->playing);

    // A frame time before the play start counts as 0 s.
    RunningTransition again = sting("sting.webm");
    s.players->run({}, {&again}, 5000);
    s.players->run({}, {&again}, 4000);
    EXPECT_EQ(log.advances.back(), 0);
}

TEST(StingerPlayers, AFileMatteStartsWithItsVideoAndPlayingErrorsAreKept) {
    Stingers s;
    RunningTransition t = sting("video.webm", "matte.webm");
    s.players->run({}, {&t}, 1000);
    const StingerPlayer* video = s.players->player("video.webm");
    const StingerPlayer* matte = s.players->player("matte.webm");
    ASSERT_TRUE(video && matte);
    EXPECT_TRUE(video->playing);
    EXPECT_TRUE(matte->playing);
    EXPECT_EQ(matte->play_start_ms, video->play_start_ms);

    s.logs.at("video.webm")->error = "a broken frame";
    s.players->run({}, {&t}, 1100);
    EXPECT_EQ(s.players->failure("video.webm"), "The stinger couldn't play: a broken frame");

    // An interrupted transition's files stay active and wanted.
    RunningTransition newer = sting("other.webm");
    newer.from = std::make_shared<const RunningTransition>(t);
    s.players->run({}, {&newer}, 1200);
    EXPECT_TRUE(s.players->player("video.webm")->playing);
    EXPECT_TRUE(s.players->player("other.webm")->playing);
}

// A matte that names the stinger's own video is no matte: the video plays and is heard.
TEST(StingerPlayers, AMatteNamingItsOwnVideoLeavesTheVideoPlaying) {
    Stingers s;
    std::vector<std::vector<float>> heard;
    s.players->on_sound = [&](std::span<const float> block) {
        heard.emplace_back(block.begin(), block.end());
    };
    s.players->run({"video.webm"}, {}, 1000);
    s.logs.at("video.webm")->sound = {0.25f, -0.25f};
    RunningTransition t = sting("video.webm", "video.webm");
    s.players->run({}, {&t}, 1100);
    const StingerPlayer* video = s.players->player("video.webm");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->playing);
    EXPECT_EQ(t.stinger.state, StingerState::Playing);
    EXPECT_EQ(heard, (std::vector<std::vector<float>>{{0.25f, -0.25f}}));
}

// Only what plays is heard: a stinger's sound goes out while its transition runs, summed with an
// interrupted transition's stinger in one block a tick, never a matte's, and none once over.
TEST(StingerPlayers, TheSoundOfTheStingersPlayingIsHeardSummedOnceATick) {
    Stingers s;
    std::vector<std::vector<float>> heard;
    s.players->on_sound = [&](std::span<const float> block) {
        heard.emplace_back(block.begin(), block.end());
    };
    const std::vector<std::string> named{"video.webm", "matte.webm", "other.webm"};
    s.players->run(named, {}, 1000);
    s.logs.at("video.webm")->sound = {0.25f, -0.25f};
    s.logs.at("matte.webm")->sound = {9.0f, 9.0f, 9.0f, 9.0f};
    s.logs.at("other.webm")->sound = {0.5f, 0.5f, 0.125f, -0.125f};

    s.players->run(named, {}, 1050);  // nothing running
    EXPECT_TRUE(heard.empty());

    RunningTransition t = sting("video.webm", "matte.webm");
    s.players->run(named, {&t}, 1100);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::vector<float>{0.25f, -0.25f}));  // the matte's is not heard

    RunningTransition newer = sting("other.webm");
    newer.from = std::make_shared<const RunningTransition>(t);
    s.players->run(named, {&newer}, 1200);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], (std::vector<float>{0.75f, 0.25f, 0.125f, -0.125f}));

    s.players->run(named, {}, 1300);  // over: rewound, silent
    EXPECT_EQ(heard.size(), 2u);
}

TEST(StingerPlayers, DroppingThePlayersJoinsAnOpenerStillRunning) {
    std::atomic<bool> release{false};
    std::atomic<bool> opener_done{false};
    {
        StingerPlayers players([&](const std::string&) -> Result<OpenedStinger> {
            while (!release.load()) {
                std::this_thread::sleep_for(1ms);
            }
            opener_done = true;
            return fail("let go");
        });
        players.run({"slow.webm"}, {}, 1000);
        players.run({}, {}, 1100);  // no longer wanted while opening: removed at once
        EXPECT_EQ(players.player("slow.webm"), nullptr);
        release = true;
    }
    EXPECT_TRUE(opener_done.load());  // joined before the players were gone
}

}  // namespace
}  // namespace tandra::render
