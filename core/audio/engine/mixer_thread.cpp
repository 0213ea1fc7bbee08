#include "audio/engine/mixer_thread.h"

#include <sched.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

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
// ordinary threads what is left: the mixer, which costs little, asks for a real-time priority
// above the clock's so that the sound never waits for the pictures. Not inherited by children.
constexpr int mixer_priority = 2;

void ask_for_real_time() {
    sched_param param{};
    param.sched_priority = mixer_priority;
    if (sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) {
        std::fprintf(stderr, "audio: the mixer runs at real-time priority (SCHED_RR, priority %d)\n",
                     mixer_priority);
        return;
    }
    const int error = errno;
    std::fprintf(stderr,
                 "audio: the mixer runs at normal priority (real-time scheduling refused: %s); "
                 "a processor busy with other work can hold the sound back\n",
                 std::strerror(error));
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
               Sender<Retired> disposal) {
    FlushDenormals flush;
    ask_for_real_time();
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
        mix_period(state, messages, monotonic_now());
        if (!state.retired.empty()) {
            // Freed by the engine's caller, off this thread; without a taker it goes here.
            (void)disposal.try_send(std::move(state.retired));
            state.retired = Retired{};
        }
        sleep_until(period_deadline(state));
    }
}

}  // namespace tandra::audio
