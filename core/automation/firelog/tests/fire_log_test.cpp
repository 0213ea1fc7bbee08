// The fire log over a real folder: lines written by its writer thread, records kept when the
// queue is full or no folder is set, rotation, pruning of the snapshots and the reload.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "automation/firelog/fire_log.h"
#include "automation/firelog/fire_time.h"

namespace tandra::firelog {
namespace {

namespace fs = std::filesystem;

const Uuid kill_feed = parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789a1").value();
const Uuid scoreboard = parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789a3").value();

FireEvent fire(const Uuid& detector, int64_t at_ms) {
    FireEvent e;
    e.at_ms = at_ms;
    e.detector = detector;
    e.detector_name = "Kill feed";
    e.source = detector;
    e.source_name = "Game";
    e.steadiness = "balanced";
    return e;
}

FirePictures pictures() {
    std::vector<uint8_t> px(16 * 8 * 4, 128);
    return make_fire_pictures(16, 8, px, false, PictureRegion{0, 0, 0.5, 0.5});
}

std::vector<std::string> lines_of(const fs::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Waits, with a bound only a hang reaches, until the log remembers `count` fires.
bool remembers(FireLog& log, size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log.recent_fires(std::nullopt).size() < count) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Waits in the same way until the newest fire remembered is the one of that time.
bool newest_is(FireLog& log, int64_t at_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
        const auto recent = log.recent_fires(std::nullopt);
        if (!recent.empty() && recent[0].at_ms == at_ms) {
            return true;
        }
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class FireLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tandra-fire-log-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(FireLogTest, FiresAreWrittenAsLinesWithTheirPictures) {
    {
        FireLog log;
        log.set_folder(folder);
        log.record_fire(fire(kill_feed, 1766000000000), pictures());
        log.record_fire(fire(scoreboard, 1766000001000), {});
        ASSERT_TRUE(remembers(log, 2));
        const auto recent = log.recent_fires(std::nullopt);
        EXPECT_EQ(recent[0].detector, scoreboard);  // newest first
        EXPECT_TRUE(recent[1].id.ends_with("-0001")) << recent[1].id;
        EXPECT_EQ(recent[1].region_png, "snapshots/" + recent[1].id + "-region.png");
        EXPECT_TRUE(fs::exists(folder / *recent[1].frame_jpg));
        EXPECT_EQ(log.recent_fires(kill_feed).size(), 1u);
        EXPECT_TRUE(log.recent_fires(parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789ff").value()).empty());
    }
    const auto lines = lines_of(folder / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    const FireEvent first = read_fire_event(lines[0]).value();
    EXPECT_EQ(first.region_png, "snapshots/" + first.id + "-region.png");
    EXPECT_EQ(read_fire_event(lines[1]).value().detector, scoreboard);
}

TEST_F(FireLogTest, AFullQueueKeepsTheFireInMemoryAndCountsIt) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> writes{0};
    {
        FireLog log({true, [&] {
                         if (writes++ == 0) {
                             released.wait();  // the writer holds the first fire here
                         }
                     }});
        log.set_folder(folder);
        log.record_fire(fire(kill_feed, 1000), {});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (writes == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(writes, 1);
        for (int i = 0; i < 17; ++i) {  // 16 wait in the queue, the 17th finds it full
            log.record_fire(fire(kill_feed, 2000 + i), {});
        }
        EXPECT_EQ(log.fires_dropped(), 1u);
        const auto kept = log.recent_fires(std::nullopt);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_FALSE(kept[0].saved);
        release.set_value();
        ASSERT_TRUE(remembers(log, 18));
    }
    const auto lines = lines_of(folder / "events.jsonl");
    ASSERT_EQ(lines.size(), 17u);
    // The held fire is the next line written after the drop: it carries the count.
    EXPECT_EQ(read_fire_event(lines[0]).value().dropped_before, 1u);
    EXPECT_EQ(read_fire_event(lines[1]).value().dropped_before, 0u);
}

TEST_F(FireLogTest, WithoutAFolderNothingTouchesTheDisk) {
    FireLog log;
    log.record_fire(fire(kill_feed, 1000), pictures());
    ASSERT_TRUE(remembers(log, 1));
    EXPECT_FALSE(log.recent_fires(std::nullopt)[0].saved);
    EXPECT_TRUE(fs::is_empty(folder));
    log.set_enabled(false);
    log.record_fire(fire(kill_feed, 2000), {});
    EXPECT_EQ(log.recent_fires(std::nullopt).size(), 1u);
}

TEST_F(FireLogTest, AFullLogRotatesBeforeTheLineThatWouldPassTwoMebibytes) {
    {
        std::ofstream(folder / "events.1.jsonl") << "older\n";
        std::ofstream(folder / "events.jsonl") << std::string(fire_log_rotate_bytes - 10, 'x') << "\n";
    }
    FireLog log;
    log.set_folder(folder);
    log.record_fire(fire(kill_feed, 1000), {});
    ASSERT_TRUE(remembers(log, 1));
    EXPECT_EQ(lines_of(folder / "events.jsonl").size(), 1u);
    EXPECT_EQ(fs::file_size(folder / "events.1.jsonl"), fire_log_rotate_bytes - 9);
    EXPECT_EQ(lines_of(folder / "events.2.jsonl"), std::vector<std::string>{"older"});
}

TEST_F(FireLogTest, OnlyTheNewestFiftySnapshotSetsStay) {
    fs::create_directories(folder / "snapshots");
    std::ofstream(folder / "snapshots" / "00000000-000000-000-0001-region.png") << "old";
    std::ofstream(folder / "snapshots" / "00000000-000000-000-0001-frame.jpg") << "old";
    std::ofstream(folder / "snapshots" / "notes.txt") << "kept";
    FireLog log;
    log.set_folder(folder);
    for (int i = 0; i < 50; ++i) {
        log.record_fire(fire(kill_feed, 1766000000000 + i), pictures());
        ASSERT_TRUE(remembers(log, static_cast<size_t>(i) + 1));
    }
    EXPECT_FALSE(fs::exists(folder / "snapshots" / "00000000-000000-000-0001-region.png"));
    EXPECT_FALSE(fs::exists(folder / "snapshots" / "00000000-000000-000-0001-frame.jpg"));
    EXPECT_TRUE(fs::exists(folder / "snapshots" / "notes.txt"));
    size_t sets = 0;
    for (const auto& entry : fs::directory_iterator(folder / "snapshots")) {
        sets += entry.path().string().ends_with("-frame.jpg");
    }
    EXPECT_EQ(sets, 50u);
}

TEST_F(FireLogTest, AReloadRefillsTheNewestFiftyInTimeOrderWithoutDoubles) {
    {
        FireLog log;
        log.set_folder(folder);
        for (int i = 0; i < 60; ++i) {
            const int64_t at = 1766000000000 + (i % 2 == 0 ? i : 1000 + i);
            log.record_fire(fire(kill_feed, at), {});
            ASSERT_TRUE(newest_is(log, at));  // one at a time: none is dropped
        }
    }
    FireLog again({false, {}});  // no writer: the reload runs at once
    again.set_folder(folder);
    const auto recent = again.recent_fires(std::nullopt);
    ASSERT_EQ(recent.size(), 50u);
    for (size_t i = 1; i < recent.size(); ++i) {
        EXPECT_GE(recent[i - 1].at_ms, recent[i].at_ms);
    }
    again.set_folder(folder);
    EXPECT_EQ(again.recent_fires(std::nullopt).size(), 50u);
    EXPECT_EQ(again.recent_fires(std::nullopt), recent);
}

TEST(FireTime, StemsAndTimeTexts) {
    setenv("TZ", "UTC", 1);
    tzset();
    const FireTimeTexts t = fire_time_texts(1741338302045);  // 2025-03-07 09:05:02.045 UTC
    EXPECT_EQ(t.stem, "20250307-090502-045");
    EXPECT_EQ(t.at, "2025-03-07T09:05:02.045+00:00");
    EXPECT_EQ(fire_time_texts(-5).stem, "19691231-235959-995");
    const FireTimeTexts far = fire_time_texts(253402207200001);
    EXPECT_EQ(far.stem, "253402207200001");
    EXPECT_EQ(far.at, "");
    EXPECT_EQ(fire_id("s", 7), "s-0007");
    EXPECT_EQ(fire_id("s", 12345), "s-12345");
}

}  // namespace
}  // namespace tandra::firelog
