#pragma once
// The graphics-card, monitor and display answers of the settings dialogs, and how a saved card
// choice is found among the cards present now.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/targets/target_records.h"
#include "gpu/cards/adapter_id.h"
#include "json/value.h"

namespace tandra {

// One graphics card as the card inventory lists it.
struct CardRecord {
    gpu::AdapterId id;
    std::string kind;  // "integrated", "discrete", "virtual", "software", ...
    uint64_t memory_bytes = 0;
    uint64_t first = 0;  // the inventory's own 64-bit member, copied to the summary unchanged
    // The inventory's software flags: set when either of the first two is, else the third.
    bool stand_in = false;
    bool indirect = false;
    bool software_renderer = false;
};

struct MonitorRecord {
    std::string name;
    std::string connector;
    gpu::CardReference card;  // what is known of the card it is attached to
    std::optional<std::pair<uint32_t, uint32_t>> size;  // width, height in pixels
};

// {"connector","name","size":[w,h] or null}.
json::Value monitor_entry(const MonitorRecord& monitor);
// The monitors attached to `card`, in list order.
json::Value monitors_of_card(std::span<const MonitorRecord> monitors, const gpu::AdapterId& card);
// The monitors attached to none of the cards (every monitor when there are no cards).
json::Value monitors_unplaced(std::span<const MonitorRecord> monitors,
                              std::span<const CardRecord> cards);

// The card a saved choice {"key": text} names, by its index in `cards`. A key is "pci:" and a
// slot, "luid:" and a LUID, or "name:" and the stable name key of a card without slot or LUID
// (so Linux cards, which have no LUID, are found again); a bare slot or LUID is read as one. A
// key that already carries its prefix is never prefixed again.
std::optional<size_t> find_card_by_key(const json::Value& choice,
                                       std::span<const CardRecord> cards);

// {"height","id","name","primary","width","x","y"}: a display as the desktop lists it, its
// outputs left out.
json::Value display_entry(const capture::DisplayRecord& display);
json::Value display_entries(std::span<const capture::DisplayRecord> displays);

struct CudaDevice {
    std::string name;
    std::optional<std::string> luid;
    uint32_t number = 0;
    uint64_t group = 0;
};

// What the plug-in runtime checks compare with a runtime's requirements.
struct CardSummary {
    uint64_t first = 0;
    uint64_t memory_mib = 0;
    std::string name;
    std::string vendor;  // "nvidia", "amd", "intel", "apple" or "other"
    uint32_t cuda_number = 0;
    uint64_t cuda_group = 0;
    bool integrated = false;
    bool software = false;

    friend bool operator==(const CardSummary&, const CardSummary&) = default;
};

CardSummary card_summary(const CardRecord& card, std::span<const CudaDevice> cuda);
std::vector<CardSummary> card_summaries(std::span<const CardRecord> cards,
                                        std::span<const CudaDevice> cuda);

// The cards whose name is exactly `name`: the card list tells cards of one name apart by them.
std::vector<const CardRecord*> cards_of_name(std::span<const CardRecord> cards,
                                             std::string_view name);

// A hardware encoder and the card it runs on.
struct CardEncoder {
    gpu::AdapterId card;
    std::string kind;  // the encoder's own kind word
};
// The display names of the encoders that sit on `card`, in list order.
template <typename DisplayName>
std::vector<std::string> encoders_on_card(std::span<const CardEncoder> encoders,
                                          const gpu::AdapterId& card, DisplayName&& display_name) {
    std::vector<std::string> out;
    for (const CardEncoder& encoder : encoders) {
        if (gpu::same_adapter(encoder.card, card)) {
            out.push_back(display_name(encoder.kind));
        }
    }
    return out;
}

}  // namespace tandra
