#include "output/control/encoder_admission.h"

#include <algorithm>
#include <vector>

#include "output/encoder_budget.h"
#include "output/encoder_choice/h264_probe.h"

namespace tandra::output {
namespace {

// A plan that names no encoder yet is weighed as the software encoder it falls back to.
constexpr std::string_view unnamed_plan_encoder = "x264";

void add_output_loads(std::vector<EncodeLoad>& loads, const EncodingOutput& output) {
    add_encode_loads(loads, encoder_kind(output.status().encoder), output.settings());
}

void add_slot_loads(std::vector<EncodeLoad>& loads, const clock::SlotOutput& slot) {
    if (slot.output) {
        add_output_loads(loads, *slot.output);
    }
    for (const auto& further : slot.further) {
        if (further) {
            add_output_loads(loads, *further);
        }
    }
}

// Every output slot and shared group answers a broken lock as "group" here: the budget's
// question is the same whichever one it is.
template <typename Slot, typename Read>
void read_slot_as_group(Slot& slot, Read read) {
    try {
        auto guard = slot.strict();
        read(*guard);
    } catch (const BrokenLock&) {
        throw BrokenLock("group: a thread failed while holding this lock");
    }
}

std::vector<EncodeLoad> running_encode_loads(clock::ClockShared& shared) {
    std::vector<EncodeLoad> loads;
    for (clock::CanvasOutputSlots& canvas : shared.output_slots.canvases) {
        read_slot_as_group(canvas.recording, [&](const clock::RecordingSlotContent& content) {
            if (content.output) {
                add_slot_loads(loads, *content.output);
            }
        });
        for (clock::OutputSlot* slot : {&canvas.live_group, &canvas.replay_group}) {
            read_slot_as_group(*slot, [&](const std::optional<clock::SlotOutput>& content) {
                if (content) {
                    add_slot_loads(loads, *content);
                }
            });
        }
    }
    for (uint8_t canvas : {main_canvas, vertical_canvas}) {
        for (const auto& group : canvas_destination_groups(shared, canvas)) {
            read_slot_as_group(*group, [&](const auto& outputs) {
                for (const auto& output : outputs) {
                    if (output) {
                        add_output_loads(loads, *output);
                    }
                }
            });
        }
    }
    return loads;
}

EncoderKind plan_kind(const OutputPlan& plan) {
    return encoder_kind(plan.encoder.value_or(std::string(unnamed_plan_encoder)));
}

}  // namespace

Result<OutputPlan> prepare_recording_encoder(const RecordingSettings& settings,
                                             const RecordedCanvas& canvas, uint8_t canvas_code,
                                             const H264Probe& probe) {
    OutputPlan plan = TRY(plan_recording_output(settings, canvas, canvas_code));
    if (plan.encoder) {
        return plan;
    }
    Result<std::string> opened =
        probe ? probe(plan.width, plan.height, plan.fps_num, plan.fps_den)
              : probe_h264_encoders(plan.width, plan.height, plan.fps_num, plan.fps_den, false);
    if (!opened) {
        return fail("couldn't start the encoder: " + opened.error().message);
    }
    plan.encoder = std::move(*opened);
    return plan;
}

std::vector<std::shared_ptr<clock::SharedOutputGroup>> canvas_destination_groups(
    clock::ClockShared& shared, uint8_t canvas) {
    std::vector<std::shared_ptr<clock::SharedOutputGroup>> groups;
    auto more = shared.output_slots.more.strict();
    for (const clock::MoreDestination& destination : *more) {
        if (destination.canvas == canvas && destination.group &&
            std::ranges::find(groups, destination.group) == groups.end()) {
            groups.push_back(destination.group);
        }
    }
    return groups;
}

std::optional<std::string> check_encoder_budget(clock::ClockShared& shared,
                                                std::span<const OutputPlan> plans,
                                                const CpuSampler& sampler) {
    std::vector<EncodeLoad> loads = running_encode_loads(shared);
    for (const OutputPlan& plan : plans) {
        add_encode_loads(loads, plan_kind(plan), plan_encode_settings(plan));
    }
    const float busy = cpu_busy_percent(sampler);
    for (const OutputPlan& plan : plans) {
        const EncoderKind kind = plan_kind(plan);
        const std::vector<FrameLoad> of_kind = loads_of_kind(loads, kind);
        if (auto refusal =
                encoder_budget_test(of_kind, busy, kind, concurrent_encode_limit(kind))) {
            return refusal;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::output
