#include "whip/publisher/reconnect_wait.h"

namespace tandra::whip {

WaitEnd whip_reconnect_wait(const ReconnectWaitJob& job, const std::string& error,
                            bool first_failure) {
    const Clock& clock = job.clock ? *job.clock : system_clock();
    const auto now = [&] { return webrtc::Instant(clock.monotonic_ns()); };
    const uint64_t delay = next_reconnect_delay_ms(*job.backoff, now());
    const uint32_t attempts = job.backoff->attempts;
    const uint32_t short_sessions = job.backoff->short_sessions;
    job.status->update([&](WhipStatus& status) {
        status.last_error = error;
        status.connected_for.reset();
        status.short_sessions = short_sessions;
        if (!first_failure) {
            ++status.failed_retries;
        }
        status.state = WhipState{};
        status.state.kind = WhipStateKind::Reconnecting;
        status.state.delay_ms = delay;
        status.state.attempt = attempts;
    });
    const webrtc::Instant deadline = now() + std::chrono::milliseconds(delay);
    for (;;) {
        if (now() >= deadline) {
            return WaitEnd::retry;
        }
        if (job.stop->load()) {
            return WaitEnd::stop;
        }
        auto message = job.queue->recv_timeout(reconnect_poll);
        if (message) {
            job.status->update([](WhipStatus& status) { ++status.frames_dropped; });
        } else if (message.error() == RecvError::Disconnected) {
            return WaitEnd::stop;
        }
    }
}

}  // namespace tandra::whip
