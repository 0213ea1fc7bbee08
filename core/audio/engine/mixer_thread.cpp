#include "audio/engine/mixer_thread.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "render/frame/clock_scheduling/clock_scheduling.h"
#include "render/frame/clock_scheduling/real_time_share.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tandra::audio {

namespace {

using std::chrono::nanoseconds;

nanoseconds monotonic_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

// Sleeps until `deadline`, but at least 50 us, so a mixer that fell behind catches up with
// short pauses instead of skipping periods.
void sleep_until(nanoseconds deadline) {
    constexpr nanoseconds least = std::chrono::microseconds(50);
    const nanoseconds now = monotonic_now();
    if (deadline - now <= least) {
        deadline = now + least;
    }
    timespec at{};
    at.tv_sec = static_cast<time_t>(deadline.count() / 1'000'000'000);
    at.tv_nsec = static_cast<long>(deadline.count() % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

// The program clock draws at real-time priority when it can, and a starved processor then gives
// ordinary threads what is left: the mixer, which costs little, takes the clock's own ladder
// (SCHED_RR set directly, else lent by RealtimeKit, else a raised nice value) one real-time
// priority above it, so that the sound never waits for the pictures. Its work is small and
// bounded by its sources and their filters, but at a priority above the clock a period that
// took most of the processor would starve the clock and everything else: such work runs with
// ordinary scheduling until it fits its share again, as the clock's does.
class AboveTheClock final : public render::ThreadSchedulingSteps {
  public:
    int round_robin_priority() override {
        return render::ThreadSchedulingSteps::round_robin_priority() + 1;
    }
};

render::ClockSchedulingOutcome ask_for_real_time(std::shared_ptr<render::SchedulingCalls> calls) {
    render::ClockSchedulingOutcome outcome = render::join_clock_scheduling(
        calls ? std::move(calls)
              : render::linux_scheduling_calls(std::make_shared<AboveTheClock>()));
    std::fprintf(stderr, "audio: the mixer runs with %s\n", outcome.text.c_str());
    return outcome;
}

}  // namespace

FlushDenormals::FlushDenormals() {
#if defined(__SSE__)
    previous_ = _mm_getcsr();
    _mm_setcsr(previous_ | 0x8040u);  // flush-to-zero and denormals-are-zero
#endif
}

FlushDenormals::~FlushDenormals() {
#if defined(__SSE__)
    _mm_setcsr(previous_);
#endif
}

void run_mixer(std::shared_ptr<AudioShared> shared, Receiver<MixerInputList> commands,
               std::shared_ptr<RingRegistry> rings, std::shared_ptr<RingRegistry> application_rings,
               Sender<Retired> disposal, const MixerScheduling& asked) {
    FlushDenormals flush;
    // Held for the thread's life: what it had is given back as the mixer ends.
    render::ClockSchedulingOutcome scheduling = ask_for_real_time(asked.calls);
    render::RealTimeShare share(
        scheduling.guard ? &*scheduling.guard : nullptr,
        [](std::string_view line) {
            std::fprintf(stderr, "audio: the mixer: %.*s\n", static_cast<int>(line.size()),
                         line.data());
        },
        asked.processor_time ? asked.processor_time : render::thread_processor_time);
    MixerState state(*shared, *rings, application_rings.get(), monotonic_now());
    std::vector<MixerInputList> messages;
    messages.reserve(8);
    while (!shared->stop.load(std::memory_order_acquire)) {
        for (;;) {
            auto list = commands.try_recv();
            if (!list) {
                break;
            }
            messages.push_back(std::move(*list));
        }
        share.work_begins(false);
        mix_period(state, messages, monotonic_now());
        if (!state.retired.empty()) {
            // Freed by the engine's caller, off this thread; without a taker it goes here.
            (void)disposal.try_send(std::move(state.retired));
            state.retired = Retired{};
        }
        {
            const render::PacingWithGrant pacing(share);
            sleep_until(period_deadline(state));
        }
        share.work_ends(mix_period_length);
    }
}

}  // namespace tandra::audio
