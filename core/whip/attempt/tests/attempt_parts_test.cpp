#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "whip/attempt/attempt_rates.h"
#include "whip/attempt/server_address.h"

namespace tandra::whip {
namespace {

TEST(ServerAddress, TheAuthorityGetsTheSchemesPortUnlessItNamesOne) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"https://whip.example/live", "whip.example:443"},
        {"http://whip.example:8080/a/b?c=d", "whip.example:8080"},
        {"http://whip.example?x", "whip.example:80"},
        {"https://[2001:db8::1]/live", "[2001:db8::1]:443"},
        {"https://[2001:db8::1]:9000/live", "[2001:db8::1]:9000"},
        {"https://whip.example:+8443/", "whip.example:+8443"},
        {"https://whip.example:/", "whip.example::443"},
        {"https://whip.example:99999/", "whip.example:99999:443"},
        {"https://whip.example:ab/", "whip.example:ab:443"},
        {"whip.example/live", std::nullopt},
    };
    for (const auto& [endpoint, authority] : rows) {
        SCOPED_TRACE(endpoint);
        EXPECT_EQ(whip_server_authority(endpoint), authority);
    }
}

TEST(ServerAddress, ALiteralResolvesToItselfWithThePort) {
    auto address = resolve_whip_server("http://127.0.0.1:8080/whip");
    ASSERT_TRUE(address) << address.error().message;
    EXPECT_EQ(address->to_text(), "127.0.0.1:8080");
    auto secure = resolve_whip_server("https://127.0.0.1/whip");
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->port, 443);
}

TEST(ServerAddress, NoAddressIsSaidPlainly) {
    for (const char* endpoint : {"no scheme", "https:///path", "https://:443/"}) {
        SCOPED_TRACE(endpoint);
        auto address = resolve_whip_server(endpoint);
        ASSERT_FALSE(address);
        EXPECT_EQ(address.error().message, "couldn't find the server's address");
    }
}

TEST(AttemptRates, TheTotalAndTheEstimates) {
    WhipConfig config;
    config.base_kbps = 2500;
    config.extra_layers = {{1000}, {500}};
    EXPECT_EQ(total_video_kbps(config), 4000u);
    EXPECT_EQ(initial_estimate_kbps(4000), 4000u);
    EXPECT_EQ(initial_estimate_kbps(100), 300u);
    EXPECT_EQ(desired_estimate_kbps(4000, true), 5160u);  // 4128 + 1032
    EXPECT_EQ(desired_estimate_kbps(4000, false), 5000u);
    EXPECT_EQ(desired_estimate_kbps(100, false), 400u);
    EXPECT_EQ(estimate_reset_kbps(4000), 20000u);
    EXPECT_EQ(estimate_reset_kbps(6000), 24000u);
}

TEST(AttemptRates, EstimationIsOnOnlyForExactlyOne) {
    EXPECT_TRUE(estimation_wanted(std::string("1")));
    for (const char* value : {"true", "01", "", "1 ", "yes"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(estimation_wanted(std::string(value)));
    }
    EXPECT_FALSE(estimation_wanted(std::nullopt));
}

}  // namespace
}  // namespace tandra::whip
