// The relay link against a relay double on loopback (python3-websockets) with an independent
// Noise client (python3-dissononce) playing the device behind it; time on a manual clock.

#include "control/relay/relay_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>

#include "base/hex_bytes.h"
#include "control/proto/identities.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::control {
namespace {

using namespace std::chrono_literals;
using testing::PythonStandIn;

Key32 filled(uint8_t byte) {
    Key32 key;
    key.fill(byte);
    return key;
}

// Hands every message back; holds each opening while the gate is shut.
class EchoDevices final : public RelayDeviceHandler {
  public:
    std::expected<Key32, std::string> opening_key(const PendingOpening&) override {
        std::unique_lock held(lock_);
        openings_ += 1;
        changed_.notify_all();
        changed_.wait(held, [&] { return open_; });
        if (refusal_) {
            return std::unexpected(*refusal_);
        }
        return filled(0x11);
    }
    std::optional<std::string> serve(RelayDeviceChannel& channel) override {
        while (auto message = channel.receive()) {
            if (*message == "leave") {
                return "removed, or fell too far behind";
            }
            if (!channel.send(*message)) {
                break;
            }
        }
        return std::nullopt;
    }
    bool full() const override { return full_; }
    void refuse(std::string text) { refusal_ = std::move(text); }
    std::atomic<bool> full_{false};

