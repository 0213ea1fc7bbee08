#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "answers/card_answers.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

CardRecord card(std::string name, std::optional<std::string> pci, std::optional<std::string> luid,
                uint32_t vendor = 0) {
    CardRecord c;
    c.id.name = std::move(name);
    c.id.pci = std::move(pci);
    c.id.luid = std::move(luid);
    c.id.vendor = vendor;
    return c;
}

TEST(CardAnswers, MonitorsArePlacedOnTheirCardBySlotLuidOrName) {
    const std::vector<CardRecord> cards = {card("GeForce RTX 4070", "01:00.0", std::nullopt),
                                           card("radeon 780m", std::nullopt, std::nullopt)};
    std::vector<MonitorRecord> monitors(3);
    monitors[0] = {"DELL", "DP-1", {"01:00.0", std::nullopt, std::nullopt}, {{2560, 1440}}};
    monitors[1] = {"LG", "HDMI-1", {std::nullopt, std::nullopt, "  RADEON 780M"}, std::nullopt};
    monitors[2] = {"TV", "HDMI-2", {"02:00.0", std::nullopt, std::nullopt}, std::nullopt};
    EXPECT_EQ(compact(monitors_of_card(monitors, cards[0].id)),
              R"([{"connector":"DP-1","name":"DELL","size":[2560,1440]}])");
    EXPECT_EQ(compact(monitors_of_card(monitors, cards[1].id)),
              R"([{"connector":"HDMI-1","name":"LG","size":null}])");
    EXPECT_EQ(compact(monitors_unplaced(monitors, cards)),
              R"([{"connector":"HDMI-2","name":"TV","size":null}])");
    EXPECT_EQ(compact(monitors_unplaced(monitors, {})).size(),
              compact(json::Value(json::Array{monitor_entry(monitors[0]), monitor_entry(monitors[1]),
                                              monitor_entry(monitors[2])}))
                  .size());
}

TEST(CardAnswers, ASavedChoiceFindsItsCardAndAPrefixedKeyIsNotPrefixedAgain) {
    const std::vector<CardRecord> cards = {
        card("Arc A770", std::nullopt, "0x00000000_0x0000abcd"),
        card("GeForce RTX 4070", "01:00.0", std::nullopt),
        card("llvmpipe", std::nullopt, std::nullopt, 0x10005),
    };
    struct Case {
        std::string choice;
        std::optional<size_t> found;
    };
    const Case cases[] = {
        {R"({"key":"pci:01:00.0"})", 1},
        {R"({"key":"01:00.0"})", 1},
        {R"({"key":"0000:01:00.0"})", 1},
        {R"({"key":"0x00000000_0x0000ABCD"})", 0},
        {R"({"key":"luid:0x00000000_0x0000ABCD"})", 0},
        {R"({"key":"LUID:0x00000000_0x0000abcd"})", std::nullopt},
        {R"({"key":"name:10005:0000:llvmpipe"})", 2},
        {R"({"key":"name:10005:0000:LLVMPIPE"})", std::nullopt},
        {R"({"key":"pci:02:00.0"})", std::nullopt},
        {R"({"key":3})", std::nullopt},
        {R"({})", std::nullopt},
        {R"("pci:01:00.0")", std::nullopt},
    };
    for (const Case& c : cases) {
        auto choice = json::parse_json_value(c.choice);
        ASSERT_TRUE(choice) << c.choice;
        EXPECT_EQ(find_card_by_key(*choice, cards), c.found) << c.choice;
    }
}

TEST(CardAnswers, DisplaysListTheirMembersInKeyOrder) {
    EXPECT_EQ(compact(display_entries(std::vector<capture::DisplayRecord>{})), "[]");
    // The monitors' outputs and EDID stay inside the core.
    EXPECT_EQ(compact(display_entries(std::vector<capture::DisplayRecord>{
                  {"d1", "Left", -1920, 0, 1920, 1080, false, {{"HDMI-1", {0x00, 0xff}}}},
                  {"d2", "Main", 0, 0, 3840, 2160, true}})),
              R"([{"height":1080,"id":"d1","name":"Left","primary":false,"width":1920,"x":-1920,)"
              R"("y":0},{"height":2160,"id":"d2","name":"Main","primary":true,"width":3840,"x":0,)"
              R"("y":0}])");
}

TEST(CardAnswers, SummariesTakeCudaNumbersOnlyForNvidiaCards) {
    CardRecord nvidia = card("GeForce RTX 4070", "01:00.0", std::nullopt, 0x10de);
    nvidia.memory_bytes = 12ull * 1048576 * 1024 + 1048575;
    nvidia.first = 77;
    CardRecord amd = card("GeForce RTX 4070", std::nullopt, std::nullopt, 0x1002);
    amd.kind = "integrated";
    CardRecord unknown = card("Mystery", std::nullopt, std::nullopt);
    unknown.kind = "virtual";
    CardRecord indirect = card("Remote", std::nullopt, std::nullopt);
    indirect.indirect = true;
    const std::vector<CudaDevice> cuda = {{"GeForce RTX 4070", "0x1_0x2", 9, 1},
                                          {"GeForce RTX 4070", std::nullopt, 3, 4}};
    CardSummary s = card_summary(nvidia, cuda);
    EXPECT_EQ(s, (CardSummary{77, 12288, "GeForce RTX 4070", "nvidia", 3, 4, false, false}));
    EXPECT_EQ(card_summary(nvidia, {}).cuda_number, 0u);
    EXPECT_EQ(card_summary(amd, cuda), (CardSummary{0, 0, "GeForce RTX 4070", "amd", 0, 0, true, false}));
    EXPECT_EQ(card_summary(unknown, cuda).vendor, "other");
    EXPECT_TRUE(card_summary(unknown, cuda).software);
    EXPECT_TRUE(card_summary(indirect, cuda).software);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(CardAnswers, CardsOfOneNameAndTheEncodersOnOneCard) {
    std::vector<CardRecord> cards(4);
    cards[0].id = {"GeForce RTX 4070", 0x10de, 0x2786, "01:00.0", std::nullopt};
    cards[1].id = {"GeForce RTX 4070", 0x10de, 0x2786, "02:00.0", std::nullopt};
    cards[2].id = {"geforce rtx 4070", 0x10de, 0x2786, "03:00.0", std::nullopt};
    cards[3].id = {"GeForce RTX 4070 ", 0x10de, 0x2786, "04:00.0", std::nullopt};
    // The name is compared exactly: case and trailing spaces tell cards apart.
    EXPECT_EQ(cards_of_name(cards, "GeForce RTX 4070"),
              (std::vector<const CardRecord*>{&cards[0], &cards[1]}));
    EXPECT_TRUE(cards_of_name(cards, "Radeon").empty());

    const std::vector<CardEncoder> encoders = {
        {cards[0].id, "nvenc"}, {cards[1].id, "nvenc"}, {cards[0].id, "nvenc_hevc"}};
    auto shown = [](std::string_view kind) { return "NVIDIA " + std::string(kind); };
    EXPECT_EQ(encoders_on_card(encoders, cards[0].id, shown),
              (std::vector<std::string>{"NVIDIA nvenc", "NVIDIA nvenc_hevc"}));
    EXPECT_TRUE(encoders_on_card(encoders, cards[2].id, shown).empty());
}

}  // namespace
}  // namespace tandra
