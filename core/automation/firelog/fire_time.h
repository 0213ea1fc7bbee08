#pragma once
// The time texts of a fire record: the stem of its id and snapshot names, and its "at" text, in
// the system's time zone.

#include <cstdint>
#include <string>

namespace tandra::firelog {

struct FireTimeTexts {
    std::string stem;  // "20250307-090502-045"; the milliseconds in decimal out of range
    std::string at;    // "2025-03-07T09:05:02.045+01:00"; empty out of range
};

FireTimeTexts fire_time_texts(int64_t at_ms);

// The record's id: the stem, "-", the fire's number padded to at least four digits.
std::string fire_id(const std::string& stem, uint64_t number);

}  // namespace tandra::firelog
