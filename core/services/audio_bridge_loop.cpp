#include "services/audio_bridge_loop.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "base/thread.h"

namespace tandra {

namespace {

struct AudioBridgeNotice {};

// The model's notices come through a subscription that cannot be waited on together with another
// channel, so a small thread passes each one on as an empty message; its channel closes when
// the subscription ends, and `ended` tells the loop so before it has served what is queued: a
// model that has shut down needs no more cycles. The notice itself is dropped: only its arrival
// matters. A notice that finds the queue full is dropped too, since that many cycles to come
// read the newest collection anyway.
NamedThread forward_audio_notices(EventSubscription& notices, Sender<AudioBridgeNotice> forward,
                                  std::atomic<bool>& ended) {
    return NamedThread("tandra-audio-notices", [&notices, &ended, forward = std::move(forward)] {
        while (notices.recv()) {
            auto sent = forward.try_send(AudioBridgeNotice{});
            if (!sent && sent.error().kind == SendErrorKind::Closed) {
                return;
            }
        }
        ended.store(true);
    });
}

}  // namespace

std::chrono::milliseconds audio_wait_timeout(std::chrono::steady_clock::duration until_tick,
                                             std::optional<std::chrono::milliseconds> change) {
    using std::chrono::milliseconds;
    if (until_tick <= std::chrono::steady_clock::duration::zero()) {
        return milliseconds::zero();
    }
    milliseconds timeout = std::chrono::ceil<milliseconds>(until_tick);
    if (change) {
        timeout = std::min(timeout, std::max(*change, milliseconds(1)));
    }
    return timeout;
}

void run_audio_cycles(EventSubscription& notices, Receiver<AudioWake>& wakes,
                      AudioBridgeState& state, const std::function<void()>& cycle,
                      const AudioTimedChange& timed_change) {
    using Clock = std::chrono::steady_clock;
    auto [forward, forwarded] = make_channel<AudioBridgeNotice>(event_queue_capacity);
    std::atomic<bool> model_ended{false};
    NamedThread forwarder = forward_audio_notices(notices, std::move(forward), model_ended);
    cycle();
    Clock::time_point tick = Clock::now() + audio_tick_interval;
    bool wakes_open = true;
    while (true) {
        const std::chrono::milliseconds timeout =
            audio_wait_timeout(tick - Clock::now(), timed_change ? timed_change() : std::nullopt);
        uint64_t taken = 0;
        if (wakes_open) {
            auto ready = select_recv(timeout, forwarded, wakes);
            if (ready && ready->index() == 0) {
                if (!std::get<0>(*ready)) {
                    return;  // the model ended
                }
                ++taken;
            } else if (ready) {
                if (!std::get<1>(*ready)) {
                    // Nobody can wake the bridge any more: it waits for notices and its timers.
                    wakes_open = false;
                    continue;
                }
                ++taken;
            }
        } else {
            auto notice = forwarded.recv_timeout(timeout);
            if (!notice && notice.error() == RecvError::Disconnected) {
                return;
            }
            taken += notice ? 1 : 0;
        }
        if (model_ended.load()) {
            return;
        }
        // What else is queued by now is served by the same cycle, which reads the newest
        // collection: an edit's notice and its wake-up, arriving together, make one cycle.
        while (forwarded.try_recv()) {
            ++taken;
        }
        while (wakes_open && wakes.try_recv()) {
            ++taken;
        }
        if (Clock::now() >= tick) {
            tick = Clock::now() + audio_tick_interval;
        }
        if (taken > 0) {
            std::lock_guard guard(state.lock);
            state.passes += taken;
        }
        cycle();
    }
}

}  // namespace tandra
