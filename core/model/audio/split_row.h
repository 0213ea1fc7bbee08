#pragma once
// A split row ("tandra.split_row"): a mixer row playing one output of a splitting audio filter
// on its owner source. Its settings say which filter and output, and which of the filter's
// switches turns the row on.

#include <optional>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/records/sources/source.h"

namespace tandra {

struct SplitRowSettings {
    std::string output;  // which output of the filter; empty when unset
    std::string when;    // the filter's bool setting that switches the row on; empty: always on
    Uuid owner;          // the source carrying the filter
    Uuid filter;
    friend bool operator==(const SplitRowSettings&, const SplitRowSettings&) = default;
};

// None for another type, a row without an owner, or a "filter" that is not an id.
std::optional<SplitRowSettings> split_row_settings(const Source& source);

// The row plays: its filter is still on the owner and enabled, and "when" is empty or names a
// bool setting of the filter that is true.
bool split_row_live(const SplitRowSettings& settings, const ModelState& state);

}  // namespace tandra
