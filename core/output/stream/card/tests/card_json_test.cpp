// The card choice read from and written as JSON, the card listing, and the studio-wide choice's
// log line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"
#include "output/stream/card/card_json.h"

namespace tandra::output::stream {
namespace {

json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

std::string written(const Result<NetworkChoice>& choice) {
    return choice ? json::to_compact_text(network_choice_json(*choice)) : "error: " + choice.error().message;
}

TEST(NetworkChoiceJson, ReadsWordsTextsAndCardsAndWritesTheNormalForm) {
    const struct {
        const char* given;
        const char* read;
    } cases[] = {
        {R"({})", R"({"backup":"none","preferred":"auto"})"},
        {R"([1])", R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred":"AUTO","backup":{"key":"eth1"}})", R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred":"Default","backup":"x"})", R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred":"Automatic"})", R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred":""})", R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred":null,"backup":null})", R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred":"Wired Eth"})",
         R"({"backup":"none","preferred":{"key":"Wired Eth","name":""}})"},
        {R"({"preferred":{"key":"eth0","name":"Ethernet","extra":3},"backup":"none"})",
         R"({"backup":"none","preferred":{"key":"eth0","name":"Ethernet"}})"},
        {R"({"preferred":{"key":"","name":"Wi-Fi"},"backup":{"key":"eth0"}})",
         R"({"backup":{"key":"eth0","name":""},"preferred":{"key":"","name":"Wi-Fi"}})"},
        {R"({"preferred":{"key":"eth0","name":"E"},"backup":{"key":"eth0","name":"E"}})",
         R"({"backup":"none","preferred":{"key":"eth0","name":"E"}})"},
        {R"({"preferred":{"key":"eth0","name":"E"},"backup":{"key":"eth0","name":"F"}})",
         R"({"backup":{"key":"eth0","name":"F"},"preferred":{"key":"eth0","name":"E"}})"},
        {R"({"preferred":{"name":"Ethernet"}})",
         "error: the preferred card isn't readable: it has no \"key\""},
        {R"({"preferred":{"key":7}})", "error: the preferred card isn't readable: its \"key\" isn't text"},
        {R"({"preferred":{"key":"e","name":false}})",
         "error: the preferred card isn't readable: its \"name\" isn't text"},
        {R"({"preferred":{"key":"","name":""}})", "error: the preferred card needs a key or a name"},
        {R"({"preferred":3,"backup":true})", "error: the preferred card isn't readable"},
        {R"({"preferred":"eth0","backup":[]})", "error: the backup card isn't readable"},
        {R"({"preferred":"auto","backup":{"key":""}})", "error: the backup card needs a key or a name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(written(read_network_choice(parsed(c.given))), c.read) << c.given;
    }
}

IpAddress address(std::vector<uint8_t> bytes, bool v6) {
    IpAddress out;
    out.v6 = v6;
    std::copy(bytes.begin(), bytes.end(), out.bytes.begin());
    return out;
}

TEST(NetworkChoiceJson, ListsCardsThatCanCarryAStreamWithTheirState) {
    const IpAddress v6_global = address({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, true);
    const IpAddress v6_link = address({0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true);
    const NetworkCards cards = {
        {"lo", 1, true, true, true, {address({127, 0, 0, 1}, false)}},
        {"eth0", 2, true, true, false, {v6_global, address({192, 168, 1, 20}, false)}},
        // Switched on, but its cable is out: listed, yet no stream can leave by it.
        {"eth1", 3, true, false, false, {address({10, 1, 0, 2}, false)}},
        {"usb0", 4, true, true, false, {address({169, 254, 3, 4}, false), v6_link}},
        {"wg0", 5, true, true, false, {address({0, 0, 0, 0}, false)}},
    };
    NetworkChoice choice;
    choice.preferred = CardReference{"eth0", "Ethernet"};
    choice.backup = CardReference{std::nullopt, "Phone"};
    EXPECT_EQ(json::to_compact_text(network_cards_json(cards, choice)),
              R"({"cards":[{"addresses":["192.168.1.20","2001:db8::5"],"index":2,"key":"eth0",)"
              R"("name":"eth0","streams":true,"up":true},{"addresses":["10.1.0.2"],"index":3,)"
              R"("key":"eth1","name":"eth1","streams":false,"up":true}],"choice":{"backup":)"
              R"({"key":"","name":"Phone"},"preferred":{"key":"eth0","name":"Ethernet"}}})");
}

std::string logged_set(const NetworkChoice& choice) {
    testing::internal::CaptureStderr();
    set_network_choice(choice);
    return testing::internal::GetCapturedStderr();
}

TEST(NetworkChoiceJson, SettingTheChoiceLogsOnlyAChange) {
    const NetworkChoice before = studio_network_choice();
    NetworkChoice both;
    both.preferred = CardReference{"eth0", "Ethernet"};
    both.backup = CardReference{"wlan0", std::nullopt};
    NetworkChoice alone;
    alone.preferred = CardReference{"eth0", std::nullopt};
    EXPECT_EQ(logged_set(both), "[network] stream on Ethernet, backup wlan0\n");
    EXPECT_EQ(logged_set(both), "");
    EXPECT_EQ(studio_network_choice(), both);
    EXPECT_EQ(logged_set(alone), "[network] stream on eth0, no backup\n");
    EXPECT_EQ(logged_set(NetworkChoice{}), "[network] stream on the system's default network (Automatic)\n");
    EXPECT_EQ(logged_set(NetworkChoice{}), "");
    store_network_choice(before);
}

}  // namespace
}  // namespace tandra::output::stream
