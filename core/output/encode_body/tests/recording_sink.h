#pragma once
// A sink for the tests: it writes the packets of the streams its output takes into a file with
// libavformat (the container named by the file's extension), on the encode thread itself.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <vector>

#include "output/encode_body/output_sink.h"

struct AVFormatContext;

namespace tandra::output::body_test {

class RecordingSink final : public OutputSink {
  public:
    ~RecordingSink() override;
    void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) override;
    void stop() override;

    AVFormatContext* format = nullptr;
    std::vector<int> stream_of;  // the encode's stream index to the file's, -1 when not taken
    bool header_written = false;
    bool stopped = false;
};

// Sinks for file targets, each writing its own file; every other target is written into
// `other_targets` (none: refused).
SinkMaker recording_sinks(std::filesystem::path other_targets = {});

}  // namespace tandra::output::body_test
