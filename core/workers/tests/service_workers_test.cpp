// The stream-information events worker stamps every event, says an end with an error and lets
// the follower start anew; the YouTube grant's end says where the grant can be removed by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workers/service_workers.h"

namespace tandra {
namespace {

TEST(StreamInfoEvents, EventsAreStampedAndAnErrorIsSaid) {
    std::vector<std::string> lines;
    std::vector<int64_t> stamps;
    bool finished = false;
    const int64_t before = wall_clock_ms();
    run_stream_info_events(
        {},
        [](std::stop_token, std::function<void()> on_event) -> std::optional<std::string> {
            on_event();
            on_event();
            return "status 502";
        },
        [&](int64_t ms) { stamps.push_back(ms); }, [&] { finished = true; },
        [&](const std::string& line) { lines.push_back(line); });
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_GE(stamps[0], before);
    EXPECT_LE(stamps[1], wall_clock_ms());
    EXPECT_TRUE(finished);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tandra: following Orbisk's stream info stopped (status 502); following "
                         "again shortly"}));

    lines.clear();
    finished = false;
    run_stream_info_events(
        {}, [](std::stop_token, std::function<void()>) { return std::optional<std::string>(); },
        [](int64_t) {}, [&] { finished = true; },
        [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(lines.empty());
}

TEST(YouTubeGrantEnd, AFailedRevokeSaysWhereToRemoveTheGrant) {
    std::vector<std::string> lines;
    const WorkerLog log = [&](const std::string& line) { lines.push_back(line); };
    run_youtube_grant_end([] { return std::optional<std::string>(); }, log);
    EXPECT_TRUE(lines.empty());
    run_youtube_grant_end([] { return std::optional<std::string>("status 400"); }, log);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tandra: YouTube: couldn't end the grant at Google (status 400); it can be "
                         "removed at https://myaccount.google.com/permissions"}));
}

}  // namespace
}  // namespace tandra
