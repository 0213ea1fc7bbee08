#pragma once
// When an output really began: the moment its first picture went out (written to its file or
// sent to its server), which can come long after its start was asked for on a machine too busy
// to hand over pictures or behind a link that takes nothing yet.

#include <chrono>
#include <cstdint>
#include <optional>

#include "json/value.h"

namespace tandra::live {

struct FirstPicture {
    uint64_t unix_ms = 0;   // when, in milliseconds of Unix time
    uint64_t after_ms = 0;  // how long after the start was asked for
};

// None until the first picture went out (`at`); a picture before the ask counts as at once.
std::optional<FirstPicture> first_picture(
    const std::optional<std::chrono::steady_clock::time_point>& at,
    std::chrono::steady_clock::time_point asked);

// "first_picture_ms" and "first_picture_after_ms" of a status, null until the first picture.
void put_first_picture(json::Object& status, const std::optional<FirstPicture>& first);

}  // namespace tandra::live
