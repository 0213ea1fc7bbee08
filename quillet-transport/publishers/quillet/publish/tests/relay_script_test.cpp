// The publisher against the tests' relay when the relay unsubscribes, goes away, sends malformed
// bytes or stays silent, and through a proxy that drops and delays datagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quillet/coding/varint.h"
#include "quillet/publish/quillet_publish.h"
#include "quillet/transport/ngtcp2/testing/test_relay.h"
#include "quillet/transport/testing/udp_proxy.h"
#include "quillet/transport/ngtcp2/testing/test_server.h"

namespace {

using namespace std::chrono_literals;
using quillet::transport::ngtcp2::testing::TestRelay;

std::string v(uint64_t value) {
    uint8_t out[9];
    const size_t n = quillet::coding::EncodeVarInt(value, out, sizeof out);
    return std::string(reinterpret_cast<const char*>(out), n);
}

std::string framed(uint64_t type, const std::string& body) {
    return v(type) + std::string(1, static_cast<char>(body.size() >> 8)) +
           std::string(1, static_cast<char>(body.size() & 0xFF)) + body;
}

std::string subscribe(uint64_t rid, const std::string& name) {
    return framed(3, v(rid) + v(0) + v(0) + v(name.size()) + name + v(0));
}

std::string object(uint64_t ts, const std::string& bytes) {
    const std::string payload = v(ts) + bytes;
    return v(0) + v(payload.size()) + payload;
}

std::string group_header(uint64_t alias, uint64_t group) {
    return std::string("\x18", 1) + v(alias) + v(group) + std::string("\x80", 1);
}

std::string stream_with(const TestRelay::Seen& s, const std::string& start, bool* fin = nullptr) {
    for (const auto& [id, bytes] : s.uni) {
        if (bytes.rfind(start, 0) == 0) {
            if (fin) {
                const auto it = s.uni_fin.find(id);
                *fin = it != s.uni_fin.end() && it->second;
            }
            return bytes;
        }
    }
    return {};
}

struct Statuses {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> seen;
    static void record(void* user, int32_t status) {
        auto* s = static_cast<Statuses*>(user);
        std::lock_guard lock(s->mutex);
        s->seen.push_back(status);
        s->cv.notify_all();
    }
    bool wait_for(size_t n) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, 30s, [&] { return seen.size() >= n; });
    }
    std::vector<int> now() {
        std::lock_guard lock(mutex);
        return seen;
    }
};

