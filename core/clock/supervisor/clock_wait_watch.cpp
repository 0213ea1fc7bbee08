#include "clock/supervisor/clock_wait_watch.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace tandra {
namespace {

// Skips spaces, then reads one unsigned decimal number.
std::optional<uint64_t> next_number(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

}  // namespace

std::optional<Milliseconds> schedstat_processor_wait(std::string_view text) {
    if (!next_number(text)) {
        return std::nullopt;
    }
    const std::optional<uint64_t> wait_ns = next_number(text);
    if (!wait_ns) {
        return std::nullopt;
    }
    return Milliseconds(static_cast<int64_t>(*wait_ns / 1'000'000));
}

std::optional<Milliseconds> thread_processor_wait(uint32_t thread_id,
                                                  const std::filesystem::path& proc_root) {
    if (thread_id == 0) {
        return std::nullopt;
    }
    std::ifstream file(proc_root / "self" / "task" / std::to_string(thread_id) / "schedstat");
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return schedstat_processor_wait(text.str());
}

std::optional<Milliseconds> ClockWaitWatch::waited_since(SteadyTime heartbeat,
                                                         std::optional<Milliseconds> figure) {
    if (heartbeat_ != heartbeat) {
        heartbeat_ = heartbeat;
        at_heartbeat_ = figure;
    } else if (!at_heartbeat_) {
        at_heartbeat_ = figure;
    }
    if (!figure || !at_heartbeat_ || *figure < *at_heartbeat_) {
        return std::nullopt;
    }
    return *figure - *at_heartbeat_;
}

}  // namespace tandra
