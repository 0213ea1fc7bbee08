#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "output/errors/output_log.h"
#include "output/stream/trace/connect_progress.h"

extern "C" {
#include <libavutil/log.h>
}

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;

constexpr int verbose = 40;  // AV_LOG_VERBOSE
constexpr int error = 16;    // AV_LOG_ERROR
constexpr int warning = 24;  // AV_LOG_WARNING

struct Hand {
    Instant now = Instant{} + 100s;
};

ConnectProgress progress_on(Hand& hand, bool secure, std::string label) {
    ConnectProgress p;
    p.clock = [&hand] { return hand.now; };
    p.start = hand.now;
    p.secure = secure;
    p.label = std::move(label);
    p.local_side = [](const SocketAddress&, const std::optional<IpAddress>&) {
        return std::string("10.0.0.2 on eth0 (the system's choice)");
    };
    return p;
}

size_t lines_with(std::string_view part) {
    size_t n = 0;
    for (const std::string& line : recent_output_lines()) {
        if (line.find(part) != std::string::npos)
            ++n;
    }
    return n;
}

TEST(ConnectProgress, RtmpsAttemptReachesTheTlsStageAndSaysSoOnce) {
    Hand hand;
    ConnectProgress p = progress_on(hand, true, "rtmps://trace-one.example.com");
    read_connect_log_line(p, verbose, "Starting connection attempt to 192.0.2.7 port 1935\n");
    EXPECT_EQ(p.stage, 1);
    hand.now += 42ms;
    read_connect_log_line(p, verbose, "Successfully connected to 192.0.2.7 port 1935\n");
    read_connect_log_line(p, verbose, "Successfully connected to 192.0.2.7 port 1935\n");
    ASSERT_TRUE(p.peer);
    EXPECT_EQ(socket_text(*p.peer), "192.0.2.7:1935");
    EXPECT_EQ(p.stage, 2);
    EXPECT_EQ(p.tcp_ms, 42U);
    EXPECT_EQ(lines_with("[tandra-out] rtmps://trace-one.example.com: TCP connected to "
                         "192.0.2.7:1935 from 10.0.0.2 on eth0 (the system's choice) in 42 ms; "
                         "the secure handshake (TLS) starts"),
              1U);
    hand.now += 100ms;
    read_connect_log_line(p, verbose, "Handshaking...");
    EXPECT_EQ(p.stage, 3);
    EXPECT_EQ(p.tls_ms, 142U);
    EXPECT_EQ(lines_with("rtmps://trace-one.example.com: secure handshake (TLS) done in 100 ms; "
                         "RTMP handshake"),
              1U);
    hand.now += 58ms;
    read_connect_log_line(p, verbose, "Releasing stream...");
    EXPECT_EQ(p.stage, 4);
    EXPECT_EQ(p.rtmp_ms, 200U);
    EXPECT_EQ(
        lines_with("rtmps://trace-one.example.com: RTMP connected in 58 ms; asking to publish"),
        1U);
    read_connect_log_line(p, verbose, "FCPublish stream...");
    EXPECT_EQ(lines_with("rtmps://trace-one.example.com: RTMP connected"), 1U);
}

TEST(ConnectProgress, PlainRtmpGoesFromTcpToTheRtmpHandshake) {
    Hand hand;
    ConnectProgress p = progress_on(hand, false, "rtmp://trace-two.example.com");
    p.local_side = nullptr;  // the system's own answer for a loopback peer
    read_connect_log_line(p, verbose, "Starting connection attempt to 127.0.0.1 port 1935");
    hand.now += 3ms;
    read_connect_log_line(p, verbose, "Successfully connected to 127.0.0.1 port 1935");
    EXPECT_EQ(p.stage, 3);
    EXPECT_EQ(lines_with("rtmp://trace-two.example.com: TCP connected to 127.0.0.1:1935 from "
                         "127.0.0.1 (the system's choice) in 3 ms; RTMP handshake"),
              1U);
    hand.now += 7ms;
    read_connect_log_line(p, verbose, "Sending publish command for 'key'");
    EXPECT_EQ(lines_with("rtmp://trace-two.example.com: RTMP connected in 7 ms; asking to publish"),
              1U);
}

TEST(ConnectProgress, AHandshakeLineMarksTcpWithoutItsOwnLine) {
    Hand hand;
    ConnectProgress p = progress_on(hand, false, "rtmp://trace-three.example.com");
    read_connect_log_line(p, verbose, "Starting connection attempt to 127.0.0.1 port 1935");
    hand.now += 5ms;
    read_connect_log_line(p, verbose, "Handshaking...");
    EXPECT_EQ(p.stage, 3);
    EXPECT_EQ(p.tcp_ms, 5U);
    EXPECT_EQ(lines_with("rtmp://trace-three.example.com: TCP connected"), 0U);
}

