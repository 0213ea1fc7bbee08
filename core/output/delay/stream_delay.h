#pragma once
// The stream delay's thread, "tandra-out-delay": it takes packets from the encoder side, holds
// each for the delay and then hands it to the sink's channel without waiting. When the sink's
// channel is full the packet is dropped and so is everything after it until a video keyframe
// goes through; drops, there and to stay within the budget, count in the sink's status. On stop
// it discards what it holds, or with `drain` set lets it out at its time; ending closes its side
// of the sink's channel, which tells the sink to finish.
//
// Every wait lasts at most 50 ms, so a due packet leaves at most 50 ms late and `abort` is seen
// within 50 ms. Times come from the job's clock; waits are real time, so a test that drives the
// clock by hand sees the thread look again at least every 50 ms.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "base/clock.h"
#include "base/shared_clock.h"
#include "base/thread.h"
#include "output/delay/delay_lines.h"
#include "output/delay/delay_queue.h"
#include "output/delay/delay_status.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/errors/output_log.h"

namespace tandra::output {

inline constexpr std::chrono::milliseconds delay_longest_wait{50};
inline constexpr std::chrono::seconds delay_report_interval{60};
inline constexpr size_t delay_input_capacity = 4096;  // packets: a few seconds of a busy stream

// The channels a delay works with: its input, which the delay makes when it starts, and the sink's
// packet channel, which it is given. Any channel whose sender has `try_send` and whose receiver
// has `recv_timeout` and `try_recv` as Sender and Receiver have them will do.
template <typename P>
struct PlainDelayChannels {
    using Output = Sender<P>;
    using InputSender = Sender<P>;
    using InputReceiver = Receiver<P>;
    static ChannelEnds<P> make_input(size_t packets, uint64_t /*bytes*/) {
        return make_channel<P>(packets);
    }
};

template <DelayPacket P, typename Channels = PlainDelayChannels<P>>
struct DelayJobOf {
    typename Channels::Output output;      // the sink's packet channel
    std::string name;                      // the sink's name, for the log lines
    std::chrono::nanoseconds delay{0};     // not zero
    std::shared_ptr<SinkStatusCell> sink;  // where the drops are counted
    uint64_t budget = 0;                   // bytes; 0 is taken as 1
    std::shared_ptr<DelayStatus> status = new_delay_status();
    std::shared_ptr<const Clock> clock;            // none: the system's
    size_t input_capacity = delay_input_capacity;  // packets
    uint64_t input_bytes = 0;  // a byte limit of the input, for channels that have one; 0: none
};

// What the sink start keeps of a running delay: the end packets go into, the shared status and
// the thread. The stopping side sets `drain` or `abort` on the status and then drops `input`.
template <DelayPacket P, typename Channels = PlainDelayChannels<P>>
struct DelayHandleOf {
    typename Channels::InputSender input;
    std::shared_ptr<DelayStatus> status;
    NamedThread thread;
};

// One stream delay, run a round at a time: the thread calls `round` until it says the delay has
// ended. Tests drive the rounds themselves.
template <DelayPacket P, typename Channels = PlainDelayChannels<P>>
class DelayRun {
  public:
    using Job = DelayJobOf<P, Channels>;
    using Input = typename Channels::InputReceiver;
    using Output = typename Channels::Output;

    DelayRun(Job job, Input input)
        : job_(std::move(job)),
          input_(std::move(input)),
          clock_(clock_or_system(job_.clock)),
          queue_(job_.budget),
          started_(clock_->monotonic_ns()),
          last_report_(started_) {
        if (!job_.status) {
            job_.status = new_delay_status();
        }
        log_output_line(delay_started_line(job_.name, whole_seconds(job_.delay), job_.budget));
    }

    DelayRun(const DelayRun&) = delete;
    DelayRun& operator=(const DelayRun&) = delete;
    ~DelayRun() { end(); }

    // One pass of the loop; false once the delay has ended.
    bool round() {
        if (ended_) {
            return false;
        }
        const std::chrono::nanoseconds round_start = now();
        if (job_.status->abort.load()) {
            log_output_line(delay_stopped_now_line(job_.name, delay_discard(queue_)));
            end();
            return false;
        }
        if (input_open_) {
            auto got = input_.recv_timeout(wait_for_front(round_start));
            if (got) {
                push(std::move(*got));
                while (auto more = input_.try_recv()) {
                    push(std::move(*more));
                }
            } else if (got.error() == RecvError::Disconnected) {
                if (!job_.status->drain.load()) {
                    log_output_line(delay_stopped_line(job_.name, delay_discard(queue_)));
                    end();
                    return false;
                }
                log_output_line(delay_draining_line(job_.name, held_seconds()));
                input_open_ = false;
                input_ = Input{};
            }
        }
        if (!input_open_) {
            if (queue_.entries.empty()) {
                end();
                return false;
            }
            std::this_thread::sleep_for(wait_for_front(now()));
        }
        if (!pass_due()) {
            end();
            return false;
        }
        if (queue_.dropped > reported_dropped_) {
            unreported_drops_ += queue_.dropped - reported_dropped_;
            reported_dropped_ = queue_.dropped;
        }
        if (unreported_drops_ > 0 && job_.sink) {
            count_sink_drops(*job_.sink, unreported_drops_);
        }
        unreported_drops_ = 0;
        publish(round_start);
        const std::chrono::nanoseconds at = now();
        if (at - last_report_ >= delay_report_interval) {
            last_report_ = at;
            log_output_line(delay_buffer_line(job_.name, queue_.entries.size(), queue_.held,
                                              queue_.peak, queue_.dropped));
        }
        return true;
    }

