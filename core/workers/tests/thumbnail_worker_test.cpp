// The thumbnail worker's schedule on a clock the test moves: the first picture 3 s after the
// start, a new one 2 s after the program scene changes but never within 5 s of the last attempt,
// then every 15 s; behind a stream delay each is uploaded once the viewers reach its moment, and
// a failing renderer costs one line per attempt.

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "workers/thumbnail_worker.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct ThumbnailRun {
    Clock::time_point start{};
    Clock::time_point now{};
    std::chrono::milliseconds end_at = 40s;  // the link goes once this much time has passed
    std::optional<Uuid> program = Uuid{};
    std::vector<std::pair<std::chrono::milliseconds, Uuid>> switches;  // when, to which scene
    std::vector<std::chrono::milliseconds> captures, uploads;
    std::vector<std::string> lines;
    std::function<Result<std::string>()> renderer;
    uint32_t delay = 0;

    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    }
    void go() {
        ThumbnailWork work;
        work.upload = [this](const std::string& jpeg) -> std::optional<std::string> {
            uploads.push_back(elapsed());
            if (jpeg != "jpeg") return "status 413";
            return std::nullopt;
        };
        work.program_key = [this] {
            for (const auto& [when, scene] : switches) {
                if (elapsed() >= when) program = scene;
            }
            return program;
        };
        work.capture = [this]() -> Result<std::string> {
            captures.push_back(elapsed());
            return renderer ? renderer() : Result<std::string>("jpeg");
        };
        work.link_alive = [this] { return elapsed() < end_at; };
        work.delay_secs = delay;
        work.log = [this](const std::string& line) { lines.push_back(line); };
        work.now = [this] { return now; };
        work.sleep = [this](std::chrono::milliseconds time) { now += time; };
        std::stop_source never;
        run_thumbnail_worker(never.get_token(), std::move(work));
    }
};

Uuid scene(uint8_t n) {
    Uuid id{};
    id.bytes[0] = n;
    return id;
}

TEST(ThumbnailWorker, FirstAfterThreeSecondsThenAfterSwitchesAndEveryFifteen) {
    ThumbnailRun run;
    run.switches = {{4s, scene(2)}, {30s, scene(3)}};
    run.go();
    // 3 s; the switch at 4 s wants one at 6 s, but the 5 s rest moves it to 8 s; then 23 s; the
    // switch at 30 s brings one at 32 s.
    EXPECT_EQ(run.captures, (std::vector<std::chrono::milliseconds>{3s, 8s, 23s, 32s}));
    EXPECT_EQ(run.uploads, run.captures);
    EXPECT_TRUE(run.lines.empty());
}

TEST(ThumbnailWorker, BehindADelayEachWaitsForItsMomentAndTheEndDropsTheRest) {
    ThumbnailRun run;
    run.delay = 30;
    run.end_at = 45s;
    run.go();
    EXPECT_EQ(run.captures, (std::vector<std::chrono::milliseconds>{3s, 18s, 33s}));
    // Taken at 3 s, sent at 33 s; the ones of 18 s and 33 s were still held when the link went.
    EXPECT_EQ(run.uploads, (std::vector<std::chrono::milliseconds>{33s}));
}

TEST(ThumbnailWorker, AFailingRendererWritesOneLinePerAttempt) {
    ThumbnailRun run;
    run.end_at = 20s;
    int attempt = 0;
    run.renderer = [&]() -> Result<std::string> {
        if (++attempt == 1) return fail("no program picture yet");
        throw std::runtime_error("texture lost");
    };
    run.go();
    EXPECT_EQ(run.captures, (std::vector<std::chrono::milliseconds>{3s, 18s}));
    EXPECT_TRUE(run.uploads.empty());
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "tandra: Quillet thumbnail not made: no program picture yet",
                             "tandra: Quillet thumbnail not made: the renderer panicked: texture lost"}));
}

TEST(ThumbnailWorker, AnUploadErrorIsSaidAndTheScheduleGoesOn) {
    ThumbnailRun run;
    run.end_at = 19s;
    run.renderer = []() -> Result<std::string> { return std::string("big"); };
    run.go();
    EXPECT_EQ(run.uploads, (std::vector<std::chrono::milliseconds>{3s, 18s}));
    EXPECT_EQ(run.lines, (std::vector<std::string>(
                             2, "tandra: Quillet thumbnail not taken: status 413")));
}

}  // namespace
}  // namespace tandra
