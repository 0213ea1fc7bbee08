#include "output/stream/push/stream_push.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/clock.h"
#include "base/saturate.h"
#include "output/errors/output_log.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/sink/publish/first_packet.h"
#include "output/sink/publish/publish_time.h"
#include "output/stream/card/card_use.h"
#include "output/stream/gate/start_gate.h"
#include "output/stream/policy/push_policy.h"
#include "output/stream/policy/push_texts.h"
#include "output/stream/push/push_backlog.h"
#include "output/stream/push/push_connect.h"
#include "output/stream/trace/connect_progress.h"

namespace tandra::output::stream {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds until(Instant when, Instant now) {
    if (when <= now) {
        return std::chrono::milliseconds(0);
    }
    return std::chrono::ceil<std::chrono::milliseconds>(when - now);
}

struct TimestampBase {
    int64_t value = 0;
    int32_t num = 1;
    int32_t den = 1;
};

// The offset that brings a packet of time base num/den to the connection's start at 0, rounded
// down; products beyond 64 bits saturate.
int64_t base_offset(const TimestampBase& base, int32_t num, int32_t den) {
    return rescale_ticks_floor(base.value, PacketTimeBase{base.num, base.den},
                               PacketTimeBase{num, den});
}

class PushRun {
  public:
    PushRun(StreamPushJob& job, StreamPushCounters& counters)
        : job_(job), counters_(counters), status_(*job.status) {
        retry_.left_behind = counters.left_behind;
        retry_.protocol =
            job.address.starts_with("srt://") ? PushProtocol::Srt : PushProtocol::RtmpFamily;
    }

    void run(std::optional<EncodedPacket> first) {
        pending_ = std::move(first);
        retry_.next_attempt = Clock::now();
        for (;;) {
            if (cancel_flag_is_set(job_.stop)) {
                break;
            }
            if (window_has_ended(retry_, Clock::now())) {
                end_push_at_window_end(status_, retry_);
                release();
                return;
            }
            take_reconnect_request();
            if (!connection_ && Clock::now() >= retry_.next_attempt) {
                if (!attempt()) {
                    if (ended_) {
                        release();
                        return;
                    }
                    break;  // stopped while connecting
                }
            }
            warn_of_missing_key_picture();
            if (!receive()) {
                break;  // the channel has ended and nothing is left to write
            }
            if (connection_ && !write_next()) {
                if (ended_) {
                    release();
                    return;
                }
                if (cancel_flag_is_set(job_.stop) || drain_over()) {
                    break;
                }
            }
        }
        ending();
    }

  private:
    // A reconnect request with a connection open drops it and starts a window.
    void take_reconnect_request() {
        if (!job_.reconnect_request || !job_.reconnect_request->exchange(false) || !connection_) {
            return;
        }
        drop_connection();
        const Instant now = Clock::now();
        retry_.window_deadline = now + job_.reconnect_window;
        retry_.retries_in_window = 0;
        retry_.next_attempt = now;
        lock_sink_status(status_)->phase = "reconnecting";
    }

    void drop_connection() {
        connection_.reset();
        count_dropped(backlog_.clear());
        gate_.empty();
        base_.reset();
        gate_shut_since_.reset();
    }

    // One connection attempt. False when the push leaves its loop (stopped, or `ended_`).
    bool attempt() {
        if (retry_.window_deadline) {
            if (retry_.retries_in_window < std::numeric_limits<uint32_t>::max()) {
                ++retry_.retries_in_window;
            }
            lock_sink_status(status_)->reconnect_attempt = retry_.retries_in_window;
        }
        ++counters_.attempt;
        const CardResolution card =
            resolve_stream_card(counters_.card, job_.card_choice, job_.card_lister);
        const bool srt = retry_.protocol == PushProtocol::Srt;
        const std::optional<IpAddress> binding =
            use_card_for_attempt(status_, job_.label, srt, card);

        ConnectProgress fresh;
        fresh.secure = job_.secure;
        fresh.label = job_.label;
        fresh.address = job_.address;
        fresh.binding = binding;
        fresh.local_side = [lister = job_.card_lister](const SocketAddress& peer,
                                                       const std::optional<IpAddress>& bound) {
            return describe_local_side(peer, bound, lister);
        };
        SharedProgress progress = make_connect_progress(std::move(fresh));
        const Instant started = Clock::now();
        std::chrono::nanoseconds limit = job_.attempt_timeout;
        if (retry_.window_deadline) {
            limit = std::min(limit, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        *retry_.window_deadline - started));
            limit = std::max(limit, std::chrono::nanoseconds(0));
        }

