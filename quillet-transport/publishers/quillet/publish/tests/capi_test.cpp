#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "quillet/publish/quillet_publish.h"
#include "quillet/transport/ngtcp2/testing/test_server.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kHang = 30s;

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
        return cv.wait_for(lock, kHang, [&] { return seen.size() >= n; });
    }
};

struct Lines {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::string>> lines;
    static void record(void* user, uint32_t level, const char* text) {
        auto* l = static_cast<Lines*>(user);
        std::lock_guard lock(l->mutex);
        l->lines.emplace_back(level, text);
    }
    bool has(uint32_t level, const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& [lv, t] : lines) {
            if (lv == level && t.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

class Capi : public ::testing::Test {
protected:
    void SetUp() override { qlp_set_log_callback(&Lines::record, &lines); }
    void TearDown() override { qlp_set_log_callback(nullptr, nullptr); }
    Lines lines;
};

TEST_F(Capi, UnusableArgumentsStartNothing) {
    EXPECT_EQ(qlp_connect(nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(qlp_connect("http://h/", nullptr, nullptr, nullptr), nullptr);
    qlp_card_binding small{7, 1, nullptr, nullptr, nullptr};
    EXPECT_EQ(qlp_connect_bound("https://h/", nullptr, &small, nullptr, nullptr), nullptr);
    // Port 0 passes the URL check and is refused by the client.
    EXPECT_EQ(qlp_connect("https://h:0/", nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Capi, NullPublishersAndRecordsAnswerMinusOne) {
    EXPECT_EQ(qlp_set_producer(nullptr, "a", "b", "c"), -1);
    EXPECT_EQ(qlp_register_track(nullptr, "cam", "avc1", nullptr, 0, nullptr), -1);
    EXPECT_EQ(qlp_publish_frame(nullptr, 1, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(qlp_get_counters(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(qlp_get_stats(nullptr, nullptr), -1);
    EXPECT_EQ(qlp_set_tls_policy(3), -1);
    EXPECT_EQ(qlp_set_log_level("debug"), 0);
    qlp_close(nullptr, 0, nullptr);
    qlp_free(nullptr);
}

TEST_F(Capi, AHostThatDoesNotResolveGivesAPublisherAndThenMinusFiveOnce) {
    Statuses statuses;
    qlp_publisher* p = qlp_connect("https://no-such-host.invalid/live", nullptr, &Statuses::record,
                                   &statuses);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(statuses.wait_for(1));
    EXPECT_EQ(statuses.seen, (std::vector<int>{-5}));
    EXPECT_TRUE(lines.has(0, "[qlp] connect failed: DNS lookup failed for no-such-host.invalid"));
    EXPECT_TRUE(lines.has(2, "[quillet-tls] connect host=no-such-host.invalid:443 tls_policy="));

    // The publisher stays usable for the calls that need no connection.
    EXPECT_EQ(qlp_register_track(p, "cam", "avc1", nullptr, 0, nullptr), 1);
    EXPECT_EQ(qlp_register_track(p, "mic", "opus", nullptr, 0, nullptr), 3);
    EXPECT_EQ(qlp_register_track(p, "cam", "opus", nullptr, 0, nullptr), 1);
    EXPECT_EQ(qlp_register_track(p, nullptr, "opus", nullptr, 0, nullptr), -1);
    const uint8_t frame[] = {1, 2, 3};
    EXPECT_EQ(qlp_publish_frame(p, 1, frame, 3, 0, 1), -1);
    EXPECT_EQ(qlp_get_counters(p, nullptr, nullptr, nullptr), 0);
    uint64_t published = 9, dropped = 0;
    int32_t subscribed = 9;
    EXPECT_EQ(qlp_get_counters(p, &published, &dropped, &subscribed), 0);
    EXPECT_EQ(published, 0u);
    EXPECT_EQ(dropped, 1u);
    EXPECT_EQ(subscribed, 0);

    qlp_stats stats;
    std::memset(&stats, 0xAB, sizeof stats);
    stats.struct_size = 32;
    EXPECT_EQ(qlp_get_stats(p, &stats), 0);
    EXPECT_EQ(stats.struct_size, 32u);
    EXPECT_EQ(stats.reserved, 0u);
    EXPECT_EQ(stats.dropped_not_subscribed, 1u);
    EXPECT_EQ(stats.dropped_after_loss, 0xABABABABABABABABull);  // past the caller's size
    stats.struct_size = 4;
    EXPECT_EQ(qlp_get_stats(p, &stats), -1);

    qlp_close(p, 0, "client disconnect");
    EXPECT_TRUE(lines.has(2, "[qlp] close: the connection had already ended or is closing; "
                             "nothing left to close"));
    qlp_free(p);
    EXPECT_EQ(statuses.seen.size(), 1u);
}

TEST_F(Capi, AnHttp3RelayWithoutWebTransportEndsTheConnectWithMinusFive) {
    namespace rt = quillet::transport::ngtcp2::testing;
    ASSERT_TRUE(std::filesystem::exists(rt::kServer)) << "the ngtcp2-server package is missing";
    rt::TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = rt::free_udp_port();
    rt::TestServer server(certs, port);
    setenv("TANDRA_TEST_HOOKS", "1", 1);
    setenv("QUILLET_TEST_TRUST_FILE", certs.file("ca.pem").c_str(), 1);
    setenv("QUILLET_TLS_POLICY", "audit", 1);  // the check's line is written under audit
    Statuses statuses;
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/live";
    qlp_connect_options options{"moqt-17", nullptr, 1, nullptr, 0};
    qlp_publisher* p = qlp_connect(url.c_str(), &options, &Statuses::record, &statuses);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(statuses.wait_for(1));
    EXPECT_EQ(statuses.seen, (std::vector<int>{-5}));
    EXPECT_TRUE(lines.has(0, "[qlp] connect failed: server does not support WebTransport"));
    EXPECT_TRUE(lines.has(2, "result=PASS action=connect"));
    qlp_close(p, 0, "client disconnect");
    qlp_free(p);
    unsetenv("QUILLET_TLS_POLICY");
    unsetenv("QUILLET_TEST_TRUST_FILE");
    unsetenv("TANDRA_TEST_HOOKS");
}

struct SelfFree {
    std::mutex mutex;
    std::condition_variable cv;
    qlp_publisher* publisher = nullptr;
    bool called = false;
    static void on_status(void* user, int32_t) {
        auto* s = static_cast<SelfFree*>(user);
        std::unique_lock lock(s->mutex);
        s->cv.wait_for(lock, kHang, [&] { return s->publisher != nullptr; });
        qlp_free(s->publisher);  // on the loop thread: refused, not a self-join
        s->called = true;
        s->cv.notify_all();
    }
};

TEST_F(Capi, FreeingFromTheStatusCallbackIsRefused) {
    SelfFree self;
    qlp_publisher* p =
        qlp_connect("https://no-such-host.invalid/", nullptr, &SelfFree::on_status, &self);
    ASSERT_NE(p, nullptr);
    {
        std::unique_lock lock(self.mutex);
        self.publisher = p;
        self.cv.notify_all();
        ASSERT_TRUE(self.cv.wait_for(lock, kHang, [&] { return self.called; }));
    }
    EXPECT_TRUE(lines.has(0, "[qlp] qlp_free called on the connection's own loop thread"));
    EXPECT_EQ(qlp_register_track(p, "cam", "avc1", nullptr, 0, nullptr), 1);  // still whole
    qlp_free(p);
}

TEST_F(Capi, TheTlsProbeReportsTheCheck) {
    char out[16] = "unchanged";
    EXPECT_EQ(qlp_probe_tls("relay", 0, 100, out, sizeof out), -1);
    EXPECT_STREQ(out, "[quillet-tls] p");
    char untouched[4] = "abc";
    EXPECT_EQ(qlp_probe_tls("", 1, 100, untouched, 0), -1);
    EXPECT_STREQ(untouched, "abc");

    namespace rt = quillet::transport::ngtcp2::testing;
    ASSERT_TRUE(std::filesystem::exists(rt::kServer)) << "the ngtcp2-server package is missing";
    rt::TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = rt::free_udp_port();
    rt::TestServer server(certs, port);
    char report[1024];
    // Without the test authority the relay's certificate is not trusted.
    EXPECT_EQ(qlp_probe_tls("127.0.0.1", static_cast<uint16_t>(port), 5000, report, sizeof report), 0);
    EXPECT_NE(std::string(report).find("result=FAIL action=probe-no-handshake"), std::string::npos)
        << report;
    setenv("TANDRA_TEST_HOOKS", "1", 1);
    setenv("QUILLET_TEST_TRUST_FILE", certs.file("ca.pem").c_str(), 1);
    EXPECT_EQ(qlp_probe_tls("127.0.0.1", static_cast<uint16_t>(port), 5000, report, sizeof report), 1);
    EXPECT_NE(std::string(report).find("result=PASS action=probe-closed-before-connect"),
              std::string::npos)
        << report;
    unsetenv("QUILLET_TEST_TRUST_FILE");
    unsetenv("TANDRA_TEST_HOOKS");
}

}  // namespace
