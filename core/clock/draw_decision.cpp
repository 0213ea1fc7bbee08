#include "clock/draw_decision.h"

#include <algorithm>

namespace tandra::clock {

namespace {

bool even(FrameSize s) { return s.width % 2 == 0 && s.height % 2 == 0; }

}  // namespace

FrameSize preview_want(FrameSize wanted, bool preview_hidden, bool ndi_sender_or_watch) {
    if (!preview_hidden) {
        return wanted;
    }
    return ndi_sender_or_watch ? FrameSize{16, 9} : FrameSize{0, 0};
}

PreviewNeed preview_need(FrameSize want, const PreviewAsks& asks, bool previews_reduced,
                         uint64_t frame_no) {
    if (want.width == 0 || want.height == 0) {
        return PreviewNeed::no_want;
    }
    // At the 60 Hz default a reduced preview gets ten pictures a second.
    const bool skip_checks = previews_reduced && frame_no % 6 != 0;
    if (!skip_checks && (asks.holds_other_picture || asks.animating)) {
        return PreviewNeed::draw;
    }
    return asks.automations_watch ? PreviewNeed::draw : PreviewNeed::idle;
}

DrawDecision decide_main_draw(const DrawInputs& in) {
    DrawDecision out;
    out.output_needs = !in.output_sizes.empty() || in.vcam || in.ndi_program;
    out.preview_needed = in.preview == PreviewNeed::draw;
    out.draw = in.interacting || out.output_needs || in.projector_needs || out.preview_needed ||
               in.interacted_recently;
    const bool wants = in.want.width != 0 && in.want.height != 0;
    const FrameSize canvas =
        in.canvas.width != 0 && in.canvas.height != 0 ? in.canvas : in.want;
    if (in.output_sizes.empty() && !in.vcam) {
        if (in.ndi_program) {
            out.size = *in.ndi_program;
        } else if (wants && !in.projector_needs) {
            out.size = in.want;
        } else {
            out.size = canvas;
        }
    } else {
        out.size = !in.output_sizes.empty() ? in.output_sizes.front() : *in.vcam;
    }
    return out;
}

Renditions choose_renditions(FrameSize drawing, bool output_sizes_due,
                             std::optional<FrameSize> ndi_program,
                             const std::vector<TextureRequest>& requests) {
    Renditions out;
    if (!even(drawing)) {
        return out;
    }
    const bool ndi_at_size = ndi_program && *ndi_program == drawing;
    if (!output_sizes_due) {
        out.full_frame = ndi_at_size;
        return out;
    }
    out.full_frame = ndi_at_size || requests.empty();
    std::vector<FrameSize> gathered;
    for (const TextureRequest& request : requests) {
        if (request.mode != 2 || request.sizes.empty() || request.sizes.front() != drawing) {
            out.full_frame = true;
        }
        for (size_t i = 1; i < request.sizes.size(); ++i) {
            if (std::ranges::find(gathered, request.sizes[i]) == gathered.end()) {
                gathered.push_back(request.sizes[i]);
            }
        }
    }
    for (const FrameSize size : gathered) {
        if (out.sizes.size() == max_renditions) {
            break;
        }
        if (size.width == 0 || size.height == 0 || !even(size) ||
            std::ranges::find(out.sizes, size) != out.sizes.end()) {
            continue;
        }
        out.sizes.push_back(size);
    }
    if (gathered.size() > max_renditions) {
        out.full_frame = true;
    }
    return out;
}

}  // namespace tandra::clock