TEST(ConnectProgress, LoggedAddresses) {
    auto v6 = parse_logged_address("Starting connection attempt to [2001:db8::1] port 443.",
                                   "attempt to ");
    ASSERT_TRUE(v6);
    EXPECT_TRUE(v6->ip.v6);
    EXPECT_EQ(socket_text(*v6), "[2001:db8::1]:443");
    EXPECT_EQ(parse_logged_address("connected to 10.1.2.3 port +80", "connected to ")->port, 80);
    EXPECT_FALSE(parse_logged_address("connected to 10.1.2.3 port 65536", "connected to "));
    EXPECT_FALSE(parse_logged_address("connected to 10.1.2.3 port +", "connected to "));
    EXPECT_FALSE(parse_logged_address("connected to 10.1.2.3 port 8x", "connected to "));
    EXPECT_FALSE(parse_logged_address("connected to example.com port 80", "connected to "));
    EXPECT_FALSE(parse_logged_address("connected to 10.1.2.3", "connected to "));
    EXPECT_FALSE(parse_logged_address("nothing here", "connected to "));
}

TEST(ConnectProgress, TheFirstTcpFailureDetailStays) {
    Hand hand;
    ConnectProgress p = progress_on(hand, false, "rtmp://trace-four.example.com");
    read_connect_log_line(p, error, "Connection to tcp://127.0.0.1:1 failed: Connection refused\n");
    read_connect_log_line(p, error, "Connection to tcp://127.0.0.1:2 failed: Something else");
    EXPECT_EQ(p.detail, "TCP: Connection refused");
    ConnectProgress q = progress_on(hand, false, "rtmp://trace-four.example.com");
    read_connect_log_line(q, warning, "Connection to tcp://127.0.0.1:1 failed: Connection refused");
    EXPECT_EQ(q.detail, std::nullopt);  // only error-level lines
    read_connect_log_line(q, error,
                          "Failed to resolve hostname nowhere.invalid: Name or service not known");
    EXPECT_EQ(q.detail, "name lookup: Name or service not known");
}

TEST(ConnectProgress, RefusalLinesOnlyAtErrorLevelAndInAnyCase) {
    Hand hand;
    ConnectProgress p = progress_on(hand, false, "rtmp://trace-five.example.com");
    read_connect_log_line(p, warning, "Server error: PUBLISH DENIED");
    EXPECT_FALSE(p.refused);
    read_connect_log_line(p, error, "[rtmp @ 0x55d0c0] Server error: PuBlIsH DeNiEd");
    EXPECT_TRUE(p.refused);
    EXPECT_TRUE(is_server_refusal("NetStream.Publish.BadName"));
    EXPECT_TRUE(is_server_refusal("Peer certificate failed verification"));
    EXPECT_TRUE(is_server_refusal("The certificate's owner does not match hostname localhost"));
    EXPECT_TRUE(is_server_refusal("Invalid Stream Key"));
    EXPECT_FALSE(is_server_refusal("Connection refused"));
    EXPECT_FALSE(is_server_refusal("Handshaking..."));
}

TEST(ConnectProgress, ATlsErrorBeforeTcpWasLoggedMovesToTheSecureStage) {
    Hand hand;
    ConnectProgress p = progress_on(hand, true, "rtmps://trace-six.example.com");
    read_connect_log_line(p, verbose, "Starting connection attempt to 127.0.0.1 port 443");
    hand.now += 9ms;
    read_connect_log_line(p, error, "Error in the push function: the TLS handshake failed");
    EXPECT_EQ(p.stage, 2);
    EXPECT_EQ(p.tcp_ms, 9U);
    EXPECT_EQ(p.detail, "TLS: Error in the push function: the TLS handshake failed");
}

TEST(ConnectProgress, StagesNeverMoveBack) {
    Hand hand;
    ConnectProgress p = progress_on(hand, false, "rtmp://trace-seven.example.com");
    p.stage = 4;
    read_connect_log_line(p, verbose, "Starting connection attempt to 127.0.0.1 port 1935");
    read_connect_log_line(p, verbose, "Successfully connected to 127.0.0.1 port 1935");
    read_connect_log_line(p, verbose, "Releasing stream...");
    EXPECT_EQ(p.stage, 4);
}

