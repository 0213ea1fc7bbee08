#include "output/x264/x264_log.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/unicode.h"

namespace tandra {

void read_x264_log(int fd, X264Log& log) {
    std::string pending;
    char chunk[8192];
    const auto take_line = [&](std::string_view raw) {
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        std::string clean;
        clean.reserve(raw.size());
        size_t pos = 0;
        while (const auto c = decode_utf8_at(raw, pos)) {
            append_utf8(clean, *c);
        }
        const std::string_view line = trim_white_space(clean);
        if (line.empty()) {
            return;
        }
        std::string text = "[tandra-x264] ";
        text += line;
        text += '\n';
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
        std::lock_guard lock(log.mutex);
        log.lines.emplace_back(line);
        if (log.lines.size() > 12) {
            log.lines.pop_front();
        }
    };
    for (;;) {
        ssize_t n = 0;
        do {
            n = ::read(fd, chunk, sizeof chunk);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            break;
        }
        pending.append(chunk, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t nl = pending.find('\n'); nl != std::string::npos;
             nl = pending.find('\n', start)) {
            take_line(std::string_view(pending).substr(start, nl - start));
            start = nl + 1;
        }
        pending.erase(0, start);
        // A line without an end that grows past a limit is taken as it is.
        if (pending.size() > 64 * 1024) {
            take_line(pending);
            pending.clear();
        }
    }
    if (!pending.empty()) {
        take_line(pending);
    }
}

std::string x264_last_stderr_line(X264Log& log) {
    std::lock_guard lock(log.mutex);
    for (auto it = log.lines.rbegin(); it != log.lines.rend(); ++it) {
        if (it->find("error") != std::string::npos || it->find("x264 [") != std::string::npos) {
            return *it;
        }
    }
    return log.lines.empty() ? std::string() : log.lines.back();
}

}  // namespace tandra
