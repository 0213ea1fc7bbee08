#include "render/frame/frames/pending_readback.h"

#include <algorithm>
#include <utility>

namespace tandra::render {

void ReadbackCompletion::fail(std::string text) {
    std::lock_guard lock(error_lock);
    if (!error) {
        error = std::move(text);
    }
}

std::optional<std::string> ReadbackCompletion::error_text() {
    std::lock_guard lock(error_lock);
    return error;
}

size_t PendingReadback::mapping_count() const {
    size_t count = 0;
    for (const ReadbackOutput& output : outputs) {
        count += output.planes.size();
    }
    return count;
}

bool PendingReadback::complete() const {
    return completion->mapped.load() >= mapping_count();
}

std::optional<uint64_t> PendingRing::push(PendingReadback entry) {
    if (full()) {
        return std::nullopt;
    }
    entry.frame_number = next_number_++;
    const uint64_t number = entry.frame_number;
    entries_.push_back({number, std::move(entry)});
    return number;
}

PendingReadback* PendingRing::find(uint64_t frame_number) {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [&](const InflightReadback<PendingReadback>& e) {
                               return e.id == frame_number && e.result.has_value();
                           });
    return at == entries_.end() ? nullptr : &*at->result;
}

std::optional<PendingReadback> PendingRing::remove(uint64_t frame_number) {
    return take_inflight(entries_, frame_number);
}

}  // namespace tandra::render