        StreamOpening opening;
        opening.address = job_.address;
        opening.raw_flv = job_.raw_flv;
        if (job_.raw_flv && job_.raw_writer) {
            opening.raw_writer = job_.raw_writer();
        }
        opening.stop = job_.stop;
        opening.abort = cancel_flag_new();
        opening.window_deadline = retry_.window_deadline;
        opening.time_limit = limit;
        opening.binding = binding;
        opening.progress = progress;
        opening.extra_options = job_.extra_options;
        opening.send_buffer_bytes = push_send_buffer_bytes(job_.streams);

        bool left_behind = false;
        bool stopped = false;
        std::optional<OpeningResult> result;
        auto copies = copy_stream_parameters(job_.streams);
        if (!copies) {
            result.emplace(std::unexpect, AVERROR(ENOMEM));
        } else if (srt) {
            opening.streams = std::move(*copies);
            result.emplace(open_stream_output(std::move(opening)));
        } else {
            {
                opening.streams = std::move(*copies);
                const CancelFlag abort = opening.abort;
                auto [sender, receiver] = make_channel<OpeningResult>(1);
                std::optional<std::thread> connecting =
                    start_connect_thread(std::move(opening), std::move(sender));
                if (!connecting) {
                    result.emplace(std::unexpect, AVERROR(EAGAIN));
                } else {
                    const Instant give_up =
                        started + limit + std::chrono::nanoseconds(push_give_up_slack);
                    for (;;) {
                        auto got = receiver.recv_timeout(push_connect_poll);
                        if (got || got.error() == RecvError::Disconnected) {
                            // It has answered, or ended without: what is left is its captures.
                            connecting->join();
                            if (got) {
                                result.emplace(std::move(*got));
                            } else {
                                result.emplace(std::unexpect, AVERROR_BUG);
                            }
                            break;
                        }
                        // Stopped or past the limit, it is abandoned with its abort set: it
                        // holds only its own opening and the sender of a channel nobody reads.
                        if (cancel_flag_is_set(job_.stop)) {
                            cancel_flag_set(abort);
                            connecting->detach();
                            stopped = true;
                            result.emplace(std::unexpect, AVERROR_EXIT);
                            break;
                        }
                        if (Clock::now() >= give_up) {
                            cancel_flag_set(abort);
                            connecting->detach();
                            left_behind = true;
                            result.emplace(std::unexpect, AVERROR_EXIT);
                            break;
                        }
                    }
                }
            }
        }
        if (*result) {
            connected(std::move(**result), progress);
            return true;
        }
        if (counters_.card.last == CardKind::Primary) {
            ++counters_.card.primary_failures;
        }
        if (stopped || cancel_flag_is_set(job_.stop)) {
            log_output_line(fmt::format("[tandra-out] {}: connecting stopped (Stop)", job_.label));
            return false;
        }
        FailedAttempt failed;
        failed.error = result->error();
        failed.progress = *progress->strict();
        failed.left_behind = left_behind;
        failed.rtmp_family = !srt;
        failed.time_limit = limit;
        failed.attempt = counters_.attempt;
        log_failed_attempt(retry_, failed);
        counters_.left_behind = retry_.left_behind;
        if (decide_after_failed_attempt(status_, retry_, failed.error, push_refused(),
                                        job_.reconnect_window) == PushDecision::Ended) {
            ended_ = true;
            return false;
        }
        return true;
    }

