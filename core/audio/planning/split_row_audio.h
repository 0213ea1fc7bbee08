#pragma once
// Where a split row's sound comes from: one output of the splitting filter on its owner source,
// the owner's stem of that output's number.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "audio/engine/input_plan.h"
#include "model/records/sources/filter.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"

namespace tandra {

// The number (from 1) of the output `output` names among those the filter declares; none when
// it declares no such output or its declaration is not known.
using SplitOutputNumber = std::function<std::optional<uint32_t>(
    const Source& owner, const Filter& filter, std::string_view output)>;

struct SplitRowContext {
    const ModelState& state;
    SplitOutputNumber output_number;  // empty: no declaration is known
};

// The row's input: its owner's stem of the output's number. None for another type, a row whose
// settings cannot be read, whose filter is gone, off or switched off by its "when" setting, or
// whose output has no number.
std::optional<audio::input_kind::SplitRow> split_row_audio(const SplitRowContext& context,
                                                           const Source& source);

}  // namespace tandra
