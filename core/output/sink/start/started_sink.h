#pragma once
// An output's sink once its writing thread runs: the encode thread offers it every packet through
// its feed, and its stop ends it. Without a stream delay the lane is let go, the thread finishes
// what the lane holds and the final status is there when `stop` returns; a thread that does not
// end within its close limit is told to give up, and after that it is let go with the status saying
// so.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "output/encode_body/output_sink.h"
#include "output/sink/start/sink_feed.h"
#include "output/sink/start/sink_writer.h"

namespace tandra::output {

inline constexpr const char* let_go_note = "its connection didn't close in time and was let go";

// How long the start and the end of a sink may take.
struct SinkTimes {
    std::chrono::milliseconds start_limit{10000};  // for the writer's opening
    std::chrono::milliseconds close_limit{5000};   // for the writer to finish what it holds
    std::chrono::milliseconds abort_limit{3000};   // for the writer to give up once told
};

class StartedSink final : public OutputSink {
  public:
    StartedSink(SinkShares shares, SinkFeed feed, std::unique_ptr<SinkWriter> writer,
                SinkTimes times, bool live);
    ~StartedSink() override;

    void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) override;
    void stop() override;
    bool keeps_real_time() const override { return live_; }

    const SinkFeed& feed() const { return feed_; }

  private:
    SinkFeed feed_;
    std::unique_ptr<SinkWriter> writer_;
    SinkTimes times_;
    bool live_ = false;
    bool stopped_ = false;
};

}  // namespace tandra::output
