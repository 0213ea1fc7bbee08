#pragma once
// A live source whose filters key on an automatically found colour has its pictures analysed at
// most once a second, however many frames arrive: the analysis scans every pixel.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/records/sources/filter.h"
#include "render/passes/border_key/border_key.h"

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

// A frame's pixels as rows of width x 4 bytes in red, green, blue, alpha order; none when it has
// none to give. Asked for only when an analysis is due, as making them may mean converting the
// whole frame.
using KeyPixels = std::function<std::shared_ptr<const std::vector<uint8_t>>()>;

// Analyses the frame's pixels when the filters want a key and the last analysis is a second old
// or more; true when it did.
bool sample_auto_key(AutoKeySample& sample, const std::vector<Filter>& filters,
                     const KeyPixels& pixels, uint32_t width, uint32_t height,
                     std::chrono::steady_clock::time_point now,
                     KeyedFilters kinds = KeyedFilters::memory_uploads);

}  // namespace tandra::render
