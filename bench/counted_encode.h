#pragma once
// A software encode for the benchmarks: the 1080p program "veryfast" at 6,000 kb/s through the
// whole output engine, its one output a sink that only counts bytes; and the processor time of
// the process with its ended children (the encoder programs), for the share of the machine used.

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "output/encode_body/encode_thread_body.h"
#include "output/encode_body/output_sink.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"

namespace tandra::bench {

class CountingSink final : public output::OutputSink {
  public:
    explicit CountingSink(std::shared_ptr<std::atomic<uint64_t>> bytes) : bytes_(std::move(bytes)) {}
    void send_packet(const AVPacket& packet, size_t, int32_t, int32_t) override;
    void stop() override {}

  private:
    std::shared_ptr<std::atomic<uint64_t>> bytes_;
};

inline output::EncodeSettings veryfast_encode(uint32_t width, uint32_t height, uint32_t fps) {
    output::EncodeSettings settings;
    settings.encoder = "x264";
    settings.x264.preset = "veryfast";
    settings.width = width;
    settings.height = height;
    settings.fps_num = fps;
    settings.kbps = 6000;
    settings.keyint_seconds = 2;
    settings.audio_on = false;
    return settings;
}

// The encode started with its counting output, or why it could not be.
std::expected<output::EncodeHandle, std::string> start_counted_encode(
    const output::EncodeSettings& settings, std::shared_ptr<std::atomic<uint64_t>> bytes);

// Processor milliseconds of this process and its ended children so far.
inline double processor_ms_with_children() {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    return total;
}

// Processors kept busy on average since it was made.
struct ProcessorShare {
    double processors() const {
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return wall > 0 ? (processor_ms_with_children() - processor_ms) / wall : 0;
    }
    double processor_ms = processor_ms_with_children();
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

}  // namespace tandra::bench
