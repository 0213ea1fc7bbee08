// The pinned card's watch through its handle and its "card lost" slot, and the card's debug text.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "output/stream/card/card_watch.h"
#include "output/stream/card/via.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;

IpAddress address_v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    IpAddress address;
    address.bytes = {a, b, c, d};
    return address;
}

Via wifi_backup() {
    Via via;
    via.role = ViaRole::Backup;
    via.key = "wlan0";
    via.name = "Wi-Fi";
    via.index = 3;
    via.v4 = address_v4(192, 0, 2, 7);
    return via;
}

NetworkCard wlan0(bool link, IpAddress address) {
    NetworkCard card;
    card.name = "wlan0";
    card.index = 3;
    card.up = true;
    card.link = link;
    card.addresses = {address};
    return card;
}

// Waits for `done` with a bound only a hang reaches.
template <typename F>
bool wait_for(F done) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(Via, TheDebugTextOfABackupCardWithOnlyAnIpv4Address) {
    EXPECT_EQ(via_debug_text(wifi_backup()),
              "Via { role: Backup, key: \"wlan0\", name: \"Wi-Fi\", index: 3, "
              "v4: Some(192.0.2.7), v6: None }");
    Via preferred;
    preferred.key = "eth\"0";
    EXPECT_EQ(via_debug_text(preferred),
              "Via { role: Preferred, key: \"eth\\\"0\", name: \"\", index: 0, v4: None, v6: None }");
}

TEST(Via, ACardChangeIsFoundByKeyThenByNameAndNamedByTheDisplayName) {
    const Via via = wifi_backup();
    const IpAddress local = address_v4(192, 0, 2, 7);
    EXPECT_EQ(card_change(via, local, {wlan0(true, local)}), std::nullopt);
    EXPECT_EQ(card_change(via, local, {}), "Wi-Fi disconnected");
    EXPECT_EQ(card_change(via, local, {wlan0(false, local)}), "Wi-Fi lost its link");
    EXPECT_EQ(card_change(via, local, {wlan0(true, address_v4(192, 0, 2, 8))}),
              "Wi-Fi lost its address");
    NetworkCard by_name = wlan0(true, local);
    by_name.name = "Wi-Fi";
    EXPECT_EQ(card_change(via, local, {by_name}), std::nullopt);
    IpAddress v6_local;
    v6_local.v6 = true;
    v6_local.bytes[15] = 1;
    EXPECT_EQ(card_change(via, v6_local, {wlan0(true, local)}), "Wi-Fi lost its address");
}

TEST(CardWatch, ACardThatDisappearsIsReportedOnceIntoTheSlotAndTheWatchEnds) {
    auto present = std::make_shared<std::atomic<bool>>(true);
    auto lists = std::make_shared<std::atomic<int>>(0);
    const IpAddress local = address_v4(192, 0, 2, 7);
    CardLister lister = [present, lists, local] {
        ++*lists;
        NetworkCards cards;
        if (present->load()) {
            cards.push_back(wlan0(true, local));
        }
        return std::expected<NetworkCards, std::string>(cards);
    };
    const CardLost slot = new_card_lost();
    testing::internal::CaptureStderr();
    CardWatch watch = watch_card(wifi_backup(), local, 5ms, slot, lister);
    ASSERT_TRUE(wait_for([&] { return lists->load() >= 3; }));
    EXPECT_EQ(take_card_lost(slot), std::nullopt);
    present->store(false);
    ASSERT_TRUE(wait_for([&] { return slot->strict()->has_value(); }));
    EXPECT_EQ(take_card_lost(slot), "Wi-Fi disconnected");
    EXPECT_EQ(take_card_lost(slot), std::nullopt);  // taken out
    const int listed = lists->load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(lists->load(), listed);  // it ended after its one report
    EXPECT_EQ(slot->strict()->has_value(), false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[network] Wi-Fi disconnected: reconnecting\n");
}

TEST(CardWatch, AFailedListingReadsAsADisconnectedCard) {
    const CardLost slot = new_card_lost();
    testing::internal::CaptureStderr();
    CardWatch watch = watch_card(wifi_backup(), address_v4(192, 0, 2, 7), 1ms, slot, [] {
        return std::expected<NetworkCards, std::string>(std::unexpected("no netlink"));
    });
    ASSERT_TRUE(wait_for([&] { return slot->strict()->has_value(); }));
    EXPECT_EQ(take_card_lost(slot), "Wi-Fi disconnected");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[network] couldn't list the network cards: no netlink\n"
              "[network] Wi-Fi disconnected: reconnecting\n");
}

TEST(CardWatch, ReleasingTheHandleWhileTheWatchSleepsEndsItWithoutAListing) {
    auto lists = std::make_shared<std::atomic<int>>(0);
    const CardLost slot = new_card_lost();
    {
        CardWatch watch = watch_card(wifi_backup(), address_v4(192, 0, 2, 7), 200ms, slot, [lists] {
            ++*lists;
            return std::expected<NetworkCards, std::string>(NetworkCards{});
        });
    }
    std::this_thread::sleep_for(400ms);  // past the one sleep it was in
    EXPECT_EQ(lists->load(), 0);
    EXPECT_EQ(take_card_lost(slot), std::nullopt);
}

TEST(CardWatch, AMovedHandleStopsTheWatchItHeldBefore) {
    auto lists = std::make_shared<std::atomic<int>>(0);
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto after_release = std::make_shared<std::atomic<int>>(0);
    const CardLost slot = new_card_lost();
    const IpAddress local = address_v4(192, 0, 2, 7);
    CardWatch watch =
        watch_card(wifi_backup(), local, 1ms, slot, [lists, released, after_release, local] {
            if (released->load()) {
                ++*after_release;
            }
            ++*lists;
            return std::expected<NetworkCards, std::string>(NetworkCards{wlan0(true, local)});
        });
    ASSERT_TRUE(wait_for([&] { return lists->load() >= 2; }));
    released->store(true);
    watch = CardWatch();  // the first watch is stopped
    std::this_thread::sleep_for(50ms);
    // At most the one listing that was already under way when the handle let go.
    EXPECT_LE(after_release->load(), 1);
}

}  // namespace
}  // namespace tandra::output::stream