    void set_gate(bool open) {
        std::lock_guard held(lock_);
        open_ = open;
        changed_.notify_all();
    }
    bool wait_for_opening() {
        std::unique_lock held(lock_);
        return changed_.wait_for(held, hang_limit, [&] { return openings_ > 0; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = true;
    int openings_ = 0;
    std::optional<std::string> refusal_;
};

class RelayLinkTest : public ::testing::Test {
  protected:
    RelayLinkTest()
        : studio_(noise_keypair_from_private(filled(0x07))),
          double_(TANDRA_RELAY_TESTS_DIR "/relay_double.py",
                  testing::fresh_test_folder("tandra-relay-double"), {},
                  {relay_id_for_secret(filled(0x42)), hex_lower(studio_.public_key),
                   hex_lower(filled(0x11))}) {
        setup_.secret = filled(0x42);
        setup_.studio_private = studio_.private_key;
        setup_.clock = &clock_;
        setup_.handler = devices_;
        setup_.status = &status_;
        setup_.stop = &stop_;
    }
    ~RelayLinkTest() override {
        stop_ = true;
        devices_->set_gate(true);
        if (outcome_.valid()) {
            outcome_.wait();
        }
    }

    std::string endpoint(const std::string& which) const {
        return "ws://127.0.0.1:" + std::to_string(double_.port()) + "/" + which + "/remote/v1/host";
    }
    // Connects and runs the link on a thread of its own.
    void start(const std::string& which) {
        ASSERT_NE(double_.port(), 0);
        outcome_ = std::async(std::launch::async, [this, which]() -> std::optional<std::string> {
            auto connection = connect_relay(endpoint(which), setup_);
            if (!connection) {
                return "connect: " + connection.error();
            }
            return run_relay_link(*connection, setup_);
        });
    }
    std::optional<std::string> outcome() {
        EXPECT_EQ(outcome_.wait_for(hang_limit), std::future_status::ready);
        return outcome_.get();
    }
    bool event_seen(const std::string& line) const {
        return poll_until([&] {
            const auto lines = double_.lines("events.log");
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }
    std::string state() {
        std::lock_guard held(status_.lock);
        return status_.state;
    }

    NoiseKeypair studio_;
    PythonStandIn double_;
    ManualClock clock_;
    RelayStatus status_;
    std::atomic<bool> stop_{false};
    std::shared_ptr<EchoDevices> devices_ = std::make_shared<EchoDevices>();
    RelayLinkSetup setup_;
    std::future<std::optional<std::string>> outcome_;
};

TEST_F(RelayLinkTest, ADeviceOpensItsChannelAndIsServedUntilTheStudioIsReplaced) {
    start("serve");
    EXPECT_EQ(outcome(), "another Studio with these settings is using the relay");
    EXPECT_EQ(double_.lines("hello.log"),
              std::vector<std::string>{"{\"type\":\"hello\",\"protocol\":\"tandra-relay/1\","
                                       "\"secret\":\"" +
                                       hex_lower(filled(0x42)) + "\"}"});
    EXPECT_EQ(double_.lines("agent.log"), std::vector<std::string>{"TandraStudio/0.1.0"});
    // No close for the channel opened before "ready", for the short binary, for channel 7, or
    // for the channel the relay closed itself.
    EXPECT_EQ(double_.lines("events.log"), std::vector<std::string>{"echo ok"});
    std::lock_guard held(status_.lock);
    EXPECT_EQ(status_.state, "connected");
    EXPECT_EQ(status_.relay_id, relay_id_for_secret(filled(0x42)));
    EXPECT_EQ(status_.devices, 0u);
}

TEST_F(RelayLinkTest, TheRelaysRefusalsEndTheAttemptWithTheirTexts) {
    struct Case {
        std::string which;
        std::string text;
        std::string state;
    };
    const std::vector<Case> cases{
        {"wrongid", "the relay answered with another id", ""},
        {"error", "the secret is not known here", "connected"},
        {"refuse", "the relay refused Studio", ""},
    };
    for (const Case& c : cases) {
        status_.state.clear();
        start(c.which);
        EXPECT_EQ(outcome(), c.text) << c.which;
        EXPECT_EQ(state(), c.state) << c.which;
    }
}

TEST_F(RelayLinkTest, TheTwoHundredAndFiftySeventhWaitingPayloadClosesTheChannelAsTooFast) {
    devices_->set_gate(false);  // the session takes the opening, then waits
    start("flood");
    ASSERT_TRUE(devices_->wait_for_opening());
    double_.put("go", "");
    EXPECT_TRUE(event_seen("queued []"))
        << "256 payloads wait without a close" << double_.text("stderr.log");
    EXPECT_TRUE(event_seen(R"({"type":"close","ch":9,"reason":"too fast"})"));
    devices_->set_gate(true);
    stop_ = true;
    EXPECT_EQ(outcome(), "Studio is closing");
    EXPECT_EQ(double_.lines("events.log").size(), 2u) << "nothing more for the dropped channel";
}

TEST_F(RelayLinkTest, RefusedOpeningsAndChannelsBeyondTheServersRoomAreClosedWithTheirReasons) {
    devices_->refuse("that device isn't paired with Studio");
    start("refusal");
    EXPECT_TRUE(
        event_seen(R"({"type":"close","ch":3,"reason":"that device isn't paired with Studio"})"));
    devices_->full_ = true;
    double_.put("go", "");
    EXPECT_TRUE(
        event_seen(R"({"type":"close","ch":4,"reason":"Studio has too many connections"})"));
    stop_ = true;
    EXPECT_EQ(outcome(), "Studio is closing");
    EXPECT_EQ(double_.lines("events.log").size(), 2u) << "no message 2 for the refused opening";
}

TEST_F(RelayLinkTest, ASessionThatEndsOnItsOwnClosesItsChannelWithItsReason) {
    start("own");
    EXPECT_TRUE(event_seen(R"({"type":"close","ch":6,"reason":"a message that wasn't text"})"));
    EXPECT_TRUE(
        event_seen(R"({"type":"close","ch":8,"reason":"removed, or fell too far behind"})"));
    stop_ = true;
    EXPECT_EQ(outcome(), "Studio is closing");
    EXPECT_EQ(double_.lines("events.log").size(), 2u)
        << "nothing for the replaced channel or for the close of an unknown one";
}

TEST_F(RelayLinkTest, AChannelWithoutAHandshakeIsClosedAfterTenSeconds) {
    start("quiet");
    ASSERT_TRUE(event_seen("opened"));
    clock_.advance(9999ms);
    clock_.advance(1ms);
    EXPECT_TRUE(event_seen(R"({"type":"close","ch":5,"reason":"no handshake"})"));
    stop_ = true;
    EXPECT_EQ(outcome(), "Studio is closing");
}

TEST_F(RelayLinkTest, ARelayThatStopsAnsweringPingsEndsTheLinkAfterAMinute) {
    start("mute");
    ASSERT_TRUE(poll_until([&] { return state() == "connected"; }));
    clock_.advance(20s);
    ASSERT_TRUE(event_seen("ping"));
    clock_.advance(40s);
    EXPECT_EQ(outcome(), "the relay stopped answering");
}

TEST_F(RelayLinkTest, TheSecretGoesOnlyWhereItCantBeReadOnTheWay) {
    for (const std::string& endpoint :
         {std::string("ws://relay.example.com/remote/v1/host"),
          std::string("wss:///remote/v1/host"), std::string("ws://127.0.0.1:1/remote/v1/host")}) {
        auto connection = connect_relay(endpoint, setup_);
        ASSERT_FALSE(connection) << endpoint;
        if (endpoint.starts_with("wss:///")) {
            EXPECT_EQ(connection.error(), "no host");
        } else {
            EXPECT_TRUE(connection.error().starts_with(endpoint + ": ")) << connection.error();
        }
    }
    EXPECT_TRUE(double_.lines("hello.log").empty());
}

bool a_thread_is_named(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        std::getline(comm, found);
        if (found == name) {
            return true;
        }
    }
    return false;
}

TEST_F(RelayLinkTest, TheStudiosLinkRunsOnItsOwnNamedThreadUntilItGoes) {
    ASSERT_NE(double_.port(), 0);
    {
        RelayLink link("ws://127.0.0.1:" + std::to_string(double_.port()) + "/mute/", setup_);
        ASSERT_TRUE(poll_until([&] { return state() == "connected"; }));
        EXPECT_TRUE(a_thread_is_named(os_thread_name("tandra-control-relay")));
    }
    EXPECT_FALSE(a_thread_is_named(os_thread_name("tandra-control-relay")));
    EXPECT_EQ(double_.lines("agent.log"), std::vector<std::string>{"TandraStudio/0.1.0"});
}

// The supervisor over attempts that end at once, on the manual clock.
class RelaySupervisorTest : public ::testing::Test {
  protected:
    ~RelaySupervisorTest() override {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    void start() {
        thread_ = std::thread([this] {
            relay_link_thread(
                [this]() -> std::optional<std::string> {
                    std::lock_guard held(lock_);
                    starts_.push_back(clock_.monotonic_ns());
                    if (attempt_lasts_ > 0ns) {
                        clock_.advance(attempt_lasts_);
                        attempt_lasts_ = 0ns;
                        return std::nullopt;
                    }
                    return "ws://127.0.0.1:1/remote/v1/host: Connection refused";
                },
                stop_, status_, clock_,
                [this](std::string_view line) {
                    std::lock_guard held(lock_);
                    lines_.emplace_back(line);
                });
        });
    }
    size_t attempts() {
        std::lock_guard held(lock_);
        return starts_.size();
    }
    bool attempts_reach(size_t count) {
        return poll_until([&] { return attempts() >= count; });
    }

    ManualClock clock_;
    RelayStatus status_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<std::chrono::nanoseconds> starts_;
    std::vector<std::string> lines_;
    std::chrono::nanoseconds attempt_lasts_{};
    std::thread thread_;
};

TEST_F(RelaySupervisorTest, FailedAttemptsAreRetriedAfterOneTwoFourEightSixteenThirtyThirty) {
    start();
    std::chrono::nanoseconds at{};
    ASSERT_TRUE(attempts_reach(1));
    for (const auto wait : {1s, 2s, 4s, 8s, 16s, 30s, 30s}) {
        const size_t before = attempts();
        ASSERT_TRUE(poll_until([&] {
            std::lock_guard held(status_.lock);
            std::lock_guard also(lock_);
            return status_.state == "error" && lines_.size() == before;
        }));
        clock_.advance(wait - 1ms);
        clock_.advance(1ms);
        at += wait;
        ASSERT_TRUE(attempts_reach(before + 1)) << "after " << wait.count() << " s";
        std::lock_guard held(lock_);
        EXPECT_EQ(starts_.back(), at) << "the wait of " << wait.count() << " s";
    }
    std::lock_guard held(lock_);
    EXPECT_EQ(lines_.front(),
              "remote control: the relay link ended after 0 s: "
              "ws://127.0.0.1:1/remote/v1/host: Connection refused");
}

TEST_F(RelaySupervisorTest, ALinkThatLastedOverAMinuteIsRetriedAfterOneSecond) {
    attempt_lasts_ = 61s;
    start();
    ASSERT_TRUE(attempts_reach(1));
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard held(status_.lock);
        return status_.state == "error";
    }));
    {
        std::lock_guard held(lock_);
        EXPECT_EQ(lines_[0],
                  "remote control: the relay link ended after 61 s: the relay closed it");
    }
    {
        std::lock_guard held(status_.lock);
        EXPECT_EQ(status_.state, "error");
        EXPECT_EQ(status_.error, "the relay closed the connection");
    }
    clock_.advance(1s);
    ASSERT_TRUE(attempts_reach(2));
    std::lock_guard held(lock_);
    EXPECT_EQ(starts_[1], 62s);
}

TEST_F(RelaySupervisorTest, StoppingDuringAWaitEndsTheThreadWithoutAnotherAttempt) {
    start();
    ASSERT_TRUE(attempts_reach(1));
    stop_ = true;
    thread_.join();  // the clock never moves: only the stop flag ends the wait
    EXPECT_EQ(attempts(), 1u);
}

}  // namespace
}  // namespace tandra::control
