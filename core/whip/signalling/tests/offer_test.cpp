#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fmt/format.h>

#include "whip/signalling/whip_offer.h"
#include "whip_test_server.h"

namespace tandra::whip {
namespace {

using test::WhipTestServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string offer = "v=0\r\no=- 7 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n";

SignalError failure(std::string message) {
    return SignalError{
        .kind = SignalErrorKind::failed, .status = 0, .detail = {}, .message = std::move(message)};
}

TEST(PostOffer, CreatedGivesTheAnswerAndTheResourceOnTheServer) {
    WhipTestServer server;
    const auto answer = post_offer(server.a("/ok"), "tok", offer, "Tandra Test", std::nullopt);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_THAT(answer->answer, StartsWith("v=0\r\n"));
    EXPECT_EQ(answer->resource, server.a("/res/42"));
    EXPECT_TRUE(answer->resource_takes_token);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], fmt::format("{} POST /ok auth=Bearer tok type=application/sdp "
                                       "agent=Tandra Test length={}",
                                       server.port_a(), offer.size()));
}

TEST(PostOffer, NoTokenAndNoAgentSendNeitherHeader) {
    WhipTestServer server;
    ASSERT_TRUE(post_offer(server.a("/plain-ok"), "", offer, "", std::nullopt).has_value());
    ASSERT_TRUE(post_offer(server.a("/plain-ok"), std::nullopt, offer, "", std::nullopt));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const std::string& line : requests) {
        EXPECT_THAT(line, HasSubstr("auth=- type=application/sdp agent=- "));
    }
}

TEST(PostOffer, AnAnswerWithoutLocationHasNoResource) {
    WhipTestServer server;
    const auto answer = post_offer(server.a("/plain-ok"), "tok", offer, "t", std::nullopt);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->resource.has_value());
}

TEST(PostOffer, ALocationThatIsNotPrintableAsciiCountsAsAbsent) {
    WhipTestServer server;
    const auto answer = post_offer(server.a("/bad-location"), "tok", offer, "t", std::nullopt);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_FALSE(answer->resource.has_value());
}

TEST(PostOffer, AnAnswerWithoutVersionLineIsNotSdp) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/not-sdp"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("the server's answer isn't SDP")));
}

TEST(PostOffer, AnAnswerPastSixtyFourKibibytesIsNotRead) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/long"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("the server's answer isn't SDP")));
}

TEST(PostOffer, SameOriginRedirectsKeepTheToken) {
    WhipTestServer server;
    const auto answer =
        post_offer(server.a("/go?to=/go8%3Fto%3D/ok"), "tok", offer, "t", std::nullopt);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->resource, server.a("/res/42"));
    EXPECT_TRUE(answer->resource_takes_token);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_THAT(requests[0], HasSubstr(" POST /go?to="));
    EXPECT_THAT(requests[1], HasSubstr(" POST /go8?to=/ok auth=Bearer tok "));
    EXPECT_THAT(requests[2], HasSubstr(" POST /ok auth=Bearer tok type=application/sdp"));
    for (const std::string& line : requests) {
        EXPECT_THAT(line, HasSubstr(fmt::format("length={}", offer.size())));
    }
}

TEST(PostOffer, ARedirectToAnotherOriginRepeatsThePostWithoutTheToken) {
    WhipTestServer server;
    const std::string other = server.b("/ok");
    const auto answer =
        post_offer(server.a("/go?to=" + other), "tok", offer, "agent", std::nullopt);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->resource, server.b("/res/42"));
    EXPECT_FALSE(answer->resource_takes_token);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0], HasSubstr("auth=Bearer tok"));
    EXPECT_EQ(requests[1], fmt::format("{} POST /ok auth=- type=application/sdp agent=agent "
                                       "length={}",
                                       server.port_b(), offer.size()));
}

