// A whole publish through the C interface to the tests' relay on 127.0.0.1: the session comes up,
// the relay subscribes to the catalog and the tracks, and receives each as groups of objects.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quillet/coding/varint.h"
#include "quillet/publish/quillet_publish.h"
#include "quillet/transport/ngtcp2/testing/test_relay.h"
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
};

TEST(RelayPublish, ASubscribedPublishArrivesWholeAtTheRelay) {
    namespace rt = quillet::transport::ngtcp2::testing;
    rt::TestCertificates certs;
    ASSERT_TRUE(certs.ok()) << "openssl could not make the test certificates";
    TestRelay relay(certs.file("server.pem"), certs.file("server.key"), TestRelay::Script{});
    setenv("TANDRA_TEST_HOOKS", "1", 1);
    setenv("QUILLET_TEST_TRUST_FILE", certs.file("ca.pem").c_str(), 1);

    Statuses statuses;
    const std::string url = "https://127.0.0.1:" + std::to_string(relay.port()) + "/live/test";
    qlp_publisher* p = qlp_connect(url.c_str(), nullptr, &Statuses::record, &statuses);
    ASSERT_NE(p, nullptr);
    const uint8_t init[] = {0x01, 0x64, 0x00, 0x1f};
    ASSERT_EQ(qlp_register_track(p, "cam", "avc1", init, sizeof init, nullptr), 1);
    ASSERT_EQ(qlp_register_track(p, "mic", "opus", nullptr, 0, nullptr), 3);
    ASSERT_TRUE(statuses.wait_for(1));
    ASSERT_EQ(statuses.seen[0], 0) << "the session did not come up";
    // The publisher's Setup, with its implementation parameter, reached the relay.
    ASSERT_TRUE(relay.WaitFor([](const TestRelay::Seen& s) { return s.control.size() >= 4; }));
    EXPECT_EQ(relay.seen().control.substr(0, 2), std::string("\xAF\x00", 2));
    EXPECT_NE(relay.seen().control.find("orbisk-live/native"), std::string::npos);

    relay.SendControl(subscribe(0, "catalog.json") + subscribe(5, "cam") + subscribe(6, "mic"));
    // The catalog arrives first, on a group stream of its own.
    ASSERT_TRUE(relay.WaitFor([](const TestRelay::Seen& s) { return s.uni.size() >= 1; }));
    int32_t subscribed = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (subscribed < 3 && std::chrono::steady_clock::now() < deadline) {
        qlp_get_counters(p, nullptr, nullptr, &subscribed);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(subscribed, 3);

    // Video: a delta frame first (dropped while waiting), then a keyframe and deltas.
    const std::string delta0 = "d0";
    qlp_publish_frame(p, 1, reinterpret_cast<const uint8_t*>(delta0.data()), delta0.size(), 10, 0);
    for (int i = 0; i < 5; ++i) {
        const std::string frame = (i == 0 ? "KEY" : "delta") + std::to_string(i);
        ASSERT_EQ(qlp_publish_frame(p, 1, reinterpret_cast<const uint8_t*>(frame.data()),
                                    frame.size(), 1000 + 33 * i, i == 0 ? 1 : 0),
                  0);
        const std::string sound = "opus" + std::to_string(i);
        ASSERT_EQ(qlp_publish_frame(p, 3, reinterpret_cast<const uint8_t*>(sound.data()),
                                    sound.size(), 1000 + 20 * i, 0),
                  0);
    }
    const std::string cam_header = std::string("\x18", 1) + v(5) + v(0) + std::string("\x80", 1);
    const std::string mic_header = std::string("\x18", 1) + v(6) + v(0) + std::string("\x80", 1);
    auto object = [](uint64_t ts, const std::string& bytes) {
        const std::string payload = v(ts) + bytes;
        return v(0) + v(payload.size()) + payload;
    };
    std::string cam_expected = cam_header;
    std::string mic_expected = mic_header;
    for (int i = 0; i < 5; ++i) {
        cam_expected += object(1000 + 33 * i, (i == 0 ? "KEY" : "delta") + std::to_string(i));
        mic_expected += object(1000 + 20 * i, "opus" + std::to_string(i));
    }
    auto stream_with = [](const TestRelay::Seen& s, const std::string& start) -> std::string {
        for (const auto& [id, bytes] : s.uni) {
            if (bytes.rfind(start, 0) == 0) return bytes;
        }
        return {};
    };
    ASSERT_TRUE(relay.WaitFor([&](const TestRelay::Seen& s) {
        return stream_with(s, cam_header).size() >= cam_expected.size() &&
               stream_with(s, mic_header).size() >= mic_expected.size();
    })) << "the tracks did not arrive whole";
    const TestRelay::Seen seen = relay.seen();
    // The video group starts with its keyframe; every frame arrives in order.
    EXPECT_EQ(stream_with(seen, cam_header), cam_expected);
    EXPECT_EQ(stream_with(seen, mic_header), mic_expected);

    const std::string catalog =
        R"({"video":{"renditions":{"cam":{"track":"cam","codec":"avc1.64001f","description":"0164001f"}}},"audio":{"renditions":{"mic":{"track":"mic","codec":"opus","sampleRate":48000,"numberOfChannels":2}}},"producer":{"kind":"quillet-native"}})";
    const std::string catalog_header = std::string("\x18", 1) + v(0) + v(0) + std::string("\x80", 1);
    EXPECT_EQ(stream_with(seen, catalog_header),
              catalog_header + v(0) + v(catalog.size()) + catalog);

    qlp_stats stats{};
    stats.struct_size = sizeof stats;
    ASSERT_EQ(qlp_get_stats(p, &stats), 0);
    EXPECT_EQ(stats.frames_published, 10u);
    EXPECT_EQ(stats.dropped_keyframe_wait, 1u);
    EXPECT_EQ(stats.groups_opened, 3u);

    qlp_close(p, 0, "client disconnect");
    qlp_free(p);
    unsetenv("QUILLET_TEST_TRUST_FILE");
    unsetenv("TANDRA_TEST_HOOKS");
}

}  // namespace
