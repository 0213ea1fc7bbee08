#include "diagnostics/log_upload/upload_request.h"

#include <zlib.h>

#include <cmath>
#include <limits>

#include "base/fatal.h"
#include "base/unicode.h"
#include "diagnostics/log_upload/log_slices.h"

namespace tandra {
namespace {

bool holds_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::vector<uint8_t> gzip_compress(std::string_view text) {
    z_stream stream{};
    // 15 window bits, plus 16 for the gzip wrapper.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        fatal("gzip_compress: zlib would not start");
    }
    std::vector<uint8_t> out(deflateBound(&stream, text.size()) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (done != Z_STREAM_END) {
        fatal("gzip_compress: the output did not fit its bound");
    }
    return out;
}

Result<LogUploadRequest> log_upload_request(const std::filesystem::path& log, std::string_view kind,
                                            std::string_view version, std::string_view system) {
    if (holds_line_break(kind) || holds_line_break(version) || holds_line_break(system)) {
        return fail("The log upload's kind, version and system texts can't hold line breaks");
    }
    LogUploadRequest request;
    uint64_t budget = log_starting_budget;
    while (true) {
        Result<std::string> text = log_body_text(log, budget);
        if (!text) {
            return fail("Couldn't read the log: " + text.error().message);
        }
        if (trim_white_space(*text).empty()) {
            return fail("This log is empty");
        }
        request.body = gzip_compress(*text);
        if (request.body.size() <= log_compressed_limit) {
            break;
        }
        const double next = static_cast<double>(budget) * static_cast<double>(log_compressed_limit) /
                            static_cast<double>(request.body.size()) * 0.9;
        const uint64_t next_budget =
            next >= 18446744073709551615.0 ? std::numeric_limits<uint64_t>::max()
                                           : static_cast<uint64_t>(next);
        if (next_budget < log_smallest_budget) {
            return fail("This log is too large to upload");
        }
        budget = std::min(budget - 1, next_budget);
    }
    const std::string_view sent_kind = kind.empty() ? std::string_view("current") : kind;
    request.headers = {{"Content-Type", "text/plain; charset=utf-8"},
                       {"Content-Encoding", "gzip"},
                       {"X-Tandra-Version", std::string(version)},
                       {"X-Tandra-OS", std::string(system)},
                       {"X-Tandra-Kind", std::string(sent_kind)}};
    request.user_agent = "TandraStudio/" + std::string(version);
    return request;
}

}  // namespace tandra
