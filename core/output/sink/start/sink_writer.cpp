#include "output/sink/start/sink_writer.h"

#include <thread>
#include <utility>

namespace tandra::output {

namespace {

constexpr auto finished_look = std::chrono::milliseconds(10);

class MuxerWriter final : public SinkWriter {
  public:
    explicit MuxerWriter(MuxerSinkHandle handle) : handle_(std::move(handle)) {}
    ~MuxerWriter() override { let_go(); }

    void close() override {
        handle_.packets.close();
        handle_.packets = {};
    }
    bool finished_within(std::chrono::milliseconds limit) override {
        if (!status_finished_within(*handle_.status, limit)) {
            return false;
        }
        if (handle_.thread.joinable()) {
            handle_.thread.join();  // its last act was the status
        }
        complete_file_status(handle_);  // a recording's report: what its writer wrote
        return true;
    }
    void abort() override { abort_muxer_sink(handle_); }
    NamedThread take_thread() override { return std::move(handle_.thread); }
    void let_go() override {
        if (handle_.thread.joinable()) {
            // Past the bounded waits for its end: it holds only its own job and shared cells.
            std::thread([thread = std::move(handle_.thread)]() mutable { thread.join(); }).detach();
        }
    }

  private:
    MuxerSinkHandle handle_;
};

}  // namespace

bool status_finished_within(SinkStatusCell& status, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (lock_sink_status(status)->finished) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(finished_look);
    }
}

std::expected<OpenedWriter, OutputError> start_muxer_writer(MuxerJob job) {
    auto started = start_muxer_sink(std::move(job));
    if (!started) {
        return std::unexpected(std::move(started).error());
    }
    // The sink's channel ends when the feed (or its stream delay) lets its sender go.
    PacketSender packets = std::move(started->packets);
    started->packets = {};
    return OpenedWriter{std::move(packets), std::make_unique<MuxerWriter>(std::move(*started))};
}

}  // namespace tandra::output
