// The status bar's usage report: the cards' figures by device key, the drawing card's figures
// and label, and the encoding card, from a made-up sample, inventory and renderer state.

#include "clock/renderer/gpu_usage_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "clock/renderer/cached_card_inventory.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

CardUsage usage_of(std::string key, std::optional<std::string> name, double render,
                   std::optional<double> encode) {
    CardUsage usage;
    usage.key = std::move(key);
    usage.name = std::move(name);
    usage.render_percent = render;
    usage.encode_percent = encode;
    usage.source = "drm";
    return usage;
}

gpu::AdapterId adapter(std::string name, std::optional<std::string> pci,
                       std::optional<std::string> luid = std::nullopt) {
    gpu::AdapterId id;
    id.name = std::move(name);
    id.pci = std::move(pci);
    id.luid = std::move(luid);
    return id;
}

ReportCard report_card(gpu::AdapterId id) {
    ReportCard card;
    card.id = std::move(id);
    return card;
}

struct Machine {
    gpu::AdapterId geforce = adapter("GeForce", "01:00.0");
    gpu::AdapterId intel = adapter("Intel UHD", "00:02.0");
    gpu::AdapterId spare = adapter("Radeon", "05:00.0");
    GpuUsageInputs inputs;
    Machine() {
        inputs.base.emplace("cpu_percent", 12);
        inputs.base.emplace("gpu", nullptr);
        inputs.cards = {report_card(geforce), report_card(intel), report_card(spare)};
        inputs.usage = {usage_of("0000:01:00.0", std::nullopt, 50, 80),
                        usage_of("0000:00:02.0", std::nullopt, 10, 30)};
    }
    void draw_on_geforce(clock::ClockShared& shared) {
        *shared.adapter.strict() =
            clock::DrawingAdapter{"GeForce", 0x10de, 0x2206, "nvidia", "pci:01:00.0"};
    }
};

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}
std::string member_text(const json::Value& report, std::string_view key) {
    const json::Value* found = report.find(key);
    return found ? text(*found) : "absent";
}

TEST(GpuUsageReport, WithoutAHandleTheBaseTheCardsAndTheBusiestEncoder) {
    Machine machine;
    const json::Value report = gpu_usage_report(machine.inputs, nullptr);
    EXPECT_EQ(member_text(report, "cpu_percent"), "12");
    EXPECT_EQ(member_text(report, "gpu"), "null");
    EXPECT_EQ(member_text(report, "gpu_label"), "absent");
    const json::Value* cards_use = report.find("cards_use");
    ASSERT_NE(cards_use, nullptr);
    ASSERT_EQ(cards_use->if_object()->size(), 2u) << "the card without figures is left out";
    EXPECT_EQ(member_text(*cards_use->find("pci:01:00.0"), "render_percent"), "50.0");
    EXPECT_EQ(member_text(*cards_use->find("pci:00:02.0"), "render_percent"), "10.0");
    const json::Value* encode = report.find("encode_gpu");
    ASSERT_NE(encode, nullptr);
    EXPECT_EQ(member_text(*encode, "key"), "\"0000:01:00.0\"") << "the busiest encode engine";
    EXPECT_EQ(member_text(*encode, "name"), "\"\"") << "no name, no label, no system adapter";
    EXPECT_EQ(member_text(*encode, "label"), "\"GeForce\"") << "the inventory card of its key";
}

TEST(GpuUsageReport, TheDrawingCardIsNeverTheEncodingCard) {
    Machine machine;
    clock::ClockShared shared;
    machine.draw_on_geforce(shared);
    machine.inputs.running_encoder_cards = {machine.geforce};
    const json::Value report = gpu_usage_report(machine.inputs, &shared);
    EXPECT_EQ(member_text(*report.find("gpu"), "key"), "\"0000:01:00.0\"");
    EXPECT_EQ(member_text(report, "gpu_label"), "\"GeForce\"");
    EXPECT_EQ(member_text(*report.find("encode_gpu"), "key"), "\"0000:00:02.0\"")
        << "skipped as the open encoder's card and left out of the busiest";
    EXPECT_EQ(member_text(*report.find("encode_gpu"), "label"), "\"Intel UHD\"");

    machine.inputs.usage.pop_back();
    EXPECT_EQ(member_text(gpu_usage_report(machine.inputs, &shared), "encode_gpu"), "absent")
        << "only the drawing card encodes";
}