TEST(PostOffer, ATokenComesBackWhenTheRedirectsReturnToTheServer) {
    WhipTestServer server;
    const std::string back = server.a("/ok");
    const auto answer = post_offer(server.a("/go?to=" + server.b("/go?to=" + back)), "tok", offer,
                                   "t", std::nullopt);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_TRUE(answer->resource_takes_token);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_THAT(requests[1], HasSubstr("auth=- "));
    EXPECT_THAT(requests[2], HasSubstr(" POST /ok auth=Bearer tok "));
}

TEST(PostOffer, FiveRedirectsInARowAreTooMany) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/loop"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("more than 4 redirects")));
    EXPECT_EQ(server.requests().size(), 5u);
}

TEST(PostOffer, ARedirectWithoutLocationFails) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/bare307"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("HTTP 307 without a Location")));
}

TEST(PostOffer, OtherRedirectStatusesAreNotFollowed) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/found"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("HTTP 302: ")));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(PostOffer, RefusalsAndRejectionsCarryTheStatusAndTheBodyExcerpt) {
    WhipTestServer server;
    for (const uint16_t status : {403, 404, 410}) {
        EXPECT_EQ(post_offer(server.a(fmt::format("/status/{}", status)), "tok", offer, "t",
                             std::nullopt),
                  std::unexpected(SignalError{.kind = SignalErrorKind::refused,
                                              .status = status,
                                              .detail = fmt::format("refused: {}", status),
                                              .message = {}}))
            << status;
    }
    for (const uint16_t status : {400, 406, 415, 422}) {
        EXPECT_EQ(post_offer(server.a(fmt::format("/status/{}", status)), "tok", offer, "t",
                             std::nullopt),
                  std::unexpected(SignalError{.kind = SignalErrorKind::not_accepted,
                                              .status = status,
                                              .detail = fmt::format("refused: {}", status),
                                              .message = {}}))
            << status;
    }
}

TEST(PostOffer, OtherStatusesFailWithTheStatusAndTheExcerpt) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/status/401"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("HTTP 401: refused: 401")));
    EXPECT_EQ(post_offer(server.a("/status/500"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("HTTP 500: " + std::string(200, 'x'))));
}

TEST(PostOffer, AServerThatNeverAnswersEndsWithinTheTimeLimit) {
    WhipTestServer server;
    const SignalSettings settings{.offer_limit = std::chrono::milliseconds(300)};
    const auto answer = post_offer(server.a("/stall"), "tok", offer, "t", std::nullopt, settings);
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, SignalErrorKind::failed);
    EXPECT_THAT(answer.error().message, StartsWith("couldn't reach the server: "));
    EXPECT_THAT(answer.error().message, HasSubstr("imed out"));
}

TEST(PostOffer, AnAnswerBrokenOffAfterTheHeadersCountsAsEmpty) {
    WhipTestServer server;
    const SignalSettings settings{.offer_limit = std::chrono::milliseconds(300)};
    EXPECT_EQ(post_offer(server.a("/stall-body"), "tok", offer, "t", std::nullopt, settings),
              std::unexpected(failure("the server's answer isn't SDP")));
}

TEST(PostOffer, ALocationWithAnotherSchemeIsAPathOnTheSameServer) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/go?to=ftp://127.0.0.1/x"), "tok", offer, "t", std::nullopt),
              std::unexpected(failure("HTTP 500: no such test path")));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[1], HasSubstr(" POST /ftp://127.0.0.1/x auth=Bearer tok "));
}

TEST(PostOffer, NoServerAtTheAddressCannotBeReached) {
    const auto answer = post_offer("http://127.0.0.1:1/whip", "tok", offer, "t", std::nullopt);
    ASSERT_FALSE(answer.has_value());
    EXPECT_THAT(answer.error().message, StartsWith("couldn't reach the server: "));
    const auto bad = post_offer("not an address", "tok", offer, "t", std::nullopt);
    ASSERT_FALSE(bad.has_value());
    EXPECT_THAT(bad.error().message, StartsWith("couldn't reach the server: "));
}

}  // namespace
}  // namespace tandra::whip
