#pragma once
// The renderer's live records by source id, and what the program clock and the C interface ask
// of them.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/uuid.h"
#include "render/sources/live/live_record.h"

namespace tandra::render {

struct LiveIdHash {
    size_t operator()(const Uuid& id) const;
};
using LiveRecords = std::unordered_map<Uuid, LiveRecord, LiveIdHash>;

// A copy of the source's problem text; none without a record or a text.
std::optional<std::string> live_status_text(const LiveRecords& records, const Uuid& source);

// Whether a live source is still starting: it has no record yet, or one with neither a picture
// nor a status text.
bool live_source_starting(const LiveRecords& records, const Uuid& source);

struct CurrentFrameAnswer {
    CurrentFrame frame;  // new shared references to what the record holds
    uint64_t generation = 0;
};
std::optional<CurrentFrameAnswer> live_current_frame(const LiveRecords& records,
                                                     const Uuid& source);

}  // namespace tandra::render
