#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/sdp/fingerprint.h"
#include "webrtc/sdp/remote_candidate.h"

namespace tandra::webrtc {
namespace fingerprint_test {
namespace {

TEST(Fingerprint, WritesAndReadsBack) {
    const DtlsFingerprint fingerprint{"sha-1",
                                      {0x00, 0x0a, 0xff, 0x10, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                       0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0xa0}};
    const std::string text = fingerprint_text(fingerprint);
    EXPECT_EQ(text, "sha-1 00:0A:FF:10:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F:A0");
    EXPECT_EQ(read_fingerprint(text), fingerprint);
    // Any case for the name and the digits.
    EXPECT_EQ(read_fingerprint("SHA-1 00:0a:ff:10:01:02:03:04:05:06:07:08:09:0a:0b:0c:0d:0e:0f:a0"),
              fingerprint);
}

TEST(Fingerprint, FaultsAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"sha-256", "the fingerprint \"sha-256\" isn't \"<hash> <hex:hex:...>\""},
        {"md5 00:11",
         "the fingerprint's hash function \"md5\" isn't one of sha-1, sha-224, "
         "sha-256, sha-384 or sha-512"},
        {"sha-1 00:0A", "the sha-1 fingerprint must have 20 bytes written \"XX:XX:...\""},
        {"sha-1 00:0A:FF:10:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F:G0",
         "the sha-1 fingerprint must have 20 bytes written \"XX:XX:...\""},
        {"sha-1 00-0A:FF:10:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F:A0",
         "the sha-1 fingerprint must have 20 bytes written \"XX:XX:...\""},
    };
    for (const auto& [text, error] : cases) {
        const auto result = read_fingerprint(text);
        ASSERT_FALSE(result.has_value()) << text;
        EXPECT_EQ(result.error().message, error) << text;
    }
}

TEST(RemoteCandidate, ReadsUdpCandidatesAndSetsOthersAside) {
    const auto host = read_remote_candidate(
        "842163049 1 udp 1677729535 203.0.113.9 3478 typ srflx "
        "raddr 10.0.0.1 rport 50000 generation 0");
    ASSERT_TRUE(host.has_value()) << host.error().message;
    ASSERT_TRUE(host->has_value());
    EXPECT_EQ((*host)->foundation, "842163049");
    EXPECT_EQ((*host)->priority, 1677729535u);
    EXPECT_EQ((*host)->address, SocketAddress::ipv4({203, 0, 113, 9}, 3478));
    EXPECT_EQ((*host)->type, "srflx");
    EXPECT_EQ(read_remote_candidate("1 2 UDP 2130706430 192.0.2.1 9 typ host").value(),
              std::nullopt);
    EXPECT_EQ(read_remote_candidate("1 1 tcp 2130706430 192.0.2.1 9 typ host").value(),
              std::nullopt);
    EXPECT_EQ(read_remote_candidate("1 1 udp 2130706430 abc.local 9 typ host").value(),
              std::nullopt);
}

TEST(RemoteCandidate, FaultsAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 1 udp 1 192.0.2.1 9 typ",
         "isn't \"<foundation> <component> <transport> <priority> "
         "<address> <port> typ <type>\""},
        {"1 1 udp 1 192.0.2.1 9 typ host raddr",
         "isn't \"<foundation> <component> <transport> "
         "<priority> <address> <port> typ <type>\""},
        {"1  1 udp 1 192.0.2.1 9 typ host",
         "isn't \"<foundation> <component> <transport> "
         "<priority> <address> <port> typ <type>\""},
        {"a*b 1 udp 1 192.0.2.1 9 typ host", "has a bad foundation"},
        {"1 0 udp 1 192.0.2.1 9 typ host", "has a bad component"},
        {"1 1 udp 4294967296 192.0.2.1 9 typ host", "has a bad priority"},
        {"1 1 udp 1 192.0.2.1 65536 typ host", "has a bad port"},
        {"1 1 udp 1 192.0.2.1 9 type host", "has no \"typ\""},
        {"1 1 udp 1 192.0.2.1 0 typ host", "has port 0"},
    };
    for (const auto& [text, why] : cases) {
        const auto result = read_remote_candidate(text);
        ASSERT_FALSE(result.has_value()) << text;
        EXPECT_EQ(result.error().message, "the candidate \"" + text + "\" " + why) << text;
    }
}

}  // namespace
}  // namespace fingerprint_test
}  // namespace tandra::webrtc
