#pragma once
// Work for the renderer from other threads. The renderer's device belongs to the clock thread (a
// device used from another thread is lost), so a picture the front end asks for is drawn there,
// between two ticks, and handed back.

#include <chrono>
#include <functional>
#include <string_view>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "clock/program_source.h"

namespace tandra::clock {

// The answer of a job posted while no renderer is in the slot.
inline constexpr std::string_view gpu_still_starting = "the GPU is still starting";

// Runs on the clock thread with the renderer slot held.
using RendererJob = std::function<Result<DrawnFrame>(ProgramRenderer& renderer)>;

// Whether a job posted now may be answered, asked without waiting: false only while the slot is
// free and empty (while the renderer is being made the clock runs no jobs). The clock holds the
// slot through its tick; a held slot counts as a renderer at work.
bool renderer_may_answer(ClockShared& shared);

// Posts the job and waits for its answer: "the GPU is still starting" without a renderer, "the
// renderer did not answer" when the clock thread does not run it within `patience`.
Result<DrawnFrame> draw_on_clock_thread(ClockShared& shared, RendererJob job,
                                        std::chrono::milliseconds patience);

// The clock thread's side: runs every posted job, oldest first.
void run_renderer_jobs(ClockShared& shared);

}  // namespace tandra::clock
