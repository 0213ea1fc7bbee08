#include "counted_encode.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tandra::bench {

void CountingSink::send_packet(const AVPacket& packet, size_t, int32_t, int32_t) {
    *bytes_ += static_cast<uint64_t>(packet.size);
}

std::expected<output::EncodeHandle, std::string> start_counted_encode(
    const output::EncodeSettings& settings, std::shared_ptr<std::atomic<uint64_t>> bytes) {
    using namespace output;
    const SinkMaker sinks =
        [bytes](const SinkOpening&) -> std::expected<OutputSinkPtr, OutputError> {
        return std::make_unique<CountingSink>(bytes);
    };
    auto handle = start_encode(settings, default_encode_parts(sinks));
    if (!handle) return std::unexpected(fmt_output_error(handle.error()));
    if (auto id = add_output(*handle->shared, FileTarget{"/dev/null", false}, std::nullopt, 0,
                             std::chrono::nanoseconds(0), std::nullopt);
        !id) {
        stop_encode(*handle);
        return std::unexpected(fmt_output_error(id.error()));
    }
    return std::move(*handle);
}

}  // namespace tandra::bench
