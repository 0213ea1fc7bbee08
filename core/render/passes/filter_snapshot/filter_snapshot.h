#pragma once
// The filter chain snapshot: the filters of a node as compact JSON, written in one pass into the
// caller's buffer. It is only ever compared: equal filters give equal bytes, and a change to any
// field written changes the text (every number that is not finite reads null). Maps are written in
// ascending key byte order, "unknown" and "fades" only when they hold something, and every value
// as {"t": kind, "v": value}; a colour's components keep their 32-bit shortest form.

#include <functional>
#include <span>
#include <string>

#include "model/records/sources/filter.h"

namespace tandra::render {

// A JSON array being written: its buffer, and whether an element is in it yet.
struct OpenJsonArray {
    std::string& buffer;
    bool has_element = false;
};

// Appends each filter as one element of the array, "," before all but the array's first.
void write_filter_chain_json(std::span<const std::reference_wrapper<const Filter>> filters,
                             OpenJsonArray& array);

// "[", the filters, "]": "[]" for none.
std::string filter_chain_json(std::span<const std::reference_wrapper<const Filter>> filters);

}  // namespace tandra::render
