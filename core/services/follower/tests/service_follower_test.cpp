#include "services/follower/service_follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "services/follower/follower_thread.h"

#include "services/orbisk/https_service_client.h"
#include "services/orbisk/testing/orbisk_test_service.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The service as the follower meets it: signed in or not, and a stream info poll that succeeds
// or fails as told. Each poll is noted at the test clock's time.
class FakeService final : public orbisk::StreamingService {
  public:
    explicit FakeService(const std::function<double()>& seconds_now) : seconds_now_(seconds_now) {}
    orbisk::ServiceResult<orbisk::ServiceAnswer> call_service_api(
        std::string_view method, std::string_view path, std::optional<json::Value>) override {
        EXPECT_EQ(method, "GET");
        EXPECT_EQ(path, "/users/me/stream-info");
        polls.push_back(seconds_now_());
        if (!polls_succeed) {
            return std::unexpected(
                orbisk::ServiceError{orbisk::ServiceError::Kind::call, "couldn't reach Orbisk"});
        }
        return orbisk::ServiceAnswer{
            200, json::Value(json::Object{{"title", json::Value("Polled")}})};
    }
    orbisk::ServiceResult<std::string> account_user_id() override { return std::string("c"); }
    std::optional<Session> current_session() override {
        return signed_in ? std::optional<Session>(Session{}) : std::nullopt;
    }
    std::string api_base() const override { return "https://api.example"; }
    orbisk::ServiceResult<void> follow_events(std::string_view, const orbisk::EventStreamLimits&,
                                              const std::function<void(const orbisk::ServiceEvent&)>&,
                                              const std::atomic<bool>&) override {
        return {};
    }

    bool signed_in = true;
    bool polls_succeed = true;
    std::vector<double> polls;

  private:
    std::function<double()> seconds_now_;
};

// A follower driven by a test clock: every sleep moves the clock by the pause asked for.
struct Drive {
    Drive() {
        service = std::make_shared<FakeService>([this] { return elapsed_s(); });
        roads.now = [this] { return start + moved; };
        roads.wall_ms = [this] {
            return 1700000000000 +
                   std::chrono::duration_cast<std::chrono::milliseconds>(moved).count();
        };
        roads.service = [this] { return service; };
        roads.start_events_worker = [this](std::shared_ptr<FollowerState> s,
                                           std::shared_ptr<orbisk::StreamingService>) {
            starts.push_back(elapsed_s());
            if (worker_ends_at_once) {
                s->following = false;
            }
            return worker_starts;
        };
        roads.apply = [this](const orbisk::StreamInfo& info) { applied.push_back(info.title); };
        roads.settle = [this] { ++settled; };
        loop.retry_at = start;
    }
    double elapsed_s() const { return std::chrono::duration<double>(moved).count(); }
    // Passes until the clock reaches `until` seconds; `each` runs before every pass.
    void run_until(double until, const std::function<void()>& each = {}) {
        while (elapsed_s() + 0.5 <= until + 1e-9) {
            moved += 500ms;
            if (each) {
                each();
            }
            follower_pass(loop, state, roads);
        }
    }

    Clock::time_point start = Clock::now();
    Clock::duration moved{};
    std::shared_ptr<FakeService> service;
    std::shared_ptr<FollowerState> state = std::make_shared<FollowerState>();
    FollowerRoads roads;
    FollowerLoop loop;
    std::vector<double> starts;
    std::vector<std::string> applied;
    int settled = 0;
    bool worker_ends_at_once = false;
    bool worker_starts = true;
};

std::vector<double> gaps(const std::vector<double>& times) {
    std::vector<double> between;
    for (size_t i = 1; i < times.size(); ++i) {
        between.push_back(times[i] - times[i - 1]);
    }
    return between;
}

TEST(ServiceFollower, TheFirstPassAfterSignInPollsAndStartsTheEventsWorker) {
    Drive drive;
    drive.run_until(0.5);
    EXPECT_EQ(drive.service->polls, (std::vector<double>{0.5}));
    EXPECT_EQ(drive.starts, (std::vector<double>{0.5}));
    EXPECT_EQ(drive.applied, (std::vector<std::string>{"Polled"}));
    EXPECT_EQ(drive.settled, 1);
    EXPECT_TRUE(drive.state->following.load());
    EXPECT_FALSE(drive.state->flags->signed_out.load());
}

