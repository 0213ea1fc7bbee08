#pragma once
// Cases for records that are read in all three settings: from JSON text (a command line), from a
// parsed document (the collection file) and from the buffered body of a tagged value (an edit
// command that carries the record).

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/property_outcomes.h"

namespace tandra::read_everywhere {

// `outcome` is "ok " and the compact text written back, or the message; the text read's message
// is compared without its position. An empty `buffered` or `text` is `outcome`.
struct Case {
    std::string input;
    std::string outcome;
    std::string buffered = {};
    std::string text = {};
};

template <typename T>
void expect_cases(std::span<const Case> cases) {
    using namespace property_outcomes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(from_value<T>(c.input), c.outcome);
        EXPECT_EQ(without_position(from_text<T>(c.input)), c.text.empty() ? c.outcome : c.text);
        EXPECT_EQ(from_buffered<T>(c.input), c.buffered.empty() ? c.outcome : c.buffered);
    }
}

}  // namespace tandra::read_everywhere
