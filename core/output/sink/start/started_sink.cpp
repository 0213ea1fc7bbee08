#include "output/sink/start/started_sink.h"

#include "base/saturate.h"

#include <system_error>
#include <thread>
#include <utility>

#include "base/listed_threads.h"
#include "base/thread.h"

#include "output/sink/watch/sink_drain.h"

namespace tandra::output {

StopWatch::StopWatch(std::shared_ptr<std::atomic<bool>> stop, PacketSender lane,
                     std::shared_ptr<DelayStatus> delay)
    : stop_(std::move(stop)) {
    thread_ = std::thread([stop = stop_, lane = std::move(lane), delay = std::move(delay)] {
        set_current_thread_name("tandra-out-stop");
        while (!stop->load(std::memory_order_acquire)) {
            stop->wait(false, std::memory_order_acquire);
        }
        if (delay) {
            delay->drain.store(true);
        }
        lane.close();
    });
}

StopWatch::~StopWatch() {
    if (thread_.joinable()) {
        stop_->store(true, std::memory_order_release);
        stop_->notify_all();
        thread_.join();
    }
}

StartedSink::StartedSink(SinkParts parts)
    : feed_(std::move(parts.feed)),
      writer_(std::move(parts.writer)),
      delay_(std::move(parts.delay)),
      watch_(std::move(parts.watch)),
      id_(parts.id),
      times_(parts.times),
      live_(parts.live) {
    shares = std::move(parts.shares);
    if (delay_) {
        delay_status_ = delay_->status;
    }
    if (auto lane = feed_->lane()) {
        try {
            stop_watch_.emplace(shares.stop, std::move(*lane), delay_status_);
        } catch (const std::system_error&) {
            // Without the thread only the engine's own stop ends the sink.
        }
    }
}

StartedSink::~StartedSink() {
    stop();
    stop_watch_.reset();
}

bool StartedSink::set_paused(bool paused, std::optional<uint64_t> at_index) {
    if (watch_ && watch_->quiet) {
        watch_->quiet->store(paused);
    }
    // The encode's position is the index of its next picture, which is the video's time.
    std::optional<int64_t> position;
    if (at_index) {
        position = saturating_from_u64(*at_index);
    }
    return feed_->set_paused(paused, position);
}

void StartedSink::send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                              int32_t time_base_den) {
    if (stopped_ || shares.stop->load(std::memory_order_acquire)) {
        feed_->offered()->fetch_add(1, std::memory_order_relaxed);
        return;
    }
    feed_->offer(packet, stream, time_base_num, time_base_den);
}

void StartedSink::stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    if (delay_ && drain()) {
        return;
    }
    end_now();
}

// The delay lets out what it holds and then ends the writer's channel; the drain thread waits
// for both and ends the watch. False when the drain thread could not start.
bool StartedSink::drain() {
    delay_->status->drain.store(true);
    feed_->close();  // the delay's input: it lets out what it holds, then ends
    delay_->input = {};
    DrainJob job;
    job.delay_thread = std::move(delay_->thread);
    job.sink_thread = writer_->take_thread();
    job.status = shares.status;
    job.watch = std::move(watch_);
    job.sink_id = id_;
    auto started = start_sink_drain(std::move(job));
    delay_.reset();
    if (started) {
        // Nobody waits for the drain: its end is the sink's final status. Its joiner is listed,
        // so the core's close waits for it.
        (void)start_listed_thread("tandra-out-drain",
                                  [drain = std::move(*started)]() mutable { drain.join(); });
        return true;
    }
    return false;
}

void StartedSink::end_now() {
    if (delay_) {
        delay_->status->abort.store(true);  // what it holds is given up
    }
    feed_->close();
    if (delay_) {
        delay_->input = {};
        if (delay_->thread.joinable()) {
            delay_->thread.join();  // it sees the abort within 50 ms
        }
        delay_.reset();
    }
    writer_->close();
    std::optional<std::string> reason;
    if (!writer_->finished_within(live_ ? times_.close_limit : times_.file_close_limit)) {
        writer_->abort();
        if (!writer_->finished_within(times_.abort_limit)) {
            {
                SinkStatusGuard status = lock_sink_status(*shares.status);
                status->phase = "stopped";
                status->note = let_go_note;
                status->finished = true;
            }
            writer_->let_go();
            reason = let_go_note;
        }
    }
    if (watch_) {
        close_sink_watch(*watch_, reason);
        watch_.reset();
    }
}

}  // namespace tandra::output
