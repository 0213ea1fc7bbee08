#pragma once
// The extra picture outputs a plug-in filter declares in its property schema. Read leniently: a
// declaration never fails, it only loses what it cannot read.

#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra {

// One declared output: "key" names it within the filter, "label" is shown to the user; "when"
// and "live_only" are read here and interpreted by the split-output handling. A member that is
// missing or of another type keeps its default (empty text, false).
struct DeclaredFilterOutput {
    std::string key;
    std::string label;
    std::string when;
    bool live_only = false;

    friend bool operator==(const DeclaredFilterOutput&, const DeclaredFilterOutput&) = default;
};

// One declaration per element, in order; an element that is not an object gives the defaults.
std::vector<DeclaredFilterOutput> filter_output_list(const json::Array& elements);

// The outputs that the plug-in catalogue declares for a source type: the object of the
// catalogue's "sources" array whose "id" is the type id, when its "filter" member is true, read
// from its "schema" then "outputs" array. Anything else (no such type, not a filter, no array
// there, a catalogue of another shape) declares none.
std::vector<DeclaredFilterOutput> declared_filter_outputs(const json::Value& catalogue,
                                                          std::string_view type_id);

}  // namespace tandra
