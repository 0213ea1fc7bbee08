#include "whip/session/session_loop.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>
#include <variant>

#include "whip/session/frame_clock.h"
#include "whip/session/layer_step.h"

namespace tandra::whip {

namespace {

std::string broke(const Error& error) {
    return fmt::format("the connection broke: {}", error.message);
}

class SessionLoop {
  public:
    explicit SessionLoop(const SessionLoopJob& job)
        : job_(job),
          session_(*job.session),
          status_(*job.status),
          clock_(job.clock ? *job.clock : system_clock()) {}

    std::optional<std::string> run() {
        session_.receive_buffer.assign(receive_buffer_size, 0);
        session_.session_start = now();
        std::optional<std::string> end = turns();
        session_.receive_buffer.clear();
        session_.receive_buffer.shrink_to_fit();
        return end;
    }

  private:
    Instant now() const { return Instant(clock_.monotonic_ns()); }

    std::optional<std::string> turns() {
        for (;;) {
            if (auto end = drain()) {
                return end;
            }
            if (session_.estimate_reset_kbps) {
                session_.media->reset_estimate(*session_.estimate_reset_kbps);
                session_.estimate_reset_kbps.reset();
                continue;
            }
            if (job_.stop->load()) {
                return std::nullopt;
            }
            if (auto end = ending()) {
                return end;
            }
            if (session_.connected_at) {
                keep_time();
            }
            bool closed = false;
            if (auto end = send_queued(closed)) {
                return end;
            }
            if (closed) {
                return std::nullopt;
            }
            if (auto end = wait_for_server()) {
                return end;
            }
        }
    }

    // Runs the session's output until it asks for a time-out.
    std::optional<std::string> drain() {
        for (;;) {
            Result<SessionOutput> output = session_.media->poll_output();
            if (!output) {
                return broke(output.error());
            }
            if (auto* datagram = std::get_if<OutgoingDatagram>(&*output)) {
                session_.socket->send_to(datagram->destination, datagram->bytes);
            } else if (auto* timeout = std::get_if<NextTimeout>(&*output)) {
                next_timeout_ = timeout->at;
                return std::nullopt;
            } else {
                act_on(std::get<SessionEvent>(*output));
            }
        }
    }

