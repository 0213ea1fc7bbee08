#pragma once
// An output's sink once its writing thread runs: the encode thread offers it every packet through
// its feed, and its stop ends it. Without a stream delay the channel is ended, the thread
// finishes what it holds and the final status is there when `stop` returns; a thread that does
// not end within its close limit is told to give up, and after that it is let go with the status
// saying so. With a stream delay the delay is let run out: the drain thread waits for it and the
// writer, so `stop` returns at once and the final status comes when the delay has played out.
// When the engine gives the sink up without its encode thread (its stop flag raised while the
// encode is stuck), a thread of the sink's own ends its channel, so the writer finishes anyway.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "output/delay/encoded_delay.h"
#include "output/encode_body/output_sink.h"
#include "output/sink/start/sink_feed.h"
#include "output/sink/start/sink_writer.h"
#include "output/sink/watch/sink_watch.h"

namespace tandra::output {

inline constexpr const char* let_go_note = "its connection didn't close in time and was let go";

// How long the start and the end of a sink may take.
struct SinkTimes {
    std::chrono::milliseconds start_limit{10000};  // for the writer's opening
    std::chrono::milliseconds close_limit{5000};   // for a stream's writer to finish what it holds
    // For a recording's writer to write out what it holds and its end: longer, so a slow drive
    // still gets the whole file.
    std::chrono::milliseconds file_close_limit{20000};
    std::chrono::milliseconds abort_limit{3000};  // for the writer to give up once told
    // The clock a stream delay keeps its times on; none: the system's.
    std::shared_ptr<const Clock> clock;
    // A push's reconnect window after a loss, and the limit of one connection attempt.
    std::chrono::milliseconds reconnect_window{60000};
    std::chrono::milliseconds attempt_timeout{15000};
    // Further options of each of a push's connection openings (a test's certificate authority).
    std::vector<std::pair<std::string, std::string>> push_options{};
};

struct SinkParts {
    SinkShares shares;
    std::optional<SinkFeed> feed;
    std::unique_ptr<SinkWriter> writer;
    std::optional<DelayHandle> delay;        // the stream delay between the feed and the writer
    std::shared_ptr<SinkWatchHandle> watch;  // none: the sink has no watch
    uint32_t id = 0;
    SinkTimes times;
    bool live = false;  // a stream: the encode keeps real time for it
};

// Waits for the sink's stop flag and then ends the channel through its own sender; a stream
// delay is let play out first, as at a stop by the encode.
class StopWatch {
  public:
    StopWatch() = default;
    StopWatch(std::shared_ptr<std::atomic<bool>> stop, PacketSender lane,
              std::shared_ptr<DelayStatus> delay);
    StopWatch(StopWatch&&) = delete;
    // Raises the stop flag (the sink is gone) and waits for the thread.
    ~StopWatch();

  private:
    std::shared_ptr<std::atomic<bool>> stop_;
    std::thread thread_;
};

class StartedSink final : public OutputSink {
  public:
    explicit StartedSink(SinkParts parts);
    ~StartedSink() override;

    void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) override;
    void stop() override;
    bool keeps_real_time() const override { return live_; }
    // The watch does not warn of a stall while the sink is paused.
    bool set_paused(bool paused, std::optional<uint64_t> at_index) override;

    const SinkFeed& feed() const { return *feed_; }
    const std::shared_ptr<DelayStatus>& delay_status() const { return delay_status_; }

  private:
    void end_now();
    bool drain();

    std::optional<SinkFeed> feed_;
    std::unique_ptr<SinkWriter> writer_;
    std::optional<DelayHandle> delay_;
    std::shared_ptr<DelayStatus> delay_status_;
    std::shared_ptr<SinkWatchHandle> watch_;
    uint32_t id_ = 0;
    SinkTimes times_;
    bool live_ = false;
    bool stopped_ = false;
    std::optional<StopWatch> stop_watch_;
};

}  // namespace tandra::output