// Lines FFmpeg 5.1 logs at error level (the context prefix as its log callback gets it, or
// without), read against the address the attempt opened: the words of the address itself are
// never the server's refusal.
TEST(ConnectProgress, TheWordsOfTheAddressInFFmpegsLineAreNoRefusal) {
    struct Case {
        const char* address;
        const char* line;
        bool refusal;
    };
    const char* srt_passphrase =
        "srt://127.0.0.1:9999?mode=caller&passphrase=abcdefghij&connect_timeout=1500";
    const char* rtmp_words = "rtmp://127.0.0.1:9997/live/password-unauthorized";
    const Case cases[] = {
        // The listener of an encrypted SRT stream is down.
        {srt_passphrase,
         "[srt @ 0x55770d2a5340] Connection to srt://127.0.0.1:9999?mode=caller&passphrase="
         "abcdefghij&connect_timeout=1500 failed: Input/output error\n",
         false},
        {srt_passphrase,
         "Connection to srt://127.0.0.1:9999?mode=caller&passphrase=abcdefghij&connect_timeout="
         "1500 failed: Input/output error",
         false},
        // FFmpeg quoting a form of the address of its own (another protocol below it).
        {rtmp_words,
         "[tcp @ 0x56324fc68ec0] Connection to tcp://127.0.0.1:9997?tcp_nodelay=0 failed: "
         "Connection refused\n",
         false},
        {rtmp_words, "[rtmp @ 0x56324fc6b280] Cannot open connection tcp://127.0.0.1:9997?"
                     "tcp_nodelay=0\n",
         false},
        {rtmp_words, "rtmp://127.0.0.1:9997/live/password-unauthorized: Connection refused", false},
        // The server's own words still refuse, wherever the address stands.
        {"rtmp://127.0.0.1:1935/live/key", "Server error: Publish denied\n", true},
        {srt_passphrase,
         "Connection to srt://127.0.0.1:9999?mode=caller&passphrase=abcdefghij&connect_timeout="
         "1500 failed: Connection setup failure: connection rejected",
         true},
        {"rtmps://live.example.com/app/key",
         "[tls @ 0x5603] Error in the pull function: peer certificate failed verification\n",
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_refusal_line(c.line, c.address), c.refusal) << c.line;
        Hand hand;
        ConnectProgress p = progress_on(hand, false, "label");
        p.address = c.address;
        read_connect_log_line(p, error, c.line);
        EXPECT_EQ(p.refused, c.refusal) << c.line;
    }
    install_ffmpeg_log();
    for (const Case& c : cases) {
        auto refused = std::make_shared<std::atomic<bool>>(false);
        {
            auto guard = push_log_listener(refused, c.address);
            av_log(nullptr, AV_LOG_ERROR, "%s", c.line);
        }
        EXPECT_EQ(refused->load(), c.refusal) << c.line;
    }
}

TEST(ConnectProgress, AddressesAreTakenOutOfALine) {
    EXPECT_EQ(without_addresses("Connection to srt://h:1?passphrase=x failed: refused", ""),
              "Connection to  failed: refused");
    EXPECT_EQ(without_addresses("open rtmp:h/app/unauthorized: denied", "rtmp:h/app/unauthorized"),
              "open : denied");
    // An address with a space in it (a passphrase, say) goes whole, not only up to the space.
    EXPECT_EQ(without_addresses("to srt://h:1?passphrase=my password failed",
                                "srt://h:1?passphrase=my password"),
              "to  failed");
    EXPECT_EQ(without_addresses("a tcp://x b https://y/z c", ""), "a  b  c");
}

TEST(ConnectProgress, TheListenersHearOnlyTheirOwnThread) {
    install_ffmpeg_log();
    auto refused = std::make_shared<std::atomic<bool>>(false);
    auto progress = make_connect_progress(ConnectProgress{});
    {
        auto guard = push_log_listener(refused, "");
        av_log(nullptr, AV_LOG_WARNING, "publish denied\n");
        EXPECT_FALSE(refused->load());
        std::thread other([&] {
            auto connect = connect_log_listener(progress);
            av_log(nullptr, AV_LOG_ERROR, "publish denied\n");
            av_log(nullptr, AV_LOG_VERBOSE, "Starting connection attempt to 127.0.0.1 port 9\n");
        });
        other.join();
        EXPECT_FALSE(refused->load());
        av_log(nullptr, AV_LOG_ERROR, "Server error: publish denied\n");
        EXPECT_TRUE(refused->load());
    }
    auto p = progress->strict();
    EXPECT_TRUE(p->refused);
    EXPECT_EQ(p->stage, 1);
    ASSERT_TRUE(p->peer);
    EXPECT_EQ(p->peer->port, 9);
}

}  // namespace
}  // namespace tandra::output::stream