    bool ended() const { return ended_; }
    const DelayQueue<P>& queue() const { return queue_; }
    const DelayStatus& status() const { return *job_.status; }

  private:
    static uint64_t whole_seconds(std::chrono::nanoseconds span) {
        if (span <= std::chrono::nanoseconds::zero()) {
            return 0;
        }
        return static_cast<uint64_t>(std::chrono::floor<std::chrono::seconds>(span).count());
    }

    std::chrono::nanoseconds now() const { return clock_->monotonic_ns(); }

    std::chrono::nanoseconds due_at(const DelayEntry<P>& entry) const {
        return entry.arrival + job_.delay;
    }

    // Until the front entry is due (0 when it is), at most 50 ms; 50 ms with nothing held.
    std::chrono::milliseconds wait_for_front(std::chrono::nanoseconds at) const {
        if (queue_.entries.empty()) {
            return delay_longest_wait;
        }
        const std::chrono::nanoseconds left = due_at(queue_.entries.front()) - at;
        if (left <= std::chrono::nanoseconds::zero()) {
            return std::chrono::milliseconds::zero();
        }
        return std::min(std::chrono::ceil<std::chrono::milliseconds>(left), delay_longest_wait);
    }

    uint64_t held_seconds() const {
        if (queue_.entries.empty()) {
            return 0;
        }
        return whole_seconds(now() - queue_.entries.front().arrival);
    }

    void push(P packet) {
        const uint64_t bytes = DelayPacketFacts<P>::bytes(packet);
        const bool keyframe = DelayPacketFacts<P>::opens_picture_group(packet);
        delay_push(queue_, std::move(packet), bytes, keyframe, now());
    }

    // Hands every due entry to the sink, oldest first; false when the sink is gone.
    bool pass_due() {
        const std::chrono::nanoseconds at = now();
        std::vector<DelayEntry<P>> due;
        while (!queue_.entries.empty() && due_at(queue_.entries.front()) <= at) {
            queue_.held -= queue_.entries.front().bytes;
            due.push_back(std::move(queue_.entries.front()));
            queue_.entries.pop_front();
        }
        for (DelayEntry<P>& entry : due) {
            if (dropping_ && !entry.video_keyframe) {
                ++unreported_drops_;
                continue;  // the packet goes with `due`
            }
            auto sent = job_.output.try_send(std::move(entry.packet));
            if (sent) {
                dropping_ = false;
            } else if (sent.error().kind == SendErrorKind::Full) {
                ++unreported_drops_;
                dropping_ = true;
            } else {
                return false;
            }
        }
        return true;
    }

    void publish(std::chrono::nanoseconds round_start) {
        job_.status->held_bytes.store(queue_.held);
        job_.status->held_packets.store(queue_.entries.size());
        uint64_t due_in = 0;
        if (!queue_.entries.empty()) {
            const std::chrono::nanoseconds left = due_at(queue_.entries.back()) - round_start;
            if (left > std::chrono::nanoseconds::zero()) {
                due_in = static_cast<uint64_t>(
                    std::chrono::floor<std::chrono::milliseconds>(left).count());
            }
        }
        job_.status->due_in_ms.store(due_in);
    }

    // Every way out, also the sink being gone: nothing is held any more, so the status says so.
    void end() {
        if (ended_) {
            return;
        }
        ended_ = true;
        delay_discard(queue_);
        if (unreported_drops_ > 0 && job_.sink) {
            count_sink_drops(*job_.sink, unreported_drops_);
            unreported_drops_ = 0;
        }
        job_.status->held_bytes.store(0);
        job_.status->held_packets.store(0);
        job_.status->due_in_ms.store(0);
        input_ = Input{};
        job_.output = Output{};  // the sink learns that no more packets come
    }

    Job job_;
    Input input_;
    std::shared_ptr<const Clock> clock_;
    DelayQueue<P> queue_;
    std::chrono::nanoseconds started_;
    std::chrono::nanoseconds last_report_;
    uint64_t reported_dropped_ = 0;
    uint64_t unreported_drops_ = 0;
    bool input_open_ = true;
    bool dropping_ = false;  // after a drop nothing goes out until a video keyframe
    bool ended_ = false;
};

// The body of "tandra-out-delay": returns when the delay ends.
template <DelayPacket P, typename Channels>
void run_stream_delay(DelayJobOf<P, Channels> job, typename Channels::InputReceiver input) {
    DelayRun<P, Channels> run(std::move(job), std::move(input));
    while (run.round()) {
    }
}

// Makes the delay's input channel and starts "tandra-out-delay". A thread the system cannot
// make gives its text.
template <DelayPacket P, typename Channels>
std::expected<DelayHandleOf<P, Channels>, OutputError> start_stream_delay(
    DelayJobOf<P, Channels> job) {
    if (!job.status) {
        job.status = new_delay_status();
    }
    auto [input, receiver] = Channels::make_input(job.input_capacity, job.input_bytes);
    DelayHandleOf<P, Channels> handle{std::move(input), job.status, {}};
    try {
        handle.thread = NamedThread(
            "tandra-out-delay", [job = std::move(job), receiver = std::move(receiver)]() mutable {
                run_stream_delay<P, Channels>(std::move(job), std::move(receiver));
            });
    } catch (const std::system_error& failure) {
        return std::unexpected(OutputError(Other{failure.code().message()}));
    }
    return handle;
}

}  // namespace tandra::output
