#pragma once
// A sink for the tests that keeps what it was handed: each packet's stream, times, time base and
// key flag, and the streams its output takes. It can say it keeps real time, like a live stream.

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "output/encode_body/output_sink.h"

namespace tandra::output::body_test {

struct SeenPacket {
    size_t stream = 0;
    int64_t pts = 0;
    int64_t dts = 0;
    int32_t time_base_num = 0;
    int32_t time_base_den = 0;
    bool keyframe = false;
    bool captioned = false;  // carries a caption's SEI message
};

struct CountingBook {
    std::mutex mutex;
    std::vector<SeenPacket> packets;
    std::vector<std::vector<bool>> taken;  // per sink opened
    std::vector<std::optional<SinkDelay>> delays;
    std::vector<std::shared_ptr<std::atomic<uint8_t>>> keyframe_requests;
    bool real_time = false;
    bool captions = false;  // the sinks take captions

    std::vector<SeenPacket> of_stream(size_t stream) {
        std::lock_guard lock(mutex);
        std::vector<SeenPacket> out;
        for (const SeenPacket& p : packets) {
            if (p.stream == stream)
                out.push_back(p);
        }
        return out;
    }
};

class CountingSink final : public OutputSink {
  public:
    explicit CountingSink(std::shared_ptr<CountingBook> book) : book_(std::move(book)) {}
    void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) override;
    void stop() override;
    bool keeps_real_time() const override { return real_time_; }
    bool takes_captions() const override { return captions_; }

    bool real_time_ = false;
    bool captions_ = false;

  private:
    std::shared_ptr<CountingBook> book_;
};

SinkMaker counting_sinks(std::shared_ptr<CountingBook> book);

}  // namespace tandra::output::body_test
