#include "diagnostics/log_upload/log_slices.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include "base/unicode.h"

namespace tandra {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

Result<std::string> read_range(std::ifstream& in, uint64_t start, uint64_t length) {
    std::string bytes(length, '\0');
    in.seekg(static_cast<std::streamoff>(start));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    if (static_cast<uint64_t>(in.gcount()) != length) {
        return fail(std::strerror(errno != 0 ? errno : EIO));
    }
    return bytes;
}

}  // namespace

std::string left_out_size_text(uint64_t bytes) {
    if (bytes < 1048576) {
        return std::to_string((bytes + 1023) / 1024) + " KB";
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1f MB", static_cast<double>(bytes) / 1048576.0);
    return text.data();
}

Result<std::string> log_body_text(const std::filesystem::path& path, uint64_t budget) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const uint64_t n = in ? std::filesystem::file_size(path, ec) : 0;
    if (!in || ec) {
        return fail(ec ? ec.message() : std::strerror(errno != 0 ? errno : ENOENT));
    }
    if (n <= budget) {
        return lossy(TRY(read_range(in, 0, n)));
    }
    // The head: whole lines within its limit, the limit first moved back to a character start.
    const uint64_t head_limit = std::min<uint64_t>(budget / 2, log_head_limit);
    std::string head_bytes = TRY(read_range(in, 0, std::min(head_limit + 1, n)));
    uint64_t limit = head_limit;
    while (limit > 0 && limit < head_bytes.size() && is_continuation(head_bytes[limit])) {
        --limit;
    }
    const size_t last_feed = std::string_view(head_bytes).substr(0, limit).rfind('\n');
    const uint64_t head_length = last_feed == std::string_view::npos ? 0 : last_feed + 1;
    head_bytes.resize(head_length);
    // The tail: whole lines at the end, in the room the head and the marker leave.
    const uint64_t used = head_length + log_marker_allowance;
    const uint64_t tail_length = budget > used ? std::min(n, budget - used) : 0;
    std::string tail_bytes = TRY(read_range(in, n - tail_length, tail_length));
    size_t skip = 0;
    while (skip < tail_bytes.size() && is_continuation(tail_bytes[skip])) {
        ++skip;
    }
    if (const size_t feed = tail_bytes.find('\n', skip); feed != std::string::npos) {
        skip = feed + 1;
    }
    const uint64_t tail_start = n - tail_length + skip;
    const uint64_t left_out = tail_start > head_length ? tail_start - head_length : 0;
    std::string body = lossy(head_bytes);
    body += "\n[\u2026 " + left_out_size_text(left_out) +
            " of the log left out here to fit the upload limit \u2026]\n\n";
    body += lossy(std::string_view(tail_bytes).substr(skip));
    return body;
}

}  // namespace tandra
