#pragma once
// A live source whose filters key on an automatically found colour has its pictures analysed at
// most once a second, however many frames arrive: the analysis scans every pixel.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/records/filter.h"
#include "render/border_key/border_key.h"

namespace tandra::render {

inline constexpr std::chrono::seconds auto_key_every{1};

// What a live source keeps of its automatic key.
struct AutoKeySample {
    std::optional<std::chrono::steady_clock::time_point> at;
    std::optional<AutoKey> key;
};

// Which filter kinds can key on "auto": memory uploads look at the filters that read a source's
// key, video frames and captures at every kind with a pass of its own.
enum class KeyedFilters : uint8_t { memory_uploads, with_a_pass };

// Some enabled filter of those kinds keys on "auto" (two such filters still make one analysis).
bool wants_auto_key(const std::vector<Filter>& filters,
                    KeyedFilters kinds = KeyedFilters::memory_uploads);

// Analyses the pixels when the filters want a key and the last analysis is a second old or more;
// true when it did.
bool sample_auto_key(AutoKeySample& sample, const std::vector<Filter>& filters,
                     std::span<const uint8_t> pixels, uint32_t width, uint32_t height, bool bgra,
                     std::chrono::steady_clock::time_point now,
                     KeyedFilters kinds = KeyedFilters::memory_uploads);

}  // namespace tandra::render
