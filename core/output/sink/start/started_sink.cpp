#include "output/sink/start/started_sink.h"

#include <utility>

namespace tandra::output {

StartedSink::StartedSink(SinkShares shares_in, SinkFeed feed, std::unique_ptr<SinkWriter> writer,
                         SinkTimes times, bool live)
    : feed_(std::move(feed)), writer_(std::move(writer)), times_(times), live_(live) {
    shares = std::move(shares_in);
}

StartedSink::~StartedSink() {
    stop();
}

void StartedSink::send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                              int32_t time_base_den) {
    if (stopped_ || shares.stop->load(std::memory_order_acquire)) {
        feed_.offered()->fetch_add(1, std::memory_order_relaxed);
        return;
    }
    feed_.offer(packet, stream, time_base_num, time_base_den);
}

void StartedSink::stop() {
    if (stopped_) {
        return;
    }
    stopped_ = true;
    feed_.close();
    writer_->close();
    if (writer_->finished_within(times_.close_limit)) {
        return;
    }
    writer_->abort();
    if (writer_->finished_within(times_.abort_limit)) {
        return;
    }
    {
        SinkStatusGuard status = lock_sink_status(*shares.status);
        status->phase = "stopped";
        status->note = let_go_note;
        status->finished = true;
    }
    writer_->let_go();
}

}  // namespace tandra::output
