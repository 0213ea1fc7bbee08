#pragma once
// How the C interface's program clock makes its renderer again: the render supervisor's rebuild
// within its budget of three in ten minutes, with the old device let go before the new one is
// made; past the budget the outputs are ended and the clock waits a moment before going on.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clock/clock_thread.h"
#include "clock/supervisor/render_supervisor.h"

namespace tandra {

// `made` hears of each renderer made again, with the card it draws on.
clock::RendererRecovery renderer_recovery(
    clock::RendererMaker make,
    std::function<void(const std::optional<clock::DrawingAdapter>&)> made = {});

// How the stream and the recording a clock feeds are ended when its renderer can't be brought
// back; each gives its result as a text. Set once for the process by the owner of the live
// control; a stop left unset answers "not connected to the program clock".
struct OutputStops {
    std::function<std::string(clock::ClockShared&)> stream;
    std::function<std::string(clock::ClockShared&)> recording;
};
void set_output_stops(OutputStops stops);

// What the render watchdog calls on: the outputs' names and their stops, the remote control's
// wake and the clock's log. It makes no renderer: rebuilding is the clock thread's own.
SupervisorServices watchdog_services(clock::ClockShared& shared);

}  // namespace tandra