class RelayScript : public ::testing::Test {
protected:
    void Start(TestRelay::Script script = {}, double drop = 0, int delay_ms = 0) {
        ASSERT_TRUE(certs_.ok()) << "openssl could not make the test certificates";
        relay_ = std::make_unique<TestRelay>(certs_.file("server.pem"), certs_.file("server.key"),
                                             std::move(script));
        uint16_t port = relay_->port();
        if (drop > 0 || delay_ms > 0) {
            proxy_ = std::make_unique<quillet::testing::UdpProxy>(port, drop, delay_ms, 7);
            port = proxy_->port();
        }
        setenv("TANDRA_TEST_HOOKS", "1", 1);
        setenv("QUILLET_TEST_TRUST_FILE", certs_.file("ca.pem").c_str(), 1);
        const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/live";
        publisher_ = qlp_connect(url.c_str(), nullptr, &Statuses::record, &statuses_);
        ASSERT_NE(publisher_, nullptr);
        ASSERT_EQ(qlp_register_track(publisher_, "cam", "avc1", nullptr, 0, nullptr), 1);
        ASSERT_EQ(qlp_register_track(publisher_, "mic", "opus", nullptr, 0, nullptr), 3);
    }
    void Subscribed() {
        ASSERT_TRUE(statuses_.wait_for(1));
        ASSERT_EQ(statuses_.now()[0], 0);
        relay_->SendControl(subscribe(0, "catalog.json") + subscribe(5, "cam") + subscribe(6, "mic"));
        int32_t subscribed = 0;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (subscribed < 3 && std::chrono::steady_clock::now() < deadline) {
            qlp_get_counters(publisher_, nullptr, nullptr, &subscribed);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(subscribed, 3);
    }
    int Publish(int track, const std::string& bytes, uint64_t ts, bool key) {
        return qlp_publish_frame(publisher_, track, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size(), ts, key ? 1 : 0);
    }
    void TearDown() override {
        if (publisher_) {
            qlp_close(publisher_, 0, "client disconnect");
            qlp_free(publisher_);
        }
        unsetenv("QUILLET_TEST_TRUST_FILE");
        unsetenv("TANDRA_TEST_HOOKS");
    }

    quillet::transport::ngtcp2::testing::TestCertificates certs_;
    std::unique_ptr<TestRelay> relay_;
    std::unique_ptr<quillet::testing::UdpProxy> proxy_;
    Statuses statuses_;
    qlp_publisher* publisher_ = nullptr;
};

TEST_F(RelayScript, ThroughLossAndDelayEveryGroupArrivesWholeAndStartsWithItsKeyframe) {
    Start({}, 0.1, 5);
    Subscribed();
    std::vector<std::string> groups(3);
    std::string audio = group_header(6, 0);
    for (int i = 0; i < 30; ++i) {
        const bool key = i % 10 == 0;
        const std::string frame = (key ? "KEY" : "d") + std::to_string(i) + std::string(700, 'v');
        ASSERT_EQ(Publish(1, frame, 1000 + 33 * i, key), 0);
        if (key) groups[i / 10] = group_header(5, i / 10);
        groups[i / 10] += object(1000 + 33 * i, frame);
        const std::string sound = "o" + std::to_string(i);
        ASSERT_EQ(Publish(3, sound, 1000 + 20 * i, false), 0);
        audio += object(1000 + 20 * i, sound);
    }
    ASSERT_TRUE(relay_->WaitFor([&](const TestRelay::Seen& s) {
        for (int g = 0; g < 3; ++g) {
            if (stream_with(s, group_header(5, g)).size() < groups[g].size()) return false;
        }
        return stream_with(s, group_header(6, 0)).size() >= audio.size();
    })) << [&] {
        std::string sizes = "not everything arrived through the lossy path:";
        for (const auto& [id, bytes] : relay_->seen().uni) {
            sizes += " stream " + std::to_string(id) + "=" + std::to_string(bytes.size());
        }
        for (int g = 0; g < 3; ++g) sizes += " want" + std::to_string(g) + "=" + std::to_string(groups[g].size());
        return sizes + " audio=" + std::to_string(audio.size());
    }();
    const TestRelay::Seen seen = relay_->seen();
    for (int g = 0; g < 3; ++g) {
        bool fin = false;
        EXPECT_EQ(stream_with(seen, group_header(5, g), &fin), groups[g]) << "group " << g;
    }
    EXPECT_EQ(stream_with(seen, group_header(6, 0)), audio);
    EXPECT_GT(proxy_->dropped(), 0u);
}

TEST_F(RelayScript, AnUnsubscribeFinishesTheTracksGroup) {
    Start();
    Subscribed();
    ASSERT_EQ(Publish(1, "KEY", 1, true), 0);
    ASSERT_TRUE(relay_->WaitFor([](const TestRelay::Seen& s) {
        return !stream_with(s, group_header(5, 0)).empty();
    }));
    relay_->SendControl(framed(10, v(5)));
    ASSERT_TRUE(relay_->WaitFor([](const TestRelay::Seen& s) {
        bool fin = false;
        stream_with(s, group_header(5, 0), &fin);
        return fin;
    }));
    int32_t subscribed = 3;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (subscribed != 2 && std::chrono::steady_clock::now() < deadline) {
        qlp_get_counters(publisher_, nullptr, nullptr, &subscribed);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(subscribed, 2);
}

TEST_F(RelayScript, AGoawayEndsTheSessionOnce) {
    Start();
    Subscribed();
    relay_->SendControl(framed(16, v(0)));
    ASSERT_TRUE(statuses_.wait_for(2));
    EXPECT_EQ(statuses_.now(), (std::vector<int>{0, -1}));
    EXPECT_EQ(Publish(1, "KEY", 1, true), -1);  // an ended session takes no frame
}

TEST_F(RelayScript, MalformedControlBytesFailTheSession) {
    Start();
    ASSERT_TRUE(statuses_.wait_for(1));
    relay_->SendControl(std::string("\xFC\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10));
    ASSERT_TRUE(statuses_.wait_for(2));
    EXPECT_EQ(statuses_.now(), (std::vector<int>{0, -2}));
}

TEST_F(RelayScript, ASilentRelayNeverMakesTheSessionReady) {
    TestRelay::Script script;
    script.answer_setup = false;
    Start(script);
    ASSERT_TRUE(relay_->WaitFor([](const TestRelay::Seen& s) { return !s.control.empty(); }));
    EXPECT_EQ(Publish(1, "KEY", 1, true), -1);
    qlp_close(publisher_, 0, "client disconnect");
    qlp_free(publisher_);
    publisher_ = nullptr;
    const auto seen = statuses_.now();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0);
}

}  // namespace
