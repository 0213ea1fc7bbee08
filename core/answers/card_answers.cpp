#include "answers/card_answers.h"

#include "base/ascii.h"

namespace tandra {
namespace {

bool monitor_on_card(const MonitorRecord& monitor, const gpu::AdapterId& card) {
    return gpu::names_card(monitor.card, card);
}

// The key a saved choice asks for, in the form the candidates take.
std::string wanted_key(std::string_view key) {
    if (key.starts_with("pci:")) {
        std::optional<std::string> slot = gpu::normalize_pci_slot(key.substr(4));
        return slot ? "pci:" + *slot : std::string(key);
    }
    if (key.starts_with("luid:")) {
        return "luid:" + ascii_lowered(key.substr(5));
    }
    if (key.starts_with("name:")) {
        return std::string(key);
    }
    if (std::optional<std::string> slot = gpu::normalize_pci_slot(key)) {
        return "pci:" + *slot;
    }
    return "luid:" + ascii_lowered(key);
}

}  // namespace

json::Value monitor_entry(const MonitorRecord& monitor) {
    json::Object entry;
    entry.emplace("name", monitor.name);
    entry.emplace("connector", monitor.connector);
    if (monitor.size) {
        entry.emplace("size", json::Array{monitor.size->first, monitor.size->second});
    } else {
        entry.emplace("size", nullptr);
    }
    return json::Value(std::move(entry));
}

json::Value monitors_of_card(std::span<const MonitorRecord> monitors, const gpu::AdapterId& card) {
    json::Array out;
    for (const MonitorRecord& monitor : monitors) {
        if (monitor_on_card(monitor, card)) {
            out.push_back(monitor_entry(monitor));
        }
    }
    return json::Value(std::move(out));
}

json::Value monitors_unplaced(std::span<const MonitorRecord> monitors,
                              std::span<const CardRecord> cards) {
    json::Array out;
    for (const MonitorRecord& monitor : monitors) {
        bool placed = false;
        for (const CardRecord& card : cards) {
            if (monitor_on_card(monitor, card.id)) {
                placed = true;
                break;
            }
        }
        if (!placed) {
            out.push_back(monitor_entry(monitor));
        }
    }
    return json::Value(std::move(out));
}

std::optional<size_t> find_card_by_key(const json::Value& choice,
                                       std::span<const CardRecord> cards) {
    const json::Value* key = choice.find("key");
    const std::string* text = key != nullptr ? key->if_string() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string wanted = wanted_key(*text);
    for (size_t i = 0; i < cards.size(); ++i) {
        const gpu::AdapterId& id = cards[i].id;
        if (id.pci && wanted == "pci:" + *id.pci) {
            return i;
        }
        if (id.luid && wanted == "luid:" + ascii_lowered(*id.luid)) {
            return i;
        }
        if (!id.pci && !id.luid && wanted == gpu::card_key(id)) {
            return i;
        }
    }
    return std::nullopt;
}

json::Value display_entry(const capture::DisplayRecord& display) {
    json::Object entry;
    entry.emplace("id", display.id);
    entry.emplace("name", display.name);
    entry.emplace("x", display.x);
    entry.emplace("y", display.y);
    entry.emplace("width", display.width);
    entry.emplace("height", display.height);
    entry.emplace("primary", display.primary);
    return json::Value(std::move(entry));
}

json::Value display_entries(std::span<const capture::DisplayRecord> displays) {
    json::Array out;
    out.reserve(displays.size());
    for (const capture::DisplayRecord& display : displays) {
        out.push_back(display_entry(display));
    }
    return json::Value(std::move(out));
}

CardSummary card_summary(const CardRecord& card, std::span<const CudaDevice> cuda) {
    CardSummary summary;
    summary.first = card.first;
    summary.memory_mib = card.memory_bytes / 1048576;
    summary.name = card.id.name;
    summary.vendor = gpu::adapter_vendor(card.id);
    if (summary.vendor.empty()) {
        summary.vendor = "other";
    }
    if (summary.vendor == "nvidia") {
        for (const CudaDevice& device : cuda) {
            const bool same = device.luid ? card.id.luid && *card.id.luid == *device.luid
                                          : device.name == card.id.name;
            if (same) {
                summary.cuda_number = device.number;
                summary.cuda_group = device.group;
                break;
            }
        }
    }
    summary.integrated = card.kind == "integrated";
    summary.software = card.kind == "virtual" || card.kind == "software" ||
                       (card.stand_in || card.indirect ? true : card.software_renderer);
    return summary;
}

std::vector<CardSummary> card_summaries(std::span<const CardRecord> cards,
                                        std::span<const CudaDevice> cuda) {
    std::vector<CardSummary> out;
    out.reserve(cards.size());
    for (const CardRecord& card : cards) {
        out.push_back(card_summary(card, cuda));
    }
    return out;
}

std::vector<const CardRecord*> cards_of_name(std::span<const CardRecord> cards,
                                             std::string_view name) {
    std::vector<const CardRecord*> out;
    for (const CardRecord& card : cards) {
        if (card.id.name == name) {
            out.push_back(&card);
        }
    }
    return out;
}

}  // namespace tandra