    void connected(StreamConnection connection, const SharedProgress& progress) {
        if (job_.rtmp_family) {
            std::string line;
            {
                auto p = progress->strict();
                const uint64_t total = progress_elapsed_ms(*p);
                std::vector<std::string> parts;
                if (p->tcp_ms) {
                    parts.push_back(fmt::format("TCP {} ms", *p->tcp_ms));
                }
                if (p->tls_ms && p->tcp_ms) {
                    parts.push_back(fmt::format("TLS {} ms", *p->tls_ms - *p->tcp_ms));
                }
                if (p->rtmp_ms) {
                    const uint64_t from = p->tls_ms ? *p->tls_ms : p->tcp_ms.value_or(0);
                    parts.push_back(fmt::format("RTMP {} ms", *p->rtmp_ms - from));
                }
                const std::string peer =
                    p->peer ? fmt::format(" to {}", socket_text(*p->peer)) : std::string();
                line = fmt::format("[tandra-out] {}: connected{} in {} ms ({})", p->label, peer,
                                   total, fmt::join(parts, ", "));
            }
            std::fputs((line + "\n").c_str(), stderr);
        }
        for (const std::string& unused : connection.unused_options()) {
            log_output_line(
                fmt::format("[tandra-out] {}: the connection left the option \"{}\" "
                            "unused",
                            job_.label, unused));
        }
        counters_.attempt = 0;
        counters_.card.primary_failures = 0;
        connection_.emplace(std::move(connection));
        gate_.empty();
        base_.reset();
        // A new connection starts on a key picture: ask the encoder for one now.
        job_.keyframe_request->store(1);
        gate_shut_since_ = Clock::now();
        key_warned_ = false;

        // What waited meanwhile: its pictures are older than the key picture asked for, and go.
        std::vector<uint64_t> dropped;
        auto take_waiting = [&](EncodedPacket packet) {
            if (packet.slot == 0) {
                dropped.push_back(0);
            } else {
                take(std::move(packet));
            }
        };
        if (pending_) {
            take_waiting(std::move(*pending_));
            pending_.reset();
        }
        while (auto got = job_.packets.try_recv()) {
            take_waiting(std::move(*got));
        }
        count_dropped(dropped);
        {
            SinkStatusGuard s = lock_sink_status(status_);
            if (!s->frames_dropped) {
                s->frames_dropped = 0;
            }
            if (!s->sound_dropped) {
                s->sound_dropped = 0;
            }
            ++s->sessions;
            ++s->keyframe_requests;
        }
        job_.connected->store(true);
    }

    void warn_of_missing_key_picture() {
        if (!connection_ || gate_.started() || key_warned_ || !gate_shut_since_) {
            return;
        }
        const auto shut = Clock::now() - *gate_shut_since_;
        if (shut < 2 * job_.keyframe_interval) {
            return;
        }
        key_warned_ = true;
        log_output_line(fmt::format(
            "[tandra-out] {}: no key picture from the encoder {:.1f} s after connecting, though "
            "one was asked for; the stream can't start without one",
            job_.label, std::chrono::duration<double>(shut).count()));
    }

    void count_dropped(const std::vector<uint64_t>& slots) {
        BacklogDrops drops;
        for (uint64_t slot : slots) {
            ++(slot == 0 ? drops.frames : drops.sound);
        }
        count_dropped(drops);
    }

    // Pictures and sound packets apart; before the stream first went live, all as dropped while
    // starting.
    void count_dropped(const BacklogDrops& drops) {
        if (drops.empty()) {
            return;
        }
        SinkStatusGuard s = lock_sink_status(status_);
        if (s->went_live) {
            s->dropped += drops.frames + drops.sound;
            s->frames_dropped = s->frames_dropped.value_or(0) + drops.frames;
            if (drops.sound != 0) {
                s->sound_dropped = s->sound_dropped.value_or(0) + drops.sound;
            }
        } else {
            s->start_dropped += drops.frames + drops.sound;
        }
    }

    // Takes what the channel holds, waiting for it (at most the pass's wait) only while nothing
    // is ready to write, and keeps the backlog within its bounds. False once the channel has
    // ended and nothing is left to write.
    bool receive() {
        if (pending_) {
            take(std::move(*pending_));
            pending_.reset();
        }
        if (!channel_ended_ && (!connection_ || backlog_.empty())) {
            std::chrono::milliseconds wait = push_packet_wait;
            if (!connection_) {
                wait = std::min(wait, until(retry_.next_attempt, Clock::now()));
            }
            auto got = job_.packets.recv_timeout(wait);
            if (got) {
                take(std::move(*got));
            } else if (got.error() == RecvError::Disconnected) {
                channel_has_ended();
            }
        }
        while (!channel_ended_) {
            auto got = job_.packets.try_recv();
            if (!got) {
                if (got.error() == RecvError::Disconnected) {
                    channel_has_ended();
                }
                break;
            }
            take(std::move(*got));
        }
        if (connection_) {
            BacklogDrops drops;
            const Instant now = Clock::now();
            backlog_.trim(now, drops);
            if (drops.sound != 0) {
                tell_sound_left_out(drops.sound);
            } else if (sound_left_out_at_ && backlog_.sound_waited(now) > push_sound_behind) {
                // Sound went and what waits is still far behind: the connection hasn't caught
                // up, though no sound went this time (at such a link one write can take seconds,
                // and drops come seconds apart). The message holds until it has.
                sound_left_out_at_ = now;
            }
            count_dropped(drops);
        }
        if (drain_over()) {
            count_dropped(backlog_.clear());  // what the link couldn't take in time after the stop
            return false;
        }
        return !channel_ended_ || (connection_ && !backlog_.empty());
    }

