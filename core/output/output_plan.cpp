#include "output/output_plan.h"

#include <fmt/format.h>

namespace tandra::output {

Result<OutputPlan> plan_recording_output(const RecordingSettings& settings,
                                         const RecordedCanvas& canvas, uint8_t canvas_code) {
    if (canvas_code != main_canvas && canvas_code != vertical_canvas) {
        return fail(fmt::format("there is no canvas {}", canvas_code));
    }
    OutputPlan plan;
    if (settings.encoder && !settings.encoder->empty()) {
        plan.encoder = settings.encoder;
    }
    const bool own_size = settings.width != 0 && settings.height != 0;
    plan.width = own_size ? settings.width : canvas.width;
    plan.height = own_size ? settings.height : canvas.height;
    const bool own_rate = settings.fps_num != 0 && settings.fps_den != 0;
    plan.fps_num = own_rate ? settings.fps_num : canvas.fps_num;
    plan.fps_den = own_rate ? settings.fps_den : canvas.fps_den;
    if (plan.width == 0 || plan.height == 0) {
        return fail("the recording has no picture size");
    }
    if (plan.fps_num == 0 || plan.fps_den == 0) {
        return fail("the recording has no frame rate");
    }
    plan.bitrate_kbps = settings.bitrate_kbps;
    plan.tracks = settings.tracks;
    return plan;
}

EncodeSettings plan_encode_settings(const OutputPlan& plan) {
    return {plan.encoder.value_or(""),
            plan.width,
            plan.height,
            plan.fps_num,
            plan.fps_den,
            plan.renditions};
}

}  // namespace tandra::output
