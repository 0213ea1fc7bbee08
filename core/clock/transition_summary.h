#pragma once
// What the renderer's transitions are doing, published after each program frame: the two
// animation signals, and the list of running transitions that the C interface and the remote
// control read, with the remote control woken when a transition starts or ends or the note
// changes (progress alone wakes nobody).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"

namespace tandra::clock {

// One running transition as the renderer lists it.
struct ListedTransition {
    std::string label;
    std::string kind;  // "cut", "fade", "fade_to_color", "slide", ... "layer_by_layer"
    Uuid first_id;
    Uuid second_id;
    Uuid third_id;
    double progress = 0;  // 0..1
    uint64_t length = 0;  // 0 when it has none
    friend bool operator==(const ListedTransition&, const ListedTransition&) = default;
};

struct TransitionSummary {
    std::vector<ListedTransition> running;  // in the renderer's order
    std::optional<std::string> note;
    friend bool operator==(const TransitionSummary&, const TransitionSummary&) = default;
};

// What the renderer says of its transitions after a frame.
struct TransitionListing {
    TransitionSummary summary;
    bool media_playing = false;  // timed material of a transition still plays
};

// For change detection only: each entry's first and third ids, and the note.
struct SummaryCompareForm {
    std::vector<std::pair<Uuid, Uuid>> pairs;
    std::optional<std::string> note;
    friend bool operator==(const SummaryCompareForm&, const SummaryCompareForm&) = default;
};

SummaryCompareForm summary_compare_form(const TransitionSummary& summary);

}  // namespace tandra::clock
