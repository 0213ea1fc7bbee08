#include "answers/ndi_sender_entries.h"

#include <algorithm>
#include <utility>

namespace tandra {

NdiNameParts split_ndi_source_name(std::string_view name) {
    const size_t open = name.find(" (");
    if (open == std::string_view::npos || !name.ends_with(')')) {
        return {"", std::string(name)};
    }
    // The label runs from after the first " (" to the final ")", inner parentheses and all; the
    // final ")" always lies past that "(", so the label may be empty but never runs backwards.
    const size_t label_start = open + 2;
    return {std::string(name.substr(0, open)),
            std::string(name.substr(label_start, name.size() - 1 - label_start))};
}

void ndi_source_entries(std::span<const NdiSenderSighting> senders, json::Array& out) {
    for (const NdiSenderSighting& sender : senders) {
        NdiNameParts parts = split_ndi_source_name(sender.name);
        json::Object entry;
        entry.emplace("label", std::move(parts.label));
        entry.emplace("machine", std::move(parts.machine));
        entry.emplace("name", sender.name);
        entry.emplace("url", sender.url);
        out.emplace_back(std::move(entry));
    }
}

json::Value ndi_source_list(uint32_t wait_ms, const NdiSenderFinder& finder) {
    json::Array entries;
    if (finder) {
        const std::chrono::milliseconds wait =
            std::min(std::chrono::milliseconds(wait_ms), ndi_source_wait_limit);
        if (std::optional<std::vector<NdiSenderSighting>> senders = finder(wait)) {
            ndi_source_entries(*senders, entries);
        }
    }
    return json::Value(std::move(entries));
}

std::vector<std::string> ndi_track_names(uint32_t first, uint32_t last) {
    std::vector<std::string> names;
    // Counted in 64 bits so that a range ending at the largest number ends.
    for (uint64_t n = first; n <= last; ++n) {
        names.push_back(n == 1 ? std::string("Track 1 (stream)") : "Track " + std::to_string(n));
    }
    return names;
}

std::vector<std::string> ndi_output_track_names(NdiAudio audio) {
    return audio == NdiAudio::tracks ? ndi_track_names(1, 6) : ndi_track_names(1, 1);
}

}  // namespace tandra
