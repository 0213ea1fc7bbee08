#pragma once
// Before new recording or replay outputs start: the encoder each one uses, and whether the
// encoders can take them on top of every encode already running.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "output/cpu_busy.h"
#include "output/output_plan.h"

namespace tandra::output {

// The name of the first H.264 encoder that opens at a size and rate, or why none did.
using H264Probe = std::function<Result<std::string>(uint32_t width, uint32_t height,
                                                    uint32_t fps_num, uint32_t fps_den)>;

// The plan of one output; when its settings name no encoder, the first that opens is put in.
// Without a probe the encoder choice's own probe of the current card choice is asked.
Result<OutputPlan> prepare_recording_encoder(const RecordingSettings& settings,
                                             const RecordedCanvas& canvas, uint8_t canvas_code,
                                             const H264Probe& probe = {});

// The distinct shared encode groups of the further destinations bound to a canvas, in list
// order, read under "more".
std::vector<std::shared_ptr<clock::SharedOutputGroup>> canvas_destination_groups(
    clock::ClockShared& shared, uint8_t canvas);

// None when every plan fits beside the running encodes, else the first refusal. Holds one slot or
// group lock at a time and none while it samples the processor (about 120 ms).
std::optional<std::string> check_encoder_budget(clock::ClockShared& shared,
                                                std::span<const OutputPlan> plans,
                                                const CpuSampler& sampler = system_cpu_sampler());

}  // namespace tandra::output