    // The stream has stopped: what still waits for the link goes out within the drain's bound.
    void channel_has_ended() {
        channel_ended_ = true;
        drain_deadline_ = Clock::now() + push_drain_bound;
    }

    bool drain_over() const { return drain_deadline_ && Clock::now() >= *drain_deadline_; }

    // One packet from the channel: through the gate into the backlog while connected; without a
    // connection video is dropped and sound waits in the gate.
    void take(EncodedPacket packet) {
        std::vector<uint64_t> dropped;
        if (!connection_) {
            if (packet.slot == 0) {
                dropped.push_back(0);
            } else {
                gate_.gate_packet(std::move(packet), output_, dropped);
                output_.clear();
            }
            count_dropped(dropped);
            return;
        }
        gate_.gate_packet(std::move(packet), output_, dropped);
        count_dropped(dropped);
        if (gate_.started()) {
            gate_shut_since_.reset();
        }
        BacklogDrops drops;
        const Instant now = Clock::now();
        for (EncodedPacket& ready : output_) {
            backlog_.add(std::move(ready), now, drops);
        }
        output_.clear();
        count_dropped(drops);
    }

    // Sound left out is told: a log line when it starts, and the status's message while it goes on.
    void tell_sound_left_out(uint64_t packets) {
        const Instant now = Clock::now();
        if (!sound_left_out_at_ || now - *sound_left_out_at_ > push_sound_note_hold) {
            log_output_line(fmt::format(
                "[tandra-out] {}: the connection can't keep up even with the sound alone; "
                "{} sound packet(s) left out so far",
                job_.label, packets));
        }
        sound_left_out_at_ = now;
        lock_sink_status(status_)->note = std::string(sound_left_out_text);
    }

    // The oldest waiting packet onto the connection; false when the write failed (the push then
    // retries or has ended).
    bool write_next() {
        std::optional<EncodedPacket> packet = backlog_.take();
        if (!packet) {
            return true;
        }
        return write(*packet);
    }

