#include "whip/publisher/publisher_handle.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "net/service_calls/pending_end_calls.h"
#include "whip/session/tests/fake_session.h"

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using output::WhipPublisher;

// Waits (up to a bound only a hang reaches) until `done` holds.
template <typename F>
bool eventually(F done) {
    const auto limit = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// What one scripted attempt gives.
struct Step {
    std::function<AttemptOutcome()> outcome;
};

class FakeConnector final : public WhipConnector {
  public:
    explicit FakeConnector(std::shared_ptr<ManualClock> clock) : clock_(std::move(clock)) {}

    AttemptOutcome attempt(const WhipConfig& config, WhipStatusCell& status,
                           output::stream::CardResolutionState&) override {
        std::unique_lock hold(lock_);
        layers_offered.push_back(config.extra_layers.size());
        states_seen.push_back(status.snapshot().state);
        changed_.notify_all();
        changed_.wait(hold, [&] { return open_; });
        if (steps.empty()) {
            return AttemptFailed{"no more steps"};
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        hold.unlock();
        return step.outcome();
    }

    std::function<void()> teardown(std::string location, std::optional<std::string> token,
                                   std::string client_text) override {
        return [this, location, token, client_text] {
            std::unique_lock hold(lock_);
            ++teardowns_entered;
            changed_.wait(hold, [&] { return !teardowns_held; });
            teardowns.push_back(
                {location, token.value_or(""), client_text, std::this_thread::get_id()});
        };
    }

    size_t attempts() {
        std::lock_guard hold(lock_);
        return layers_offered.size();
    }
    // While held, a deletion waits inside its task, as one whose server never answers would.
    void hold_teardowns(bool value) {
        std::lock_guard hold(lock_);
        teardowns_held = value;
        changed_.notify_all();
    }
    void open(bool value) {
        std::lock_guard hold(lock_);
        open_ = value;
        changed_.notify_all();
    }
    // A session that connects at once and has a resource.
    std::function<AttemptOutcome()> live_session(std::shared_ptr<test::FakeRecord> record,
                                                 std::optional<std::string> location = {}) {
        return [this, record, location]() -> AttemptOutcome {
            auto session = std::make_unique<WhipSession>(test::fake_session(record, *clock_, 1));
            session->resource_location = location;
            record->event(SessionConnected{});
            return session;
        };
    }

    struct Teardown {
        std::string location;
        std::string token;
        std::string client_text;
        std::thread::id thread;
    };

    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = true;
    std::deque<Step> steps;
    std::vector<size_t> layers_offered;
    std::vector<WhipState> states_seen;
    std::vector<Teardown> teardowns;
    bool teardowns_held = false;
    size_t teardowns_entered = 0;

  private:
    std::shared_ptr<ManualClock> clock_;
};

class PublisherTest : public ::testing::Test {
  public:
    PublisherTest()
        : clock(std::make_shared<ManualClock>(0, 100s)),
          connector(std::make_shared<FakeConnector>(clock)) {
        config.endpoint = "https://whip.example/live";
        config.client_text = "tandra-test";
        config.token = "secret";
        config.extra_layers = {{600}, {300}};
    }

    std::unique_ptr<WhipPublisher> start() {
        PublisherOptions options;
        options.clock = clock;
        options.debug_receiver_reports = false;
        return start_whip_publisher(config, connector, options);
    }

    void add(std::function<AttemptOutcome()> outcome) {
        std::lock_guard hold(connector->lock_);
        connector->steps.push_back({std::move(outcome)});
    }

    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<FakeConnector> connector;
    WhipConfig config;
};

TEST_F(PublisherTest, AServerTakingOneQualityGetsASecondOfferAndASecondRefusalEndsIt) {
    add([] { return OfferRefused{422, "simulcast unsupported"}; });
    add([] { return OfferRefused{422, "still no"}; });
    auto publisher = start();
    ASSERT_TRUE(eventually(
        [&] { return publisher->status_snapshot().state.kind == WhipStateKind::Stopped; }));
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(connector->layers_offered, (std::vector<size_t>{2, 0}));
    EXPECT_TRUE(last.single_quality);
    EXPECT_EQ(last.last_error, "HTTP 422: still no");
    EXPECT_EQ(last.failed_retries, 0u);
    // The second attempt came at once: no wait in between.
    EXPECT_EQ(connector->states_seen[1].kind, WhipStateKind::Connecting);
}

TEST_F(PublisherTest, ARefusalIsSeenAsRefusedBeforeTheThreadEnds) {
    config.extra_layers.clear();
    add([] { return OfferRefused{400, "bad offer"}; });
    auto publisher = start();
    ASSERT_TRUE(eventually(
        [&] { return publisher->status_snapshot().state.kind == WhipStateKind::Stopped; }));
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(last.last_error, "HTTP 400: bad offer");
    EXPECT_FALSE(last.single_quality);
}

TEST_F(PublisherTest, AForbiddenPublicationEndsWithItsStatus) {
    const std::vector<std::pair<PublicationRefused, std::string>> rows = {
        {{403, ""}, "HTTP 403"},
        {{404, "no such stream"}, "HTTP 404: no such stream"},
        {{410, "gone"}, "HTTP 410: gone"}};
    for (const auto& [refusal, text] : rows) {
        SCOPED_TRACE(text);
        add([refusal] { return refusal; });
        auto publisher = start();
        ASSERT_TRUE(eventually(
            [&] { return publisher->status_snapshot().state.kind == WhipStateKind::Stopped; }));
        EXPECT_EQ(publisher->finish().last_error, text);
    }
}

TEST_F(PublisherTest, FailedAttemptsReconnectWithGrowingWaitsAndAttemptNumbers) {
    for (int i = 0; i < 6; ++i) {
        add([] { return AttemptFailed{"couldn't reach the server: refused"}; });
    }
    // Time runs on by itself: each wait ends when its delay has passed on the test's clock.
    std::atomic<bool> pumping{true};
    std::thread pump([&] {
        while (pumping) {
            clock->advance(200ms);
            std::this_thread::sleep_for(1ms);
        }
    });
    auto publisher = start();
    ASSERT_TRUE(eventually([&] { return connector->attempts() >= 7; }));
    connector->open(false);
    pumping = false;
    pump.join();
    std::vector<std::pair<uint64_t, uint32_t>> waits;
    for (size_t i = 1; i < 7; ++i) {
        const WhipState& state = connector->states_seen[i];
        EXPECT_EQ(state.kind, WhipStateKind::Reconnecting);
        waits.emplace_back(state.delay_ms, state.attempt);
    }
    EXPECT_EQ(waits, (std::vector<std::pair<uint64_t, uint32_t>>{
                         {0, 1}, {2000, 2}, {4000, 3}, {8000, 4}, {16000, 5}, {30000, 6}}));
    connector->open(true);
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(last.state.kind, WhipStateKind::Stopped);
    EXPECT_EQ(last.last_error, "no more steps");
    EXPECT_EQ(last.failed_retries, 6u);  // the first attempt's failure is not a retry
}

TEST_F(PublisherTest, AStopDuringTheWaitEndsItAndFramesMeanwhileAreDropped) {
    add([] { return AttemptFailed{"first"}; });
    add([] { return AttemptFailed{"second"}; });  // then a 2 s wait on a clock that stands still
    auto publisher = start();
    ASSERT_TRUE(eventually([&] {
        const WhipStatus seen = publisher->status_snapshot();
        return seen.state.kind == WhipStateKind::Reconnecting && seen.state.delay_ms == 2000;
    }));
    for (int i = 0; i < 3; ++i) {
        whip_send_audio(*publisher, std::vector<uint8_t>{1}, 0);
    }
    ASSERT_TRUE(eventually([&] { return publisher->status_snapshot().frames_dropped == 3; }));
    const auto before = std::chrono::steady_clock::now();
    const WhipStatus last = publisher->finish();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_EQ(last.state.kind, WhipStateKind::Stopped);
    EXPECT_EQ(last.last_error, "second");
    EXPECT_EQ(connector->attempts(), 2u);
}

TEST_F(PublisherTest, AFullQueueDropsAndCountsEachFrameItRefuses) {
    connector->open(false);  // the thread sits in its first attempt and takes nothing
    auto publisher = start();
    ASSERT_TRUE(eventually([&] { return connector->attempts() == 1; }));
    for (size_t i = 0; i < media_queue_capacity + 5; ++i) {
        whip_send_video(*publisher, 0, std::vector<uint8_t>{0, 0, 1, 0x65}, i * 3000, false);
    }
    EXPECT_EQ(publisher->status_snapshot().frames_dropped, 5u);
    connector->open(true);
    publisher->finish();
}

TEST_F(PublisherTest, AHandleReleasedWithoutStopStillEndsItsThread) {
    auto record = std::make_shared<test::FakeRecord>();
    add(connector->live_session(record));
    auto publisher = start();
    ASSERT_TRUE(
        eventually([&] { return publisher->status_snapshot().state.kind == WhipStateKind::Live; }));
    publisher.reset();
    EXPECT_EQ(connector.use_count(), 1);  // the thread let its share go
}

TEST_F(PublisherTest, AStopWhileLiveDeletesTheResourceBeforeTheThreadEnds) {
    auto record = std::make_shared<test::FakeRecord>();
    add(connector->live_session(record, "https://whip.example/resource/1"));
    auto publisher = start();
    ASSERT_TRUE(
        eventually([&] { return publisher->status_snapshot().state.kind == WhipStateKind::Live; }));
    EXPECT_TRUE(publisher->status_snapshot().connected_for.has_value());
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(last.state.kind, WhipStateKind::Stopped);
    std::lock_guard hold(connector->lock_);
    ASSERT_EQ(connector->teardowns.size(), 1u);
    EXPECT_EQ(connector->teardowns[0].location, "https://whip.example/resource/1");
    EXPECT_EQ(connector->teardowns[0].token, "secret");
    EXPECT_EQ(connector->teardowns[0].client_text, "tandra-test");
}

TEST_F(PublisherTest, AFailureWhileLiveDeletesTheResourceInTheBackgroundAndReconnects) {
    auto record = std::make_shared<test::FakeRecord>();
    add(connector->live_session(record, "https://whip.example/resource/2"));
    auto publisher = start();
    ASSERT_TRUE(
        eventually([&] { return publisher->status_snapshot().state.kind == WhipStateKind::Live; }));
    whip_request_reconnect(*publisher);
    whip_send_audio(*publisher, std::vector<uint8_t>{1}, 0);  // passes the request on
    ASSERT_TRUE(eventually([&] {
        std::lock_guard hold(connector->lock_);
        return connector->teardowns.size() == 1;
    }));
    ASSERT_TRUE(eventually(
        [&] { return publisher->status_snapshot().state.kind == WhipStateKind::Reconnecting; }));
    connector->open(false);  // the next attempt waits for the test
    clock->advance(3s);      // past the wait
    ASSERT_TRUE(eventually([&] { return connector->attempts() == 2; }));
    EXPECT_EQ(publisher->status_snapshot().failed_retries, 1u);
    connector->open(true);
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(last.failed_retries, 2u);  // the session's end, then the second attempt's
    EXPECT_EQ(last.short_sessions, 1u);  // it dropped well within 15 s
    EXPECT_FALSE(last.connected_for.has_value());
    std::lock_guard hold(connector->lock_);
    EXPECT_EQ(connector->states_seen[1].kind, WhipStateKind::Reconnecting);
    EXPECT_EQ(connector->states_seen[1].delay_ms, 2000u);
}

TEST_F(PublisherTest, ABackgroundDeletionStillRunningHoldsTheCoresCloseUntilItReturns) {
    connector->hold_teardowns(true);
    auto record = std::make_shared<test::FakeRecord>();
    add(connector->live_session(record, "https://whip.example/resource/3"));
    auto publisher = start();
    ASSERT_TRUE(
        eventually([&] { return publisher->status_snapshot().state.kind == WhipStateKind::Live; }));
    whip_request_reconnect(*publisher);
    whip_send_audio(*publisher, std::vector<uint8_t>{1}, 0);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard hold(connector->lock_);
        return connector->teardowns_entered == 1;
    }));
    // What closing the core waits for: the deletion is still inside its task.
    EXPECT_FALSE(pending_end_calls().wait_until_none(std::chrono::steady_clock::now()));
    connector->hold_teardowns(false);
    EXPECT_TRUE(pending_end_calls().wait_until_none(std::chrono::steady_clock::now() + 30s));
    {
        std::lock_guard hold(connector->lock_);
        ASSERT_EQ(connector->teardowns.size(), 1u);
        EXPECT_EQ(connector->teardowns[0].location, "https://whip.example/resource/3");
        EXPECT_NE(connector->teardowns[0].thread, std::this_thread::get_id());
    }
    publisher->finish();
}

TEST_F(PublisherTest, TheConnectionsKeyframeRequestReachesTheSink) {
    auto record = std::make_shared<test::FakeRecord>();
    add(connector->live_session(record));
    auto publisher = start();
    ASSERT_TRUE(eventually([&] {
        publisher->status_snapshot();
        return publisher->keyframe_request.load();
    }));
    publisher->finish();
}

TEST_F(PublisherTest, TheTokenSourceIsAskedBeforeTheTeardown) {
    struct Source final : WhipTokenSource {
        std::optional<std::string> current_token() override { return "fresh"; }
    };
    config.token_source = std::make_shared<Source>();
    auto record = std::make_shared<test::FakeRecord>();
    add(connector->live_session(record, "https://whip.example/resource/3"));
    auto publisher = start();
    ASSERT_TRUE(
        eventually([&] { return publisher->status_snapshot().state.kind == WhipStateKind::Live; }));
    publisher->finish();
    std::lock_guard hold(connector->lock_);
    ASSERT_EQ(connector->teardowns.size(), 1u);
    EXPECT_EQ(connector->teardowns[0].token, "fresh");
}

}  // namespace
}  // namespace tandra::whip