    void act_on(const SessionEvent& event) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, SessionConnected>) {
                    connected();
                } else if constexpr (std::is_same_v<T, IceChanged>) {
                    ice_changed(value.state);
                } else if constexpr (std::is_same_v<T, EgressStatistics>) {
                    statistics(value);
                } else if constexpr (std::is_same_v<T, SendRateEstimate>) {
                    estimate(value);
                } else if constexpr (std::is_same_v<T, KeyframeAsked>) {
                    job_.keyframe_request->store(true);
                    status_.update([](WhipStatus& status) { ++status.keyframe_requests; });
                }
            },
            event);
    }

    void connected() {
        session_.connected_at = now();
        for (WhipSection& section : session_.sections) {
            section.waiting_for_keyframe = true;
        }
        job_.keyframe_request->store(true);
        status_.update([](WhipStatus& status) {
            status.state = WhipState{};
            status.state.kind = WhipStateKind::Live;
            status.last_error.reset();
        });
    }

    void ice_changed(IceConnection state) {
        if (state == IceConnection::connected || state == IceConnection::completed) {
            session_.disconnected_since.reset();
        } else if (state == IceConnection::disconnected && !session_.disconnected_since) {
            session_.disconnected_since = now();
        }
    }

    void statistics(const EgressStatistics& figures) {
        if (figures.section != 0) {
            return;
        }
        if (figures.report) {
            if (job_.debug_receiver_reports) {
                log(fmt::format("rr: lost {} highest {} packets sent {} nacks {}\n",
                                figures.report->cumulative_lost, figures.report->highest_sequence,
                                figures.packets_sent, figures.nacks));
            }
            session_.loss.update(figures.report->cumulative_lost, figures.report->highest_sequence);
        }
        const bool known = session_.loss.has_smoothed;
        const float loss = session_.loss.smoothed;
        status_.update([&](WhipStatus& status) {
            status.loss_known = known ? 1 : 0;
            status.loss_fraction = loss;
            if (figures.rtt_seconds) {
                status.rtt_ms = *figures.rtt_seconds * 1000.0;
            }
            status.nacks = figures.nacks;
            status.bytes_sent = figures.bytes_sent;
        });
    }

    void estimate(const SendRateEstimate& rate) {
        if (rate.source == EstimateSource::remb && session_.transport_wide) {
            return;
        }
        status_.update(
            [&](WhipStatus& status) { status.bandwidth_estimate = rate.bits_per_second; });
    }

    void log(const std::string& line) const {
        if (job_.log) {
            job_.log(line);
        } else {
            std::fputs(line.c_str(), stderr);
        }
    }

    std::optional<std::string> ending() {
        if (session_.card_lost) {
            std::optional<std::string> reason;
            {
                auto slot = session_.card_lost->strict();
                reason = std::exchange(*slot, std::nullopt);
            }
            if (reason) {
                return reason;
            }
        }
        if (job_.reconnect_request->exchange(false)) {
            return "reconnect asked";
        }
        if (session_.media->is_dead()) {
            return "the server closed the connection";
        }
        const Instant at = now();
        if (!session_.connected_at && at - session_.session_start > connect_limit) {
            return "the connection didn't come up (no route to the server's media port?)";
        }
        if (session_.disconnected_since && at - *session_.disconnected_since > disconnect_limit) {
            return "the connection to the server was lost";
        }
        return std::nullopt;
    }

    void keep_time() {
        const Instant at = now();
        const auto up = at - *session_.connected_at;
        status_.update([&](WhipStatus& status) { status.connected_for = up; });
        if (session_.last_ladder_step && at - *session_.last_ladder_step < ladder_interval) {
            return;
        }
        session_.last_ladder_step = at;
        if (session_.sections.size() >= 2) {
            step_ladder();
        }
    }

    void step_ladder() {
        LadderReading reading;
        status_.update([&](WhipStatus& status) {
            if (session_.transport_wide) {
                reading.estimate_bps = status.bandwidth_estimate;
            }
            if (status.loss_known != 0) {
                reading.loss = status.loss_fraction;
            }
        });
        const LadderResult result =
            ladder_step(session_.sections, session_.layer_rates, session_.ladder, reading);
        if (result.change == LadderChange::restored) {
            job_.keyframe_request->store(true);
        }
        std::vector<bool> active;
        for (const WhipSection& section : session_.sections) {
            active.push_back(section.active);
        }
        status_.update([&](WhipStatus& status) {
            if (result.change == LadderChange::dropped) {
                ++status.layers_dropped;
            } else if (result.change == LadderChange::restored) {
                ++status.layers_restored;
            }
            status.active_layers = active;
        });
    }

    std::optional<std::string> send_queued(bool& closed) {
        for (;;) {
            auto message = job_.queue->try_recv();
            if (!message) {
                closed = message.error() == RecvError::Disconnected;
                return std::nullopt;
            }
            if (auto end = send(*message)) {
                return end;
            }
        }
    }

    WhipSection* section_for(uint64_t layer) {
        if (layer >= session_.sections.size() || !session_.sections[layer].active) {
            return nullptr;
        }
        return &session_.sections[layer];
    }

    std::optional<std::string> send(const output::WhipMessage& message) {
        const bool video = message.kind == output::WhipMessageKind::Video;
        if (!session_.connected_at) {
            if (video && section_for(message.layer)) {
                count_dropped();
            }
            return std::nullopt;
        }
        if (Result<void> fed = session_.media->handle_timeout(now()); !fed) {
            return broke(fed.error());
        }
        if (auto end = drain()) {
            return end;
        }
        if (video) {
            return send_video(message);
        }
        return send_audio(message);
    }

    std::optional<std::string> send_video(const output::WhipMessage& message) {
        WhipSection* section = section_for(message.layer);
        if (!section) {
            return std::nullopt;
        }
        if (section->waiting_for_keyframe && !message.keyframe) {
            job_.keyframe_request->store(true);
            count_dropped();
            return std::nullopt;
        }
        section->waiting_for_keyframe = false;
        const MediaTarget target{false, static_cast<size_t>(message.layer)};
        if (!section->h264_accepted || !session_.media->has_writer(target)) {
            return "the server closed the connection";
        }
        if (auto end = write(target, section->payload_type, message, 90000, "video")) {
            return end;
        }
        if (message.layer == 0) {
            status_.update([](WhipStatus& status) { ++status.video_frames_sent; });
        }
        return drain();
    }

    std::optional<std::string> send_audio(const output::WhipMessage& message) {
        if (!session_.audio || !session_.audio_writer_usable) {
            return std::nullopt;
        }
        const MediaTarget target{true, 0};
        if (!session_.media->has_writer(target)) {
            return "the server closed the connection";
        }
        if (auto end = write(target, session_.audio_payload_type, message, 48000, "audio")) {
            return end;
        }
        status_.update([](WhipStatus& status) { ++status.audio_frames_sent; });
        return drain();
    }

    std::optional<std::string> write(const MediaTarget& target, uint8_t payload_type,
                                     const output::WhipMessage& message, uint32_t clock_rate,
                                     std::string_view kind) {
        const Instant at = now();
        MediaFrame frame;
        frame.target = target;
        frame.payload_type = payload_type;
        frame.wall_time = frame_wall_time(session_.media_origin, message.time, clock_rate, at);
        frame.media_time = message.time;
        frame.clock_rate = clock_rate;
        frame.keyframe = message.keyframe;
        if (message.bytes) {
            frame.bytes = *message.bytes;
        }
        if (Result<void> written = session_.media->write(frame, at); !written) {
            return fmt::format("couldn't send {}: {}", kind, written.error().message);
        }
        return std::nullopt;
    }

    void count_dropped() {
        status_.update([](WhipStatus& status) { ++status.frames_dropped; });
    }

    std::optional<std::string> wait_for_server() {
        const Instant at = now();
        Result<void> fed;
        if (next_timeout_ && *next_timeout_ > at) {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(*next_timeout_ - at);
            const auto wait = std::clamp<std::chrono::microseconds>(left, shortest_receive_wait,
                                                                    longest_receive_wait);
            auto got = session_.socket->receive(session_.receive_buffer, wait);
            if (!got) {
                if (got.error().kind != ReceiveFailure::timed_out) {
                    return fmt::format("network error: {}", got.error().text);
                }
                fed = session_.media->handle_timeout(now());
            } else {
                const std::span<const uint8_t> bytes(session_.receive_buffer.data(), got->size);
                if (session_.media->reads_as_packet(bytes)) {
                    fed = session_.media->handle_receive(
                        got->source, session_.socket->local_address(), bytes, now());
                }
            }
        } else {
            fed = session_.media->handle_timeout(at);
        }
        if (!fed) {
            return broke(fed.error());
        }
        return std::nullopt;
    }

    const SessionLoopJob& job_;
    WhipSession& session_;
    WhipStatusCell& status_;
    const Clock& clock_;
    std::optional<Instant> next_timeout_;
};

}  // namespace

std::optional<std::string> run_session_loop(const SessionLoopJob& job) {
    return SessionLoop(job).run();
}

}  // namespace tandra::whip
