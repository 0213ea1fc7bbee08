#pragma once
// The samples of the pictures ambient effects follow: the grid read back from the card turned
// into samples, each node's last samples and a smoothed measure of how much its picture moves,
// when a node is due for sampling again, and the scene grids whose read-back waits for the
// frame's commands to be submitted.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "render/common/colours/ambient_colours.h"

namespace tandra::render {

struct AmbientNodes {
    std::vector<Uuid> deferred;           // read-backs to ask for on the next frame, each once
    std::map<Uuid, uint64_t> sampled_at;  // frame time, ms
    std::map<Uuid, std::optional<std::vector<AmbientSample>>> last_samples;
    std::map<Uuid, float> motion;
};

// Up to 64 samples from a mapped grid (8 rows of 256 bytes, 8 cells of red, green, blue sRGB
// encoded and alpha linear), in row order; cells past the end of `mapped` are left out.
std::vector<AmbientSample> grid_samples(std::span<const uint8_t> mapped);

// Not due while its grid is busy (a read-back asked for, ready or failed and not yet taken) or
// its read-back is deferred; else due when never sampled, after more than 199 ms, or when the
// clock went back.
bool node_sampling_due(const AmbientNodes& nodes, const Uuid& node, uint64_t now_ms,
                       bool grid_busy);

void mark_sampled(AmbientNodes& nodes, const Uuid& node, uint64_t now_ms);
void defer_readback(AmbientNodes& nodes, const Uuid& node);
// The deferred nodes, leaving none.
std::vector<Uuid> take_deferred_readbacks(AmbientNodes& nodes);

// The node's new samples, or none when it had no picture: the motion moves 35 % of the way to
// the change from the last samples, decays by 0.65 without samples, and stays as it was for a
// first grid after none.
void store_grid_samples(AmbientNodes& nodes, const Uuid& node,
                        std::optional<std::vector<AmbientSample>> samples);

}  // namespace tandra::render
