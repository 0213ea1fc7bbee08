// The card an attempt goes out on, from lists of the test's own; the system's own list; the
// bound card's check; the line and status texts of an attempt.

#include <gtest/gtest.h>

#include <algorithm>

#include "output/stream/card/card_use.h"
#include "output/stream/card/stream_card.h"

namespace tandra::output::stream {
namespace {

IpAddress v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    IpAddress address;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    return address;
}

NetworkCard card(std::string name, uint32_t index, bool link, std::vector<IpAddress> addresses) {
    NetworkCard c;
    c.name = std::move(name);
    c.index = index;
    c.up = true;
    c.link = link;
    c.addresses = std::move(addresses);
    return c;
}

CardLister lister(NetworkCards cards) {
    return [cards] { return std::expected<NetworkCards, std::string>(cards); };
}

NetworkChoice choice(std::string preferred, std::optional<std::string> backup = std::nullopt) {
    NetworkChoice c;
    c.preferred = CardReference{preferred, std::nullopt};
    if (backup) {
        c.backup = CardReference{*backup, std::nullopt};
    }
    return c;
}

TEST(StreamCard, WithoutAChoiceTheSystemsRouteWithoutANote) {
    CardResolutionState state;
    state.last = CardKind::Primary;
    const CardResolution got = resolve_stream_card(state, NetworkChoice{}, lister({}));
    EXPECT_FALSE(got.card);
    EXPECT_FALSE(got.note);
    EXPECT_EQ(state.last, CardKind::None);
}

TEST(StreamCard, ThePreferredCardUntilItFailsThreeTimesThenTheBackup) {
    const NetworkCards cards = {card("eth0", 2, true, {v4(192, 0, 2, 7)}),
                                card("wlan0", 3, true, {v4(198, 51, 100, 9)})};
    CardResolutionState state;
    CardResolution got = resolve_stream_card(state, choice("eth0", "wlan0"), lister(cards));
    ASSERT_TRUE(got.card);
    EXPECT_EQ(got.card->name, "eth0");
    EXPECT_FALSE(got.card->backup);
    EXPECT_EQ(got.card->v4, v4(192, 0, 2, 7));
    EXPECT_EQ(state.last, CardKind::Primary);

    state.primary_failures = 3;
    got = resolve_stream_card(state, choice("eth0", "wlan0"), lister(cards));
    ASSERT_TRUE(got.card);
    EXPECT_EQ(got.card->name, "wlan0");
    EXPECT_TRUE(got.card->backup);
    EXPECT_EQ(got.note, "eth0 failed 3 attempts in a row: using the backup card");
    EXPECT_EQ(state.last, CardKind::Backup);
    EXPECT_EQ(card_text(*got.card), "wlan0 (backup)");
}

TEST(StreamCard, ACardWithoutLinkIsPassedOverAndSaidSo) {
    const NetworkCards cards = {card("eth0", 2, false, {v4(192, 0, 2, 7)})};
    CardResolutionState state;
    const CardResolution got = resolve_stream_card(state, choice("eth0", "wlan0"), lister(cards));
    EXPECT_FALSE(got.card);
    EXPECT_EQ(got.note, "eth0 isn't connected");
    EXPECT_EQ(state.last, CardKind::None);
}

TEST(StreamCard, TheSystemsListHasTheLoopbackCard) {
    auto cards = read_network_cards();
    ASSERT_TRUE(cards) << cards.error();
    const auto lo = std::ranges::find(*cards, std::string("lo"), &NetworkCard::name);
    ASSERT_NE(lo, cards->end());
    EXPECT_TRUE(lo->loopback);
    EXPECT_TRUE(lo->up);
    EXPECT_NE(std::ranges::find(lo->addresses, v4(127, 0, 0, 1)), lo->addresses.end());
    EXPECT_NE(lo->index, 0u);
}

TEST(StreamCard, AFailedListIsLoggedAndEmpty) {
    testing::internal::CaptureStderr();
    const NetworkCards cards = list_network_cards(
        [] { return std::expected<NetworkCards, std::string>(std::unexpect, "no such thing"); });
    EXPECT_TRUE(cards.empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[network] couldn't list the network cards: no such thing\n");
}

TEST(StreamCard, TheBoundCardsCheck) {
    const CardBinding binding{"eth0", 2, v4(192, 0, 2, 7)};
    EXPECT_EQ(check_bound_card(binding, {card("eth0", 2, true, {v4(192, 0, 2, 7)})}), std::nullopt);
    EXPECT_EQ(check_bound_card(binding, {}), "eth0 disconnected");
    EXPECT_EQ(check_bound_card(binding, {card("eth0", 2, false, {v4(192, 0, 2, 7)})}),
              "eth0 lost its link");
    EXPECT_EQ(check_bound_card(binding, {card("eth0", 2, true, {v4(192, 0, 2, 8)})}),
              "eth0 lost its address");
}

TEST(StreamCard, AChosenCardIsNamedAndTheSystemsRouteSaidForRtmpAndSrt) {
    CardResolution resolution;
    resolution.card = ResolvedCard{"eth0", false, v4(192, 0, 2, 7), std::nullopt, 2};
    for (const bool srt : {false, true}) {
        SinkStatusCell status;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(use_card_for_attempt(status, "rtmp://host", srt, resolution));
        const std::string sentence =
            std::string(srt ? "SRT" : "RTMP") +
            " can't be sent on a chosen network card (eth0): it follows the system's default "
            "network";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[network] rtmp://host: " + sentence + "\n");
        const SinkStatus copy = *lock_sink_status(status);
        EXPECT_EQ(copy.network, std::nullopt);
        EXPECT_EQ(copy.network_note, sentence);
    }
    SinkStatusCell status;
    testing::internal::CaptureStderr();
    CardResolution none;
    none.note = "eth0 isn't connected";
    EXPECT_FALSE(use_card_for_attempt(status, "rtmp://host", false, none));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[network] rtmp://host on the default route: eth0 isn't connected\n");
    EXPECT_EQ(lock_sink_status(status)->network_note, "eth0 isn't connected");
}

TEST(StreamCard, TheLocalSideOfALoopbackPeerIsOnTheLoopbackCard) {
    SocketAddress peer;
    peer.ip = v4(127, 0, 0, 1);
    peer.port = 1935;
    EXPECT_EQ(describe_local_side(peer, std::nullopt), "127.0.0.1 on lo (the system's choice)");
    EXPECT_EQ(describe_local_side(peer, v4(127, 0, 0, 1)), "127.0.0.1 on lo (the chosen card)");
}

}  // namespace
}  // namespace tandra::output::stream
