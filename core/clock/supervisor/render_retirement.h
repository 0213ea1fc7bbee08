#pragma once
// The old renderer's release on a worker of its own ("tandra-render-retire"): closing a renderer
// releases its device, present targets and captures, which on a hung card can take seconds or
// never end. The supervisor waits for the worker at most 5 s and then makes the new renderer
// without waiting; a release that ends later is reported by the worker itself.

#include <functional>
#include <string_view>

#include "base/channel.h"
#include "clock/supervisor_record.h"

namespace tandra {

struct RetirementDone {};

struct RendererRetirement {
    std::function<void()> release;  // releases the renderer completely (its last owner)
    Sender<RetirementDone> done;    // one message once the release has ended
    SteadyTime handed_over_at;      // when the supervisor began the hand-over
};

// Where the worker's lines go (whole lines ending in a line feed): standard error in use.
using RetirementLog = std::function<void(std::string_view line)>;

void log_to_standard_error(std::string_view line);

// The worker's whole body: releases inside a failure barrier, says "[render-supervisor] the old
// renderer panicked as it closed (<message>); going on" for a failed release or "[render-
// supervisor] the old renderer finished closing after <s.s> s" for one of 5 s or more (a shorter
// one is the supervisor's to report), then signals done (a receiver that gave up is ignored).
void run_renderer_retirement(RendererRetirement job, const SupervisorClock& clock,
                             const RetirementLog& log);

inline constexpr Milliseconds retirement_wait{5000};

// Hands `release` to a detached worker and waits at most `wait` for its signal: true when the
// release ended in time. The worker reads the system's clock and writes to standard error, so
// nothing of its caller need outlive it. A worker that cannot start is said and the release runs
// here.
bool retire_on_worker(std::function<void()> release, Milliseconds wait = retirement_wait);

}  // namespace tandra
