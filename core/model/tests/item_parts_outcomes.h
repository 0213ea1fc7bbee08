#pragma once
// What a JSON text reads as where the parts of a scene item are read: straight from a collection
// document (a framing's crop, a motion's easing) and from the buffered body of a tagged value (a
// transform inside a placement, an easing inside a transition's settings).

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "tests/model_record_outcome.h"
#include "tests/property_outcomes.h"

namespace tandra::item_parts {

struct Case {
    std::string input;
    std::string value;          // read from the document
    std::string buffered = {};  // read from a buffered body; empty: as from the document
};

template <typename T>
void expect_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(testing::value_outcome<T>(c.input), c.value);
        EXPECT_EQ(property_outcomes::from_buffered<T>(c.input),
                  c.buffered.empty() ? c.value : c.buffered);
    }
}

// The document a record is written as, printed compactly: members in byte order.
template <typename T>
std::string document_text(const T& v) {
    return property_outcomes::document_text(v);
}

}  // namespace tandra::item_parts
