#include "output/sink/start/push_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <thread>

#include "output/stream/address/stream_address.h"
#include "output/stream/push/push_thread.h"

namespace tandra::output {

namespace {

class PushWriter final : public SinkWriter {
  public:
    PushWriter(PacketSender packets, std::shared_ptr<SinkStatusCell> status, CancelFlag stop,
               NamedThread thread)
        : packets_(std::move(packets)),
          status_(std::move(status)),
          stop_(std::move(stop)),
          thread_(std::move(thread)) {}
    // A drain may still wait for the thread: it ends with its channel, not with the writer.
    ~PushWriter() override { let_go(); }

    void close() override {
        packets_.close();
        packets_ = {};
    }
    bool finished_within(std::chrono::milliseconds limit) override {
        if (!status_finished_within(*status_, limit)) {
            return false;
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        return true;
    }
    void abort() override { cancel_flag_set(stop_); }
    NamedThread take_thread() override { return std::move(thread_); }
    void let_go() override {
        if (thread_.joinable()) {
            // Past the bounded waits for its end: it holds only its own job and shared cells.
            std::thread([thread = std::move(thread_)]() mutable { thread.join(); }).detach();
        }
    }

  private:
    PacketSender packets_;
    std::shared_ptr<SinkStatusCell> status_;
    CancelFlag stop_;
    NamedThread thread_;
};

}  // namespace

std::optional<std::string> push_address_refusal(const std::string& address) {
    if (auto refusal = stream::check_stream_address(address)) {
        return std::string(*refusal);
    }
    return std::nullopt;
}

std::expected<OpenedWriter, OutputError> start_push_writer(PushWriterStart start) {
    const SinkOpening& opening = *start.opening;
    stream::StreamPushJob job;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        if (!opening.taken[i]) {
            continue;
        }
        const PipelineStream& from = opening.streams[i];
        stream::StreamParameters parameters;
        parameters.codec.reset(avcodec_parameters_alloc());
        if (!parameters.codec || !from.parameters ||
            avcodec_parameters_copy(parameters.codec.get(), from.parameters.get()) < 0) {
            return std::unexpected(Other{"the output's streams couldn't be described"});
        }
        parameters.num = from.time_base_num;
        parameters.den = from.time_base_den;
        job.streams.push_back(std::move(parameters));
    }
    PacketChannel channel = make_packet_channel(start.channel_bytes, start.channel_packets);
    job.packets = std::move(channel.receiver);
    job.status = start.shares->status;
    job.keyframe_request = start.shares->keyframe_request;
    job.start_delay = start.start_delay;
    job.reconnect_window = start.reconnect_window;
    job.attempt_timeout = start.attempt_timeout;
    job.keyframe_interval = start.keyframe_interval;
    job.address = start.address;
    job.card_choice = std::move(start.card_choice);
    job.extra_options = std::move(start.extra_options);
    job.raw_flv = static_cast<bool>(start.raw_writer);
    job.raw_writer = std::move(start.raw_writer);
    if (start.reconnect_request) {
        job.reconnect_request = std::move(start.reconnect_request);
    }
    const CancelFlag stop = job.stop;
    auto thread = stream::start_stream_push_thread(std::move(job));
    if (!thread) {
        return std::unexpected(std::move(thread).error());
    }
    PacketSender packets = channel.sender;
    return OpenedWriter{std::move(channel.sender),
                        std::make_unique<PushWriter>(std::move(packets), start.shares->status, stop,
                                                     std::move(*thread))};
}

}  // namespace tandra::output
