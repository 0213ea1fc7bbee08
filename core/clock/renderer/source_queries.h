#pragma once
// The preview's questions about the sources the clock drew: each copies one recorded fact out
// under the "info" lock and answers with the C interface's codes (1 recorded, 0 not, -1 a bad
// argument).

#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "clock/clock_shared.h"

namespace tandra {

// The id of a C text argument in any standard spelling; none for null, non-UTF-8 or no id.
std::optional<Uuid> source_id_argument(const char* text);

// 1 and both written when a size is recorded and both pointers are given; 0 otherwise.
int32_t source_size_answer(clock::ClockShared& shared, const Uuid& id, uint32_t* width,
                           uint32_t* height);

enum class SourceTextFact : uint8_t { message, following, note };
std::optional<std::string> source_text_answer(clock::ClockShared& shared, const Uuid& id,
                                              SourceTextFact fact);

// 1 and the four figures copied when recorded, else 0.
int32_t source_colour_answer(clock::ClockShared& shared, const Uuid& id, float* out);

// The node's ambient flag (0 or 1) with its four figures copied, or 0 with `out` untouched.
int32_t ambient_colour_answer(clock::ClockShared& shared, const Uuid& node, float* out);

// The node's aurora flag with the first `capacity` colours copied and their whole number in
// `count`; 0 and a count of 0 without an entry.
int32_t aurora_colours_answer(clock::ClockShared& shared, const Uuid& node, float* out,
                              uint32_t capacity, int32_t* count);

}  // namespace tandra
