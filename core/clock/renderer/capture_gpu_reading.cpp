#include "clock/renderer/capture_gpu_reading.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "sysmon/usage_monitor.h"

namespace tandra {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "nvidia", "amd", "intel" or empty, by the words a card's names hold.
std::string_view card_maker(std::string_view text) {
    const std::string words = lowered(text);
    const auto has = [&words](std::string_view word) {
        return words.find(word) != std::string::npos;
    };
    if (has("nvidia") || has("geforce") || has("quadro")) {
        return "nvidia";
    }
    if (has("amd") || has("radeon")) {
        return "amd";
    }
    if (has("intel")) {
        return "intel";
    }
    return "";
}

const CardUsage* card_drawn_on(std::span<const CardUsage> cards, std::string_view adapter) {
    for (const CardUsage& card : cards) {
        if (card.name && *card.name == adapter) {
            return &card;
        }
    }
    if (const std::string_view maker = card_maker(adapter); !maker.empty()) {
        for (const CardUsage& card : cards) {
            if (card_maker(card.name.value_or("") + " " + card.vendor.value_or("")) == maker) {
                return &card;
            }
        }
    }
    const auto busiest = std::ranges::max_element(
        cards, {}, [](const CardUsage& card) { return card.whole_percent.value_or(0); });
    return busiest == cards.end() ? nullptr : &*busiest;
}

}  // namespace

GpuReading gpu_reading_of_cards(std::span<const CardUsage> cards, std::string_view adapter) {
    GpuReading reading;
    const CardUsage* card = card_drawn_on(cards, adapter);
    if (card == nullptr) {
        return reading;
    }
    // How busy the card's drawing engines are for everyone, not the studio's share of them.
    reading.gpu_percent = card->whole_percent;
    if (card->top_other) {
        reading.app = card->top_other->name;
        reading.app_percent = card->top_other->percent;
    }
    return reading;
}

void read_card_for_captures(clock::ClockShared& shared) {
    shared.read_gpu = [](std::string_view adapter) {
        const std::optional<sysmon::UsageSample> sample = sysmon::system_usage_monitor().latest();
        return sample ? gpu_reading_of_cards(sample->cards, adapter) : GpuReading{};
    };
}

}  // namespace tandra
