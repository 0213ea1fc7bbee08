#pragma once
// The NDI senders seen on the network as the source picker lists them, and the names of the
// sound tracks the NDI output announces.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answers/parsed/ndi_output_settings.h"
#include "json/value.h"

namespace tandra {

// A sender as discovery reports it: its full name (normally the machine's name followed by the
// source's name in parentheses) and its address.
struct NdiSenderSighting {
    std::string name;
    std::string url;
};

// The machine and source parts of a sender's name. "STUDIO-PC (Camera 1)" gives "STUDIO-PC" and
// "Camera 1"; a name without a first " (" and a final ")" has no machine part and is all label.
struct NdiNameParts {
    std::string machine;
    std::string label;

    friend bool operator==(const NdiNameParts&, const NdiNameParts&) = default;
};

NdiNameParts split_ndi_source_name(std::string_view name);

// Appends one {"label","machine","name","url"} object per sender, in the order given.
void ndi_source_entries(std::span<const NdiSenderSighting> senders, json::Array& out);

// Discovery: the senders seen within the wait, or none when this system cannot look for them.
using NdiSenderFinder =
    std::function<std::optional<std::vector<NdiSenderSighting>>(std::chrono::milliseconds wait)>;

// The longest the picker may wait for senders to answer.
inline constexpr std::chrono::milliseconds ndi_source_wait_limit{5000};

// The picker's list: the finder asked with the wait cut to the limit, its senders' entries, or
// an empty array when discovery is not available (no finder, or a finder that answers none).
json::Value ndi_source_list(uint32_t wait_ms, const NdiSenderFinder& finder);

// Track n is "Track n", the first one "Track 1 (stream)", for the numbers from first to last
// inclusive; an empty range (last before first) names none.
std::vector<std::string> ndi_track_names(uint32_t first, uint32_t last);

// The tracks the NDI output announces for its sound setting: tracks 1 to 6 for the six mixer
// tracks, track 1 alone for the program mix.
std::vector<std::string> ndi_output_track_names(NdiAudio audio);

}  // namespace tandra
