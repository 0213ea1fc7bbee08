#pragma once
// The pictures kept on the card within the picture budget. Every picture that no frame shows now
// or soon is a candidate for eviction, those read ahead for a random pick, masks or wipes
// included: nothing is kept or read outside the budget.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandra::render {

inline constexpr uint64_t unknown_picture_bytes = uint64_t{3840} * 2160 * 4;
inline constexpr int64_t on_air_protection_ms = 60000;

struct StillCandidate {
    std::string path;
    uint64_t bytes = 0;                  // logical width x height x 4, or the estimate
    std::optional<int64_t> last_on_air;  // frame time, Unix ms
};

struct Evictions {
    std::vector<std::string> paths;
    uint64_t kept_bytes = 0;  // of the candidates left
};

// Oldest first (never on air before any), ties by path; a picture on air less than 60 s ago is
// skipped; stops as soon as the rest fits.
Evictions choose_evictions(std::vector<StillCandidate> candidates, uint64_t budget,
                           int64_t frame_time_ms);

// What is left for background reads: budget - kept - in flight, at least 0.
uint64_t room_for_reads(uint64_t budget, uint64_t kept_bytes, uint64_t in_flight_bytes);

// Pictures on air before first (most recent first), then the larger first, ties by path; each
// taken while it fits in what is left of the room.
std::vector<std::string> choose_budgeted_reads(std::vector<StillCandidate> candidates,
                                               uint64_t room);

// The files of a random-pick source read ahead: the one picked and the next `ahead` after it in
// the list (round the end), each once.
std::vector<std::string> random_pick_prefetch(const std::vector<std::string>& files,
                                              size_t picked, size_t ahead = 3);

}  // namespace tandra::render
