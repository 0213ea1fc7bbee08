#pragma once
// Making a renderer again after a lost or hung device asks the driver for a new device, and a
// driver whose card has not come back can keep that call for a long time. So the making runs on a
// thread of its own, "tandra-render-make", and the rebuild waits for it at most its limit. A
// renderer that arrives after the rebuild stopped waiting never reaches the clock: it is noted and
// let go on the making thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "clock/clock_thread.h"
#include "gpu/thread_context.h"

namespace tandra {

struct RendererMaking {
    clock::RendererMaker make;
    std::chrono::milliseconds limit{20'000};
    // Hears the line about a renderer made too late (standard error when unset).
    std::function<void(std::string_view line)> late_note;
    // The new device's context leaves the making thread once the renderer is made, and the thread
    // that asked takes it before drawing.
    std::function<gpu::ThreadContext()> hand_over = gpu::let_go_of_thread_context;
    std::function<bool(const gpu::ThreadContext&)> take_over = gpu::take_thread_context;
};

// The renderer made within the limit, or the rebuild's text for why there is none: the making's
// own failure, "making it panicked: ...", "couldn't start making it (...)", "making it ended
// without an answer" or "the graphics driver didn't give a new device within N s (the card hasn't
// come back yet)".
Result<std::unique_ptr<clock::ProgramRenderer>> make_renderer_in_time(RendererMaking making);

// Waits at most `limit` for makings still running (a driver that keeps its call holds one) to
// end; true when none is left. A renderer handle waits so before it goes.
bool wait_for_renderer_makings(std::chrono::milliseconds limit);

}  // namespace tandra