    // One packet onto the connection; false when it failed (the push then retries or has ended).
    bool write(EncodedPacket& item) {
        AVPacket& packet = *item.packet;
        const int32_t num = item.time_base.num;
        const int32_t den = item.time_base.den;
        if (!base_) {
            const int64_t first = packet.dts != AV_NOPTS_VALUE   ? packet.dts
                                  : packet.pts != AV_NOPTS_VALUE ? packet.pts
                                                                 : 0;
            base_ = TimestampBase{first, num, den};
        }
        const int64_t offset = base_offset(*base_, num, den);
        if (packet.pts != AV_NOPTS_VALUE) {
            packet.pts = saturating_sub(packet.pts, offset);
        }
        if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts = saturating_sub(packet.dts, offset);
        }
        const uint64_t size = packet.size > 0 ? static_cast<uint64_t>(packet.size) : 0;
        const bool video = item.slot == 0;
        const int error =
            write_stream_packet(*connection_, packet, item.slot, num, den, retry_.window_deadline);
        if (error == 0) {
            {
                SinkStatusGuard s = lock_sink_status(status_);
                s->bytes += size;
                ++s->packets;
                if (video) {
                    ++s->video_frames;
                    if (!s->first_picture_at) {
                        s->first_picture_at = item.shown_at.value_or(Clock::now());
                    }
                }
                if (retry_.window_deadline && retry_.has_been_live) {
                    ++s->reconnects;
                }
                s->reconnect_attempt = 0;
                s->phase = "live";
                s->went_live = true;
                s->stage.reset();
                if (sound_left_out_at_ &&
                    Clock::now() - *sound_left_out_at_ <= push_sound_note_hold) {
                    s->note = std::string(sound_left_out_text);
                } else {
                    s->note.reset();
                }
            }
            retry_.window_deadline.reset();
            retry_.retries_in_window = 0;
            retry_.has_been_live = true;
            return true;
        }
        base_.reset();
        // What it carried may not have arrived whole: it counts as dropped.
        count_dropped(video ? BacklogDrops{1, 0} : BacklogDrops{0, 1});
        if (cancel_flag_is_set(job_.stop)) {
            return false;
        }
        log_output_line(fmt::format("[tandra-out] {}: a write failed: {}", job_.label,
                                    ffmpeg_error_text(error)));
        if (decide_after_failed_write(status_, retry_, error, push_refused(),
                                      job_.reconnect_window) == PushDecision::Ended) {
            ended_ = true;
            return false;
        }
        drop_connection();
        return false;
    }

    bool push_refused() const { return refused_->load(); }

    void release() {
        connection_.reset();
        count_unwritten();
        gate_.empty();
        output_.clear();
    }

    // What waited and will never be written is lost to the viewers: it counts as dropped.
    void count_unwritten() {
        BacklogDrops lost = backlog_.clear();
        auto count = [&lost](const EncodedPacket& packet) {
            ++(packet.slot == 0 ? lost.frames : lost.sound);
        };
        if (pending_) {
            count(*pending_);
            pending_.reset();
        }
        while (auto got = job_.packets.try_recv()) {
            count(*got);
        }
        count_dropped(lost);
    }

    // Its counts are the whole run's before the end is written: a stop that can't wait for the
    // end (a link that takes nothing) still reads every loss.
    void ending() {
        count_unwritten();
        if (connection_) {
            finish_stream_output(*connection_);
        }
        release();
        SinkStatusGuard s = lock_sink_status(status_);
        s->phase = "stopped";
        s->finished = true;
    }

  public:
    std::shared_ptr<std::atomic<bool>> refused_ = std::make_shared<std::atomic<bool>>(false);

  private:
    StreamPushJob& job_;
    StreamPushCounters& counters_;
    SinkStatusCell& status_;
    PushRetryState retry_;
    std::optional<StreamConnection> connection_;
    StartGate<EncodedPacket> gate_;
    std::vector<EncodedPacket> output_;
    PushBacklog backlog_;
    bool channel_ended_ = false;
    std::optional<Instant> drain_deadline_;  // once the channel has ended
    std::optional<Instant> sound_left_out_at_;
    std::optional<EncodedPacket> pending_;
    std::optional<TimestampBase> base_;
    std::optional<Instant> gate_shut_since_;
    bool key_warned_ = false;
    bool ended_ = false;
};

}  // namespace

FirstPacketWait await_first_packet(PacketReceiver& packets, std::chrono::nanoseconds delay,
                                   SinkStatusCell& status, std::optional<EncodedPacket>& first) {
    FirstPacket got = output::await_first_packet(packets, delay, status, system_clock());
    if (got.ended) {
        return FirstPacketWait::Ended;
    }
    if (got.packet) {
        first = std::move(got.packet);
        return FirstPacketWait::Packet;
    }
    return FirstPacketWait::NoPacket;
}

uint64_t push_send_buffer_bytes(const std::vector<StreamParameters>& streams) {
    uint64_t bits = 0;
    for (const StreamParameters& stream : streams) {
        if (stream.codec && stream.codec->bit_rate > 0) {
            bits += static_cast<uint64_t>(stream.codec->bit_rate);
        }
    }
    if (bits == 0) {
        return 0;
    }
    const auto bytes =
        static_cast<uint64_t>(static_cast<double>(bits) / 8 * push_send_buffer_seconds);
    return std::max(bytes, push_send_buffer_least);
}

void run_stream_push(StreamPushJob& job, StreamPushCounters& counters) {
    PushRun run(job, counters);
    const ThreadLogListenerGuard listener = push_log_listener(run.refused_, job.address);
    std::optional<EncodedPacket> first;
    if (await_first_packet(job.packets, job.start_delay, *job.status, first) ==
        FirstPacketWait::Ended) {
        return;
    }
    if (!lock_sink_status(*job.status)->phase) {
        lock_sink_status(*job.status)->phase = "connecting";
    }
    run.run(std::move(first));
}

}  // namespace tandra::output::stream
