#pragma once
// How long an SRT connection stays open after the end of the stream is sent. The listener holds
// each packet for its latency before it hands it on and drops what it still holds once the
// connection closes, so closing at once cuts off the end of every stream. The latency asked for
// (FFmpeg's "latency" option, in microseconds, in the address or the extra options; SRT's 120 ms
// when none) plus a second for a busy listener, at most the 5 s a closing may take.
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra::output::stream {

std::chrono::milliseconds srt_delivery_hold(
    std::string_view address, const std::vector<std::pair<std::string, std::string>>& options);

}  // namespace tandra::output::stream
