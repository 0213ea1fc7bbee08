#pragma once
// The exchange with the log service: one POST of the prepared request, and the answer the front
// end is given, a link or the reason there is none.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "diagnostics/log_upload/upload_request.h"
#include "json/value.h"

namespace tandra {

inline constexpr uint64_t log_answer_limit = 10485760;
inline constexpr long log_upload_time_limit_s = 60;

// Where logs go: TANDRA_LOG_UPLOAD_URL when it is set and UTF-8, else the makers' service.
std::string log_upload_address();

// What the service answered: any HTTP status, and at most log_answer_limit bytes of the body.
struct LogServiceReply {
    long status = 0;
    std::string body;
};

// Sends the request to `address` (http or https only; redirects are not followed). No answer at
// all (name lookup, connection, TLS, the time limit) is the HTTP client's error text.
Result<LogServiceReply> post_log(const std::string& address, const LogUploadRequest& request);

// {"url": link, "expires_at": text or ""} for a 200 or 201 that carries a link, else {"error": why}.
json::Value log_service_answer(const LogServiceReply& reply);

// The whole upload of the log at `path`, answered as the C interface answers it.
json::Value upload_log(const std::filesystem::path& path, std::string_view kind,
                       std::string_view version, std::string_view system,
                       const std::string& address);

}  // namespace tandra
