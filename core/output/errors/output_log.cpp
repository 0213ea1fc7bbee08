#include "output/errors/output_log.h"

#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>

#include "base/named_lock.h"

namespace tandra::output {

namespace {

NamedLock<std::deque<std::string>>& kept_lines() {
    static NamedLock<std::deque<std::string>> lines{"output log"};
    return lines;
}

void write_line(std::string_view line) {
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a closed or full standard error loses the line, nothing else
        written += static_cast<size_t>(n);
    }
}

}  // namespace

void log_output_line(std::string_view line) {
    write_line(line);
    auto lines = kept_lines().lenient();
    if (lines->size() == kept_output_lines) {
        lines->pop_front();
    }
    lines->emplace_back(line);
}

std::vector<std::string> recent_output_lines() {
    auto lines = kept_lines().lenient();
    return {lines->begin(), lines->end()};
}

}  // namespace tandra::output
