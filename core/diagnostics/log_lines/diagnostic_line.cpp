#include "diagnostics/log_lines/diagnostic_line.h"

#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

namespace tandra {

std::string escape_for_log(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += fmt::format("\\u{:04x}", byte);
                } else {
                    out += c;
                }
        }
    }
    return out;
}

void write_diagnostic_line(std::string_view text) { write_escaped_diagnostic_line(escape_for_log(text)); }

void write_escaped_diagnostic_line(std::string_view escaped) {
    std::string line(escaped);
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace tandra