TEST(ServiceFollower, WhileEventsArrivePollsAreFiveMinutesApart) {
    Drive drive;
    drive.run_until(1000, [&] {
        // The running worker hears an event every 40 s, the first just before the first pass.
        if ((std::llround(drive.elapsed_s() * 2) - 1) % 80 == 0) {
            drive.state->last_event_ms = drive.roads.wall_ms();
        }
    });
    EXPECT_EQ(drive.starts.size(), 1u);
    EXPECT_EQ(drive.service->polls, (std::vector<double>{0.5, 300.5, 600.5, 900.5}));
}

TEST(ServiceFollower, AWorkerThatEndsAtOnceIsRestartedWithGrowingPauses) {
    Drive drive;
    drive.worker_ends_at_once = true;
    drive.run_until(150);
    EXPECT_EQ(gaps(drive.starts), (std::vector<double>{1, 2, 4, 8, 16, 30, 30, 30}));
}

TEST(ServiceFollower, AnEventBringsThePauseBackToOneSecond) {
    Drive drive;
    drive.worker_ends_at_once = true;
    drive.run_until(40);  // starts at 0.5, 1.5, 3.5, 7.5, 15.5, 31.5; next pause 30
    EXPECT_EQ(drive.starts.back(), 31.5);
    drive.worker_ends_at_once = false;
    drive.run_until(61.5);  // started again at 61.5 and now running
    ASSERT_EQ(drive.starts.back(), 61.5);
    drive.run_until(62, [&] { drive.state->last_event_ms = drive.roads.wall_ms(); });
    drive.state->following = false;  // the worker ends
    drive.worker_ends_at_once = true;
    drive.run_until(70);
    // The next start still waits for the time set at the start at 61.5 (61.5 + 30); the event
    // brought the pauses after it back to 1, 2, 4 ... seconds.
    EXPECT_EQ(drive.starts.back(), 61.5);
    drive.run_until(100);
    EXPECT_EQ(drive.starts, (std::vector<double>{0.5, 1.5, 3.5, 7.5, 15.5, 31.5, 61.5, 91.5, 92.5,
                                                 94.5, 98.5}));
}

TEST(ServiceFollower, FailedPollsSpaceTheNextOnesOut) {
    Drive drive;
    drive.service->polls_succeed = false;
    drive.run_until(331);
    EXPECT_EQ(gaps(drive.service->polls), (std::vector<double>{30, 60, 120, 120}));
    EXPECT_TRUE(drive.applied.empty());
    drive.service->polls_succeed = true;
    drive.run_until(451);
    EXPECT_EQ(drive.service->polls.back(), 450.5);
    EXPECT_EQ(drive.applied.size(), 1u);
    drive.run_until(466);
    EXPECT_EQ(drive.service->polls.back(), 465.5);
}

TEST(ServiceFollower, SigningOutAndInPollsAtOnceAndStartsThePausesAfresh) {
    Drive drive;
    drive.worker_ends_at_once = true;
    drive.run_until(20);  // starts at 0.5, 1.5, 3.5, 7.5, 15.5
    drive.service->signed_in = false;
    drive.run_until(25);
    EXPECT_TRUE(drive.state->flags->signed_out.load());
    const size_t polls = drive.service->polls.size();
    const size_t starts = drive.starts.size();
    drive.service->signed_in = true;
    drive.run_until(25.5);
    EXPECT_FALSE(drive.state->flags->signed_out.load());
    ASSERT_EQ(drive.service->polls.size(), polls + 1);
    EXPECT_EQ(drive.service->polls.back(), 25.5);
    drive.run_until(40);
    EXPECT_EQ(std::vector<double>(drive.starts.begin() + static_cast<ptrdiff_t>(starts),
                                  drive.starts.end()),
              (std::vector<double>{25.5, 26.5, 28.5, 32.5}));
}

