#include "tests/counting_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <span>
#include <string_view>

namespace tandra::output::body_test {

void CountingSink::send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                               int32_t time_base_den) {
    const std::span<const uint8_t> data(packet.data, static_cast<size_t>(packet.size));
    constexpr std::string_view caption_mark = "GA94";
    const bool captioned = !std::ranges::search(data, caption_mark, [](uint8_t a, char b) {
                                return a == static_cast<uint8_t>(b);
                            }).empty();
    {
        std::lock_guard lock(book_->mutex);
        book_->packets.push_back(SeenPacket{stream, packet.pts, packet.dts, time_base_num,
                                            time_base_den, (packet.flags & AV_PKT_FLAG_KEY) != 0,
                                            captioned});
    }
    SinkStatusGuard status = lock_sink_status(*shares.status);
    status->phase = "live";
    ++status->packets;
    status->bytes += static_cast<uint64_t>(packet.size);
}

void CountingSink::stop() {
    SinkStatusGuard status = lock_sink_status(*shares.status);
    if (!status->finished) {
        status->phase = "stopped";
        status->finished = true;
    }
}

SinkMaker counting_sinks(std::shared_ptr<CountingBook> book) {
    return [book](const SinkOpening& opening) -> std::expected<OutputSinkPtr, OutputError> {
        auto sink = std::make_unique<CountingSink>(book);
        std::lock_guard lock(book->mutex);
        sink->real_time_ = book->real_time;
        sink->captions_ = book->captions;
        book->taken.push_back(opening.taken);
        book->delays.push_back(opening.delay);
        book->keyframe_requests.push_back(sink->shares.keyframe_request);
        return sink;
    };
}

}  // namespace tandra::output::body_test
