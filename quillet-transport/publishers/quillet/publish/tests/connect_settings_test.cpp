#include "quillet/publish/connect_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillet::publish {
namespace {

TEST(RelayUrl, HostPortAndPath) {
    RelayUrl u;
    ASSERT_TRUE(ParseRelayUrl("https://relay.example/live/abc?k=1", &u));
    EXPECT_EQ(u.host, "relay.example");
    EXPECT_EQ(u.port, 443);
    EXPECT_EQ(u.path, "/live/abc?k=1");
    ASSERT_TRUE(ParseRelayUrl("https://relay.example:4433/x", &u));
    EXPECT_EQ(u.port, 4433);
    ASSERT_TRUE(ParseRelayUrl("https://relay.example", &u));
    EXPECT_EQ(u.path, "/");
    ASSERT_TRUE(ParseRelayUrl("https://relay.example/", &u));
    EXPECT_EQ(u.path, "/");
    ASSERT_TRUE(ParseRelayUrl("https://h:0/", &u));
    EXPECT_EQ(u.port, 0);
    ASSERT_TRUE(ParseRelayUrl("https://h:443abc/", &u));
    EXPECT_EQ(u.port, 443);
}

TEST(RelayUrl, UnusableOnes) {
    for (const char* bad : {"http://h/", "HTTPS://h/", "https://", "https://:443/", "https:/",
                            "https://h:/", "https://h:abc/", "https://h:70000/", "https://h:-1/"}) {
        EXPECT_FALSE(ParseRelayUrl(bad, nullptr)) << bad;
    }
}

TEST(TransportSwitches, StreamThresholdAndCongestionControl) {
    EXPECT_EQ(StreamThresholdFrom(nullptr), 65536);
    EXPECT_EQ(StreamThresholdFrom("1048576"), 1048576);
    EXPECT_EQ(StreamThresholdFrom("67108865"), 65536);
    EXPECT_EQ(StreamThresholdFrom("-1"), 65536);
    EXPECT_EQ(StreamThresholdFrom("letters"), 0);
    EXPECT_EQ(StreamThresholdFrom(" +20"), 20);
    EXPECT_EQ(StreamThresholdFrom("99999999999999999999"), 65536);
    EXPECT_EQ(CongestionControlFrom(nullptr), "bbr2");
    EXPECT_EQ(CongestionControlFrom("cubic"), "");
    EXPECT_EQ(CongestionControlFrom("bbr"), "bbr");
    EXPECT_EQ(CongestionControlFrom(""), "");
}

TEST(TlsPolicyChoice, EnvironmentThenOverrideThenAudit) {
    unsetenv("QUILLET_TLS_POLICY");
    ClearTlsPolicyOverride();
    const char* source = nullptr;
    EXPECT_EQ(ResolveTlsPolicy(&source), 1u);
    EXPECT_STREQ(source, "build default");
    EXPECT_FALSE(SetTlsPolicyOverride(3));
    EXPECT_TRUE(SetTlsPolicyOverride(2));
    EXPECT_EQ(ResolveTlsPolicy(&source), 2u);
    EXPECT_STREQ(source, "qlp_set_tls_policy");
    setenv("QUILLET_TLS_POLICY", " Enforce ", 1);
    EXPECT_TRUE(SetTlsPolicyOverride(0));
    EXPECT_EQ(ResolveTlsPolicy(&source), 2u);
    EXPECT_STREQ(source, "env QUILLET_TLS_POLICY");
    setenv("QUILLET_TLS_POLICY", "bogus", 1);
    EXPECT_EQ(ResolveTlsPolicy(&source), 0u);
    EXPECT_STREQ(source, "qlp_set_tls_policy");
    unsetenv("QUILLET_TLS_POLICY");
    ClearTlsPolicyOverride();
}

}  // namespace
}  // namespace quillet::publish
