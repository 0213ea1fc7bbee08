#include "command_link.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace tandra::web_helper {

void start_command_reader(std::function<void(CommandLine)> deliver, std::function<void()> ended) {
    std::thread([deliver = std::move(deliver), ended = std::move(ended)] {
        LineAssembler lines;
        while (read_command_link(STDIN_FILENO, lines)) {
            while (auto line = lines.next()) {
                deliver(std::move(*line));
            }
        }
        for (const int fd : lines.take_unclaimed()) {
            ::close(fd);
        }
        ended();
    }).detach();
}

namespace {
std::mutex output_lock;
std::atomic<bool> unprefixed{false};

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;  // the studio is gone: nothing to tell
        }
        text.remove_prefix(static_cast<size_t>(wrote));
    }
}
}  // namespace

void write_line(std::string_view line) {
    std::string whole(line);
    whole.push_back('\n');
    const std::lock_guard hold(output_lock);
    write_all(STDOUT_FILENO, whole);
}

void write_page_events_unprefixed() {
    unprefixed.store(true);
}

void write_page_event(uint64_t page, std::string_view object) {
    if (unprefixed.load()) {
        write_line(object);
        return;
    }
    write_line("@" + std::to_string(page) + " " + std::string(object));
}

void diagnostic(std::string_view message) {
    std::string line = "tandra-web-helper: ";
    line.append(message.substr(0, 1023));
    line.push_back('\n');
    write_all(STDERR_FILENO, line);
}

}  // namespace tandra::web_helper
