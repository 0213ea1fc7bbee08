#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <string>

#include "output/stream/trace/socket_address.h"
#include "whip/signalling/whip_offer.h"
#include "whip_test_server.h"

namespace tandra::whip {
namespace {

using output::stream::parse_ip;
using output::stream::ResolvedCard;
using test::WhipTestServer;

const std::string card_offer = "v=0\r\ns=-\r\nt=0 0\r\n";

ResolvedCard loopback(bool v4, bool v6) {
    ResolvedCard card;
    card.name = "lo";
    card.index = ::if_nametoindex("lo");
    if (v4)
        card.v4 = parse_ip("127.0.0.1");
    if (v6)
        card.v6 = parse_ip("::1");
    return card;
}

TEST(PostOfferFromACard, TheOfferIsSentFromTheCard) {
    WhipTestServer server;
    const auto answer = post_offer(server.a("/ok"), "tok", card_offer, "t", loopback(true, false));
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->resource, server.a("/res/42"));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(PostOfferFromACard, ACardWithoutTheServersFamilyHasNoAddressForIt) {
    WhipTestServer server;
    EXPECT_EQ(post_offer(server.a("/ok"), "tok", card_offer, "t", loopback(false, true)),
              std::unexpected(SignalError{
                  .kind = SignalErrorKind::failed,
                  .status = 0,
                  .detail = {},
                  .message = "couldn't reach the server: lo has no address for this server"}));
    EXPECT_EQ(post_offer(server.a("/ok"), "tok", card_offer, "t", loopback(false, false)),
              std::unexpected(SignalError{
                  .kind = SignalErrorKind::failed,
                  .status = 0,
                  .detail = {},
                  .message = "couldn't reach the server: lo has no address for this server"}));
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace tandra::whip
