#include "output/errors/record_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace tandra::output {

void record_log(std::string_view line) {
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

}  // namespace tandra::output
