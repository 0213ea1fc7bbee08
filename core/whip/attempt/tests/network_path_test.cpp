#include "whip/attempt/network_path.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::whip {
namespace {

using output::stream::CardReference;
using output::stream::NetworkCard;
using output::stream::NetworkCards;
using output::stream::NetworkChoice;

NetworkCard loopback_card(std::string name) {
    NetworkCard card;
    card.name = std::move(name);
    card.index = 1;
    card.up = true;
    card.link = true;
    card.addresses.push_back(*output::stream::parse_ip("127.0.0.1"));
    return card;
}

class NetworkPathTest : public ::testing::Test {
  public:
    Result<NetworkPath> open(std::optional<NetworkChoice> choice) {
        choice_ = std::move(choice);
        NetworkPathJob job;
        job.server = SocketAddress::ipv4({127, 0, 0, 1}, 9);
        job.choice = &choice_;
        job.cards = &cards;
        job.lister = [] {
            return std::expected<NetworkCards, std::string>(NetworkCards{loopback_card("eth7")});
        };
        job.log = [this](std::string_view line) { lines.emplace_back(line); };
        auto path = open_network_path(job);
        if (path) {
            ::close(path->descriptor);
        }
        return path;
    }

    output::stream::CardResolutionState cards;
    std::vector<std::string> lines;

  private:
    std::optional<NetworkChoice> choice_;
};

TEST_F(NetworkPathTest, TheSystemsRouteGivesTheAddressItWouldSendFrom) {
    auto path = open(NetworkChoice{});
    ASSERT_TRUE(path) << path.error().message;
    EXPECT_EQ(path->local.address_text(), "127.0.0.1");
    EXPECT_NE(path->local.port, 0);
    EXPECT_FALSE(path->card);
    EXPECT_FALSE(path->card_label);
    EXPECT_TRUE(lines.empty());
}

TEST_F(NetworkPathTest, AChosenCardIsBoundAndNamed) {
    NetworkChoice choice;
    choice.preferred = CardReference{std::string("eth7"), std::nullopt};
    auto path = open(choice);
    ASSERT_TRUE(path) << path.error().message;
    ASSERT_TRUE(path->card);
    EXPECT_EQ(path->card_label, "eth7");
    EXPECT_EQ(path->local.address_text(), "127.0.0.1");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[network] WHIP to 127.0.0.1:9 on eth7 from 127.0.0.1\n");
    EXPECT_EQ(cards.last, output::stream::CardKind::Primary);
}

}  // namespace
}  // namespace tandra::whip
