#pragma once
// The request a session log upload sends: headers with the caller's texts (refused when they hold
// a line break, which would start a header of their own) and the gzip body, its budget lowered
// until the compressed log fits the service's limit.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra {

inline constexpr uint64_t log_starting_budget = 25165824;
inline constexpr uint64_t log_compressed_limit = 5242880;
inline constexpr uint64_t log_smallest_budget = 524288;

struct LogUploadRequest {
    std::vector<std::pair<std::string, std::string>> headers;  // in sending order
    std::string user_agent;
    std::vector<uint8_t> body;  // gzip
};

// RFC 1952 at level 6.
std::vector<uint8_t> gzip_compress(std::string_view text);

// Texts as the front end passes them (an empty kind is "current").
Result<LogUploadRequest> log_upload_request(const std::filesystem::path& log, std::string_view kind,
                                            std::string_view version, std::string_view system);

}  // namespace tandra
