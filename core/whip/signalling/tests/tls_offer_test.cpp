#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "whip/signalling/whip_offer.h"
#include "whip_test_server.h"

namespace tandra::whip {
namespace {

using test::WhipTestServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string tls_offer = "v=0\r\ns=-\r\nt=0 0\r\n";

TEST(PostOfferOverTls, CreatedOverHttpsWithTheTestAuthority) {
    WhipTestServer server(true);
    const SignalSettings settings{.trust_file = server.trust_file()};
    const auto answer =
        post_offer(server.tls("/ok"), "tok", tls_offer, "t", std::nullopt, settings);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->resource, server.tls("/res/42"));
    EXPECT_TRUE(answer->resource_takes_token);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_THAT(requests[0],
                HasSubstr(fmt::format("{} POST /ok auth=Bearer tok ", server.port_tls())));
}

TEST(PostOfferOverTls, AnUntrustedCertificateCannotBeReached) {
    WhipTestServer server(true);
    const auto answer = post_offer(server.tls("/ok"), "tok", tls_offer, "t", std::nullopt);
    ASSERT_FALSE(answer.has_value());
    EXPECT_THAT(answer.error().message, StartsWith("couldn't reach the server: "));
    EXPECT_TRUE(server.requests().empty());
}

TEST(PostOfferOverTls, ARedirectFromHttpsToHttpIsNotFollowed) {
    WhipTestServer server(true);
    const SignalSettings settings{.trust_file = server.trust_file()};
    for (const std::string_view path : {"/go", "/go8"}) {
        const auto answer = post_offer(server.tls(fmt::format("{}?to={}", path, server.a("/ok"))),
                                       "tok", tls_offer, "t", std::nullopt, settings);
        const uint16_t status = path == "/go" ? 307 : 308;
        EXPECT_EQ(answer,
                  std::unexpected(SignalError{
                      .kind = SignalErrorKind::failed,
                      .status = 0,
                      .detail = {},
                      .message = fmt::format("HTTP {}: the server redirected from https to an "
                                             "unencrypted http address, which isn't followed",
                                             status)}));
    }
    // Nothing, the token least of all, reached the plain address.
    for (const std::string& line : server.requests()) {
        EXPECT_THAT(line, StartsWith(fmt::format("{} ", server.port_tls())));
    }
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(PostOfferOverTls, ARedirectFromHttpToHttpsOfAnotherOriginGoesWithoutTheToken) {
    WhipTestServer server(true);
    const SignalSettings settings{.trust_file = server.trust_file()};
    const auto answer = post_offer(server.a("/go?to=" + server.tls("/ok")), "tok", tls_offer, "t",
                                   std::nullopt, settings);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_FALSE(answer->resource_takes_token);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[1], HasSubstr(fmt::format("{} POST /ok auth=- ", server.port_tls())));
}

}  // namespace
}  // namespace tandra::whip
