#include "clock/renderer/capture_gpu_reading.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra {
namespace {

// `whole` is everyone's use of the card's drawing engines; the studio's own share is a tenth.
CardUsage card_of(std::string name, std::string vendor, double whole, std::string app = "") {
    CardUsage card;
    card.name = std::move(name);
    card.vendor = std::move(vendor);
    card.key = *card.name;
    card.render_percent = whole / 10;
    card.whole_percent = whole;
    if (!app.empty()) {
        card.top_other = OtherProcessUsage{7, std::move(app), 33};
    }
    return card;
}

// The card drawn on is found by its name, else by its maker, else it is the busiest one.
TEST(CaptureGpuReading, TheCardDrawnOnIsPickedByNameThenMakerThenUse) {
    const std::vector<CardUsage> cards = {card_of("Intel UHD 630", "Intel", 20),
                                          card_of("NVIDIA GeForce RTX 3060", "NVIDIA", 91, "Miner"),
                                          card_of("AMD Radeon RX 6600", "AMD", 50)};
    struct Case {
        std::string adapter;
        double percent;
    };
    const Case cases[] = {
        {"AMD Radeon RX 6600", 50},
        {"GeForce GTX 1080 (driver name)", 91},
        {"Intel(R) Arc", 20},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 91},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gpu_reading_of_cards(cards, c.adapter).gpu_percent, c.percent) << c.adapter;
    }
    const GpuReading nvidia = gpu_reading_of_cards(cards, "NVIDIA GeForce RTX 3060");
    EXPECT_EQ(nvidia.app, "Miner");
    EXPECT_EQ(nvidia.app_percent, 33);
    EXPECT_FALSE(gpu_reading_of_cards(cards, "AMD Radeon RX 6600").app);
    const GpuReading none = gpu_reading_of_cards({}, "AMD Radeon RX 6600");
    EXPECT_FALSE(none.gpu_percent);
    EXPECT_FALSE(none.app);
}

}  // namespace
}  // namespace tandra
