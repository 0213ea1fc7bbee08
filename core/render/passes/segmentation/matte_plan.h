#pragma once
// What one run of the person matte does (its work grid is `matte_size`), decided on the CPU before
// anything is recorded: the work grid of a matte, the parameter block its passes read, whether the
// network looks at the whole picture or at the box around the person (and which network then
// serves), when the probe runs, which read-back box is believed, and the dispatches of the matte
// passes. Pure: no GPU.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "render/passes/layer_filters/background_removal_plan.h"

namespace tandra::render {

// Bits of `MatteParams::flags`.
inline constexpr uint32_t matte_temporal = 1;       // blend with the previous run's matte
inline constexpr uint32_t matte_has_prev = 2;       // a previous run exists
inline constexpr uint32_t matte_crop_ran = 4;       // a box network ran in this run
inline constexpr uint32_t matte_probe_ran = 8;      // the whole-picture network ran in this run
inline constexpr uint32_t matte_show_outside = 16;  // outside the box, show what the probe found

// How the matte of one run is made; the renderer's values are the defaults.
struct MatteSettings {
    float ema_base = 0.25f;    // least weight of the new mask in the blend over time
    float trust = 1;           // weight given to a confident new mask
    float motion = 0.03f;      // colour change at which a cell starts to count as moving
    uint32_t radius = 3;       // guided-filter window radius
    float eps = 0.002f;        // guided-filter regulariser
    float margin = 0.12f;      // padding of the box, as a fraction of its size
    float shrink = 0.3f;       // fraction of the way a box edge moves inward per run
    uint32_t probe_every = 8;  // while in box mode, the probe runs every this many runs; 0 never
    bool temporal = true;
    bool track = true;  // follow the person with the box
    bool guided = true;
    bool show_outside = false;
};

// The passes' uniform block.
struct MatteParams {
    uint32_t work[2] = {0, 0};
    uint32_t pic[2] = {0, 0};
    uint32_t flags = 0;
    uint32_t radius = 1;
    float eps = 0;
    float ema_base = 0;
    float motion = 0;
    float margin = 0;
    float shrink = 0;
    float min_side = 0;
    uint32_t alpha = 0;
    float trust = 0;
    uint32_t reserved[2] = {0, 0};
};
static_assert(sizeof(MatteParams) == 64);

// x0, y0, x1, y1 as fractions of the picture.
using MatteBox = std::array<float, 4>;
inline constexpr MatteBox whole_matte_box{0, 0, 1, 1};

// The state buffer's 80 bytes as a new matte starts: the box the whole picture, every counter
// at its start.
std::array<uint32_t, 20> initial_matte_state_words();

// The CPU's side of a matte between runs.
struct MatteCourse {
    MatteBox box = whole_matte_box;  // lags the card's box by at least one run
    uint32_t plane = 0;              // the plane written last
    uint64_t runs = 0;
    uint32_t probe_counter = 0;
};

enum class MatteBoxNetwork : uint8_t { none, square, wide };

struct MatteRunPlan {
    MatteBoxNetwork box = MatteBoxNetwork::none;  // none: the whole picture only
    bool probe = false;
    uint32_t flags = 0;
};

// Box mode while the CPU's box covers at most 0.7 of a picture that has been seen before; the
// wide network serves a box at least 1.3888888 times as wide as high in pixels. Counts the probe.
MatteRunPlan plan_matte_run(MatteCourse& course, const MatteSettings& settings,
                            SegmentationSize picture);

// The run's block: settings kept in their ranges (radius 1 to 8, eps above 0.000001, ...).
MatteParams matte_params(const MatteSettings& settings, SegmentationSize work,
                         SegmentationSize picture, uint32_t flags, float min_side, uint32_t alpha);

// A box read back from the card becomes the CPU's box only when finite, within -0.01 to 1.01
// and neither empty nor reversed.
bool take_read_back_box(std::span<const float, 4> read, MatteBox& box);

// The plane just written becomes the previous one of the next run.
void end_matte_run(MatteCourse& course);

enum class MattePass : uint8_t { fuse, stats, roi, coef_a, coef_b };

struct MatteDispatch {
    MattePass pass = MattePass::fuse;
    uint32_t x = 1;
    uint32_t y = 1;
    friend bool operator==(const MatteDispatch&, const MatteDispatch&) = default;
};

// The matte passes of a run in order: fuse; stats and roi when tracking; the two guided-filter
// passes when guided.
std::vector<MatteDispatch> matte_dispatches(SegmentationSize work, bool track, bool guided);

}  // namespace tandra::render
