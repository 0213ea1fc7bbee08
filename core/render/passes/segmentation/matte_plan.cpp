#include "render/passes/segmentation/matte_plan.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tandra::render {

namespace {

// 0 to 1; NaN as 0, so no setting can put a NaN into a matte.
float in_unit(float v) {
    return v >= 0 ? std::min(v, 1.0f) : 0.0f;
}

// A box side: a negative or NaN extent counts as 0.
float extent(float from, float to) {
    const float d = to - from;
    return d > 0 ? d : 0.0f;
}

uint32_t cells_of(uint32_t n, uint32_t per_group) {
    return n / per_group + (n % per_group != 0 ? 1 : 0);
}

}  // namespace

std::array<uint32_t, 20> initial_matte_state_words() {
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    constexpr uint32_t none = 0xFFFFFFFF;
    return {0, 0, one, one, none, none, 0, 0, 0, 0, 0, 0, none, none, 0, 0, 0, 0, 0, 0};
}

MatteRunPlan plan_matte_run(MatteCourse& course, const MatteSettings& settings,
                            SegmentationSize picture) {
    const float bw = extent(course.box[0], course.box[2]);
    const float bh = extent(course.box[1], course.box[3]);
    MatteRunPlan plan;
    if (course.runs > 0 && bw * bh <= 0.7f && bw > 0 && bh > 0) {
        const float wide = bw * static_cast<float>(picture.width);
        const float high = bh * static_cast<float>(picture.height);
        plan.box = wide >= 1.3888888f * high ? MatteBoxNetwork::wide : MatteBoxNetwork::square;
        ++course.probe_counter;
        if (settings.probe_every > 0 && course.probe_counter >= settings.probe_every) {
            plan.probe = true;
            course.probe_counter = 0;
        }
        plan.flags = matte_has_prev | matte_crop_ran | (plan.probe ? matte_probe_ran : 0);
    } else {
        course.probe_counter = 0;
        plan.probe = true;
        plan.flags = matte_probe_ran | (course.runs > 0 ? matte_has_prev : 0);
    }
    plan.flags |=
        (settings.temporal ? matte_temporal : 0) | (settings.show_outside ? matte_show_outside : 0);
    return plan;
}

MatteParams matte_params(const MatteSettings& s, SegmentationSize work, SegmentationSize picture,
                         uint32_t flags, float min_side, uint32_t alpha) {
    MatteParams p;
    p.work[0] = work.width;
    p.work[1] = work.height;
    // The box is worked out in picture pixels; a side of 0 counts as 1 so it never divides by 0.
    p.pic[0] = std::max(picture.width, 1u);
    p.pic[1] = std::max(picture.height, 1u);
    p.flags = flags;
    p.radius = std::clamp(s.radius, 1u, 8u);
    p.eps = s.eps > 0.000001f ? s.eps : 0.000001f;
    p.ema_base = in_unit(s.ema_base);
    p.motion = s.motion >= 0.0001f ? s.motion : 0.0001f;
    p.margin = s.margin >= 0 ? s.margin : 0.0f;
    p.shrink = in_unit(s.shrink);
    p.min_side = min_side;
    p.alpha = std::min(alpha, 2u);
    p.trust = in_unit(s.trust);
    return p;
}

bool take_read_back_box(std::span<const float, 4> read, MatteBox& box) {
    for (const float v : read) {
        if (!std::isfinite(v) || v < -0.01f || v > 1.01f) {
            return false;
        }
    }
    if (!(read[0] < read[2] && read[1] < read[3])) {
        return false;
    }
    std::copy(read.begin(), read.end(), box.begin());
    return true;
}

void end_matte_run(MatteCourse& course) {
    course.plane = 1 - course.plane;
    ++course.runs;
}

std::vector<MatteDispatch> matte_dispatches(SegmentationSize work, bool track, bool guided) {
    const uint32_t x8 = cells_of(work.width, 8);
    const uint32_t y8 = cells_of(work.height, 8);
    std::vector<MatteDispatch> out = {{MattePass::fuse, x8, y8}};
    if (track) {
        out.push_back({MattePass::stats, cells_of(work.width, 16), cells_of(work.height, 16)});
        out.push_back({MattePass::roi, 1, 1});
    }
    if (guided) {
        out.push_back({MattePass::coef_a, x8, y8});
        out.push_back({MattePass::coef_b, x8, y8});
    }
    return out;
}

}  // namespace tandra::render