TEST(GpuUsageReport, AnOpenEncodersCardComesFirst) {
    Machine machine;
    struct Case {
        std::string why;
        std::vector<gpu::AdapterId> running;
        std::string encode_gpu;
    };
    const std::vector<Case> cases = {
        {"a card without figures is named by its label",
         {machine.spare},
         R"({"label":"Radeon","name":"Radeon"})"},
        {"an encoder on the integrated card", {machine.intel}, ""},
        {"a card of no inventory keeps its own name",
         {adapter("External", "09:00.0")},
         R"({"label":"External","name":"External"})"},
    };
    for (const Case& c : cases) {
        machine.inputs.running_encoder_cards = c.running;
        const json::Value report = gpu_usage_report(machine.inputs, nullptr);
        const json::Value* encode = report.find("encode_gpu");
        ASSERT_NE(encode, nullptr) << c.why;
        if (c.encode_gpu.empty()) {
            EXPECT_EQ(member_text(*encode, "key"), "\"0000:00:02.0\"") << c.why;
        } else {
            EXPECT_EQ(text(*encode), c.encode_gpu) << c.why;
        }
    }

    machine.inputs.usage.push_back(usage_of("0000:05:00.0", "Radeon RX", 0, std::nullopt));
    machine.inputs.usage.back().source = "";
    machine.inputs.running_encoder_cards = {machine.spare};
    EXPECT_EQ(member_text(*gpu_usage_report(machine.inputs, nullptr).find("encode_gpu"), "key"),
              "\"0000:01:00.0\"")
        << "a card measured as empty is passed over for the busiest encoder";
}

TEST(GpuUsageReport, EqualEncodeFiguresGiveTheLaterCard) {
    Machine machine;
    machine.inputs.usage = {usage_of("0000:01:00.0", "First", 5, 40),
                            usage_of("0000:00:02.0", "Second", 5, 40)};
    const json::Value report = gpu_usage_report(machine.inputs, nullptr);
    EXPECT_EQ(member_text(*report.find("encode_gpu"), "name"), "\"Second\"");
    EXPECT_EQ(member_text(*report.find("encode_gpu"), "label"), "\"Intel UHD\"");
}

TEST(GpuUsageReport, UsageKeysInUpperCaseStillFindTheirCard) {
    Machine machine;
    const gpu::AdapterId remote = adapter("Remote card", std::nullopt, "0x00000000_0x00001abc");
    machine.inputs.cards = {report_card(remote)};
    machine.inputs.usage = {usage_of("0X00000000_0X00001ABC", std::nullopt, 25, std::nullopt)};
    const json::Value report = gpu_usage_report(machine.inputs, nullptr);
    EXPECT_NE(report.find("cards_use")->find("luid:0x00000000_0x00001abc"), nullptr)
        << text(report);
    EXPECT_EQ(member_text(report, "encode_gpu"), "absent") << "nothing encodes";
}

TEST(GpuUsageReport, ADrawingCardOutsideTheInventoryIsLabelledByItsName) {
    Machine machine;
    clock::ClockShared shared;
    *shared.adapter.strict() =
        clock::DrawingAdapter{"llvmpipe", 0, 0, "", "name:0000:0000:llvmpipe"};
    machine.inputs.base.insert_or_assign("gpu", json::Object{{"key", "0000:00:02.0"}});
    const json::Value report = gpu_usage_report(machine.inputs, &shared);
    EXPECT_EQ(member_text(report, "gpu_label"), "\"llvmpipe\"");
    EXPECT_EQ(member_text(report, "gpu"), R"({"key":"0000:00:02.0"})") << "kept from the base";
    EXPECT_EQ(member_text(*report.find("encode_gpu"), "key"), "\"0000:01:00.0\"")
        << "the base report's card counts as the drawing card's";
}

TEST(CardInventoryCache, AsksNeverWaitForTheListingAndAFailedOneIsKept) {
    std::atomic<int> listings{0};
    std::promise<void> first_may_end;
    std::shared_future<void> first_ends = first_may_end.get_future().share();
    CardInventoryCache cache([&]() -> Result<CardsInventory> {
        ++listings;
        first_ends.wait();
        return std::unexpected(Error{"the GPU library could not be loaded"});
    });
    // The listing hangs: every ask meanwhile answers at once, and none starts another.
    EXPECT_FALSE(cache.get());
    ASSERT_TRUE(poll_until([&] { return listings.load() == 1; }));
    EXPECT_FALSE(cache.get());
    first_may_end.set_value();
    // It failed: it answers no cards from then on, and a hundred asks list nothing again.
    ASSERT_TRUE(poll_until([&] { return cache.get().has_value(); }));
    for (int ask = 0; ask < 100; ++ask) {
        const std::optional<CardsInventory> answer = cache.get();
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->cards.empty());
    }
    EXPECT_EQ(listings.load(), 1);
}

TEST(CardInventoryCache, AGoodListingIsKept) {
    std::atomic<int> listings{0};
    CardInventoryCache cache([&]() -> Result<CardsInventory> {
        ++listings;
        CardsInventory inventory;
        inventory.cards = {report_card(adapter("GeForce", "01:00.0"))};
        return inventory;
    });
    ASSERT_TRUE(poll_until([&] { return cache.get().has_value(); }));
    EXPECT_EQ(cache.get()->cards.size(), 1u);
    EXPECT_EQ(cache.get()->cards[0].id.name, "GeForce");
    EXPECT_EQ(listings.load(), 1);
}

}  // namespace
}  // namespace tandra
