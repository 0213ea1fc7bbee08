#pragma once
// The record behind a `TandraRenderer` handle and the work of its entry points: the program
// clock's shared state and thread, the last-error text, the preview wants and the frame copies.
// The entry points of the C interface check nothing more and answer these codes as they are.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "clock/clock_shared.h"
#include "clock/clock_thread.h"
#include "clock/grid/tick_clock.h"
#include "clock/renderer/gpu_priority.h"
#include "clock/supervisor/render_watchdog.h"
#include "render/frame/source_pass/source_pass_state.h"

struct TandraRenderer {
    std::shared_ptr<tandra::clock::ClockShared> state;
    std::unique_ptr<tandra::clock::ProgramClockThread> clock_thread;
    // Looks at the clock while outputs are on air; it goes before the clock thread does.
    std::unique_ptr<tandra::RenderWatchdog> watchdog;
    std::string last_error;
    // Playback commands for the media sources the renderer plays (none: it plays no media).
    std::optional<tandra::Sender<tandra::render::AddressedMediaCommand>> media_commands;
    uint64_t main_copy_number = 0;
    uint64_t vertical_copy_number = 0;
};

namespace tandra {

// Starts the clock thread, which makes its renderer with `make`, and again with `make` when the
// renderer fails; touches no graphics card here. The clock thread asks the system for better
// scheduling through `scheduling` and tells `priority` of it, of the card it draws on and of
// each report period.
std::unique_ptr<TandraRenderer> make_renderer_handle(
    std::shared_ptr<clock::TickClock> time, clock::RendererMaker make,
    GpuPriorityControl& priority = gpu_priority_control(),
    std::shared_ptr<render::SchedulingCalls> scheduling = render::linux_scheduling_calls());

// The clock thread's hooks that keep `priority` informed.
clock::ClockThreadHooks gpu_priority_hooks(GpuPriorityControl& priority,
                                           std::shared_ptr<render::SchedulingCalls> scheduling);

// Stops the clock thread and waits for it, then lets the handle go.
void free_renderer_handle(std::unique_ptr<TandraRenderer> handle);

inline constexpr std::string_view bad_size_or_buffer = "bad size or buffer";

// -1 refused, 0 already presented at this size, 1 recorded, 2 no such picture, -3 failed for good.
// `feed` is the calling core's link; null stands for a null core handle.
int32_t renderer_want(TandraRenderer* handle, const std::shared_ptr<clock::ClockFeed>& feed,
                      int32_t target, uint32_t width, uint32_t height);

enum class CopyTarget : uint8_t { Main, Vertical, Studio };

// -1 refused, 0 copied, 1 not yet rendered at this size, 2 no such picture (vertical, studio),
// -3 failed for good (main).
int32_t frame_copy(TandraRenderer* handle, const std::shared_ptr<clock::ClockFeed>& feed,
                   CopyTarget target, uint32_t width, uint32_t height, uint8_t* buffer,
                   uint64_t buffer_len);

// 0 main, 1 vertical; 0 for anything else.
uint64_t frame_number(const TandraRenderer* handle, int32_t which);
uint64_t frame_copy_number(const TandraRenderer* handle, int32_t which);

void release_want(TandraRenderer* handle, clock::PreviewKey key);

}  // namespace tandra
