// The graphics-cards report: what it says without a renderer, with one that draws, for each
// choice of cards, for a chosen card that is gone, and how cards of one name are labelled.

#include "clock/renderer/graphics_cards_report.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra {
namespace {

gpu::AdapterId card(std::string name, uint32_t vendor, uint32_t device,
                    std::optional<std::string> pci = std::nullopt) {
    return gpu::AdapterId{std::move(name), vendor, device, std::move(pci), std::nullopt};
}

CardsReportInputs two_cards() {
    CardsReportInputs inputs;
    ReportCard nvidia{card("GeForce RTX 3080", 0x10de, 0x2206, "01:00.0"),
                      "discrete",
                      "vulkan",
                      uint64_t{10} << 30,
                      "535.1",
                      {"DP-1"},
                      "h264_nvenc",
                      std::nullopt};
    ReportCard intel{card("Intel UHD 770", 0x8086, 0x4680, "00:02.0"),
                     "integrated",
                     "vulkan",
                     0,
                     "23.2",
                     {},
                     std::nullopt,
                     "the i915 driver does not tell the card's memory"};
    inputs.inventory.cards = {nvidia, intel};
    inputs.inventory.unplaced_monitors = {"HDMI-2"};
    return inputs;
}

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

const json::Value& member(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    EXPECT_NE(found, nullptr) << key;
    static const json::Value none;
    return found ? *found : none;
}

TEST(GraphicsCardsReport, WithoutAHandleEverythingButTheRendererIsFilled) {
    const json::Value report = graphics_cards_state(two_cards(), nullptr);
    EXPECT_EQ(
        text(report),
        R"({"cards":[{"backend":"vulkan","drawing":false,"driver":"535.1","encoder":"h264_nvenc",)"
        R"("encoding":false,"kind":"discrete","label":"GeForce RTX 3080","memory":10737418240,)"
        R"("memory_unknown":null,)"
        R"("monitors":["DP-1"],"name":"GeForce RTX 3080","vendor_name":"NVIDIA"},)"
        R"({"backend":"vulkan","drawing":false,"driver":"23.2","encoder":null,"encoding":false,)"
        R"("kind":"integrated","label":"Intel UHD 770","memory":0,)"
        R"("memory_unknown":"the i915 driver does not tell the card's memory","monitors":[],)"
        R"("name":"Intel UHD 770","vendor_name":"Intel"}],)"
        R"("choice":{"draw":"auto","encode":"auto"},)"
        R"("draw":{"draw_on":"auto","encode_on":"auto"},"draw_pending":false,"drawing":null,)"
        R"("monitors_known":true,"monitors_unplaced":["HDMI-2"],"on_air":false,)"
        R"("stalled_encoders":[]})");
}

TEST(GraphicsCardsReport, TheRenderersCardItsWaitingChangeAndTheOutputs) {
    clock::ClockShared shared;
    EXPECT_TRUE(member(graphics_cards_state(two_cards(), &shared), "drawing").is_null())
        << "a renderer that has not made its device yet";
    *shared.adapter.strict() =
        clock::DrawingAdapter{"Intel UHD 770", 0x8086, 0x4680, "intel", "pci:00:02.0"};
    *shared.adapter_fallback.strict() = "the chosen card is gone";
    shared.card_change_requested = true;
    *shared.main_stream.strict() = "rtmp://live";
    CardsReportInputs inputs = two_cards();
    inputs.running_encoder_cards = {card("GeForce RTX 3080", 0x10de, 0x2206, "01:00.0")};
    const json::Value report = graphics_cards_state(inputs, &shared);
    EXPECT_EQ(
        text(member(report, "drawing")),
        R"({"fallback":"the chosen card is gone","key":"pci:00:02.0","name":"Intel UHD 770"})");
    EXPECT_EQ(text(member(report, "draw_pending")), "true");
    EXPECT_EQ(text(member(report, "on_air")), "true");
    const json::Array& cards = *member(report, "cards").if_array();
    EXPECT_EQ(text(member(cards[0], "drawing")), "false");
    EXPECT_EQ(text(member(cards[0], "encoding")), "true");
    EXPECT_EQ(text(member(cards[1], "drawing")), "true");
}

TEST(GraphicsCardsReport, ChoicesAsResolvedNowAndStalledEncoders) {
    struct Case {
        gpu::GpuChoice choice;
        std::string draw;
    };
    const gpu::AdapterId gone = card("Radeon RX 580", 0x1002, 0x67df, "03:00.0");
    const Case cases[] = {
        {{std::nullopt, gpu::EncodeSoftware{}}, R"({"draw_on":"auto","encode_on":"software"})"},
        {{card("GeForce RTX 3080", 0x10de, 0x2206, "01:00.0"), gpu::EncodeAutomatic{}},
         R"({"draw_on":{"here":true,"key":"pci:01:00.0","name":"GeForce RTX 3080"},"encode_on":"auto"})"},
        {{gone, gone},
         R"({"draw_on":{"here":false,"key":"pci:03:00.0","name":"Radeon RX 580"},)"
         R"("encode_on":{"here":false,"key":"pci:03:00.0","name":"Radeon RX 580"}})"},
    };
    for (const Case& c : cases) {
        CardsReportInputs inputs = two_cards();
        inputs.choice = c.choice;
        EXPECT_EQ(text(member(graphics_cards_state(inputs, nullptr), "draw")), c.draw);
    }
    CardsReportInputs inputs = two_cards();
    inputs.choice.draw = gone;
    EXPECT_EQ(text(member(member(graphics_cards_state(inputs, nullptr), "choice"), "draw")),
              R"({"device":26591,"name":"Radeon RX 580","pci":"03:00.0","vendor":4098})");
    inputs.stalled = {
        Stalled{"h264_nvenc", "GeForce RTX 3080", "01:00.0", "535.1", "no packets", 1700000000},
        Stalled{"h264_qsv", "", std::nullopt, "", "", 0}};
    EXPECT_EQ(text(member(graphics_cards_state(inputs, nullptr), "stalled_encoders")),
              R"([{"card":"GeForce RTX 3080","driver":"535.1","encoder":"h264_nvenc",)"
              R"("pci":"01:00.0","when":1700000000,"why":"no packets"},)"
              R"({"card":"","driver":"","encoder":"h264_qsv","pci":null,"when":0,"why":""}])");
}

TEST(CardLabels, CardsOfOneNameAreToldApart) {
    auto with = [](std::vector<gpu::AdapterId> ids) {
        std::vector<ReportCard> cards;
        for (auto& id : ids) {
            ReportCard one;
            one.id = std::move(id);
            cards.push_back(std::move(one));
        }
        return card_labels(cards);
    };
    EXPECT_EQ(
        with({card("RTX 3080", 0x10de, 1, "01:00.0"), card("RTX 3080", 0x10de, 1, "02:00.0"),
              card("UHD 770", 0x8086, 2)}),
        (std::vector<std::string>{"RTX 3080 (PCI 01:00.0)", "RTX 3080 (PCI 02:00.0)", "UHD 770"}));
    EXPECT_EQ(with({card("llvmpipe", 0, 0), card("LLVMPIPE ", 0, 0)}),
              (std::vector<std::string>{"llvmpipe #1", "LLVMPIPE  #2"}))
        << "the same card name in another spelling still gets a label of its own";
    EXPECT_TRUE(with({}).empty());
}

}  // namespace
}  // namespace tandra