TEST(ServiceFollower, WithoutTheServiceNothingHappens) {
    Drive drive;
    drive.roads.service = [] { return std::shared_ptr<orbisk::StreamingService>(); };
    drive.run_until(10);
    EXPECT_TRUE(drive.starts.empty());
    EXPECT_FALSE(drive.state->flags->signed_out.load());
}

TEST(ServiceFollower, AWorkerThatCannotStartIsTriedAgainAfterThePause) {
    Drive drive;
    drive.worker_starts = false;
    drive.run_until(8);
    EXPECT_EQ(drive.starts, (std::vector<double>{0.5, 1.5, 3.5, 7.5}));
    EXPECT_FALSE(drive.state->following.load());
}

TEST(EventsWorker, AppliesEveryPushedStreamInfoAndEndsWhenTheStreamEnds) {
    orbisk::testing::OrbiskTestService service;
    service.set_routes({{"GET /api/users/me/stream-info/events",
                         {{200, "sse:data: {\"title\":\"Pushed\"}\n\n|: ping\n\n|event: x\ndata: 1\n\n"}}}});
    auto client = std::make_shared<orbisk::HttpsServiceClient>(service.options(
        [] { return std::optional<Session>(orbisk::testing::test_session()); }));
    auto state = std::make_shared<FollowerState>();
    state->following = true;
    std::vector<std::string> applied;
    int settled = 0;
    FollowerRoads roads;
    roads.wall_ms = [] { return int64_t{1234}; };
    roads.apply = [&](const orbisk::StreamInfo& info) { applied.push_back(info.title); };
    roads.settle = [&] { ++settled; };
    run_events_worker(state, client, roads);
    EXPECT_EQ(applied, (std::vector<std::string>{"Pushed"}));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(state->last_event_ms.load(), 1234);
    EXPECT_FALSE(state->following.load());
}

TEST(EventsWorker, ASignOutEndsAStreamThatStaysOpen) {
    orbisk::testing::OrbiskTestService service;
    service.set_routes({{"GET /api/users/me/stream-info/events",
                         {{200, "sse:data: {\"title\":\"Pushed\"}\n\n|hold"}}}});
    auto client = std::make_shared<orbisk::HttpsServiceClient>(service.options(
        [] { return std::optional<Session>(orbisk::testing::test_session()); }));
    auto state = std::make_shared<FollowerState>();
    state->following = true;
    FollowerRoads roads;
    roads.apply = [&](const orbisk::StreamInfo&) { state->flags->signed_out = true; };
    run_events_worker(state, client, roads);
    EXPECT_FALSE(state->following.load());
    EXPECT_NE(state->last_event_ms.load(), 0);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ServiceFollowerThread, FollowsTheHeldServiceAndJoinsEverythingWhenStopped) {
    orbisk::testing::OrbiskTestService service;
    service.set_routes(
        {{"GET /api/users/me/stream-info", {{200, R"({"title":"Polled"})"}}},
         {"GET /api/users/me/stream-info/events", {{200, "sse:data: {\"title\":\"Pushed\"}\n\n|hold"}}}});
    ServiceHolder holder;
    ASSERT_TRUE(holder.set(std::make_shared<orbisk::HttpsServiceClient>(service.options(
        [] { return std::optional<Session>(orbisk::testing::test_session()); }))));
    std::mutex lock;
    std::vector<std::string> applied;
    FollowerRoads roads;
    roads.apply = [&](const orbisk::StreamInfo& info) {
        std::lock_guard hold(lock);
        applied.push_back(info.title);
    };
    ServiceFollowerThread follower(holder, roads);
    ASSERT_TRUE(follower.running());
    const auto until = std::chrono::steady_clock::now() + orbisk::testing::long_bound;
    const auto heard_both = [&] {
        std::lock_guard hold(lock);
        return std::ranges::find(applied, "Polled") != applied.end() &&
               std::ranges::find(applied, "Pushed") != applied.end();
    };
    while (!heard_both() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(heard_both());
    EXPECT_TRUE(follower.state()->following.load());
    follower.stop();  // returns once the follower and the events worker are joined
    EXPECT_FALSE(follower.state()->following.load());
}

}  // namespace
}  // namespace tandra
