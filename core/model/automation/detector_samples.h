#pragma once
// How many samples in a row a detector's steadiness word asks for before a watched source counts
// as seen or as gone: "snappy" 2 and 3, "steady" 5 and 10, any other word 3 and 5 (the word is
// compared exactly).

#include <cstdint>
#include <string_view>

namespace tandra {

struct SteadySamples {
    uint32_t enter = 3;
    uint32_t exit = 5;
};

SteadySamples steadiness_samples(std::string_view steadiness);

}  // namespace tandra
