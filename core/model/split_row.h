#pragma once
// A split-row source plays one output of a filter of the source it belongs to (its owner), for
// example one speaker picked out of a mixed recording; a bool setting of that filter may switch
// the row on and off.

#include <optional>
#include <string>

#include "base/base.h"
#include "model/model_state.h"
#include "model/source.h"

namespace tandra {

struct SplitRowSettings {
    std::string output;  // which output of the filter the row plays; empty when missing
    std::string when;    // the filter's bool setting that switches the row on; empty: always on
    Uuid owner;          // the source that carries the splitting filter
    Uuid filter;
    friend bool operator==(const SplitRowSettings&, const SplitRowSettings&) = default;
};

// None unless the source is a "tandra.split_row" with an owner and a "filter" text that is an id.
std::optional<SplitRowSettings> split_row_settings(const Source& source);

// The owner's filter exists and is enabled, and "when" is empty or names a bool setting of the
// filter that is true.
bool split_row_live(const SplitRowSettings& settings, const ModelState& state);

}  // namespace tandra
